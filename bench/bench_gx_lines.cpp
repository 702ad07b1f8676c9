// A currency sum changed on 100,000 lines of an operation's temporary table, through the
// line's change handler (the local sum recalculated by the rate and rounded, the analytics
// looked at), against the plain work: the same field write with the same multiplication and
// RoundTo written into the local sum. The aim is at most 3 times the plain work. Each side
// prints the largest size the -wal file of the lines' local copy reached while it wrote: an
// open reader kept from the copy's checkpoints makes it grow with every post.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/gx_class.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/rounding.h"
#include "configdb/config_db.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100000;
constexpr double kRate = 28.3333;

struct Fixture : BenchDatabase {
    TTblInfo gx;
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        db.Execute(QStringLiteral("CREATE TABLE G_X (NOM_PROV INTEGER NOT NULL PRIMARY KEY, NOM INTEGER, DATA_D DATE, "
                                  "S_SUM DOUBLE, S_SUM_V DOUBLE, KOD VARCHAR(3), KURS DOUBLE)"));
        db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                  "INSERT INTO G_X SELECT X, 1, '2024-03-15', 0, 0, '840', %2 FROM C")
                       .arg(kLines)
                       .arg(kRate));
        UseBenchDictionary(dir.path());
        DescribeBenchTable(QStringLiteral("G_X"),
                           {{"NOM_PROV", 0, 0, 11}, {"NOM", 0, 0, 11}, {"DATA_D", 2, 0, 0}, {"S_SUM", 0, 15, 0, 2},
                            {"S_SUM_V", 0, 15, 0, 2}, {"KOD", 1, 3, 0}, {"KURS", 0, 15, 0, 4}},
                           {}, QStringLiteral("TRAMIN"));
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void PrintWal(const char* side, TWalWatch& wal)
{
    std::printf("%s: peak -wal of the lines' local copy %.1f MB\n", side, double(wal.PeakKb()) / 1024.0);
    std::fflush(stdout);
}

// The lines in a temporary table of their own, loaded from the journal.
std::unique_ptr<TXTable> LoadLines()
{
    auto t = std::make_unique<TXTable>();
    t->SetTblAlias(QStringLiteral("G_X"));
    t->SetUseTempCargo(true);
    t->Open();
    t->LoadTempTable(batAppend, nullptr);
    t->First();
    return t;
}

void BM_LineRule(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        state.PauseTiming();
        TGX_Class op(f.gx, nullptr);
        std::unique_ptr<TXTable> lines = LoadLines();
        op.Lines = lines.get();
        op.AttachToTable(*lines, nullptr);
        op.SetValFormat(lines.get(), TValKodInfo{QStringLiteral("840"), QStringLiteral("USD"), QString(), 2});
        TField& sumV = lines->FieldByAlias(QStringLiteral("S_SUM_V"));
        TField& sum = lines->FieldByAlias(QStringLiteral("S_SUM"));
        TWalWatch wal(lines->Database().Location());
        state.ResumeTiming();
        double total = 0;
        int i = 0;
        for (lines->First(); !lines->Eof(); lines->Next(), ++i) {
            lines->Edit();
            sumV.SetValue(10.0 + i % 1000);
            total += sum.AsFloat();
            lines->Post();
        }
        state.PauseTiming();
        PrintWal("the line's rule", wal);
        BenchResult("local sums", total);
        lines.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlainWrite(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TXTable> lines = LoadLines();
        TField& sumV = lines->FieldByAlias(QStringLiteral("S_SUM_V"));
        TField& sum = lines->FieldByAlias(QStringLiteral("S_SUM"));
        TField& rate = lines->FieldByAlias(QStringLiteral("KURS"));
        TWalWatch wal(lines->Database().Location());
        state.ResumeTiming();
        double total = 0;
        int i = 0;
        for (lines->First(); !lines->Eof(); lines->Next(), ++i) {
            lines->Edit();
            const double cur = 10.0 + i % 1000;
            SetFieldValue(sumV, TMValue(cur), true);
            SetFieldValue(sum, TMValue(RoundTo(cur * rate.AsFloat(), 2)), true);
            total += sum.AsFloat();
            lines->Post();
        }
        state.PauseTiming();
        PrintWal("the plain write", wal);
        BenchResult("local sums", total);
        lines.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(BM_LineRule)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN()
