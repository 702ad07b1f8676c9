#pragma once
// Records of an extended table written by generated statements: the post of a table on an
// SQL server by one UPDATE or INSERT, and SQLSave, which writes the current record into a
// table of the same description, through a second table or by a statement. Every value and
// the row's key are bound; every name is checked and quoted the server's way.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TXTable;
class TQuery;

// What a null field is written as when SQLSave's handler replaces it: a typed value (bound
// like any other) or one of the server's own functions. Text from outside never reaches the
// statement.
enum class TSqlServerFunction { None, CurrentDate, CurrentTimestamp, CurrentUser };
struct TNullValue {
    bool IsNull = true;  // nothing replaced: the field stays NULL
    QVariant Value;      // bound when not null
    TSqlServerFunction Function = TSqlServerFunction::None;
};
using TOnNullValue = std::function<void(const QString& alias, TNullValue& value)>;

// A statement as its lines with the values bound by name.
struct TSqlWrite {
    QStringList Lines;
    std::vector<std::pair<QString, QVariant>> Params;
    bool Update = false;
    bool HasKey = false;  // an update found its key field
    int Written = 0;      // fields written
};

// The statement SQLSave runs for the table's current record on the server kind; names quoted
// for that kind. With `forPost` it is the statement of the table's own post (the key field may
// be the autoincrement one, and null fields of an insert are left out). With `compareOld` an
// update finds its row by the key as it was read and only while the fields it changes still
// hold the values read, so that another user's change meanwhile is never overwritten.
TSqlWrite BuildSqlWrite(const TXTable& table, const QString& keyAlias, bool forPost, bool returnIdentity,
                        const TOnNullValue& onNullValue, int serverKind, bool compareOld = false);
// The server's text of the function; empty for None.
QString SqlServerFunctionText(TSqlServerFunction function, int serverKind);

// Writes the current record of `table`; see the results in the implementation's header.
// More than 0 on success (1 through a target; else the rows affected, or the new row's
// identity when asked for), 0 when there was nothing to write, -1 with errorText on failure.
int SQLSave(TXTable& table, QString& errorText, TXTable* target, const QString& keyAlias, bool returnIdentity,
            const TOnNullValue& onNullValue = {}, bool compareOld = false);
// The server kind of the database the table's description names (a local copy's own file is
// not where SQLSave writes).
int SqlSaveServerKind(const TXTable& table);
