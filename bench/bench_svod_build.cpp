// The amortisation totals' card loop for December 2026 by departments over 20,000 cards, each
// with 5 movements before the period (its receipt and four changes of value) and 12 rows of
// amortisation from January: the card list, the statements prepared once and every card's
// value, movements, amortisation rows, year sums and row update (RunSvodCards), against a
// plain loop that runs the same SELECTs and one UPDATE per card through prepared Qt SQL
// queries in the same run. The loop should stay within 2 times of the plain one; both must
// leave the same totals, and a failure of either side fails the run. --firebird and --server
// run it on embedded Firebird and on the tests' Firebird server.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_engine.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_svod_build.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_svod_lists.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_runners.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// SVOD_BENCH_CARDS sets another number of cards (bench_month runs it at the month's size).
const int kCards = qEnvironmentVariableIsSet("SVOD_BENCH_CARDS") ? qEnvironmentVariableIntValue("SVOD_BENCH_CARDS") : 20000;
// The period is also written out as literals in the fixture's SQL, and Plain uses December 2026
// dates and 202601 as the year's start. A change here has to be carried to those places.
const QString kPeriod = QStringLiteral("202612");

struct Fixture : BenchDatabase {
    // Stays false until the row counts have been checked at the end of the constructor. An early
    // return therefore leaves it false, and the benchmarks and CheckAfter then do not run their
    // sides.
    bool ok = false;
    TOCPeriod period;
    TTblInfo nom, group, move, amort, svved;

    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        // Hands out a pointer to a member, so the fixture must outlive its use. The destructor
        // sets the pointer back to null before the member goes.
        SetOCPeriod(&period);
        const QString tblman = dir.filePath(QStringLiteral("TBLMAN.DAT"));
        if (!BenchCheck(ImportDefaultStore(tblman, "TB", ":/default/TBLMAN.TXT"), QStringLiteral("the dictionary"))) return;
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        for (const char* alias : {"OC_NOM", "OC_MOVE", "OC_AMORT", "OC_SVVED", "OC_GROUP", "OTDEL"}) {
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), nom);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_GROUP"), group);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_MOVE"), move);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_AMORT"), amort);
        GetTblMan()->ReadTblInfo(QStringLiteral("OC_SVVED"), svved);
        // The rows are made by the server from two series: the cards and the months.
        QSqlDatabase& h = db.Handle();
        MakeBenchSeries(h, QStringLiteral("BENCH_C"), kCards);
        // One series of 50 serves several sizes: the 50 groups use it whole, and the other
        // statements cut it to 10 departments, 5 movements or 12 months.
        MakeBenchSeries(h, QStringLiteral("BENCH_M"), 50);
        const QString x = QStringLiteral("C.X"), k = QStringLiteral("M.X");
        // Card 7 falls in department 08 and card 10 in 01. The codes run from 01 to 10, the same
        // padded codes that OTDEL and OC_SVVED get, so each card finds its totals row.
        const QString dept = BenchPadded(QStringLiteral("1 + ") + BenchMod(x, QStringLiteral("10")), 2);
        const QString inw = BenchPadded(x, 8);
        // A month's wear, from 10 to 16: card 8 gets 10 + 1 = 11.
        const QString wear = QStringLiteral("(10 + %1)").arg(BenchMod(x, QStringLiteral("7")));
        // Movements chain, each starting from the value the one before ended with. For card 100
        // the receipt ends at 1100, and the change with K = 3 goes from 1120.5 to 1130.75. In the
        // amortisation rows C_IZNOC is the wear of the months before and E_IZNOC the month's own:
        // for card 8 in December, 11 * 11 = 121 and 11.
        for (const QString& sql : {
                 QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME, PRIZNAK, KOD) "
                                "SELECT M.X, 0, 'Группа ' || M.X, 1, M.X FROM BENCH_M M"),
                 QStringLiteral("INSERT INTO OTDEL (COD, D_NAME) SELECT %1, 'Отдел ' || M.X FROM BENCH_M M WHERE M.X <= 10")
                     .arg(BenchPadded(k, 2)),
                 QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, OTDEL, GR_NAME) "
                                "SELECT M.X, '202612', %1, 'Отдел ' || M.X FROM BENCH_M M WHERE M.X <= 10")
                     .arg(BenchPadded(k, 2)),
                 QStringLiteral("INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, OTDEL, MOL, KOL, CTOIM, IZNOC, "
                                "OPER_PRIH, OPER_SPIS) "
                                "SELECT C.X, %1, 'Объект ' || C.X, 1 + %2, %3, '101', 1, 1000 + C.X, 7, 0, 0 FROM BENCH_C C")
                     .arg(inw, BenchMod(x, QStringLiteral("50")), dept),
                 // The receipt on 5 January, then a change of value on the 10th of February to May.
                 QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_TYPE, OPER_DATE, OTDEL, OTD_OLD, MOL, MOL_OLD, "
                                "CTOIM, S_IZNOC, E_CTOIM, E_IZNOC, C_CHANGE) "
                                "SELECT C.X * 10 + K, C.X, %1, CASE WHEN K = 0 THEN 'ПОСТ' ELSE 'ИЗМ' END, "
                                "CASE WHEN K = 0 THEN '2026-01-05' ELSE '2026-' || %2 || '-10' END, "
                                "%3, CASE WHEN K = 0 THEN NULL ELSE %3 END, "
                                "'101', '101', 1000 + C.X + (K - 1) * 10.25, K * 5, 1000 + C.X + K * 10.25, K * 5 + 2.5, "
                                "CASE WHEN K = 0 THEN NULL ELSE 'ТМЕС' END "
                                "FROM BENCH_C C, (SELECT X - 1 AS K FROM BENCH_M WHERE X <= 5) M")
                     .arg(inw, BenchPadded(QStringLiteral("1 + K"), 2), dept),
                 QStringLiteral("INSERT INTO OC_AMORT (PERIOD, COD, INW, MAINFLAG, OTDEL, MOL, SAM, SAMO, SAM_KR, SAMO_KR, "
                                "C_IZNOC, E_IZNOC) "
                                "SELECT '2026' || %1, C.X, %2, 0, %3, '101', %4 + 0.25, %4 + 0.25, 0, 0, (M.X - 1) * %4, %4 "
                                "FROM BENCH_C C, BENCH_M M WHERE M.X <= 12")
                     .arg(BenchPadded(k, 2), inw, dept, wear)}) {
            QSqlQuery q(h);
            if (!q.exec(sql)) BenchFail(QStringLiteral("the fixture: %1\n%2").arg(q.lastError().text(), sql));
        }
        BenchRefreshStatistics(h);
        // Five movements and twelve months per card, so 100,000 and 240,000 rows at the default
        // size. A statement that inserted too few rows is caught here and not mistaken for a fast
        // run.
        ok = BenchCheck(Count("SELECT COUNT(*) FROM OC_MOVE") == kCards * 5, QStringLiteral("the movements")) &&
             BenchCheck(Count("SELECT COUNT(*) FROM OC_AMORT") == kCards * 12, QStringLiteral("the amortisation"));
        // This report data is shared state outside the fixture. Ours takes it up again through
        // OCRep1Data, so the period, sorting and dates set here apply to each of its runs.
        TRep1Data& data = OCRep1Data();
        data.Clear();
        data.Period = kPeriod;
        data.SortBy = 1;
        data.BeginDate = period.FirstDay(kPeriod);
        data.EndDate = period.LastDay(kPeriod);
    }
    ~Fixture() { SetOCPeriod(nullptr); }
    int Count(const char* sql)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QLatin1String(sql));
        return q->Fields()[0].AsInteger();
    }
    void ClearTotals()
    {
        // Both sides add to what the rows already hold, so each has to start from cleared totals.
        // Without this a second run would leave 40,000 cards at the start of the period in place
        // of 20,000.
        TQuery q;
        ClearSvodTotals(q, svved);
    }
    // The statement's totals, the same from either side.
    void Result(const char* side)
    {
        std::unique_ptr<TQuery> q = OpenSQL(
            QStringLiteral("TRAMIN"), QStringLiteral("SELECT SUM(KOLVO), SUM(CTOIM), SUM(S_IZNOC), SUM(E_KOLVO), SUM(E_CTOIM), "
                                                     "SUM(E_IZNOC), SUM(AMORT), SUM(AMORT_YEAR), SUM(P_KOLVO) FROM OC_SVVED"));
        // A card adds 1 to KOLVO of its department's row, so the sum over the departments must
        // equal the number of cards. A card whose department matched no row would show up here.
        BenchCheck(q->Fields()[0].AsInteger() == kCards, QStringLiteral("%1: the cards at the start").arg(QLatin1String(side)));
        const char* names[] = {"start", "value", "wear", "end", "end value", "end wear", "amort", "year", "received"};
        // The names follow the order of the SELECT's columns and have to be changed with it.
        // Rounding to two decimals keeps tiny differences from adding doubles in another order out
        // of the comparison.
        for (int i = 0; i < 9; ++i) BenchResult(names[i], RoundTo(q->Fields()[i].AsFloat(), 2));
    }
};

