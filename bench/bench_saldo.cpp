// Balances at a date of 200 accounts over a journal of 1,000,000 lines, each by the balance
// counter, against one plain grouped sum of the debit and of the credit turnovers over the same
// dates; and the remainders of a line of an account expanded by partner, against the plain
// grouped sums of its breakdown. The aim is at most 3 times the plain work; a balance that
// differs from the plain one by a kopeck fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/anal_types.h"
#include "accounting/buh_period.h"
#include "accounting/sal_remainders.h"
#include "accounting/saldo_counter.h"
#include "platform/base/currency.h"
#include "platform/base/date_time.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int kLines = 1000000;
constexpr int kAccounts = 200;
// Lines are dated 1 February to 28 March, so this day leaves lines on both sides of it: February
// and the days after the 20th must stay out of every balance.
const QDate kDay(2024, 3, 20);

// Gives the same text SQLite stores when a number goes into a VARCHAR column, so 62 here finds the
// rows holding '62' there.
QString Account(int n) { return QString::number(n); }

// The database both benchmarks read: journal, openings, the partner breakdown of account 62 and
// the chart of accounts. All data is derived from row numbers, so each run gets the same figures.
// The base class is built first, which is why the constructor's body can already use `db` and
// `dir`.
struct Fixture : BenchDatabase {
    // Being a member of the derived struct, it is destroyed before the database of the base.
    std::unique_ptr<TFakedPeriod> period;
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        db.Execute(QStringLiteral("CREATE TABLE G_X (NOM_PROV INTEGER NOT NULL PRIMARY KEY, DATA_D DATE, V_DBT VARCHAR(8), "
                                  "C_KRT VARCHAR(8), S_SUM DOUBLE, COD1 INTEGER)"));
        // Row X debits X % 200 and credits (7X + 3) % 200, which never coincide, since 6X + 3 is
        // odd. Row 5862 is dated 20 March (5862 % 57 = 48 days after 1 February), debits 62,
        // credits 37, carries 58.62 and partner 362.
        db.Execute(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < %1) "
                                  "INSERT INTO G_X SELECT X, date('2024-02-01', '+' || (X % 57) || ' days'), X % %2, "
                                  "(X * 7 + 3) % %2, (X % 100000) / 100.0, X % 500 FROM N")
                       .arg(kLines)
                       .arg(kAccounts));
        // Made after the million rows are in, so that the load doesn't maintain them row by row.
        db.Execute(QStringLiteral("CREATE INDEX G_X_DBT_DATE ON G_X (V_DBT, DATA_D)"));
        db.Execute(QStringLiteral("CREATE INDEX G_X_KRT_DATE ON G_X (C_KRT, DATA_D)"));
        db.Execute(QStringLiteral("CREATE TABLE SALDO (GM_BEG VARCHAR(6), CH VARCHAR(8), KOD VARCHAR(3), SAL_N_D DOUBLE, SAL_N_K DOUBLE)"));
        // One opening row per account: 62 gets 620.62 debit and 6 * 3.33 = 19.98 credit.
        db.Execute(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 0 UNION ALL SELECT X + 1 FROM N WHERE X < %1) "
                                  "INSERT INTO SALDO SELECT '202403', X, NULL, X * 10.01, X % 7 * 3.33 FROM N")
                       .arg(kAccounts - 1));
        // Every third account gets a second opening whose KOD is blanks instead of NULL. Both must
        // be added: account 3 opens with 30.03 + 1.50 - 9.99 = 21.54.
        db.Execute(QStringLiteral("INSERT INTO SALDO SELECT '202403', CH, '   ', 1.5, 0 FROM SALDO WHERE CH % 3 = 0"));
        // A USD row for every account that no balance here may include; counting it would shift an
        // account by 1000. KOD IS NULL picks only the first set of rows, so each account gets just
        // one.
        db.Execute(QStringLiteral("INSERT INTO SALDO SELECT '202403', CH, 'USD', 1000, 0 FROM SALDO WHERE KOD IS NULL"));
        db.Execute(QStringLiteral("CREATE INDEX SALDO_CH ON SALDO (GM_BEG, CH)"));
        // Account 62, expanded by partner: every line of it split into its partners' parts.
        db.Execute(QStringLiteral("CREATE TABLE G_X_ANCD (ID INTEGER, SIDE VARCHAR(1), ANAL_CODE VARCHAR(12), ANAL_CODE2 VARCHAR(12), "
                                  "ANAL_CODE3 VARCHAR(12), ANAL_CODE4 VARCHAR(12), ANAL_CODE5 VARCHAR(12), S_SUM DOUBLE)"));
        // The code is padded on the left to 12 characters, exactly as in ANAL_SAL below; otherwise
        // openings and turnovers of a partner would fall under different keys.
        db.Execute(QStringLiteral("INSERT INTO G_X_ANCD SELECT NOM_PROV, 'D', printf('%12d', COD1), '', '', '', '', S_SUM FROM G_X WHERE V_DBT = '62'"));
        db.Execute(QStringLiteral("INSERT INTO G_X_ANCD SELECT NOM_PROV, 'K', printf('%12d', COD1), '', '', '', '', S_SUM FROM G_X WHERE C_KRT = '62'"));
        db.Execute(QStringLiteral("CREATE INDEX G_X_ANCD_ID ON G_X_ANCD (ID, SIDE)"));
        db.Execute(QStringLiteral("CREATE TABLE ANAL_SAL (GM_BEG VARCHAR(6), CH VARCHAR(8), KOD VARCHAR(3), ANAL_CODE VARCHAR(12), "
                                  "SAL_N_D DOUBLE, SAL_N_K DOUBLE)"));
        // Codes 0 to 499 cover every value of X % 500, so each partner met in the breakdown has an
        // opening.
        db.Execute(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 0 UNION ALL SELECT X + 1 FROM N WHERE X < 499) "
                                  "INSERT INTO ANAL_SAL SELECT '202403', '62', NULL, printf('%12d', X), X * 1.01, X % 3 * 2.5 FROM N"));
        db.Execute(QStringLiteral("CREATE INDEX ANAL_SAL_CH ON ANAL_SAL (GM_BEG, CH)"));
        db.Execute(QStringLiteral("CREATE TABLE PLAN_CH (CH VARCHAR(8), ANAL_CODE VARCHAR(3), RAZVER VARCHAR(3))"));
        // Only account 62 is marked for expansion; the others have NULL in both columns.
        db.Execute(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 0 UNION ALL SELECT X + 1 FROM N WHERE X < %1) "
                                  "INSERT INTO PLAN_CH SELECT X, CASE WHEN X = 62 THEN 'пар' END, CASE WHEN X = 62 THEN 'р' END FROM N")
                       .arg(kAccounts - 1));
        UseBenchDictionary(dir.path());
        // These descriptions repeat the columns and indexes created above, so a change to a table
        // must be made in both places.
        DescribeBenchTable(QStringLiteral("G_X"),
                           {{"NOM_PROV", 0, 0, 11}, {"DATA_D", 2, 0, 0}, {"V_DBT", 1, 8, 0}, {"C_KRT", 1, 8, 0},
                            {"S_SUM", 0, 15, 0, 2}, {"COD1", 0, 0, 11}},
                           {{"G_X_DBT_DATE", "V_DBT;DATA_D"}, {"G_X_KRT_DATE", "C_KRT;DATA_D"}}, QStringLiteral("TRAMIN"), true);
        DescribeBenchTable(QStringLiteral("SALDO"),
                           {{"GM_BEG", 1, 6, 0}, {"CH", 1, 8, 0}, {"KOD", 1, 3, 0}, {"SAL_N_D", 0, 15, 0, 2}, {"SAL_N_K", 0, 15, 0, 2}},
                           {{"SALDO_CH", "GM_BEG;CH"}}, QStringLiteral("TRAMIN"), false);
        DescribeBenchTable(QStringLiteral("G_X_ANCD"),
                           {{"ID", 0, 0, 11}, {"SIDE", 1, 1, 0}, {"ANAL_CODE", 1, 12, 0}, {"ANAL_CODE2", 1, 12, 0}, {"ANAL_CODE3", 1, 12, 0},
                            {"ANAL_CODE4", 1, 12, 0}, {"ANAL_CODE5", 1, 12, 0}, {"S_SUM", 0, 15, 0, 2}},
                           {{"G_X_ANCD_ID", "ID;SIDE"}}, QStringLiteral("TRAMIN"), false);
        DescribeBenchTable(QStringLiteral("ANAL_SAL"),
                           {{"GM_BEG", 1, 6, 0}, {"CH", 1, 8, 0}, {"KOD", 1, 3, 0}, {"ANAL_CODE", 1, 12, 0},
                            {"SAL_N_D", 0, 15, 0, 2}, {"SAL_N_K", 0, 15, 0, 2}},
                           {{"ANAL_SAL_CH", "GM_BEG;CH"}}, QStringLiteral("TRAMIN"), false);
        DescribeBenchTable(QStringLiteral("PLAN_CH"), {{"CH", 1, 8, 0}, {"ANAL_CODE", 1, 3, 0}, {"RAZVER", 1, 3, 0}}, {},
                           QStringLiteral("TRAMIN"), true);
        // The period is the month the opening rows carry in GM_BEG, and the plain queries start
        // from its first day.
        period = std::make_unique<TFakedPeriod>(0, QStringLiteral("202403"));
    }
};

