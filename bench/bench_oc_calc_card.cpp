// One period's amortisation of 100,000 cards, card by card through the engine (the old rows
// of the card deleted, the new main row filled from the card, computed by the annual rate
// and written, one transaction per card), against plain prepared statements doing the same
// per card; the engine should stay within a few times of them.

#include "bench_checks.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_utils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QSqlQuery>
#include <QStringList>

#include "bench_oc_engine.h"

#include <benchmark/benchmark.h>

namespace {

// Fills OC_NOM with generated cards once and has two benchmarks write one month's OC_AMORT rows
// from them, one through the engine and one through prepared statements. Both work on the fixture
// that F() returns and on the same period, 200401, so the side that runs second replaces the rows
// of the first. Each ends in CheckRows, which requires one main row per card and hands the sums of
// the amounts to BenchResult under the same names for both sides.
constexpr int kCards = 100000;

// Card fields copied into the row (same names) and the row's computed ones.
const char* const kCardFields[] = {"SUBCOD", "CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV", "VOCCT", "VOCTV", "AMMEC", "AVMEC", "CONS"};
// Together with kCardFields this list makes both the columns of OC_AMORT and the field
// descriptions given to the engine, so a name added here reaches both. The plain INSERT spells its
// columns out and has to be changed by hand.
const char* const kRowOnly[] = {"SAM", "SAM_V", "SAMO", "SAM_VO", "E_IZNOC", "E_IZNOV", "C_CTOIM", "C_CTOIV",
                                "C_IZNOC", "C_IZNOV", "LOC_YEAR"};

struct Fixture : OCEngineBench {
    Fixture()
    {
        QStringList amortCols{"PERIOD VARCHAR(6)", "COD INTEGER", "MAINFLAG INTEGER", "OTDEL VARCHAR(10)", "DATE_CALC DATE"};
        for (const char* f : kCardFields) amortCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        for (const char* f : kRowOnly) amortCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        db.Execute(QStringLiteral("CREATE TABLE OC_AMORT (%1)").arg(amortCols.join(',')));
        db.Execute(QStringLiteral("CREATE INDEX OC_AMORT_X ON OC_AMORT (COD, PERIOD)"));
        QStringList nomCols{"COD INTEGER NOT NULL PRIMARY KEY", "OTDEL VARCHAR(10)"};
        for (const char* f : kCardFields) nomCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        db.Execute(QStringLiteral("CREATE TABLE OC_NOM (%1)").arg(nomCols.join(',')));
        db.StartTransaction();
        QSqlQuery n(db.Handle());
        // The values are positional: COD, OTDEL, then kCardFields in their order, so reordering
        // that array would shift them. Here 7 is SUBCOD, the three later marks are CTOIM, CTOIV
        // and S_IZNOC, and the two 12s are VOCCT and VOCTV.
        n.prepare(QStringLiteral("INSERT INTO OC_NOM VALUES (?, 'D1', 7, ?, ?, ?, 0, 12, 12, 0, 0, 0)"));
        for (int c = 1; c <= kCards; ++c) {
            n.bindValue(0, c);
            n.bindValue(1, 12000.0 + c);
            n.bindValue(2, 1200.0);
            n.bindValue(3, double(c % 100));
            n.exec();
        }
        db.Commit();

        DescribeKeys();
        AddBenchField(engine.AmortInfo, "OTDEL", 1, 10);
        AddBenchField(engine.AmortInfo, "DATE_CALC", 2);
        for (const char* f : kCardFields) AddBenchField(engine.AmortInfo, f, 0);
        for (const char* f : kRowOnly) AddBenchField(engine.AmortInfo, f, 0);
        AddBenchField(engine.NomInfo, "OTDEL", 1, 10);
        for (const char* f : kCardFields) AddBenchField(engine.NomInfo, f, 0);
        // The same period and the same two decimals are written as literals in the plain
        // statements and in CheckRows; change them together.
        period.CurPeriod = QStringLiteral("200401");
        period.RoundAm = period.RoundAv = 2;
        SetOCPeriod(&period);
    }
};

Fixture& F() { return BenchFixture<Fixture>(); }

// The period's rows as a side left them: their number and the sums of their amounts.
void CheckRows(const char* side)
{
    QSqlQuery q(F().db.Handle());
    q.exec(QStringLiteral("SELECT COUNT(*), SUM(SAM), SUM(SAM_V), SUM(E_IZNOC), SUM(C_CTOIM) FROM OC_AMORT "
                          "WHERE PERIOD = '200401' AND MAINFLAG = 0"));
    if (!BenchCheck(q.next(), QStringLiteral("%1: the rows were not read").arg(QLatin1String(side)))) return;
    // Exactly one main row per card: if the second side did not delete the rows of the first, the
    // count would be 200,000.
    BenchSame(q.value(0).toDouble(), kCards, QStringLiteral("%1: rows of the period").arg(QLatin1String(side)));
    // Indexed by the column of the SELECT, so the first name is a blank for the count. With these
    // cards the plain side's SAM comes to 62,000,500 and its SAM_V to 1,200,000.
    static const char* const what[] = {"", "SAM", "SAM_V", "E_IZNOC", "C_CTOIM"};
    for (int i = 1; i < 5; ++i) BenchResult(what[i], q.value(i).toDouble());
}

void BM_EngineCalcCards(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        TQuery cards;
        cards.DatabaseName = QStringLiteral("BENCH");
        cards.SQL << QStringLiteral("SELECT * FROM OC_NOM ORDER BY COD");
        cards.Open();
        // The engine gets a pointer to a query that lives for one iteration only, so it is cleared
        // after the loop, before the query is destroyed.
        f.engine.NomQuery = &cards;
        for (; !cards.Eof(); cards.Next()) f.engine.CalcCard(true);
        f.engine.NomQuery = nullptr;
        f.engine.EndCardRun();
    }
    CheckRows("the engine");
    state.SetItemsProcessed(state.iterations() * kCards);
}

