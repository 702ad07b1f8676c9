#include "platform/db/statement_cache.h"

#include "platform/db/database.h"
#include "platform/db/sqlite_setup.h"

#include <QSqlError>
#include <QSqlResult>

#include <algorithm>
#include <optional>

std::map<QString, QSqlQuery>::iterator TStatementCache::Prepared(TDatabase& db, const QString& sql, const QString& shown)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        if (statements_.size() >= kLimit) statements_.clear();
        QSqlQuery q(db.Handle());
        // Its callers read rows only forward: Qt's driver then caches one row, not a block of
        // rows it makes and frees at every run (a wide row read alone paid most of its time).
        q.setForwardOnly(true);
        if (!q.prepare(sql)) db.RaiseError(q.lastError(), shown.isEmpty() ? sql : shown);
        it = statements_.emplace(sql, std::move(q)).first;
    }
    return it;
}

int TStatementCache::RunWithoutRows(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                    const QString& shown)
{
    auto it = Prepared(db, sql, shown);
    int rows = 0;
    if (std::optional<QSqlError> error = RunNoRows(it->second, binds, rows)) {
        // As Run: a refused statement is made anew next time.
        statements_.erase(it);
        db.RaiseError(*error, shown.isEmpty() ? sql : shown);
    }
    // Nothing of it stays open on the connection (the driver's road leaves it active).
    if (it->second.isActive()) it->second.finish();
    return rows;
}

QVariant TStatementCache::ReadFirstValue(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                         const QString& shown)
{
    auto it = Prepared(db, sql, shown);
    QSqlQuery& q = it->second;
    if (!q.isActive()) {
        // The value as the driver's row gives it (SqliteColumnValue), without the driver
        // describing the row at every run.
        QVariant value;
        bool first = true, straight = false;
        const QSql::NumericalPrecisionPolicy precision = q.numericalPrecisionPolicy();
        std::optional<QSqlError> error = RunRowsStraight(
            q, binds,
            [&](sqlite3_stmt* s) {
                if (first) value = SqliteColumnValue(s, 0, precision);
                first = false;
            },
            straight);
        if (error) {
            statements_.erase(it);
            db.RaiseError(*error, shown.isEmpty() ? sql : shown);
        }
        if (straight) return value;
    }
    QSqlQuery& r = Run(db, sql, binds, shown);
    const QVariant value = r.next() ? r.value(0) : QVariant();
    r.finish();
    return value;
}

int TStatementCache::RunWithoutRows(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds,
                                    TKeptWrite& held, quint64 schemaSerial)
{
    if (!held.statement || held.schemaSerial != schemaSerial) {
        held = TKeptWrite{};
        auto it = Prepared(db, sql, sql);
        sqlite3_stmt* s = SqliteStatement(it->second);
        // Not a statement of SQLite's without rows: run as any other.
        if (!s || !StraightWithoutRows(s, binds)) return RunWithoutRows(db, sql, binds, sql);
        held.query = it->second;
        held.statement = s;
        held.schemaSerial = schemaSerial;
    }
    int rows = 0;
    if (std::optional<QSqlError> error = RunNoRows(held.statement, binds, rows)) {
        held = TKeptWrite{};
        statements_.erase(sql);
        db.RaiseError(*error, sql);
    }
    return rows;
}

std::optional<QSqlError> TStatementCache::TryRunWithoutRows(TDatabase& db, const QString& sql)
{
    auto it = Prepared(db, sql, sql);
    int rows = 0;
    std::optional<QSqlError> error = RunNoRows(it->second, {}, rows);
    if (error)
        statements_.erase(it);
    else if (it->second.isActive())
        it->second.finish();
    return error;
}

QSqlQuery& TStatementCache::Run(TDatabase& db, const QString& sql, const std::vector<QVariant>& binds, const QString& shown)
{
    auto it = Prepared(db, sql, shown);
    QSqlQuery& q = it->second;
    BindPlaces(q, binds);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        statements_.erase(it);
        db.RaiseError(error, shown.isEmpty() ? sql : shown);
    }
    return q;
}

namespace {

// The values a result was given, which its driver binds when it runs.
struct TBoundValues : QSqlResult {
    static QList<QVariant>& Of(const QSqlResult& r) { return (r.*(&TBoundValues::boundValues))(); }
};

}  // namespace

void BindPlaces(QSqlQuery& q, const std::vector<QVariant>& binds)
{
    if (const QSqlResult* r = q.result(); r && !binds.empty()) {
        QList<QVariant>& values = TBoundValues::Of(*r);
        // A statement prepared anew has no values yet: the first binding sets up its places.
        if (values.size() == qsizetype(binds.size())) {
            std::copy(binds.begin(), binds.end(), values.begin());
            return;
        }
    }
    for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
}

QSqlQuery NoQuery()
{
    static const QSqlQuery none;
    return none;
}