Fixture& F()
{
    // Built on the first call and then shared, so the journal is filled once for both benchmarks.
    static Fixture f;
    return f;
}

// SUM over nothing but NULLs is itself NULL, hence the check. Sums become Currency before they are
// added or compared.
Currency Cur(const TField& f) { return f.IsNull() ? Currency() : Currency::FromDouble(f.AsFloat()); }

// The plain side: the openings and one grouped sum of each side over the dates.
std::map<QString, Currency> PlainBalances()
{
    std::map<QString, Currency> balance;
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{QStringLiteral("SELECT CH, SUM(SAL_N_D), SUM(SAL_N_K) FROM SALDO WHERE GM_BEG = '202403' AND "
                                       "(KOD IS NULL OR KOD = '' OR KOD = '   ') GROUP BY CH")};
    q.Open();
    // An account absent from the map starts from a default Currency, so the turnovers below may
    // also add accounts that have no opening.
    for (; !q.Eof(); q.Next()) balance[q.Fields()[0].AsString()] += Cur(q.Fields()[1]) - Cur(q.Fields()[2]);
    q.Close();
    for (const char* side : {"V_DBT", "C_KRT"}) {
        q.SQL = QStringList{QStringLiteral("SELECT %1, SUM(S_SUM) FROM G_X WHERE DATA_D >= :b AND DATA_D < :e GROUP BY %1")
                                .arg(QLatin1String(side))};
        // The openings stand at the start of March; an earlier date would count February's lines
        // on top of them.
        q.ParamByName(QStringLiteral("b")).SetAsDate(QDate(2024, 3, 1));
        // The end is exclusive: lines of the 20th itself stay out, and the last day counted is the
        // 19th.
        q.ParamByName(QStringLiteral("e")).SetAsDate(kDay);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const Currency sum = Cur(q.Fields()[1]);
            Currency& b = balance[q.Fields()[0].AsString()];
            // Debit turnover raises the balance and credit turnover lowers it; the column name's
            // first letter tells which pass this is.
            if (side[0] == 'V') b += sum;
            else b -= sum;
        }
        q.Close();
    }
    return balance;
}

