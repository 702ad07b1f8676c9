// The uniqueness check of a field: 1,000 values assigned to a unique field of a described
// table of 1,000,000 rows, against a plain bound SELECT of the same values; the check should
// stay within 2 times of the query.

#include "bench_checks.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlQuery>

#include "bench_database.h"
#include "bench_dictionary.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks put the same kValues strings to one table. The first assigns each to the unique
// field of an appended record and counts the throws; the second runs a bound query for each and
// counts the values found. The two counts answer one question, how many values are already taken.
// The table and its dictionary entry come from F(), which both call before their timed loop.
constexpr int kRows = 1000000;
constexpr int kValues = 1000;

struct Fixture : BenchDatabase {
    Fixture()
    {
        db.Execute(QStringLiteral("CREATE TABLE UNQ (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(20))"));
        db.Execute(QStringLiteral("CREATE UNIQUE INDEX UNQ_CODE ON UNQ (CODE)"));
        // One transaction and one prepared statement serve the million inserts; row 5 gets ID 5
        // and CODE C5.
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO UNQ VALUES (?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("C%1").arg(i));
            q.exec();
        }
        db.Commit();

        UseBenchDictionary(dir.path());
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("UNQ");
        info.Database = QStringLiteral("BENCH");
        TTblField* id = info.Fields.Add();
        id->Alias = id->FieldName = QStringLiteral("ID");
        id->Kind = 0;
        id->SubType = 11;
        TTblField* code = info.Fields.Add();
        code->Alias = code->FieldName = QStringLiteral("CODE");
        code->Kind = 1;
        code->Length = 20;
        code->UniqueControl = 1;
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("UNQ_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        GetTblMan()->SaveTblInfo(info, false);
    }
};

Fixture& F()
{
    // A function-local static is built on the first call, so the rows are inserted once even
    // though the library may call a benchmark several times to settle its iteration count.
    static Fixture f;
    return f;
}

// Values spread over the table, half of them absent.
QString Value(int i) { return i % 2 ? QStringLiteral("C%1").arg(i * 997) : QStringLiteral("N%1").arg(i); }

void BM_UniqueCheck(benchmark::State& state)
{
    F();
    TXTable t;
    t.SetTblAlias(QStringLiteral("UNQ"));
    t.Open();
    t.Append();
    TField& code = t.FieldByName(QStringLiteral("CODE"));
    for (auto _ : state) {
        // Even i give N codes, which the fixture does not insert; odd i give C codes up to 999 *
        // 997 = 996003, below kRows. So 500 of the 1,000 values are taken.
        int refused = 0;
        for (int i = 0; i < kValues; ++i) {
            try {
                code.SetValue(Value(i));
            } catch (...) {
                ++refused;
            }
        }
        benchmark::DoNotOptimize(refused);
        BenchResult("values already in the table", refused);
    }
    // Dropping the appended record leaves the table's rows as they were for the other benchmark.
    t.Cancel();
}

void BM_BoundSelect(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kValues; ++i) {
            TQuery q;
            q.DatabaseName = QStringLiteral("BENCH");
            q.SQL << QStringLiteral("SELECT CODE FROM UNQ WHERE CODE = :V");
            q.ParamByName(QStringLiteral("V")).SetValue(Value(i));
            q.Open();
            if (!q.Eof()) ++found;
        }
        benchmark::DoNotOptimize(found);
        BenchResult("values already in the table", found);
    }
}

}  // namespace

BENCHMARK(BM_UniqueCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundSelect)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
