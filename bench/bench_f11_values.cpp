// The Form 11 value of 10,000 cards of 10 movements each: СТОИМ at the end of month 12 through
// the evaluator against a plain loop that runs the same selection and, per card, the same
// movement SELECT (the formula's, for one card) as prepared statements, and СРЕДН_СТОИМ
// against thirteen such loops at the months' beginnings. The formula should stay within 2 times of its loop; a sum that differs
// from the plain one fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "fixedassets/oc_f11_functions.h"
#include "fixedassets/oc_f11_values.h"
#include "fixedassets/oc_period.h"
#include "formula/evaluate.h"
#include "platform/base/currency.h"

#include <QDate>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 10000;
// Movement ids are made as card * 100 + number, so this must stay at 100 or below or the ids of
// neighbouring cards collide on the primary key.
constexpr int kMoves = 10;

// Fills the tables, describes them to the dictionary and sets the period before registering the
// Form 11 functions, so the plain loops and the formulas read the same rows.
struct Fixture : BenchDatabase {
    Fixture()
    {
        UseBenchDictionary(dir.path());
        db.Execute(QStringLiteral("CREATE TABLE OC_NOM (COD INTEGER NOT NULL PRIMARY KEY, KOD_F11 INTEGER, COD_VID INTEGER, "
                                  "STATE INTEGER, N_GR INTEGER, OPER_POST INTEGER, DPOST DATE, OPER_SPIS INTEGER, DSPIS DATE)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_MOVE (ID INTEGER NOT NULL PRIMARY KEY, COD INTEGER, OPER_DATE DATE, "
                                  "OPER_TYPE VARCHAR(10), C_CHANGE VARCHAR(10), E_CTOIM NUMERIC(15,2), E_CTOIM_N NUMERIC(15,2))"));
        db.Execute(QStringLiteral("CREATE INDEX OC_MOVE_X ON OC_MOVE (COD, OPER_DATE)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_F11_GROUP (COD INTEGER NOT NULL PRIMARY KEY, SUBCOD INTEGER)"));
        // One transaction spans all 110,000 inserts; committing each row by itself would make the
        // filling far slower.
        db.StartTransaction();
        QSqlQuery card(db.Handle()), move(db.Handle());
        card.prepare(QStringLiteral("INSERT INTO OC_NOM VALUES (?, 1, 1, 1, 1, 1, ?, ?, ?)"));
        move.prepare(QStringLiteral("INSERT INTO OC_MOVE VALUES (?, ?, ?, ?, ?, ?, ?)"));
        static const char* const changes[] = {"ТМЕС", "СМЕС", "Т/СМЕС"};
        for (int c = 1; c <= kCards; ++c) {
            // Receipts run from 2024-01-01 to 2025-11-30 (699 days on), so every card is received
            // before the year's end while the months' beginnings of 2025 see differing sets of
            // cards.
            const QDate received = QDate(2024, 1, 1).addDays(c % 700);
            const bool disposed = c % 10 == 0;
            card.bindValue(0, c);
            card.bindValue(1, received.toString(Qt::ISODate));
            card.bindValue(2, disposed ? QVariant(3) : QVariant());
            // Disposals fall on the 10th of a month of 2025. Card 10 gives 1 + 10 % 12 = 11, so
            // 2025-11-10. All 1,000 disposed cards are gone by 31 December, which leaves 9,000 to
            // value there.
            card.bindValue(3, disposed ? QVariant(QDate(2025, 1 + c % 12, 10).toString(Qt::ISODate)) : QVariant());
            card.exec();
            for (int m = 0; m < kMoves; ++m) {
                move.bindValue(0, c * 100 + m);
                move.bindValue(1, c);
                // The tenth movement comes 333 days after receipt, so many cards have movements
                // later than the date asked for, which the date conditions must leave out.
                move.bindValue(2, received.addDays(m * 37).toString(Qt::ISODate));
                move.bindValue(3, m == 0 ? QStringLiteral("ПОСТ") : m % 4 == 0 ? QStringLiteral("ПЕРЕОЦ") : QStringLiteral("МОДЕР"));
                move.bindValue(4, QString::fromUtf8(changes[(c + m) % 3]));
                // The amount differs from movement to movement, so picking the wrong one changes
                // the sum: card 5, movement 2 gives 1000 + 5 + 20.5 = 1025.5.
                move.bindValue(5, 1000.0 + c % 97 + m * 10.25);
                move.bindValue(6, 900.0 + m);
                move.exec();
            }
        }
        db.Commit();
        // These descriptions repeat the columns of the CREATE TABLE statements above; change both
        // together.
        DescribeBenchTable(QStringLiteral("OC_NOM"), {{"COD", 0, 0, 11}, {"KOD_F11", 0, 0, 11}, {"COD_VID", 0, 0, 11},
                                                      {"STATE", 0, 0, 11}, {"N_GR", 0, 0, 11}, {"OPER_POST", 0, 0, 11},
                                                      {"DPOST", 2, 0, 0}, {"OPER_SPIS", 0, 0, 11}, {"DSPIS", 2, 0, 0}});
        DescribeBenchTable(QStringLiteral("OC_MOVE"), {{"ID", 0, 0, 11}, {"COD", 0, 0, 11}, {"OPER_DATE", 2, 0, 0},
                                                       {"OPER_TYPE", 1, 10, 0}, {"C_CHANGE", 1, 10, 0},
                                                       {"E_CTOIM", 0, 15, 0, 2}, {"E_CTOIM_N", 0, 15, 0, 2}});
        DescribeBenchTable(QStringLiteral("OC_F11_GROUP"), {{"COD", 0, 0, 11}, {"SUBCOD", 0, 0, 11}});
        // The plain loops have the dates of 2025 written in, so another year here would make the
        // two sides value different dates.
        period.CurPeriod = QStringLiteral("202512");
        SetOCPeriod(&period);
        RegisterForm11Functions();
    }
    // SetOCPeriod is given this member's address, so it lives as long as the fixture and not just
    // for the constructor.
    TOCPeriod period;
};

