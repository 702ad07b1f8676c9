// The consolidated statement's lists and updates of a period over 10,000 cards in 200
// departments and 50 groups: the period's old rows deleted, the department rows and then the
// group rows filled (their totals cleared, the codes of amortisation set), and the
// installation's five updates carrying the working table's amounts into the department rows,
// all in one transaction; against the same statements run as plain SQL through prepared Qt
// SQL queries in one transaction. The lists should stay within 2 times of the plain side; both
// must leave the same rows, and a failure of either side fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "common/wait_window.h"
#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_query_macros.h"
#include "fixedassets/oc_svod_by_queries.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_svod_lists.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCards = 10000;
// The fixture's SQL repeats this size and the number of groups as the literals 200 and 50 when it
// spreads the cards, so they have to change together. With 10,000 cards each department gets 50
// and each group 200.
constexpr int kOtdels = 200;
constexpr int kGroups = 50;
// The same period stands as a literal in the SQL of the fixture, of Result and of Plain, and has
// to match there.
const QString kPeriod = QStringLiteral("202612");
// The assignments of an UPDATE, spliced into two of Plain's statements. The totals must be 0 and
// not NULL, since adding to NULL in SQL gives NULL.
const char* const kTotals = "KOLVO=0,CTOIM=0,S_IZNOC=0,P_KOLVO=0,P_CTOIM=0,P_IZNOC=0,V_KOLVO=0,V_CTOIM=0,V_IZNOC=0,"
                            "E_KOLVO=0,E_CTOIM=0,E_IZNOC=0,AMORT=0,AMORT_YEAR=0";

struct Fixture : BenchDatabase {
    bool ok = false;
    // A member so that the database of counters stays open as long as the fixture. Plain draws its
    // row numbers with GetNewId.
    TDatabase counters;

    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        const QString tblman = dir.filePath(QStringLiteral("TBLMAN.DAT"));
        if (!BenchCheck(ImportDefaultStore(tblman, "TB", ":/default/TBLMAN.TXT"), QStringLiteral("the dictionary"))) return;
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        const QString queries = dir.filePath(QStringLiteral("queries.dat"));
        if (!BenchCheck(ImportDefaultStore(queries, "QR", ":/default/QUERIES.TXT"), QStringLiteral("the queries"))) return;
        // Loads the queries for the whole process. Plain later finds the five updates here by
        // name, so their texts are not copied into the bench.
        QueryMan().Path = queries;
        QueryMan().Load();
        for (const char* alias : {"OC_SVVED", "OC_SWED_TEMP", "OTDEL", "OC_GROUP", "OC_CHIFR"}) {
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        // The identifier counters in their own file beside the database.
        counters.DatabaseName = QStringLiteral("BENCH_COUNTERS");
        counters.DriverName = QStringLiteral("STANDARD");
        counters.Params = {QStringLiteral("PATH=") + dir.path(), QStringLiteral("DATABASE NAME=") + QLatin1String(kIdServiceFile),
                           QStringLiteral("CREATE=TRUE")};
        counters.Open();
        counters.Execute(QStringLiteral("CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40), ID_VALUE INTEGER)"));
        // Gives the head of a statement, a recursive series C with X from 1 to n, and the caller
        // appends the INSERT that selects from it. The text ends in a space so that the two parts
        // do not run together.
        const auto seq = [](int n) {
            return QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) ").arg(n);
        };
        // Codes are padded to three digits, 001 to 200. The cards' department codes are built with
        // the same format, so they match as text.
        db.Execute(seq(kOtdels) + QStringLiteral("INSERT INTO OTDEL (COD, D_NAME) SELECT printf('%03d', X), 'Отдел ' || X FROM C"));
        db.Execute(seq(kGroups) + QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME, PRIZNAK, KOD) "
                                                 "SELECT X, 0, 'Группа ' || X, 1, X FROM C"));
        // Three codes for each of the 50 groups. Group 2 gets X = 1, 51 and 101, so its smallest
        // AMORT is 1 and its largest 101.
        db.Execute(seq(kGroups * 3) + QStringLiteral("INSERT INTO OC_CHIFR (SUBCOD, PRIZNAK, SH_ISN, AMORT) "
                                                     "SELECT 1 + X % 50, 1, printf('%04d', X), X FROM C"));
        // What the script leaves: one row per card, in a department and a group.
        db.Execute(seq(kCards) + QStringLiteral("INSERT INTO OC_SWED_TEMP (ID, PERIOD, COD, SUBCOD, OTDEL, MOL, KOLVO, CTOIM, "
                                                "S_IZNOC, P_KOLVO, P_CTOIM, P_IZNOC, V_KOLVO, V_CTOIM, V_IZNOC, E_KOLVO, "
                                                "E_CTOIM, E_IZNOC, AMORT, AMORT_YEAR) SELECT X, '202612', X, 1 + X % 50, "
                                                "printf('%03d', 1 + X % 200), '101', 1, 1000 + X, X * 0.5, 0, 0, 0, 0, 0, 0, "
                                                "1, 1000 + X, X * 0.5 + 10, 10, 120 FROM C"));
        // Shared report data that Lists reads again through OCRep1Data. Plain writes the same
        // period and SVODUS mark as literals, so both sides fill the rows alike.
        TRep1Data& data = OCRep1Data();
        data.Clear();
        data.Period = kPeriod;
        data.SvodUs = QStringLiteral("#2;bench");
        data.SortBy = 1;
        ok = BenchCheck(Count("SELECT COUNT(*) FROM OC_SWED_TEMP") == kCards, QStringLiteral("the working rows"));
    }
    int Count(const char* sql)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QLatin1String(sql));
        return q->Fields()[0].AsInteger();
    }
    // The period's rows and their sums, the same from either side.
    void Result(const char* side)
    {
        // A department row is told by its OTDEL, as the group rows carry SUBCOD in its place.
        // MAX_S is cast to a number to be summed. The codes Plain sets have group maxima from 101
        // to 150, which add up to 6275.
        std::unique_ptr<TQuery> q = OpenSQL(
            QStringLiteral("TRAMIN"),
            QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN OTDEL IS NOT NULL THEN 1 ELSE 0 END), SUM(KOLVO), SUM(E_CTOIM), "
                           "SUM(AMORT_YEAR), SUM(CAST(MAX_S AS INTEGER)) FROM OC_SVVED WHERE PERIOD = '202612'"));
        // 200 departments and 50 groups make 250 rows however often the sides have run, because
        // each run first deletes the period's rows. More rows would mean that a delete had missed
        // some.
        BenchCheck(q->Fields()[0].AsInteger() == kOtdels + kGroups, QStringLiteral("%1: the rows").arg(QLatin1String(side)));
        BenchResult("rows", q->Fields()[0].AsFloat());
        BenchResult("departments", q->Fields()[1].AsFloat());
        BenchResult("count", q->Fields()[2].AsFloat());
        BenchResult("value", q->Fields()[3].AsFloat());
        BenchResult("year", q->Fields()[4].AsFloat());
        BenchResult("codes", q->Fields()[5].AsFloat());
    }
};

