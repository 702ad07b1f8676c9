#pragma once
// Statements kept by their text for reuse on one database: a run of writes of the same shape
// prepares each statement once.

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

class TDatabase;
struct sqlite3_stmt;

// A query holding no statement, for letting go of one (also one moved from): a QSqlQuery
// made anew looks up the default connection under a lock, which a search paid several times.
QSqlQuery NoQuery();

// Binds `binds` to the places of the prepared statement, the first at place 0. Once the
// statement has had values at as many places, they are put straight into the list its driver
// reads: binding through QSqlQuery names every place anew (":0", ":1", ...) at each call,
// which cost more than a short statement's run on Firebird.
void BindPlaces(QSqlQuery& q, const std::vector<QVariant>& binds);

// A statement of the cache held by the one that runs it again and again (a data set's UPDATE of
// one shape): run straight on its SQLite statement, without looking it up by its text. Holding
// it keeps the statement prepared whatever the cache lets go of meanwhile; it serves while the
// schema stays as it was when it was taken.
struct TKeptWrite {
    QSqlQuery query = NoQuery();
    sqlite3_stmt* statement = nullptr;
    quint64 schemaSerial = 0;
};

class TStatementCache {
public:
    // Prepares the statement the first time its text is met, binds the values and runs it;
    // raises EDBEngineError on failure (and forgets that statement). A caller that reads
    // rows from it finishes it. An error names `shown` when given (the caller's text of the
    // statement), else `sql`.
    QSqlQuery& Run(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds, const QString& shown = {});
    // The same for a statement that gives no rows, answering the rows it changed. On SQLite
    // the values are bound to the statement itself as the Qt driver binds them, without the
    // driver's book-keeping of placeholders (which cost more than a short statement's run);
    // nothing of the statement stays open or bound.
    int RunWithoutRows(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds, const QString& shown = {});
    // RunWithoutRows through `held`, taken from the cache where it does not serve (see
    // TKeptWrite); `schemaSerial` is the database's of now. A refused statement is let go of
    // by both.
    int RunWithoutRows(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds, TKeptWrite& held,
                       quint64 schemaSerial);
    // The same for a statement without values that answers the engine's refusal instead of
    // raising it (the statement is forgotten then too): a transaction's start and end.
    std::optional<QSqlError> TryRunWithoutRows(TDatabase& db, const QString& sql);
    // The first column of the first row of a SELECT (an invalid value without a row), as the
    // driver reads it; on SQLite straight on the engine, bound as RunWithoutRows binds.
    // Raises as Run.
    QVariant ReadFirstValue(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                            const QString& shown = {});
    void Clear() { statements_.clear(); }

private:
    std::map<QString, QSqlQuery>::iterator Prepared(TDatabase& db, const QString& sql, const QString& shown);
    // A data set writing ever new column sets keeps a bounded number of statements.
    static constexpr size_t kLimit = 64;
    std::map<QString, QSqlQuery> statements_;
};