void BM_Balances(benchmark::State& state)
{
    // Builds the data before the loop, so that filling it isn't counted in either side's time.
    F();
    std::map<QString, Currency> ours, plain;
    for (auto _ : state) {
        BenchCompareBest(
            "200 balances by the counter",
            [&] {
                ours.clear();
                const TMDate day(FromQDate(kDay), false);
                // One call per account, 200 in all, against three grouped queries for the whole
                // plain side.
                for (int a = 0; a < kAccounts; ++a) ours[Account(a)] = SaldoCounter().Count(Account(a), day);
            },
            "the plain grouped sums", [&] { plain = PlainBalances(); }, 3.0,
            [&](const char*) {});
        // Compared for equality with no tolerance, account by account, so a message names the
        // account that differs.
        for (int a = 0; a < kAccounts; ++a)
            BenchCheck(ours[Account(a)] == plain[Account(a)],
                       QStringLiteral("the balance of %1: %2, plain %3").arg(Account(a)).arg(ours[Account(a)].ToDouble(), 0, 'f', 4)
                           .arg(plain[Account(a)].ToDouble(), 0, 'f', 4));
    }
}

// The plain side of the expanded account: its openings and breakdown sums by partner, before
// and on the date.
Currency PlainExpanded()
{
    std::map<QString, std::pair<Currency, Currency>> codes;
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{QStringLiteral("SELECT ANAL_CODE, SUM(SAL_N_D), SUM(SAL_N_K) FROM ANAL_SAL WHERE GM_BEG = '202403' AND CH = '62' "
                                       "AND (KOD IS NULL OR KOD = '' OR KOD = '   ') GROUP BY ANAL_CODE")};
    q.Open();
    // Plain assignment is enough: grouping gives one row per code, and the map is still empty.
    for (; !q.Eof(); q.Next()) codes[q.Fields()[0].AsString()] = {Cur(q.Fields()[1]), Cur(q.Fields()[2])};
    q.Close();
    // The breakdown has no date of its own, so it is joined to the journal for it. Unlike the
    // plain balances, the end is inclusive here: the result is the balance after the day's lines.
    q.SQL = QStringList{QStringLiteral("SELECT A.ANAL_CODE, A.SIDE, SUM(A.S_SUM) FROM G_X_ANCD A JOIN G_X G ON G.NOM_PROV = A.ID "
                                       "WHERE G.DATA_D >= :b AND G.DATA_D <= :e AND ((G.V_DBT = '62' AND A.SIDE = 'D') OR "
                                       "(G.C_KRT = '62' AND A.SIDE = 'K')) GROUP BY A.ANAL_CODE, A.SIDE")};
    q.ParamByName(QStringLiteral("b")).SetAsDate(QDate(2024, 3, 1));
    q.ParamByName(QStringLiteral("e")).SetAsDate(kDay);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        auto& c = codes[q.Fields()[0].AsString()];
        (q.Fields()[1].AsString() == u"D" ? c.first : c.second) += Cur(q.Fields()[2]);
    }
    Currency debit;
    // Each partner is netted on its own before the debits are added. Codes 1 and 3 open with 1.01
    // against 2.50 and 3.03 against 0: separately they give a debit of 3.03, while netted together
    // they would give 1.54. The copies keep the map's pairs unchanged.
    for (auto& [code, pair] : codes) {
        Currency d = pair.first, k = pair.second;
        NetBalance(d, k);
        debit += d;
    }
    return debit;
}

