// sum_data over a stored query of 100,000 rows in 5,000 groups of adjacent keys, against the
// plain work: walking the same query and adding column 3 per group by hand. The aim is at most
// 2 times the plain work.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/anal_bases.h"
#include "accounting/sum_data.h"
#include "common/rounding.h"
#include "config/config_base.h"
#include "configdb/store_paths.h"
#include "platform/base/currency.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "queries/query_info.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
// Ordering by ORD keeps rows of one key adjacent, which the grouping in BM_PlainGroups relies on.
// That loop also reads by position: K is field 0 and S is field 3.
const QString kSql = QStringLiteral("SELECT K, D, C, S FROM SD ORDER BY ORD");

struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        db.Execute(QStringLiteral("CREATE TABLE SD (ORD INTEGER NOT NULL PRIMARY KEY, K VARCHAR(10), D VARCHAR(8), "
                                  "C VARCHAR(8), S DOUBLE)"));
        // X / 20 is an integer division: rows 1 to 19 get key 0, rows 20 to 39 key 1, and row
        // 100000 key 5000. S has three decimals, 7.919 for the first row, so rounding to two has
        // real work to do.
        db.Execute(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < %1) "
                                  "INSERT INTO SD SELECT X, CAST(X / 20 AS TEXT), '20', '51', ((X * 7919) % 100003) / 1000.0 FROM N")
                       .arg(kRows));
        UseBenchDictionary(dir.path());
        // Points the query store at the temporary folder where QuerComm.dat is written below. The
        // measured call names the query by its group and name joined with a dot.
        StorePlaces().QueriesDatFolder = dir.path();
        TQueryInfo info;
        info.Group = QStringLiteral("ЖХО");
        info.Name = QStringLiteral("СТРОКИ");
        info.DatabaseName = QStringLiteral("TRAMIN");
        info.SQL = kSql;
        TConfigBase store;
        store.Create(dir.filePath(QStringLiteral("QuerComm.dat")));
        store.SetSign(2, QStringLiteral("QR"));
        info.Save(store);
        store.Close();
    }
};

Fixture& F()
{
    // Built on the first call and shared by both benchmarks, so the rows are inserted once.
    static Fixture f;
    return f;
}

void BM_SumData(benchmark::State& state)
{
    // Called ahead of the loop to keep building the tables out of the measured time.
    F();
    for (auto _ : state) {
        // Every iteration begins from the same reset state. The group count is read before the
        // second reset, and that reset runs with the timer paused.
        CurRowBases().Reset(nullptr, nullptr, nullptr, nullptr);
        const double total = SumDataSet(QStringLiteral("ЖХО.СТРОКИ"), QString());
        state.PauseTiming();
        BenchResult("total", total);
        BenchResult("groups", RowBasesList().Count());
        CurRowBases().Reset(nullptr, nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainGroups(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{kSql};
        q.Open();
        Currency total, group;
        QString key;
        int groups = 0;
        std::vector<double> sums;
        for (; !q.Eof(); q.Next()) {
            // Each amount is rounded before it is added, and that changes the total: the first
            // three rows, 7.919, 15.838 and 23.757, give 47.52 this way, but 47.51 if their sum
            // were rounded instead.
            const Currency amount = Currency::FromDouble(RoundTo(q.Fields()[3].AsFloat(), 2));
            const QString k = q.Fields()[0].AsString();
            // A new key closes the running group and opens the next. The test on groups makes the
            // first row open a group even if its key is empty, as key itself starts empty.
            if (groups == 0 || k != key) {
                if (groups) sums.push_back(group.ToDouble());
                group = Currency();
                key = k;
                ++groups;
            }
            group += amount;
            total += amount;
        }
        // The last group has no change of key after it, so its sum is stored here.
        sums.push_back(group.ToDouble());
        state.PauseTiming();
        BenchResult("total", total.ToDouble());
        BenchResult("groups", groups);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_SumData)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCH_MAIN()
