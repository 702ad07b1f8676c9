// A procedure runs 10,000 RunSQL UPDATEs with its values as %name%, against the same UPDATE
// prepared once in C++ and run with new values. The procedure should stay within 2 times of
// the plain statement: its text is prepared once, its values bound.

#include "bench_database.h"

#include "commondb/commondb_seams.h"
#include "platform/db/query.h"
#include "scripting/bp_prg.h"

#include "bench_checks.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks make the same 10,000 updates to the 100 rows of one table, which Bench() builds
// at first use. One goes through a script program, the other through a TQuery with parameters.
// After its timed loop each reads the table back with Total() and compares the sum with kExpected.
// Every pass leaves the same final values, so neither the order of the benchmarks nor the number
// of iterations changes that sum.
constexpr int kRuns = 10000;

class BenchMain final : public TCommonDbConnections {
public:
    explicit BenchMain(TDatabase* db) : db_(db) { CommonDbConnectionsSeam().Set(this); }
    TDatabase* MainDatabase() override { return db_; }

private:
    TDatabase* db_;
};

struct SqlBench {
    BenchDatabase base;
    // Takes the address of base.db, so base has to stay declared before it.
    BenchMain main{&base.db};
    SqlBench()
    {
        base.db.Execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), SUMMA DOUBLE PRECISION)"));
        for (int i = 0; i < 100; ++i) base.db.Execute(QStringLiteral("INSERT INTO T VALUES (%1, 'n', 0)").arg(i));
    }
    double Total()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("BENCH");
        q.SQL = QStringList{QStringLiteral("SELECT SUM(SUMMA) FROM T")};
        q.Open();
        return q.Fields()[0].AsFloat();
    }
};

SqlBench& Bench()
{
    static SqlBench bench;
    return bench;
}

// The sum of the last value each of the 100 rows took.
constexpr double kExpected = (kRuns - 100 + kRuns - 1) * 100 / 2.0;

// arg() replaces %1 alone: in %n%, %i%, %k% and "% 100" no digit follows the percent sign, so they
// reach the script as written.
const QString kProcedure = QStringLiteral(
    "n = \"name\"\n"
    "For i = 0 To %1\n"
    "k = i % 100\n"
    "RunSQL \"UPDATE T SET NAME = %n%, SUMMA = %i% WHERE ID = %k%\"\n"
    "Next")
                               .arg(kRuns - 1);

void BM_ProcedureRunSql(benchmark::State& state)
{
    SqlBench& b = Bench();
    for (auto _ : state) {
        try {
            BPPrg program(kProcedure, nullptr, nullptr);
            program.RaiseErrors = true;
            program.Run();
        } catch (const std::exception& e) {
            FailBenchmark(state, e.what());
            return;
        }
    }
    // Runs 9,900 to 9,999 write last, one to each ID, so the sum is (9900 + 9999) * 100 / 2 =
    // 994950, which a double holds exactly.
    BenchCheck(b.Total() == kExpected, QStringLiteral("the procedure's updates"));
    state.SetItemsProcessed(state.iterations() * kRuns);
}
BENCHMARK(BM_ProcedureRunSql)->Unit(benchmark::kMillisecond);

void BM_PlainPreparedUpdate(benchmark::State& state)
{
    SqlBench& b = Bench();
    for (auto _ : state) {
        try {
            TQuery q;
            q.DatabaseName = QStringLiteral("BENCH");
            q.SQL = QStringList{QStringLiteral("UPDATE T SET NAME = :N, SUMMA = :S WHERE ID = :ID")};
            // Made and prepared anew in each iteration, as the program above is, so both sides pay
            // for their preparation inside the timed loop.
            q.Prepare();
            for (int i = 0; i < kRuns; ++i) {
                q.ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("name"));
                q.ParamByName(QStringLiteral("S")).SetAsInteger(i);
                q.ParamByName(QStringLiteral("ID")).SetAsInteger(i % 100);
                q.ExecSQL();
            }
        } catch (const std::exception& e) {
            FailBenchmark(state, e.what());
            return;
        }
    }
    BenchCheck(b.Total() == kExpected, QStringLiteral("the plain updates"));
    state.SetItemsProcessed(state.iterations() * kRuns);
}
BENCHMARK(BM_PlainPreparedUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN()