void BM_ExpandedLine(benchmark::State& state)
{
    F();
    Currency ours, plain;
    for (auto _ : state) {
        BenchCompareBest(
            "the remainders of a line of an expanded account",
            [&] {
                TQuery line;
                line.DatabaseName = QStringLiteral("TRAMIN");
                // Many lines match, and the first is the one used; the order makes it the same
                // line each time, number 5862.
                line.SQL = QStringList{QStringLiteral("SELECT * FROM G_X WHERE V_DBT = '62' AND DATA_D = :d ORDER BY NOM_PROV")};
                line.ParamByName(QStringLiteral("d")).SetAsDate(kDay);
                line.Open();
                TSalRemainders r;
                BenchCheck(CountSalRemainders(line, TMDate(FromQDate(kDay), false), line.FieldByName(QStringLiteral("V_DBT")).AsString(),
                                              line.FieldByName(QStringLiteral("C_KRT")).AsString(), r),
                           QStringLiteral("the remainders were not counted"));
                // Without the expansion the figure would be one netted balance, not comparable
                // with the plain sum of partners' debits.
                BenchCheck(r.Accounts[0].Expanded, QStringLiteral("account 62 is not expanded"));
                // Account 62 is the line's debit account, passed first, and its debit figure is
                // what the plain side computes up to and including the day.
                ours = r.Accounts[0].Figures.SalZavtra.Db;
            },
            "the plain grouped sums of its breakdown", [&] { plain = PlainExpanded(); }, 3.0, [&](const char*) {});
        BenchCheck(ours == plain, QStringLiteral("the expanded balance: %1, plain %2").arg(ours.ToDouble(), 0, 'f', 4).arg(plain.ToDouble(), 0, 'f', 4));
    }
}

}  // namespace

// One iteration, since each runs a whole comparison of both sides, timed inside it.
BENCHMARK(BM_Balances)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExpandedLine)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN()