Fixture& F() { return BenchFixture<Fixture>(); }

// The cards present at the date and the value of each after its latest movement in effect,
// read by the same statements as the formula's, prepared once.
double PlainValue(const QDate& date, bool atEnd)
{
    QSqlDatabase& h = F().db.Handle();
    QSqlQuery cards(h), moves(h);
    cards.setForwardOnly(true);
    moves.setForwardOnly(true);
    // At a day's end that day's receipts and movements count and a card disposed of that day is
    // gone; at its beginning they do not count yet and the card is still present.
    const QString onDate = atEnd ? QStringLiteral("<=") : QStringLiteral("<");
    const QString afterDate = atEnd ? QStringLiteral(">") : QStringLiteral(">=");
    cards.prepare(QStringLiteral("SELECT COD FROM OC_NOM WHERE (OPER_POST IS NOT NULL AND OPER_POST>0 AND DPOST %1 ?) AND "
                                 "(OPER_SPIS IS NULL OR OPER_SPIS=0 OR (DSPIS %2 ?))")
                      .arg(onDate, afterDate));
    // ТМЕС and Т/СМЕС movements count by their own date, СМЕС ones only when dated before
    // :SmesDate. A ПЕРЕОЦ on the very date counts whatever its C_CHANGE, even at the day's
    // beginning. The descending order puts the latest movement first, the higher ID deciding
    // within one date.
    moves.prepare(QStringLiteral("SELECT E_CTOIM FROM OC_MOVE WHERE COD = :CodOC AND ((((OPER_DATE %1 :ValDate AND "
                                 "(C_CHANGE = :OwnDate OR C_CHANGE = :OwnOrNext)) OR (OPER_DATE < :SmesDate AND "
                                 "C_CHANGE = :NextMonth)) AND E_CTOIM IS NOT NULL) OR (OPER_DATE = :ValDate AND "
                                 "OPER_TYPE = :Reval)) ORDER BY OPER_DATE DESC, ID DESC")
                      .arg(onDate));
    const QString day = date.toString(Qt::ISODate);
    // For 2025-12-31 at the end the cut is 2025-12-01: a СМЕС movement of 30 November is in
    // effect, one of 5 December is not. At a beginning the callers pass the first of a month,
    // which is the cut itself.
    const QString cut = (atEnd ? QDate(date.year(), date.month(), 1) : date).toString(Qt::ISODate);
    cards.addBindValue(day);
    cards.addBindValue(day);
    cards.exec();
    Currency sum;
    while (cards.next()) {
        moves.bindValue(QStringLiteral(":CodOC"), cards.value(0));
        moves.bindValue(QStringLiteral(":ValDate"), day);
        moves.bindValue(QStringLiteral(":OwnDate"), QStringLiteral("ТМЕС"));
        moves.bindValue(QStringLiteral(":OwnOrNext"), QStringLiteral("Т/СМЕС"));
        moves.bindValue(QStringLiteral(":SmesDate"), cut);
        moves.bindValue(QStringLiteral(":NextMonth"), QStringLiteral("СМЕС"));
        moves.bindValue(QStringLiteral(":Reval"), QStringLiteral("ПЕРЕОЦ"));
        moves.exec();
        // Only the first row is read, being the latest movement in effect; a card with none adds
        // nothing.
        if (moves.next()) {
            const double v = moves.value(0).toDouble();
            // An empty amount reads as 0 and is left out along with negative ones.
            if (v > 0) sum += Currency::FromDouble(v);
        }
        // Ends the reading of the remaining rows but keeps the statement prepared for the next
        // card.
        moves.finish();
    }
    return sum.ToDouble();
}

