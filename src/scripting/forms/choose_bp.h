#pragma once
// The procedure named in a setting opened for editing: the procedure list of the manager's
// store, never shown, opens the procedure editor on the procedure of the alias, or on a new
// one of that alias when the store has none.

#include <QString>

class QWidget;
class TBPInfo;

// The manager's record of the procedure edited (after the manager's list is read again), null
// when the editor was cancelled, nothing new was stored or the store could not be read.
TBPInfo* ChooseBP(QWidget* owner, const QString& alias);

// Gives the designers' "Редактировать" of a procedure field the procedure editor.
void InstallChooseBP();
