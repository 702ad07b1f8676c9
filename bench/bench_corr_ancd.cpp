// The reconciliation of analytic breakdowns on SQLite: the walk of "Корректировка аналитики"
// over a journal of 1,000,000 lines with one debit breakdown row each, 5% of them off by a
// kopeck, written into CORR_ANCD, against one plain ordered read of G_X and G_X_ANCD with the
// same comparisons in a loop (the chart looked up from a hash filled once) writing the same rows
// by prepared statements, in the same run. The aim is at most 2 times the plain work; the run
// fails when the two find different rows. CORR_ANCD_BENCH_LINES sets a smaller journal.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/corr_ancd.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "config/config_base.h"
#include "platform/base/currency.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

// Builds one shared database whose mismatches are known in advance, lets a plain merge and the
// walk search it, and sets their times against each other. The merge fills P_CORR_ANCD and the
// walk fills CORR_ANCD; the walk's benchmark then compares the two tables, so the merge has to run
// first. Each side leaves its seconds in a global, from which the closing step takes the ratio.
// Only the work inside BenchTimed is measured; building the data and emptying the result tables
// stay outside.
const int kLines =
    qEnvironmentVariableIsSet("CORR_ANCD_BENCH_LINES") ? qEnvironmentVariableIntValue("CORR_ANCD_BENCH_LINES") : 1000000;

// Zero means that side has not run yet. Each iteration overwrites its value, and the closing step
// gives no ratio while either is still zero.
double g_walkSeconds = 0, g_plainSeconds = 0;

struct Fixture : BenchDatabase {
    TConfigDB cfg;
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        MakeBenchJournalTables(db, QStringLiteral(", NAME VARCHAR(40), COD1 INTEGER"));
        db.Execute(QStringLiteral("CREATE TABLE PLAN_CH (CH VARCHAR(8) NOT NULL PRIMARY KEY, ANAL_CODE VARCHAR(3), PR_ZABAL VARCHAR(1))"));
        // Account 60 has an analytic code and 51 has none, so in this data only the debit side of
        // a line is expected to carry a breakdown.
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('60', 'пар', NULL)"));
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('51', NULL, NULL)"));
        for (const char* prefix : {"", "P_"})
            db.Execute(QStringLiteral("CREATE TABLE %1CORR_ANCD (NOM_PROV INTEGER, S_SUM DOUBLE, S_SUM_V DOUBLE, AN_SUM DOUBLE, "
                                      "AN_SUMV DOUBLE, MAUTO VARCHAR(1), NAME VARCHAR(40), \"CORR\" VARCHAR(1), V_DBT VARCHAR(8), "
                                      "C_KRT VARCHAR(8), COD1 INTEGER)")
                           .arg(QLatin1String(prefix)));
        // Every line 60/51 with one debit row; every 20th row a kopeck short.
        db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                  "INSERT INTO G_X (NOM_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, S_SUM_V, NAME, COD1) "
                                  "SELECT X, X, '2024-03-01', '60', '51', 100 + X % 50, 0, 'Line ' || X, X % 300 FROM C")
                       .arg(kLines));
        db.Execute(QStringLiteral("INSERT INTO G_X_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) "
                                  "SELECT NOM_PROV, 'D', '1', CASE WHEN NOM_PROV % 20 = 0 THEN S_SUM - 0.01 ELSE S_SUM END, 0 FROM G_X"));
        UseBenchDictionary(dir.path());
        DescribeBenchJournalTables({{"NAME", 1, 40, 0}, {"COD1", 0, 0, 11}});
        // The field list has to follow the CREATE TABLE above. The P_ copy is not described, as
        // this benchmark reaches it only by direct SQL.
        DescribeBenchTable(QStringLiteral("CORR_ANCD"),
                           {{"NOM_PROV", 0, 0, 11}, {"S_SUM", 0, 15, 0, 4}, {"S_SUM_V", 0, 15, 0, 4}, {"AN_SUM", 0, 15, 0, 4},
                            {"AN_SUMV", 0, 15, 0, 4}, {"MAUTO", 1, 1, 0}, {"NAME", 1, 40, 0}, {"CORR", 1, 1, 0},
                            {"V_DBT", 1, 8, 0}, {"C_KRT", 1, 8, 0}, {"COD1", 0, 0, 11}},
                           {}, QStringLiteral("TRAMIN"), false);
        // The fixture is a function's static object, so the address handed over here stays valid
        // through all the benchmarks.
        SetConfigDB(&cfg);
        if (!cfg.Load(false)) BenchFail(QStringLiteral("the parameter database: ") + cfg.LoadErrorText());
        // The result form CORR_ANCD in a form store of the run's own.
        const QString forms = QDir(dir.path()).filePath(QStringLiteral("TFMAN.DAT"));
        TConfigBase store;
        store.Create(forms);
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        GetTfMan()->StoreName = forms;
        // Reset together with StoreName, so that a list loaded from an earlier store does not pass
        // for the contents of this one.
        GetTfMan()->ListLoaded = false;
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = info.TblAlias = QStringLiteral("CORR_ANCD");
        info.Title = QStringLiteral("CORR_ANCD");
        TTfColumn& c = *info.Columns.Add();
        c.FieldAlias = c.ColTitle = QStringLiteral("NOM_PROV");
        GetTfMan()->SaveInfo(info, true);
    }
    // The rows found: their number and the sum of their line numbers and breakdown sums.
    QString Found(const char* table)
    {
        QSqlQuery q(db.Handle());
        // Only debit findings are compared. The merge writes no 'K' rows here, since account 51 is
        // not analytic and has no breakdown rows.
        q.exec(QStringLiteral("SELECT COUNT(*), SUM(NOM_PROV), SUM(AN_SUM) FROM %1 WHERE MAUTO = 'D'").arg(QLatin1String(table)));
        q.next();
        // With 20 lines the text is "1 20 119.99". A million lines bring the sum of numbers to
        // 25000500000, which needs 64 bits. Two decimals keep tiny differences in summed doubles
        // from making equal results look different; an empty table gives "0 0 0.00".
        return QStringLiteral("%1 %2 %3").arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong()).arg(q.value(2).toDouble(), 0, 'f', 2);
    }
};

