#pragma once
// The benches whose fixture is made on any server: with --firebird their database is an
// embedded Firebird one, with --server one on the tests' Firebird server (127.0.0.1), through the
// tests' database maker; and the few statements their fixtures write differently there.
// Such a bench links the tests' support library.

#include "bench_checks.h"
#include "platform/db/database.h"
#include "support/test_databases.h"

#include <QSqlError>
#include <QSqlQuery>

inline void MakeBenchEngineAlias(TDatabase& db, const QString& folder, const QString& alias)
{
    const std::unique_ptr<TDatabase> made =
        MakeTestDatabase(BenchEngine() == TBenchEngine::Server ? TestDriver::FirebirdServer : TestDriver::Firebird, folder, alias);
    db.Params = made->Params;
}

// Including this header is what lets the bench take --firebird and --server.
inline const bool kBenchEngineTaken = (BenchAliasMaker() = &MakeBenchEngineAlias, true);

inline bool BenchOnFirebird() { return BenchEngine() != TBenchEngine::Sqlite; }

// ", on embedded Firebird" or ", on the Firebird server" for the figures' lines; empty on SQLite.
inline const char* BenchEngineText()
{
    switch (BenchEngine()) {
    case TBenchEngine::Sqlite: return "";
    case TBenchEngine::Firebird: return ", on embedded Firebird";
    case TBenchEngine::Server: return ", on the Firebird server";
    }
    return "";
}

// The table `name` (X INTEGER) holding 1 .. n, for fixtures that make their rows by the server.
inline void MakeBenchSeries(QSqlDatabase& h, const QString& name, int n)
{
    const QString made = QStringLiteral("CREATE TABLE %1 (X INTEGER NOT NULL PRIMARY KEY)").arg(name);
    const QString fill =
        BenchOnFirebird()
            ? QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %2) DO BEGIN "
                             "INSERT INTO %1 (X) VALUES (:I); I = I + 1; END END")
                  .arg(name)
                  .arg(n)
            : QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                             "INSERT INTO %1 (X) SELECT X FROM C")
                  .arg(name)
                  .arg(n);
    for (const QString& sql : {made, fill}) {
        QSqlQuery q(h);
        if (!q.exec(sql)) BenchFail(QStringLiteral("the series %1: %2").arg(name, q.lastError().text()));
    }
}

// Firebird keeps an index's statistics from when it was made (or made again, as the table
// maintenance's reindexing does) and plans by them: the fixtures, whose tables were made empty
// and then filled, take them anew, as an administrator's reindexing after a large load would.
// With an empty table's statistics the summary's year sums read the whole range of periods
// for every card (5 ms a card where 0.06 ms do).
inline void BenchRefreshStatistics(QSqlDatabase& h)
{
    if (!BenchOnFirebird()) return;
    QStringList names;
    {
        QSqlQuery list(h);
        list.exec(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        while (list.next()) names << list.value(0).toString();
    }
    for (const QString& name : names) {
        QSqlQuery q(h);
        if (!q.exec(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(name)))
            BenchFail(QStringLiteral("the statistics of %1: %2").arg(name, q.lastError().text()));
    }
}

// The number `expr` as text of `width` digits with leading noughts.
inline QString BenchPadded(const QString& expr, int width)
{
    if (BenchOnFirebird()) return QStringLiteral("LPAD(%1, %2, '0')").arg(expr).arg(width);
    return QStringLiteral("printf('%0") + QString::number(width) + QStringLiteral("d', ") + expr + u')';
}

// The remainder of `a` by `b`.
inline QString BenchMod(const QString& a, const QString& b)
{
    return BenchOnFirebird() ? QStringLiteral("MOD(%1, %2)").arg(a, b) : QStringLiteral("(%1 % %2)").arg(a, b);
}

// Qt's Firebird driver ties a prepared statement to the transaction it was prepared in: a plain
// program working one transaction per card prepares its statements in each.
inline bool BenchPreparesPerTransaction() { return BenchOnFirebird(); }
