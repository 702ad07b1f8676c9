// A search by condition on a described table of 1,000,000 rows whose only match lies near the
// end, through FindFirstByCondition on the server path, against a plain SELECT of that row by
// the same condition. The aim is 2 times the query: the table's Locate of the hit counts the
// rows before it on the server and moves its window of rows there without reading them.

#include "bench_checks.h"
#include "platform/db/query.h"
#include "tables/cond_editors.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlQuery>

#include "bench_database.h"
#include "bench_dictionary.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000000;
constexpr int kMatch = kRows - 10;

struct Fixture : BenchDatabase {
    Fixture()
    {
        db.Execute(QStringLiteral("CREATE TABLE BIGS (ID INTEGER NOT NULL PRIMARY KEY, KOD INTEGER, NAIM VARCHAR(40))"));
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO BIGS VALUES (?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i == kMatch ? -1 : i % 100);
            q.bindValue(2, QStringLiteral("Основное средство %1").arg(i));
            q.exec();
        }
        db.Commit();

        UseBenchDictionary(dir.path());
        DescribeBenchTable(QStringLiteral("BIGS"), {{"ID", 0, 0, 11}, {"KOD", 0, 0, 11}, {"NAIM", 1, 40, 0}});
        // The user's conditions, as the editor would leave them.
        SetEditCondGroup([](TCondGroup& g, int, const QString&, const QString&, TXTable&) {
            g[0].Op = coEqual;
            g[0].Value1.SetAsString(QStringLiteral("-1"));
            return true;
        });
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void BM_FindFirstByConditionNearTheEnd(benchmark::State& state)
{
    F();
    TXTable t;
    t.SetTblAlias(QStringLiteral("BIGS"));
    TCondItem& c = t.Conds.Search.Add();
    c.FieldNames = QStringLiteral("KOD");
    t.Open();
    for (auto _ : state) {
        t.First();
        if (!t.FindFirstByCondition() || t.FieldByName(QStringLiteral("ID")).AsInteger() != kMatch)
            FailBenchmark(state, "the row was not found");
    }
}

void BM_QueryTheRowByTheCondition(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        TQuery q;
        q.DatabaseName = QStringLiteral("BENCH");
        q.SQL << QStringLiteral("SELECT * FROM BIGS WHERE KOD = -1 ORDER BY ID");
        q.Open();
        if (q.FieldByName(QStringLiteral("ID")).AsInteger() != kMatch) FailBenchmark(state, "the row was not found");
    }
}

}  // namespace

BENCHMARK(BM_FindFirstByConditionNearTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTheRowByTheCondition)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
