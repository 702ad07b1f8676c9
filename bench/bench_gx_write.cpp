// The journal's write of business operations against the plain statements it needs: 10,000
// operations of two lines and one analytics row written silently, one transaction each,
// against prepared INSERTs of the same G_X, G_X_ANCD and G_X_NOMS rows with one commit per
// operation. The ratios by the clock and by the process's CPU are printed; the aim is at most 2
// times the plain work by CPU. The program always runs with its application object, which lets
// the operation's temporary tables keep their local file from one operation to the next: so
// does the bench.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/buh_period.h"
#include "accounting/gx_class.h"
#include "common/field_access.h"
#include "configdb/config_db.h"
#include "platform/base/date_time.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

double g_writeSeconds = 0, g_plainSeconds = 0;  // the last run of each side

// GX_WRITE_BENCH_OPERATIONS sets a smaller count for profiling.
const int kOperations = qEnvironmentVariableIsSet("GX_WRITE_BENCH_OPERATIONS")
                            ? qEnvironmentVariableIntValue("GX_WRITE_BENCH_OPERATIONS")
                            : 10000;


struct Fixture : BenchDatabase {
    TConfigDB cfg;
    TTblInfo gx;
    std::unique_ptr<TFakedPeriod> period;
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        MakeBenchJournalTables(db);
        db.Execute(QStringLiteral("CREATE TABLE P_G_X_NOMS (PERIOD VARCHAR(6) NOT NULL, NOM INTEGER NOT NULL, NOM_PROV "
                                  "INTEGER, PRIMARY KEY (PERIOD, NOM))"));
        db.Execute(QStringLiteral("CREATE TABLE PLAN_CH (CH VARCHAR(8) NOT NULL PRIMARY KEY, ANAL_CODE VARCHAR(3), "
                                  "PR_ZABAL VARCHAR(1))"));
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('60', 'пар', NULL)"));
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('51', NULL, NULL)"));
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('20', NULL, NULL)"));
        UseBenchDictionary(dir.path());
        DescribeBenchJournalTables();
        SetConfigDB(&cfg);
        if (!cfg.Load(false)) BenchFail(QStringLiteral("the parameter database: ") + cfg.LoadErrorText());
        period = std::make_unique<TFakedPeriod>(0, QStringLiteral("202403"));
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void Set(TXTable& t, const char* alias, const TMValue& value)
{
    SetFieldValue(t.FieldByAlias(QLatin1String(alias)), value, true);
}

// One operation: 60/51 with its partner row, and 20/51.
void FillOperation(TGX_Class& op, TXTable& lines, TXTable& anal, int i)
{
    // The next operation of a batch goes on in the same open tables, as the period's posting
    // does: the written one's rows are deleted from them first.
    if (i > 0) op.NextInSameTables();
    op.AddLine(false);
    if (!anal.Active()) anal.Open();
    op.Lines = &lines;
    op.DbtAnalit = op.KrtAnalit = &anal;
    Set(lines, "V_DBT", TMValue(QStringLiteral("60")));
    Set(lines, "C_KRT", TMValue(QStringLiteral("51")));
    Set(lines, "S_SUM", TMValue(100.0 + i % 100));
    Set(lines, "S_SUM_V", TMValue(0.0));
    lines.Post();
    anal.Append();
    Set(anal, "ID", TMValue(int(op.TempNomProv)));
    Set(anal, "SIDE", TMValue(QStringLiteral("D")));
    Set(anal, "ANAL_CODE", TMValue(QStringLiteral("P%1").arg(i % 50)));
    Set(anal, "S_SUM", TMValue(100.0 + i % 100));
    Set(anal, "S_SUM_V", TMValue(0.0));
    anal.Post();
    op.AddLine(false);
    Set(lines, "V_DBT", TMValue(QStringLiteral("20")));
    Set(lines, "C_KRT", TMValue(QStringLiteral("51")));
    Set(lines, "S_SUM", TMValue(5.5));
    Set(lines, "S_SUM_V", TMValue(0.0));
    lines.Post();
    op.LinesChanged = op.AnalitChanged = true;
}

void BM_GxWrite(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        double seconds = 0;
        QElapsedTimer timer;
        TGX_Class op(f.gx, nullptr);
        op.Date = TMDate(FromQDate(QDate(2024, 3, 15)), false);
        if (op.Start(true) != 0) FailBenchmark(state, "the operation did not start");
        TXTable& lines = op.GetTable(false);
        TXTable& anal = op.GetTable(true);
        // The posting's road: nothing asks for a written operation's lines again.
        op.LinesDroppedAfterWrite = true;
        for (int i = 0; i < kOperations; ++i) {
            // The write is timed; building the operation in its temporary tables is not, on
            // either clock: the CPU column would otherwise carry each operation's new local copy.
            state.PauseTiming();
            FillOperation(op, lines, anal, i);
            state.ResumeTiming();
            timer.start();
            BenchStretch spent("write");
            const int result = op.ValidateAndWrite(nullptr, true);
            spent.Stop();
            seconds += timer.nsecsElapsed() / 1e9;
            if (result != 1) {
                FailBenchmark(state, "an operation was not written");
                break;
            }
        }
        state.SetIterationTime(seconds);
        g_writeSeconds = seconds;
    }
    QSqlQuery q(f.db.Handle());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM G_X"));
    q.next();
    BenchSame(q.value(0).toDouble(), 2.0 * kOperations * double(state.iterations()), QStringLiteral("lines written"));
    state.SetItemsProcessed(state.iterations() * kOperations);
}