Fixture& F() { return BenchFixture<Fixture>(); }

void Ours()
{
    Fixture& f = F();
    f.ClearTotals();
    TRep1Data& data = OCRep1Data();
    TSvodBuildLists lists(data);
    TWaitBox wait(QStringLiteral("bench"));
    // Opened after the totals are cleared, so the clearing is not part of this transaction. The
    // card list, the preparing of the statements and the updates of the cards are.
    f.db.StartTransaction();
    TQuery cards;
    if (!OpenSvodCardList(cards, f.nom, f.group, f.move, wait)) {
        f.db.Rollback();
        return (void)BenchFail(QStringLiteral("no card list"));
    }
    // The conditions are worked out once from the table descriptions and built into the prepared
    // statements, so the loop over the cards does not compose them again.
    const TSvodCardConditions c = SvodCardConditions(f.move, f.amort);
    TSvodCardQueries q;
    PrepareSvodCardQueries(q, f.move, f.amort, f.svved, c.MoveOtdel, c.MoveMol, c.AmortOtdel, c.AmortMol);
    QStringList errors, lost;
    RunSvodCards(cards, f.nom, q, errors, lost);
    f.db.Commit();
    // Both lists must be empty. The check comes after the commit, so it fails the run without
    // undoing the rows.
    BenchCheck(errors.isEmpty() && lost.isEmpty(), errors.join(u'\n') + lost.join(u'\n'));
}