// The yearly mean from thirteen month beginnings: the two outer ones count half, the eleven
// between in full, and the total is divided by 12. With a steady 100 that is 200 / 2 + 1100 =
// 1200, and 1200 / 12 = 100.
double PlainAverage()
{
    // Month 13 stands for 1 January of the next year, as QDate(2025, 13, 1) would be an invalid
    // date.
    const auto v = [](int month) { return PlainValue(month == 13 ? QDate(2026, 1, 1) : QDate(2025, month, 1), false); };
    double s = v(1) + v(13);
    if (s > 0) s /= 2;
    for (int m = 2; m <= 12; ++m) s += v(m);
    if (s > 0) s *= 1.0 / 12;
    return s;
}

double Formula(const QString& text)
{
    // Declared ahead of the evaluator, so it exists throughout the calculation and is destroyed
    // after it. Both are made anew on each call, and their making is part of the time measured.
    TF11Composition composition;
    TEvaluate ev;
    ev.CalcText(text);
    return ev.Result.AsDouble();
}

void BM_PlainValueAtYearEnd(benchmark::State& state)
{
    // Called ahead of the loop so that making the fixture is not timed.
    F();
    for (auto _ : state) BenchResult("value", PlainValue(QDate(2025, 12, 31), true));
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_FormulaValueAtYearEnd(benchmark::State& state)
{
    F();
    // Month 12 of the period 202512, the counterpart of PlainValue(QDate(2025, 12, 31), true); the
    // result is reported under the same name, "value", as the plain one.
    const QString text = QStringLiteral("СТОИМ(12, истина, \"\", \"\", истина, \"\")");
    for (auto _ : state) BenchResult("value", Formula(text));
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_PlainAverage(benchmark::State& state)
{
    F();
    for (auto _ : state) BenchResult("average", PlainAverage());
    // Each average goes over the cards thirteen times, once per month beginning, so the rate stays
    // per card and date.
    state.SetItemsProcessed(state.iterations() * kCards * 13);
}

void BM_FormulaAverage(benchmark::State& state)
{
    F();
    const QString text = QStringLiteral("СРЕДН_СТОИМ(\"\", \"\", \"\")");
    for (auto _ : state) BenchResult("average", Formula(text));
    state.SetItemsProcessed(state.iterations() * kCards * 13);
}

}  // namespace

BENCHMARK(BM_PlainValueAtYearEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaValueAtYearEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaAverage)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