void BM_PlainInserts(benchmark::State& state)
{
    Fixture& f = F();
    int base = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        BenchStretch spent("plain");
        QSqlQuery line(f.db.Handle()), anal(f.db.Handle()), nom(f.db.Handle());
        line.prepare(QStringLiteral("INSERT INTO P_G_X (NOM_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, S_SUM_V) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        anal.prepare(QStringLiteral("INSERT INTO P_G_X_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (?, ?, ?, ?, ?)"));
        nom.prepare(QStringLiteral("INSERT INTO P_G_X_NOMS (PERIOD, NOM, NOM_PROV) VALUES (?, ?, ?)"));
        const QDate day(2024, 3, 15);
        for (int i = 0; i < kOperations; ++i) {
            const int number = base + i + 1;
            const int prov = 2 * (base + i) + 1;
            f.db.StartTransaction();
            bool ok = true;
            for (int k = 0; k < 2; ++k) {
                line.bindValue(0, prov + k);
                line.bindValue(1, number);
                line.bindValue(2, day);
                line.bindValue(3, k == 0 ? QStringLiteral("60") : QStringLiteral("20"));
                line.bindValue(4, QStringLiteral("51"));
                line.bindValue(5, k == 0 ? 100.0 + i % 100 : 5.5);
                line.bindValue(6, 0.0);
                ok = ok && line.exec();
            }
            anal.bindValue(0, prov);
            anal.bindValue(1, QStringLiteral("D"));
            anal.bindValue(2, QStringLiteral("P%1").arg(i % 50));
            anal.bindValue(3, 100.0 + i % 100);
            anal.bindValue(4, 0.0);
            ok = ok && anal.exec();
            nom.bindValue(0, QStringLiteral("202403"));
            nom.bindValue(1, number);
            nom.bindValue(2, prov);
            ok = ok && nom.exec();
            f.db.Commit();
            if (!ok) {
                FailBenchmark(state, "a plain insert was refused");
                break;
            }
        }
        base += kOperations;
        spent.Stop();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        g_plainSeconds = timer.nsecsElapsed() / 1e9;
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

}  // namespace

BENCHMARK(BM_GxWrite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchMain(argc, argv, [] {
        if (g_writeSeconds <= 0 || g_plainSeconds <= 0) return;
        std::printf("%d operations: the journal's write %.3f s, plain INSERTs %.3f s: ratio %.2f (target 1.5)\n", kOperations,
                    g_writeSeconds, g_plainSeconds, g_writeSeconds / g_plainSeconds);
        BenchPrintRatio("the journal's write", "write", "plain", 1.5);
    });
}
