// A period's amortisation posted into the journal on SQLite (--firebird: embedded Firebird,
// --server: the tests' Firebird server): PostAmortRows for 100,000 cards
// (one line with one analytics row each, the marks of OC_AMORT and OC_AMORT_CH written in the
// operation's transaction, one transaction per card) against plain prepared statements doing
// the same writes: the G_X, G_X_ANCD and G_X_NOMS rows and the marks of the card's OC_AMORT and
// OC_AMORT_CH rows, with one commit per card. The ratios by the clock and by the process's CPU
// are printed; the aim is at most 2 times the plain work. The process's resident peak during
// each side is set against the other's (at most 1.5 times). AMORT_POST_BENCH_CARDS sets another
// number of cards (500,000 for the long run, fewer for profiling).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_engine.h"

#include "accounting/buh_period.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_prov_ree.h"
#include "platform/db/database.h"
#include "tables/tbl_man.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

// Posts one month's amortisation for many cards twice, once through PostAmortRows and once with
// hand-written statements, and compares time and memory. The Fixture loads equal card rows into
// two sets of tables: the posting works on the plain names, the hand-written side on those
// prefixed P_, so neither run disturbs the other. Each benchmark measures its own stretch, leaves
// seconds and peak in these globals, and then checks by counting that the lines and marks were
// really written. The closing lambda reads the globals after both runs and prints the ratios.
double g_postSeconds = 0, g_plainSeconds = 0;  // the last run of each side
long g_postPeakKb = 0, g_plainPeakKb = 0;       // the process's resident peak during each side

// Read once at program start, before the fixture sizes its tables by it. Text that is not a number
// is read as 0.
const int kCards =
    qEnvironmentVariableIsSet("AMORT_POST_BENCH_CARDS") ? qEnvironmentVariableIntValue("AMORT_POST_BENCH_CARDS") : 100000;