Fixture& F() { return BenchFixture<Fixture>(); }

void Lists()
{
    TTblInfo svved, group;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_SVVED"), svved);
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_GROUP"), group);
    TRep1Data& data = OCRep1Data();
    TSvodBuildLists lists(data);
    TWaitBox wait(QStringLiteral("bench"));
    // Opened on the database named in the table's description, before the first delete, so that a
    // failure in a later step also brings the old rows back.
    TXTransaction tx(svved.Database);
    tx.Start();
    TQuery q;
    // The order matters and && keeps it: old rows go first, then both lists are filled, and the
    // updates come last because they need rows to write into. The first step to return false stops
    // the rest and leads to the rollback.
    const bool ok = DeleteSvodPeriod(q, svved, wait) && FillSvodOtdelList(q, svved, wait) &&
                    FillSvodGroupList(q, svved, group, wait) &&
                    RunSvodOborVedUpdates(0, kPeriod, TOCMacroBuilder::None(), TOCMacroBuilder::None(), TOCMacroBuilder::None());
    if (!ok) {
        tx.Rollback();
        return (void)BenchFail(QStringLiteral("the lists failed"));
    }
    tx.Commit();
}

bool Exec(QSqlQuery& q)
{
    // Reports the error here, so callers have only to roll back and return.
    if (q.exec()) return true;
    BenchFail(QStringLiteral("plain side: ") + q.lastError().text());
    return false;
}

