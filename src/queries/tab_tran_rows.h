#pragma once
// Row writes of the translator table that its table form's commands make: a row taken over
// from another TABTRAN, a new row made from the current one, functions imported from another
// TABTRAN and the comparison with one. Every write here refreshes the evaluators' translator
// set, so that a formula sees the function at once.

#include <QString>
#include <QStringList>

class TDataSet;
class TXTable;

// Carries the function's columns from the current row of other (read by field name) into
// the current row of table (written by field alias); ID is not carried. The caller has put
// table into insert, append or edit state and posts afterwards.
void CopyTabTranRow(TXTable& table, TDataSet& other);

// Appends a copy of the current row of table: every stored column of its description but the
// auto-increment one and ID. Posts and refreshes the translator set.
void NewTabTranFromCurrent(TXTable& table);

// Whether a table picked for an import names a translator table: the file part of a path
// without its extension is TABTRAN (any case), or the name is "dbo.TABTRAN".
bool IsTabTranTableName(const QString& table);

// Another TABTRAN as the commands reach it: a table of a database alias as it stands, or a
// table file through a temporary alias of its folder, "TempAliasForFmlImport" followed by a
// number counted over the run, that lives as long as this object.
class TOtherTabTran {
public:
    TOtherTabTran(const QString& alias, const QString& table);
    ~TOtherTabTran();
    TOtherTabTran(const TOtherTabTran&) = delete;
    TOtherTabTran& operator=(const TOtherTabTran&) = delete;

    QString Database;
    QString Table;
    QString TempAlias;  // empty when none was made
};

// Imports rows of the other data set into table: with ids, the rows of those IDs, otherwise
// the current row alone. A function whose LATNAME (or else LOCNAME) table already has is
// named to the user and skipped. Each row takes table's next ID. Returns the number of rows
// written; an error of the table layer ends the import, the rows written before stay. The
// translator set is refreshed after any write.
int ImportTabTranRows(TXTable& table, TDataSet& rows, const QStringList& ids);

// The comparison of table with the TABTRAN of the alias (or the file) under the table name:
// in list mode every row, then the functions the other has and table lacks; otherwise the
// current row. 7 when nothing differed and nothing was missing, 6 when a protocol was shown
// or a missing function found, 2 when the user cancelled.
int CompareTabTran(TXTable& table, const QString& alias, const QString& tableName, bool listMode);