bool Exec(QSqlQuery& q)
{
    // Reports the driver's error and returns false, which leaves it to the caller to stop.
    if (q.exec()) return true;
    BenchFail(QStringLiteral("plain loop: ") + q.lastError().text());
    return false;
}

// The same statements written out, with what this fixture's cards need of the rules: each
// card's value and wear from its last movement, at its own department from the start of the
// period to its end; its wear and amortisation from the month's main row, its year's sum.
void Plain()
{
    Fixture& f = F();
    f.ClearTotals();
    QSqlDatabase& h = f.db.Handle();
    h.transaction();
    // The list is read into memory in its own block, so its query is gone before the per-card
    // statements start.
    std::vector<std::pair<int, QString>> cards;
    {
        QSqlQuery list(h);
        list.setForwardOnly(true);
        // The first parameter is the period's last day, the second its first day. A card with
        // OPER_SPIS set and DSPIS on 30 November would be left out, and one with 5 December kept.
        // The fixture's cards have OPER_SPIS = 0 and pass.
        list.prepare(QStringLiteral("SELECT COD, OTDEL FROM OC_NOM WHERE INW IN (SELECT DISTINCT INW FROM OC_MOVE WHERE "
                                    "OPER_DATE <= ?) AND (OPER_SPIS IS NULL OR OPER_SPIS = 0 OR DSPIS >= ?)"));
        list.bindValue(0, QDate(2026, 12, 31));
        list.bindValue(1, QDate(2026, 12, 1));
        if (!Exec(list)) return;
        while (list.next()) cards.emplace_back(list.value(0).toInt(), list.value(1).toString());
    }
    QSqlQuery value(h), moves(h), rows(h), year(h), update(h);
    // The results are read once from first to last, so Qt need not keep earlier rows for going
    // back.
    for (QSqlQuery* q : {&value, &moves, &rows, &year}) q->setForwardOnly(true);
    // Sorted newest first because one row is read from it: the latest change of value. For card
    // 100 that is the movement of 10 May, 1100 + 4 * 10.25 = 1141.
    value.prepare(QStringLiteral("SELECT E_CTOIM FROM OC_MOVE WHERE COD = ? AND OPER_DATE < ? AND C_CHANGE IN ('ТМЕС', "
                                 "'Т/СМЕС') AND E_CTOIM IS NOT NULL ORDER BY OPER_DATE DESC, ID DESC"));
    // Sorted oldest first, with ID settling equal dates, because the loop below keeps what the
    // last row leaves.
    moves.prepare(QStringLiteral("SELECT E_CTOIM, E_IZNOC, OTDEL FROM OC_MOVE WHERE COD = ? AND OPER_DATE <= ? "
                                 "ORDER BY OPER_DATE, ID"));
    rows.prepare(QStringLiteral("SELECT SAMO, C_IZNOC, E_IZNOC FROM OC_AMORT WHERE COD = ? AND PERIOD = ? ORDER BY MAINFLAG"));
    year.prepare(QStringLiteral("SELECT SUM(SAMO), OTDEL FROM OC_AMORT WHERE COD = ? AND PERIOD >= ? AND PERIOD <= ? GROUP BY OTDEL"));
    update.prepare(QStringLiteral("UPDATE OC_SVVED SET KOLVO = KOLVO + 1, CTOIM = CTOIM + ?, S_IZNOC = S_IZNOC + ?, "
                                  "E_KOLVO = E_KOLVO + 1, E_CTOIM = E_CTOIM + ?, E_IZNOC = E_IZNOC + ?, AMORT = AMORT + ?, "
                                  "AMORT_YEAR = AMORT_YEAR + ? WHERE PERIOD = ? AND OTDEL = ?"));
    const QDate end(2026, 12, 31);
    for (const auto& [cod, otdel] : cards) {
        value.bindValue(0, cod);
        value.bindValue(1, end);
        if (!Exec(value)) break;
        const double v0 = value.next() ? value.value(0).toDouble() : 0;
        // Releases the result once its one row is read, so the statement is not left open while
        // the card's other statements and the update run.
        value.finish();
        moves.bindValue(0, cod);
        moves.bindValue(1, end);
        if (!Exec(moves)) break;
        double v = RoundTo(v0, 2);
        QString key = otdel;
        // Each movement overwrites the value and department, so the last one stands. The starting
        // values, v0 and the card's own department, remain if there is no movement. The code is
        // trimmed so that padding cannot spoil the comparison with the year's rows.
        while (moves.next()) {
            v = RoundTo(moves.value(0).toDouble(), 2);
            key = moves.value(2).toString().trimmed();
        }
        moves.finish();
        rows.bindValue(0, cod);
        rows.bindValue(1, kPeriod);
        if (!Exec(rows)) break;
        double amortSum = 0, startWear = 0, endWear = 0;
        // Takes the first row by MAINFLAG. With no row for the month the three amounts stay 0 and
        // the card is still counted.
        if (rows.next()) {
            amortSum = RoundTo(rows.value(0).toDouble(), 2);
            startWear = RoundTo(rows.value(1).toDouble(), 2);
            // Wear at the end is the wear before the month plus the month's own: 121 + 11 = 132
            // for card 8.
            endWear = RoundTo(rows.value(1).toDouble() + rows.value(2).toDouble(), 2);
        }
        rows.finish();
        year.bindValue(0, cod);
        // Periods are text of six digits, year first, so comparing them as text also orders them
        // by time.
        year.bindValue(1, QStringLiteral("202601"));
        year.bindValue(2, kPeriod);
        if (!Exec(year)) break;
        double yearSum = 0;
        // The query gives one sum per department, and the one for the department found in the
        // movements is used. Card 8 stays in one department, so its sum is 12 * 11.25 = 135.
        while (year.next())
            if (year.value(1).toString().trimmed() == key) yearSum = RoundTo(year.value(0).toDouble(), 2);
        year.finish();
        // The same value is bound for the start and the end of the period, which holds because the
        // fixture has no movement in December.
        update.bindValue(0, v);
        update.bindValue(1, startWear);
        update.bindValue(2, v);
        update.bindValue(3, endWear);
        update.bindValue(4, amortSum);
        update.bindValue(5, yearSum);
        update.bindValue(6, kPeriod);
        update.bindValue(7, key);
        if (!Exec(update)) break;
    }
    h.commit();
}

void BM_SvodCardLoop(benchmark::State& state)
{
    // The first call to F builds the fixture, here before anything is timed. If its setup failed,
    // the benchmark is reported as failed and does not run on missing rows.
    if (!F().ok) return FailBenchmark(state, "no cards");
    for (auto _ : state) BenchTimed(Ours);
}
BENCHMARK(BM_SvodCardLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainLoop(benchmark::State& state)
{
    if (!F().ok) return FailBenchmark(state, "no cards");
    for (auto _ : state) BenchTimed(Plain);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both sides in turn, three times each, the best of each compared.
void CheckAfter()
{
    Fixture& f = F();
    if (!f.ok) return;
    // Ours and Plain each clear the totals first, so neither sees the other's amounts, whatever
    // the order of the runs.
    BenchCompareBest("RunSvodCards", Ours, "plain loop", Plain, 2, [&f](const char* side) { f.Result(side); });
}

}  // namespace

BENCH_MAIN_THEN(CheckAfter)