// The same statements written out: the delete, the two lists inserted from their books, the
// totals cleared, the codes of amortisation set and the five updates with the same values.
void Plain()
{
    QSqlDatabase& h = F().db.Handle();
    h.transaction();
    // Asks for 250 numbers at once and treats the result as the last of them. If 250 comes back,
    // base is 0, the departments take 1 to 200 and the groups 201 to 250.
    const QString base = QString::number(GetNewId(QStringLiteral("OC_SVVED"), QStringLiteral("TRAMIN"), QStringLiteral("ID"),
                                                  kOtdels + kGroups) -
                                         (kOtdels + kGroups));
    // The statements depend on their order. The first clearing meets the department rows alone, as
    // the groups are not inserted yet, and the second covers both kinds. The codes are set between
    // them, on rows with a SUBCOD, and the clearing does not touch MIN_S or MAX_S.
    const QStringList statements = {
        QStringLiteral("DELETE FROM OC_SVVED WHERE PERIOD = '202612'"),
        QStringLiteral("INSERT INTO OC_SVVED (ID, OTDEL, GR_NAME, PERIOD, SVODUS) SELECT %1 + ROW_NUMBER() OVER (ORDER BY COD), "
                       "COD, D_NAME, '202612', '#2;bench' FROM OTDEL")
            .arg(base),
        QStringLiteral("UPDATE OC_SVVED SET %1 WHERE PERIOD = '202612'").arg(QLatin1String(kTotals)),
        QStringLiteral("INSERT INTO OC_SVVED (ID, SUBCOD, GR_NAME, PERIOD, SVODUS) SELECT %1 + %2 + ROW_NUMBER() OVER (ORDER BY "
                       "COD), COD, GR_NAME, '202612', '#2;bench' FROM OC_GROUP WHERE PRIZNAK = 1")
            .arg(base)
            .arg(kOtdels),
        QStringLiteral("UPDATE OC_SVVED SET MIN_S = (SELECT MIN(AMORT) FROM OC_CHIFR WHERE OC_CHIFR.SUBCOD = OC_SVVED.SUBCOD), "
                       "MAX_S = (SELECT MAX(AMORT) FROM OC_CHIFR WHERE OC_CHIFR.SUBCOD = OC_SVVED.SUBCOD) "
                       "WHERE PERIOD = '202612' AND SUBCOD IS NOT NULL"),
        QStringLiteral("UPDATE OC_SVVED SET %1 WHERE PERIOD = '202612'").arg(QLatin1String(kTotals)),
    };
    // Each text is prepared and run once. A failure undoes the statements before it, the delete
    // included.
    for (const QString& sql : statements) {
        QSqlQuery q(h);
        q.prepare(sql);
        if (!Exec(q)) return (void)h.rollback();
    }
    // Takes the same arguments as the update call in Lists, so the five queries are filled from
    // the same period and the same empty conditions.
    const TMacroValues values =
        SvodUpdateMacros(0, kPeriod, TOCMacroBuilder::None(), TOCMacroBuilder::None(), TOCMacroBuilder::None());
    QStringList texts;
    for (const TMacroValue& v : values) texts << v.Text();
    for (int i = 1; i <= 5; ++i) {
        const TQueryInfo* info = QueryMan().FindQuery(QStringLiteral("Для отчетов ОС.OC_U_REP_UPD_%1").arg(i));
        if (!info) return (void)BenchFail(QStringLiteral("no update query"));
        QSqlQuery q(h);
        // The first update is given the first two values and the other four the whole list. The
        // values go in by position, so their order has to be kept.
        q.prepare(FillQueryMacros(*info, i == 1 ? texts.mid(0, 2) : texts));
        if (!Exec(q)) return (void)h.rollback();
    }
    h.commit();
}

void BM_SvodLists(benchmark::State& state)
{
    if (!F().ok) return FailBenchmark(state, "no cards");
    for (auto _ : state) BenchTimed(Lists);
}
// The second iteration deletes and replaces the rows left by the first, so the two together cover
// a start without the period's rows and one with them.
BENCHMARK(BM_SvodLists)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlainSql(benchmark::State& state)
{
    if (!F().ok) return FailBenchmark(state, "no cards");
    // The fixture is already built by the call to F above, so the timed part holds the SQL side
    // alone.
    for (auto _ : state) BenchTimed(Plain);
}
BENCHMARK(BM_PlainSql)->Unit(benchmark::kMillisecond)->Iterations(2);

// Both sides in turn, three times each, the best of each compared.
void CheckAfter()
{
    Fixture& f = F();
    if (!f.ok) return;
    // Either side deletes the period before filling it, so the runs can follow one another without
    // a reset between them.
    BenchCompareBest("consolidated lists", Lists, "plain SQL", Plain, 2, [&f](const char* side) { f.Result(side); });
}

}  // namespace

BENCH_MAIN_THEN(CheckAfter)
