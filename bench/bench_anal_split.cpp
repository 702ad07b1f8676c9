// The credit side of a posting line split over 20,000 analytic balances of its account (the
// opening balances of ANAL_SAL plus 100,000 postings of the period in G_X and G_X_ANCD, all
// indexed), against the plain work: the same two aggregate selects walked row by row. The aim
// is at most 3 times the plain work.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/anal_bases.h"
#include "accounting/anal_split.h"
#include "accounting/gx_class.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/base/currency.h"
#include "platform/base/date_time.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "tables/xtable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The ratio of the two counts matters: 100,000 postings over 20,000 codes put exactly five
// postings on each code.
constexpr int kBalances = 20000;
constexpr int kPostings = 100000;
// Less than what the balances hold: the openings sum to 2,490,000 and the March credits to
// 400,000, leaving 2,090,000, so the line can be covered without using up every balance.
constexpr double kTotal = 1000000;

// Builds the tables, then their dictionary descriptions, and last reads gx, which needs the
// description of G_X to be in place. The column names in the descriptions have to match those of
// the CREATE TABLE statements.
struct Fixture : BenchDatabase {
    TTblInfo gx;
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        db.Execute(QStringLiteral("CREATE TABLE G_X (NOM_PROV INTEGER NOT NULL PRIMARY KEY, NOM INTEGER, DATA_D DATE, "
                                  "V_DBT VARCHAR(8), C_KRT VARCHAR(8), S_SUM DOUBLE, S_SUM_V DOUBLE, KOD VARCHAR(3), KURS DOUBLE)"));
        db.Execute(QStringLiteral("CREATE INDEX G_X_KRT ON G_X (C_KRT, DATA_D)"));
        db.Execute(QStringLiteral("CREATE INDEX G_X_DBT ON G_X (V_DBT, DATA_D)"));
        db.Execute(QStringLiteral("CREATE TABLE G_X_ANCD (ID INTEGER, SIDE VARCHAR(1), ANAL_CODE VARCHAR(12), S_SUM DOUBLE, S_SUM_V DOUBLE)"));
        db.Execute(QStringLiteral("CREATE INDEX G_X_ANCD_ID ON G_X_ANCD (ID)"));
        db.Execute(QStringLiteral("CREATE TABLE ANAL_SAL (GM_BEG VARCHAR(6), CH VARCHAR(8), KOD VARCHAR(3), SAL_N_D DOUBLE, "
                                  "SAL_N_K DOUBLE, S_N_D_V DOUBLE, S_N_K_V DOUBLE, ANAL_CODE VARCHAR(12))"));
        db.Execute(QStringLiteral("CREATE INDEX ANAL_SAL_CH ON ANAL_SAL (CH, GM_BEG)"));
        // Opening debits run from 100 to 149, one row per code 000001 to 020000. QString takes %06
        // in the printf pattern for place marker 6; a single arg fills only the lowest marker, %1,
        // so the pattern reaches SQLite intact, while a second arg would overwrite it.
        db.Execute(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < %1) "
                                  "INSERT INTO ANAL_SAL SELECT '202403', '70', '   ', 100 + X % 50, 0, 0, 0, printf('%06d', X) FROM N")
                       .arg(kBalances));
        // The day is 1 + X % 28, so every posting falls on a valid date from 1 to 28 March. All of
        // them credit account 70, with sums from 1 to 7.
        db.Execute(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < %1) "
                                  "INSERT INTO G_X SELECT X, X, printf('2024-03-%02d', 1 + X % 28), '20', '70', 1 + X % 7, 0, '   ', 0 FROM N")
                       .arg(kPostings));
        // One credit row per posting, carrying its whole sum. Posting 20000 gives 1 + 0, code
        // 000001, and so do 40000, 60000, 80000 and 100000. Five sums of at most 7 take no more
        // than 35 from an opening of at least 100, so every code keeps a positive balance.
        db.Execute(QStringLiteral("INSERT INTO G_X_ANCD SELECT NOM_PROV, 'K', printf('%06d', 1 + NOM_PROV % %1), S_SUM, 0 FROM G_X")
                       .arg(kBalances));
        UseBenchDictionary(dir.path());
        DescribeBenchTable(QStringLiteral("G_X"),
                 {{"NOM_PROV", 0, 0, 11}, {"NOM", 0, 0, 11}, {"DATA_D", 2, 0, 0}, {"V_DBT", 1, 8, 0}, {"C_KRT", 1, 8, 0},
                  {"S_SUM", 0, 15, 0, 2}, {"S_SUM_V", 0, 15, 0, 2}, {"KOD", 1, 3, 0}, {"KURS", 0, 15, 0, 4}},
                 {{"G_X_KRT", "C_KRT;DATA_D"}, {"G_X_DBT", "V_DBT;DATA_D"}}, QStringLiteral("TRAMIN"), true);
        DescribeBenchTable(QStringLiteral("G_X_ANCD"),
                 {{"ID", 0, 0, 11}, {"SIDE", 1, 1, 0}, {"ANAL_CODE", 1, 12, 0}, {"S_SUM", 0, 15, 0, 2}, {"S_SUM_V", 0, 15, 0, 2}},
                 {{"G_X_ANCD_ID", "ID"}}, QStringLiteral("TRAMIN"), false);
        DescribeBenchTable(QStringLiteral("ANAL_SAL"),
                 {{"GM_BEG", 1, 6, 0}, {"CH", 1, 8, 0}, {"KOD", 1, 3, 0}, {"SAL_N_D", 0, 15, 0, 2}, {"SAL_N_K", 0, 15, 0, 2},
                  {"S_N_D_V", 0, 15, 0, 2}, {"S_N_K_V", 0, 15, 0, 2}, {"ANAL_CODE", 1, 12, 0}},
                 {{"ANAL_SAL_CH", "CH;GM_BEG"}}, QStringLiteral("TRAMIN"), false);
        GetTblMan()->ReadTblInfo(QStringLiteral("G_X"), gx);
    }
};

