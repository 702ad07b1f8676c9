// A described table of 1,000,000 rows opened under a stored filter that keeps 1,000 rows
// spread over it, reading the first 50, against a plain query with the same WHERE: the table
// sends the filter's exact SQL, so it should stay within 1.5 times of the query.

#include "bench_checks.h"
#include "platform/db/query.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlQuery>

#include "bench_database.h"
#include "bench_dictionary.h"

#include <benchmark/benchmark.h>

namespace {

// Fills a table once with a million rows, then times two ways of reading the first 50 rows whose
// GRP is 7: a TXTable with a filter condition and a TQuery with the WHERE written out. Both build
// their data set anew in each iteration, so preparing and opening are timed along with the
// reading. Walk does the reading for both and reports the sum of the identifiers it met.
constexpr int kRows = 1000000;

struct Fixture : BenchDatabase {
    Fixture()
    {
        db.Execute(QStringLiteral("CREATE TABLE BIGF (ID INTEGER NOT NULL PRIMARY KEY, GRP INTEGER, NAIM VARCHAR(40))"));
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO BIGF VALUES (?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            // GRP is 7 in rows 7, 1007, 2007 and so on, which makes 1,000 of the million. The
            // first 50 in ID order end at 49007, and their identifiers sum to 1225350.
            q.bindValue(1, i % 1000);
            q.bindValue(2, QStringLiteral("Основное средство %1").arg(i));
            q.exec();
        }
        db.Commit();

        UseBenchDictionary(dir.path());
        DescribeBenchTable(QStringLiteral("BIGF"), {{"ID", 0, 0, 11}, {"GRP", 0, 0, 11}, {"NAIM", 1, 40, 0}});
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// Expects an open data set and stops at its end or after the given number of rows, so a smaller
// return value means that the set ran out.
int Walk(TDataSet& ds, int rows)
{
    TField& id = ds.FieldByName(QStringLiteral("ID"));
    int n = 0;
    qint64 sum = 0;
    for (; !ds.Eof() && n != rows; ds.Next(), ++n) sum += id.AsInteger();
    benchmark::DoNotOptimize(sum);
    BenchResult("identifiers of the rows kept", double(sum));
    return n;
}

void BM_StoredFilterFirst50(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        TXTable t;
        t.SetTblAlias(QStringLiteral("BIGF"));
        TCondItem& c = t.Conds.Filter.Add();
        c.FieldNames = QStringLiteral("GRP");
        c.Op = coEqual;
        c.Value1.SetAsString(QStringLiteral("7"));
        t.SetTableFilter(false);
        t.Open();
        if (Walk(t, 50) != 50) FailBenchmark(state, "the filter kept too few rows");

    }
}

void BM_QuerySameWhereFirst50(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        TQuery q;
        q.DatabaseName = QStringLiteral("BENCH");
        // Without ORDER BY the engine could return any 50 of the matching rows.
        q.SQL << QStringLiteral("SELECT * FROM BIGF WHERE GRP = 7 ORDER BY ID");
        q.Open();
        if (Walk(q, 50) != 50) FailBenchmark(state, "the query kept too few rows");
    }
}

}  // namespace

BENCHMARK(BM_StoredFilterFirst50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuerySameWhereFirst50)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
