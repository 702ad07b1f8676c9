#pragma once
// The "after" procedures of a table that belongs to a table form are put off while the form
// is locked (a procedure of it runs): they run once the lock ends, at most once per table.

#include <QString>

class TXTable;

// True when the procedure, one of the table's "после сохранения новой записи", "после
// сохранения старой записи" or "после удаления записи", is put off because the table's form
// is locked; false (the procedure is to run now) otherwise. A blank name runs the table's
// "после удаления записи" at once. Errors are shown to the user and give false.
bool DeferTfAfterEvent(TXTable* table, const QString& procedure);
// Makes the extended tables ask DeferTfAfterEvent before their "after" procedures.
void InstallTfDeferredAfterEvents();