// Built at the first call and shared by both benchmarks. Each calls it before its timing loop, so
// filling the tables is not measured.
Fixture& F()
{
    static Fixture f;
    return f;
}

void BM_Split(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        // The operation, its line and the bases are made anew in each pass with the clock stopped,
        // so no pass starts with the rows or bases of the one before.
        state.PauseTiming();
        TGX_Class op(f.gx, nullptr);
        TXTable& lines = op.GetTable(false);
        lines.Open();
        lines.Append();
        // The stored postings are numbered from 1 to 100,000, so -1 matches none of them.
        SetFieldValue(lines.FieldByAlias(QStringLiteral("NOM_PROV")), TMValue(-1), true);
        // The last day of March, on or after the date of every stored posting.
        SetFieldValue(lines.FieldByAlias(QStringLiteral("DATA_D")), TMValue(TMDate(FromQDate(QDate(2024, 3, 31)), false)), true);
        SetFieldValue(lines.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("20")), true);
        SetFieldValue(lines.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("70")), true);
        SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(kTotal), true);
        lines.Post();
        TXTable& analytics = op.GetTable(true);
        analytics.Open();
        TAnalBases bases;
        state.ResumeTiming();
        const int rows = SplitPostingSide(op, lines, analytics, bases, 0, 1, QString(), false, kTotal);
        state.PauseTiming();
        // Summed as Currency, a scaled integer, so that rounding errors of doubles do not build up
        // over many rows before the comparison with kTotal.
        Currency sum;
        for (analytics.First(); !analytics.Eof(); analytics.Next())
            sum += Currency::FromDouble(analytics.FieldByAlias(QStringLiteral("S_SUM")).AsFloat());
        BenchResult("rows", rows);
        BenchSame(sum.ToDouble(), kTotal, QStringLiteral("the rows add up to the line"));
        state.ResumeTiming();
    }
}

void BM_PlainAggregate(benchmark::State& state)
{
    // Called only to have the tables built; the queries reach them by the database name.
    F();
    for (auto _ : state) {
        Currency sum;
        int rows = 0;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT KOD, SAL_N_D, SAL_N_K, ANAL_CODE FROM ANAL_SAL WHERE GM_BEG=:gm AND CH=:ch")};
        q.ParamByName(QStringLiteral("gm")).SetAsString(QStringLiteral("202403"));
        q.ParamByName(QStringLiteral("ch")).SetAsString(QStringLiteral("70"));
        q.Open();
        // Fields are taken by position in the select: 1 is SAL_N_D and 2 is SAL_N_K, so changing
        // the column list changes this sum. Rows are counted in this walk alone, one per code.
        for (; !q.Eof(); q.Next(), ++rows) sum += Currency::FromDouble(q.Fields()[1].AsFloat() - q.Fields()[2].AsFloat());
        q.Close();
        // The same query object is closed and given a new text, so its parameters are set afresh.
        // With a single side and a single KOD in the data, the grouping yields one row per code.
        q.SQL = QStringList{QStringLiteral("SELECT A.SIDE, SUM(A.S_SUM), SUM(A.S_SUM_V), G.KOD, A.ANAL_CODE FROM G_X G JOIN G_X_ANCD A "
                                           "ON G.NOM_PROV=A.ID WHERE G.DATA_D>=:b AND G.DATA_D<=:e AND ((G.V_DBT=:d AND A.SIDE='D') "
                                           "OR (G.C_KRT=:k AND A.SIDE='K')) GROUP BY A.SIDE, G.KOD, A.ANAL_CODE")};
        q.ParamByName(QStringLiteral("b")).SetAsDate(QDate(2024, 3, 1));
        q.ParamByName(QStringLiteral("e")).SetAsDate(QDate(2024, 3, 31));
        q.ParamByName(QStringLiteral("d")).SetAsString(QStringLiteral("70"));
        q.ParamByName(QStringLiteral("k")).SetAsString(QStringLiteral("70"));
        q.Open();
        // Every group can be subtracted without looking at SIDE, because the fixture stores only K
        // rows; debit rows would have to be added instead.
        for (; !q.Eof(); q.Next()) sum -= Currency::FromDouble(q.Fields()[1].AsFloat());
        state.PauseTiming();
        BenchResult("rows", rows);
        state.ResumeTiming();
    }
}

}  // namespace

// The count is fixed at three passes instead of being left to the library, which would otherwise
// repeat until its minimum time is reached.
BENCHMARK(BM_Split)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainAggregate)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCH_MAIN()