// The same work as plain statements: the card read, its rows deleted and the new row
// inserted with the month's amounts, one transaction per card.
void BM_PlainCalcCards(benchmark::State& state)
{
    Fixture& f = F();
    QSqlDatabase& h = f.db.Handle();
    for (auto _ : state) {
        QSqlQuery cards(h), del(h), ins(h);
        // The rows are read once from first to last, so Qt need not cache the 100,000 of them
        // while the writes go on.
        cards.setForwardOnly(true);
        cards.exec(QStringLiteral("SELECT COD, OTDEL, SUBCOD, CTOIM, CTOIV, S_IZNOC, S_IZNOV, VOCCT, VOCTV, AMMEC, AVMEC, "
                                  "CONS FROM OC_NOM ORDER BY COD"));
        del.prepare(QStringLiteral("DELETE FROM OC_AMORT WHERE PERIOD = '200401' AND COD = ?"));
        ins.prepare(QStringLiteral("INSERT INTO OC_AMORT (PERIOD, COD, MAINFLAG, OTDEL, DATE_CALC, SUBCOD, CTOIM, CTOIV, "
                                   "S_IZNOC, S_IZNOV, VOCCT, VOCTV, AMMEC, AVMEC, CONS, SAM, SAM_V, SAMO, SAM_VO, E_IZNOC, "
                                   "E_IZNOV, C_CTOIM, C_CTOIV, C_IZNOC, C_IZNOV, LOC_YEAR) VALUES ('200401', ?, 0, ?, "
                                   "'2004-01-15', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2004)"));
        while (cards.next()) {
            const int cod = cards.value(0).toInt();
            const double ctoim = cards.value(3).toDouble(), ctoiv = cards.value(4).toDouble();
            // An annual percentage turned into a month's amount: 1200 is 100 percent times 12
            // months. Card 1 has CTOIM 12001 and rate 12, which gives 12 * 12001 / 1200 = 120.01.
            const double sam = RoundSum(cards.value(7).toDouble() * ctoim / 1200, 2, 0);
            const double samv = RoundSum(cards.value(8).toDouble() * ctoiv / 1200, 2, 0);
            h.transaction();
            del.bindValue(0, cod);
            del.exec();
            int i = 0;
            ins.bindValue(i++, cod);
            // Columns 1 to 11 of the SELECT, OTDEL to CONS, stand in the same order as in the
            // INSERT, where only the literal date comes between OTDEL and SUBCOD.
            for (int c = 1; c <= 11; ++c) ins.bindValue(i++, cards.value(c));
            // In column order: SAM, SAM_V, SAMO, SAM_VO, E_IZNOC, E_IZNOV, C_CTOIM, C_CTOIV. The
            // two binds after it copy S_IZNOC and S_IZNOV into C_IZNOC and C_IZNOV.
            for (double v : {sam, samv, sam, samv, sam, samv, ctoim, ctoiv}) ins.bindValue(i++, v);
            ins.bindValue(i++, cards.value(5));
            ins.bindValue(i++, cards.value(6));
            if (!ins.exec()) FailBenchmark(state, "a plain insert failed");
            h.commit();
        }
    }
    CheckRows("the plain statements");
    state.SetItemsProcessed(state.iterations() * kCards);
}

}  // namespace

BENCHMARK(BM_PlainCalcCards)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineCalcCards)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN()
