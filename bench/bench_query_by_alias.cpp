// A described UPDATE run by its alias with bound values, 10,000 times, against the same
// UPDATE prepared once and run with new values. The run by alias should stay within 1.5
// times of the plain statement.

#include "bench_database.h"

#include "config/config_base.h"
#include "config/dat_path.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"

#include "bench_checks.h"

#include <benchmark/benchmark.h>

namespace {

// Runs one UPDATE in two ways over a table of 100 rows. The setup writes a description of the
// statement to a file and loads it into the query manager, where ExecQueryByAlias finds it by
// name. The other side gives the same SQL to a TQuery, prepares it and sets the parameters itself.
// An exception on either side fails that benchmark.
constexpr int kRuns = 10000;

struct AliasBench {
    BenchDatabase base;
    AliasBench()
    {
        SetStartDirectory(base.dir.path());
        base.db.Execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), SUMMA DOUBLE PRECISION)"));
        // The identifiers run from 0 to 99, so the i % 100 used by both benchmarks always meets
        // exactly one row.
        for (int i = 0; i < 100; ++i) base.db.Execute(QStringLiteral("INSERT INTO T VALUES (%1, 'n', 0)").arg(i));
        TQueryInfo info;
        info.Name = QStringLiteral("UPD");
        info.DatabaseName = QStringLiteral("BENCH");
        info.ReturnsRows = false;
        info.SQL = QStringLiteral("UPDATE T SET NAME = :N, SUMMA = :S WHERE ID = :ID");
        // The run by alias passes bare values without names, so this order, N, S, ID, is the one
        // its list of values follows.
        for (const auto& [name, type] : {std::pair{"N", qvtString}, std::pair{"S", qvtNumber}, std::pair{"ID", qvtInteger}}) {
            TQueryParam* p = info.Params.Add();
            p->Name = QString::fromUtf8(name);
            p->TypeCode = type;
        }
        TConfigBase store;
        store.Create(base.dir.filePath(QStringLiteral("queries.dat")));
        store.SetSign(2, QStringLiteral("QR"));
        info.Save(store);
        // The store is closed before the manager is pointed at the file and loads it, so that Load
        // reads a finished description.
        store.Close();
        QueryMan().Path = base.dir.filePath(QStringLiteral("queries.dat"));
        QueryMan().Load();
    }
};

AliasBench& Bench()
{
    // Made on the first call and shared from then on. Both benchmarks call Bench() ahead of their
    // timed loop, which keeps the setup out of the measurement.
    static AliasBench bench;
    return bench;
}

void BM_UpdateByAlias(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        try {
            // Every run names the alias again and passes its values as text, so finding the query
            // and converting the values are part of the time.
            for (int i = 0; i < kRuns; ++i)
                ExecQueryByAlias(QStringLiteral("UPD"), {}, nullptr,
                                 {QStringLiteral("name"), QString::number(i), QString::number(i % 100)});
        } catch (const std::exception&) {
            FailBenchmark(state, "the run by alias failed");
            return;
        }
    }
    // One iteration is a whole batch, so the count is multiplied by 10,000 to report the rate for
    // single updates.
    state.SetItemsProcessed(state.iterations() * kRuns);
}
BENCHMARK(BM_UpdateByAlias)->Unit(benchmark::kMillisecond);

void BM_PlainPreparedUpdate(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        try {
            // The query is made and prepared anew in each iteration, which spreads that cost over
            // 10,000 runs; inside the loop the values alone change.
            TQuery q;
            q.DatabaseName = QStringLiteral("BENCH");
            q.SQL = QStringList{QStringLiteral("UPDATE T SET NAME = :N, SUMMA = :S WHERE ID = :ID")};
            q.Prepare();
            for (int i = 0; i < kRuns; ++i) {
                q.ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("name"));
                q.ParamByName(QStringLiteral("S")).SetAsFloat(i);
                q.ParamByName(QStringLiteral("ID")).SetAsInteger(i % 100);
                q.ExecSQL();
            }
        } catch (const std::exception&) {
            FailBenchmark(state, "the plain statement failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRuns);
}
BENCHMARK(BM_PlainPreparedUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN()