Fixture& F()
{
    // Built on the first call, which both benchmarks make before their timed part, and then
    // shared, so both sides read the same rows.
    static Fixture f;
    return f;
}

void BM_CorrAnWalk(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        f.db.Execute(QStringLiteral("DELETE FROM CORR_ANCD"));
        TCorrAnWalk walk;
        // Prepare is timed along with Walk, just as the merge's time includes loading the chart
        // and preparing its insert.
        g_walkSeconds = BenchTimed([&] {
            walk.Prepare();
            walk.Walk();
        });
        state.SetIterationTime(g_walkSeconds);
        BenchSame(walk.Examined, kLines, QStringLiteral("lines examined"));
    }
    // P_CORR_ANCD must already hold the merge's rows, otherwise this compares the walk with an
    // empty table.
    BenchSame(f.Found("CORR_ANCD"), f.Found("P_CORR_ANCD"), QStringLiteral("rows found"));
    BenchResult("found", f.Found("CORR_ANCD").section(u' ', 0, 0).toDouble());
}

// A merge join: lines and breakdown rows are both read in order of the line number, so one pass
// over each is enough and no query is made per line.
void BM_PlainMerge(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        f.db.Execute(QStringLiteral("DELETE FROM P_CORR_ANCD"));
        g_plainSeconds = BenchTimed([&] {
            QHash<QString, bool> analytic;
            QSqlQuery plan(f.db.Handle());
            plan.exec(QStringLiteral("SELECT CH, ANAL_CODE FROM PLAN_CH"));
            while (plan.next()) analytic.insert(plan.value(0).toString(), !plan.value(1).toString().trimmed().isEmpty());
            QSqlQuery lines(f.db.Handle());
            // Spares Qt from keeping the rows already passed; it has to be set before exec.
            lines.setForwardOnly(true);
            // V_DBT and C_KRT are selected twice: columns 1 and 2 serve the chart lookup, 6 and 7
            // are copied into the result.
            lines.exec(QStringLiteral("SELECT NOM_PROV, V_DBT, C_KRT, S_SUM, S_SUM_V, NAME, V_DBT, C_KRT, COD1 FROM G_X ORDER BY NOM_PROV"));
            QSqlQuery rows(f.db.Handle());
            rows.setForwardOnly(true);
            rows.exec(QStringLiteral("SELECT ID, SIDE, S_SUM, S_SUM_V FROM G_X_ANCD ORDER BY ID"));
            // One row is held ahead of the current line; more tells whether it exists.
            bool more = rows.next();
            f.db.StartTransaction();
            QSqlQuery insert(f.db.Handle());
            insert.prepare(QStringLiteral("INSERT INTO P_CORR_ANCD (NOM_PROV, S_SUM, S_SUM_V, AN_SUM, AN_SUMV, MAUTO, NAME, \"CORR\", "
                                          "V_DBT, C_KRT, COD1) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)"));
            int pending = 0;
            while (lines.next()) {
                const qint32 p = lines.value(0).toInt();
                // An account that is not in the chart gives false, the same as one without an
                // analytic code.
                const bool dA = analytic.value(lines.value(1).toString()), kA = analytic.value(lines.value(2).toString());
                Currency d, dv, k, kv;
                bool dErr = false, kErr = false;
                while (more && rows.value(0).toInt() <= p) {
                    if (rows.value(0).toInt() == p) {
                        const QString side = rows.value(1).toString();
                        if (side == u"D") {
                            d += Currency::FromDouble(rows.value(2).toDouble());
                            dv += Currency::FromDouble(rows.value(3).toDouble());
                            // A breakdown row under an account without analytics is an error in
                            // itself, so the line is written whatever its sums are.
                            dErr = dErr || !dA;
                        } else if (side == u"K") {
                            k += Currency::FromDouble(rows.value(2).toDouble());
                            kv += Currency::FromDouble(rows.value(3).toDouble());
                            kErr = kErr || !kA;
                        }
                    }
                    more = rows.next();
                }
                const Currency s = Currency::FromDouble(lines.value(3).toDouble()), sv = Currency::FromDouble(lines.value(4).toDouble());
                auto write = [&](bool err, bool a, Currency x, Currency xv, const char* side) {
                    if (!err && !(a && (!(x == s) || !(xv == sv)))) return;
                    insert.bindValue(0, p);
                    insert.bindValue(1, s.ToDouble());
                    insert.bindValue(2, sv.ToDouble());
                    insert.bindValue(3, x.ToDouble());
                    insert.bindValue(4, xv.ToDouble());
                    insert.bindValue(5, QLatin1String(side));
                    insert.bindValue(6, lines.value(5));
                    // CORR is a literal NULL in the statement and takes no placeholder, so
                    // position 7 is already V_DBT.
                    insert.bindValue(7, lines.value(6));
                    insert.bindValue(8, lines.value(7));
                    insert.bindValue(9, lines.value(8));
                    insert.exec();
                    // The count is shared by both sides of all lines. 50000 findings make 100
                    // commits, and the prepared insert and both readers stay in use across them.
                    if (++pending == 500) {
                        f.db.Commit();
                        f.db.StartTransaction();
                        pending = 0;
                    }
                };
                write(dErr, dA, d, dv, "D");
                write(kErr, kA, k, kv, "K");
            }
            // Ends the transaction that is still open, which holds the last findings short of 500
            // or nothing at all.
            f.db.Commit();
        });
        state.SetIterationTime(g_plainSeconds);
    }
    BenchResult("found", f.Found("P_CORR_ANCD").section(u' ', 0, 0).toDouble());
}

}  // namespace

// Registration order is running order, so the merge stands first. Manual time makes the library
// report the seconds set in the loop, without the DELETE.
BENCHMARK(BM_PlainMerge)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_CorrAnWalk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

BENCH_MAIN_THEN([] {
    // A side left out by a benchmark filter still has zero seconds, and no ratio can be formed.
    if (g_walkSeconds <= 0 || g_plainSeconds <= 0) return;
    const double ratio = g_walkSeconds / g_plainSeconds;
    std::printf("%d lines: the walk %.3f s, the plain merge %.3f s: ratio %.2f (at most 2)\n", kLines, g_walkSeconds, g_plainSeconds, ratio);
    BenchTarget(QStringLiteral("correspondence walk / plain merge"), ratio, 2);
})
