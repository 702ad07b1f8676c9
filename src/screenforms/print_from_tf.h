#pragma once
// Printing documents from a table form: one of the form's printed forms is chosen, then one
// document or all the marked or filtered ones; the array of common places is filled from the
// current record (or, without a data set, from the own enterprise's partner record or the
// register's standard places) and handed to the print-form interpreter.

#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TTfInfo;

// The marked rows of the table-form window that shows the data set, as the key texts of the
// rows; null when no window shows it. The table-form windows install it at start-up.
// A Word series printed from them unmarks each printed row.
using TMarkedRowsLookup = std::function<QStringList*(TDataSet* dataSet)>;
TMarkedRowsLookup SetMarkedRowsLookup(TMarkedRowsLookup lookup);

// Prints from the description's printed forms; true only when the interpreter printed. copies:
// of a Word template; -n asks, proposing the remembered number or n. mode: 0 asks between the
// current document and the marked or filtered ones when there are such, 1 the current
// document, 2 all (the marked ones, else every record), 3 the current document at once.
// Messages are shown here; the data set's position, index, filter and range come back.
bool PrintDocumentsFromTableForm(const TTfInfo& info, TDataSet* dataSet, int copies, int mode);
// The same over the description of the alias; an error is shown and gives false.
bool PrintFromTfAlias(const QString& tfAlias, TDataSet* dataSet, int copies, int mode);

// The parameter code of a Word template's remembered number of copies.
QString CopiesParamKey(const QString& alias);