// The steps of the constructor are ordered: tables, rows, dictionary, parameter database, period.
// The period is held by pointer so that it can be created last, and it stays alive with the static
// fixture.
struct Fixture : BenchDatabase {
    TConfigDB cfg;
    std::unique_ptr<TFakedPeriod> period;
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        MakeBenchJournalTables(db, QStringLiteral(", OTD VARCHAR(10)"));
        db.Execute(QStringLiteral("CREATE TABLE P_G_X_NOMS (PERIOD VARCHAR(6) NOT NULL, NOM INTEGER NOT NULL, NOM_PROV "
                                  "INTEGER, PRIMARY KEY (PERIOD, NOM))"));
        db.Execute(QStringLiteral("CREATE TABLE PLAN_CH (CH VARCHAR(8) NOT NULL PRIMARY KEY, ANAL_CODE VARCHAR(3), "
                                  "PR_ZABAL VARCHAR(1))"));
        // The cost account is kept by department: each line has one analytics row.
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('20', 'отд', NULL)"));
        db.Execute(QStringLiteral("INSERT INTO PLAN_CH VALUES ('02', NULL, NULL)"));
        // The card's rows and the plain side's copies of them, indexed alike.
        for (const char* prefix : {"", "P_"}) {
            const QString p = QLatin1String(prefix);
            db.Execute(QStringLiteral("CREATE TABLE %1OC_AMORT (PERIOD VARCHAR(6) NOT NULL, COD INTEGER NOT NULL, INW VARCHAR(20), "
                                      "OTDEL VARCHAR(10), CH_ZT VARCHAR(8), CHT_AMO VARCHAR(8), SAMO DOUBLE PRECISION, NOM INTEGER, "
                                      "NOM_PROV INTEGER, PRIMARY KEY (PERIOD, COD))")
                           .arg(p));
            db.Execute(QStringLiteral("CREATE INDEX %1OC_AMORT_INW ON %1OC_AMORT (INW, PERIOD)").arg(p));
            db.Execute(QStringLiteral("CREATE TABLE %1OC_AMORT_CH (PERIOD VARCHAR(6) NOT NULL, INW VARCHAR(20) NOT NULL, "
                                      "CH_ZT VARCHAR(8) NOT NULL, CHT_AMO VARCHAR(8), SAM DOUBLE PRECISION, NOM INTEGER, "
                                      "NOM_PROV INTEGER, PRIMARY KEY (PERIOD, INW, CH_ZT))")
                           .arg(p));
        }
        // Made for the posting's table only, and listed in its dictionary entry below. The
        // hand-written UPDATE can find its row through the index on INW and PERIOD that both
        // tables have.
        db.Execute(QStringLiteral("CREATE INDEX OC_AMORT_PER_INW ON OC_AMORT (PERIOD, INW)"));
        MakeBenchSeries(db.Handle(), QStringLiteral("BENCH_C"), kCards);
        for (const char* prefix : {"", "P_"}) {
            const QString p = QLatin1String(prefix);
            // Each X of the series becomes one card with empty marks. X = 123 gives INW 00000123,
            // department 03 (123 mod 20) and the sum 123 (100 + 123 mod 100). The hand-written
            // side computes the same values in its loop, so a change here must be made there too.
            db.Execute(QStringLiteral("INSERT INTO %1OC_AMORT SELECT '202403', X, %2, %3, '20', '02', 100 + %4, NULL, NULL "
                                      "FROM BENCH_C")
                           .arg(p, BenchPadded(QStringLiteral("X"), 8), BenchPadded(BenchMod(QStringLiteral("X"), QStringLiteral("20")), 2),
                                BenchMod(QStringLiteral("X"), QStringLiteral("100"))));
            // Copied from the card rows, so each card has exactly one row here, with the same sum
            // and with both marks empty.
            db.Execute(QStringLiteral("INSERT INTO %1OC_AMORT_CH SELECT PERIOD, INW, CH_ZT, CHT_AMO, SAMO, NULL, NULL FROM %1OC_AMORT")
                           .arg(p));
        }
        BenchRefreshStatistics(db.Handle());
        UseBenchDictionary(dir.path());
        DescribeBenchJournalTables({{"OTD", 1, 10, 0}});
        DescribeBenchTable(QStringLiteral("OC_AMORT"),
                           {{"PERIOD", 1, 6, 0}, {"COD", 0, 0, 11}, {"INW", 1, 20, 0}, {"OTDEL", 1, 10, 0},
                            {"CH_ZT", 1, 8, 0}, {"CHT_AMO", 1, 8, 0}, {"SAMO", 0, 15, 0, 2}, {"NOM", 0, 0, 11},
                            {"NOM_PROV", 0, 0, 11}},
                           {{"OC_AMORT_PK", "PERIOD;COD", true}, {"OC_AMORT_I1", "INW;PERIOD"}, {"OC_AMORT_PER_INW", "PERIOD;INW"}}, QStringLiteral("TRAMIN"), false);
        DescribeBenchTable(QStringLiteral("OC_AMORT_CH"),
                           {{"PERIOD", 1, 6, 0}, {"INW", 1, 20, 0}, {"CH_ZT", 1, 8, 0}, {"CHT_AMO", 1, 8, 0},
                            {"SAM", 0, 15, 0, 2}, {"NOM", 0, 0, 11}, {"NOM_PROV", 0, 0, 11}},
                           {{"OC_AMORT_CH_PK", "PERIOD;INW;CH_ZT", true}}, QStringLiteral("TRAMIN"), false);
        SetConfigDB(&cfg);
        if (!cfg.Load(false)) BenchFail(QStringLiteral("the parameter database: ") + cfg.LoadErrorText());
        period = std::make_unique<TFakedPeriod>(0, QStringLiteral("202403"));
    }
    // For queries that return one row with one number, such as COUNT. A query that fails reads as
    // 0, which the comparisons with kCards then show up.
    double Count(const QString& sql)
    {
        QSqlQuery q(db.Handle());
        q.exec(sql);
        q.next();
        return q.value(0).toDouble();
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void BM_PostAmortRows(benchmark::State& state)
{
    Fixture& f = F();
    QList<qint32> rows;
    rows.reserve(kCards);
    // The list holds 1 to kCards, the values stored in COD, and is built before the clock starts.
    for (int i = 1; i <= kCards; ++i) rows << i;
    for (auto _ : state) {
        // The peak is reset ahead of the run and read right after it, so the figure belongs to
        // this side alone. VmHWM is the Linux kernel's high-water mark of resident memory, which
        // never falls by itself.
        BenchResetPeak();
        QElapsedTimer timer;
        timer.start();
        BenchStretch spent("posting");
        const TAmortRowsPosting posted = PostAmortRows(QStringLiteral("202403"), rows, QString());
        spent.Stop();
        g_postPeakKb = BenchStatusKb("VmHWM:");
        // The benchmark is registered with manual time, so this value is what the library reports;
        // the checks that follow stay out of it.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        g_postSeconds = timer.nsecsElapsed() / 1e9;
        // One refused card is enough to end the run, since the time for fewer postings could not
        // be compared with the other side.
        if (!posted.Refused.isEmpty()) {
            BenchFail(QStringLiteral("refused: ") + posted.Refused.first());
            state.SkipWithError("a card was refused");
            break;
        }
        BenchSame(posted.Operations, kCards, QStringLiteral("operations posted"));
    }
    BenchResult("lines", f.Count(QStringLiteral("SELECT COUNT(*) FROM G_X")));
    BenchResult("analytics", f.Count(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD")));
    // Distinct numbers show that each card got an operation of its own and that cards were not
    // gathered under one.
    BenchSame(f.Count(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM G_X")), kCards, QStringLiteral("operation numbers"));
    // A row counts only if both its marks point to the same existing journal line, so a mark with
    // the wrong operation number is caught as well as a missing one.
    for (const char* table : {"OC_AMORT", "OC_AMORT_CH"})
        BenchSame(f.Count(QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE EXISTS (SELECT 1 FROM G_X g WHERE g.NOM_PROV=a.NOM_PROV "
                                         "AND g.NOM=a.NOM)")
                              .arg(QLatin1String(table))),
                  kCards, QStringLiteral("rows marked in ") + QLatin1String(table));
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_PlainInserts(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        BenchResetPeak();
        QElapsedTimer timer;
        timer.start();
        BenchStretch spent("plain");
        QSqlQuery line(f.db.Handle()), anal(f.db.Handle()), nom(f.db.Handle()), mark(f.db.Handle()), markCh(f.db.Handle());
        // Replaces all five queries with fresh ones before preparing them. It runs once ahead of
        // the loop or, where BenchPreparesPerTransaction() says so, inside each card's
        // transaction; either way its cost is part of the measured time.
        auto prepare = [&] {
            for (QSqlQuery* q : {&line, &anal, &nom, &mark, &markCh}) *q = QSqlQuery(f.db.Handle());
            line.prepare(QStringLiteral("INSERT INTO P_G_X (NOM_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, S_SUM_V, OTD) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            anal.prepare(QStringLiteral("INSERT INTO P_G_X_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (?, ?, ?, ?, ?)"));
            nom.prepare(QStringLiteral("INSERT INTO P_G_X_NOMS (PERIOD, NOM, NOM_PROV) VALUES (?, ?, ?)"));
            // The card's rows without marks of another operation take the operation's.
            mark.prepare(QStringLiteral("UPDATE P_OC_AMORT SET NOM = ?, NOM_PROV = ? WHERE INW = ? AND PERIOD = ? "
                                        "AND (NOM_PROV = 0 OR NOM_PROV IS NULL)"));
            markCh.prepare(QStringLiteral("UPDATE P_OC_AMORT_CH SET NOM = ?, NOM_PROV = ? WHERE INW = ? AND PERIOD = ? "
                                          "AND (NOM_PROV = 0 OR NOM_PROV IS NULL)"));
        };
        if (!BenchPreparesPerTransaction()) prepare();
        const QDate day(2024, 3, 31);
        const QString period = QStringLiteral("202403");
        for (int i = 1; i <= kCards; ++i) {
            // Repeats the fixture's formulas: card 123 has department 03 and, below, the sum
            // 123.0.
            const QString dept = QStringLiteral("%1").arg(i % 20, 2, 10, QLatin1Char('0'));
            f.db.StartTransaction();
            if (BenchPreparesPerTransaction()) prepare();
            line.bindValue(0, i);
            line.bindValue(1, i);
            line.bindValue(2, day);
            line.bindValue(3, QStringLiteral("20"));
            line.bindValue(4, QStringLiteral("02"));
            line.bindValue(5, 100.0 + i % 100);
            line.bindValue(6, 0.0);
            line.bindValue(7, dept);
            // From here ok is chained with &&, so after a first failure the card's remaining
            // statements are not run.
            bool ok = line.exec();
            anal.bindValue(0, i);
            anal.bindValue(1, QStringLiteral("D"));
            anal.bindValue(2, dept);
            anal.bindValue(3, 100.0 + i % 100);
            anal.bindValue(4, 0.0);
            ok = ok && anal.exec();
            nom.bindValue(0, period);
            nom.bindValue(1, i);
            nom.bindValue(2, i);
            ok = ok && nom.exec();
            // Must match the fixture's INW character for character, eight digits with leading
            // zeros, or the updates below find no row.
            const QString inw = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
            for (QSqlQuery* q : {&mark, &markCh}) {
                q->bindValue(0, i);
                q->bindValue(1, i);
                q->bindValue(2, inw);
                q->bindValue(3, period);
                // An UPDATE that matches nothing still succeeds, so the row count is tested too.
                // Exactly one row must change: 0 would mean that the card is missing or already
                // marked.
                ok = ok && q->exec() && q->numRowsAffected() == 1;
            }
            // Commits before ok is looked at, so leaving the loop on a failure does not leave a
            // transaction open.
            f.db.Commit();
            if (!ok) {
                FailBenchmark(state, "a plain insert was refused");
                break;
            }
        }
        spent.Stop();
        g_plainPeakKb = BenchStatusKb("VmHWM:");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        g_plainSeconds = timer.nsecsElapsed() / 1e9;
    }
    BenchResult("lines", f.Count(QStringLiteral("SELECT COUNT(*) FROM P_G_X")));
    BenchResult("analytics", f.Count(QStringLiteral("SELECT COUNT(*) FROM P_G_X_ANCD")));
    // The marks start as NULL, so the rows with a value are those this run has marked.
    for (const char* table : {"P_OC_AMORT", "P_OC_AMORT_CH"})
        BenchSame(f.Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOM_PROV IS NOT NULL").arg(QLatin1String(table))), kCards,
                  QStringLiteral("rows marked in ") + QLatin1String(table));
    state.SetItemsProcessed(state.iterations() * kCards);
}

}  // namespace

// The plain side first: what the posting leaves resident would count in the plain side's peak.
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
// One iteration, because a pass uses up its data. A second plain pass would insert the key 202403
// and 1 into P_G_X_NOMS again and be refused, and its updates would find the marks already set.
BENCHMARK(BM_PostAmortRows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

BENCH_MAIN_THEN([] {
    // If a side was not run, for instance because a benchmark filter left it out, its seconds are
    // still 0; there is nothing to compare, and the division below is avoided.
    if (g_postSeconds <= 0 || g_plainSeconds <= 0) return;
    std::printf("%d cards%s: the posting %.3f s, plain statements %.3f s: ratio %.2f (target 2)\n", kCards, BenchEngineText(),
                g_postSeconds, g_plainSeconds, g_postSeconds / g_plainSeconds);
    // The second and third arguments are the names given to the BenchStretch objects above and
    // have to stay equal to them.
    BenchPrintRatio("the posting", "posting", "plain", 2);
    // The fixture's tables are in both; the posting holds no card's rows after the card.
    if (g_plainPeakKb > 0) {
        std::printf("resident peak: the posting %ld KB, plain statements %ld KB\n", g_postPeakKb, g_plainPeakKb);
        // A quotient of sizes in KB: 300,000 against 200,000 gives 1.5, just at the limit. The
        // check on the plain peak keeps a reading of 0 from becoming the divisor.
        BenchTarget(QStringLiteral("posting's resident peak / plain statements'"), double(g_postPeakKb) / double(g_plainPeakKb), 1.5);
    }
})
