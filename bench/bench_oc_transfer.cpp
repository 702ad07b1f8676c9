// Carrying one period of 100,000 cards into their totals and taking it back, through the
// amortisation engine, against plain prepared statements that do the same per card (read the
// row, update the card, mark the row, one transaction per card); the engine should stay
// within 3 times of them.

#include "bench_checks.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_period.h"
#include "platform/db/database.h"

#include <QSqlQuery>
#include <QStringList>

#include "bench_oc_engine.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 100000;

const char* const kRowFields[] = {"SAM",      "SAM_V",    "SAM_KR",   "SAM_KR_V", "E_IZNOC",  "E_IZNOV",  "S_IZNOC",
                                  "S_IZNOV",  "AMMEC",    "AVMEC",    "AMMEC_KR", "AVMEC_KR", "N_AMNI_K", "N_OST_K",
                                  "N_BAZ_K",  "N_MNA_K",  "N_MON_K",  "N_MSB_K",  "N_AM",     "N_AMNI_N", "N_OST_N",
                                  "N_BAZ_N",  "N_MNA_N",  "N_MON_N",  "N_MSB_N"};
const char* const kCardFields[] = {"S_IZNOC", "AMMEC",   "S_IZNOV", "AVMEC",   "AMMEC_KR", "AVMEC_KR", "N_AMNI_K",
                                   "N_OST_K", "N_BAZ_K", "N_MNA_K", "N_MON_K", "N_MSB_K",  "N_AM"};

struct Fixture : OCEngineBench {
    Fixture()
    {
        QStringList amortCols{"PERIOD VARCHAR(6)", "COD INTEGER", "MAINFLAG INTEGER", "ON_CARD INTEGER"};
        for (const char* f : kRowFields) amortCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        db.Execute(QStringLiteral("CREATE TABLE OC_AMORT (%1)").arg(amortCols.join(',')));
        db.Execute(QStringLiteral("CREATE INDEX OC_AMORT_X ON OC_AMORT (COD, PERIOD)"));
        QStringList nomCols{"COD INTEGER NOT NULL PRIMARY KEY", "DBBOD DATE"};
        for (const char* f : kCardFields) nomCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        db.Execute(QStringLiteral("CREATE TABLE OC_NOM (%1)").arg(nomCols.join(',')));
        db.StartTransaction();
        QSqlQuery a(db.Handle()), n(db.Handle());
        QStringList marks;
        for (size_t i = 0; i < std::size(kRowFields); ++i) marks << QStringLiteral("?");
        a.prepare(QStringLiteral("INSERT INTO OC_AMORT VALUES ('200401', ?, 0, NULL, %1)").arg(marks.join(',')));
        marks.clear();
        for (size_t i = 0; i < std::size(kCardFields); ++i) marks << QStringLiteral("?");
        n.prepare(QStringLiteral("INSERT INTO OC_NOM VALUES (?, NULL, %1)").arg(marks.join(',')));
        for (int c = 1; c <= kCards; ++c) {
            a.bindValue(0, c);
            for (size_t i = 0; i < std::size(kRowFields); ++i) a.bindValue(int(i) + 1, 10.0 + double(i));
            a.exec();
            n.bindValue(0, c);
            for (size_t i = 0; i < std::size(kCardFields); ++i) n.bindValue(int(i) + 1, 100.0);
            n.exec();
        }
        db.Commit();

        DescribeKeys();
        AddBenchField(engine.AmortInfo, "ON_CARD", 0);
        for (const char* f : kRowFields) AddBenchField(engine.AmortInfo, f, 0);
        AddBenchField(engine.NomInfo, "DBBOD", 2);
        for (const char* f : kCardFields) AddBenchField(engine.NomInfo, f, 0);
        period.CurPeriod = QStringLiteral("200401");
        SetOCPeriod(&period);
    }
};

Fixture& F() { return BenchFixture<Fixture>(); }

// The cards and marks as a pass left them, the same after the engine's and the plain pass.
void CheckCards(const char* after)
{
    QSqlQuery q(F().db.Handle());
    q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '200401' AND ON_CARD = %1), "
                          "(SELECT SUM(S_IZNOC + AMMEC + N_AM) FROM OC_NOM), (SELECT COUNT(*) FROM OC_NOM WHERE DBBOD IS NOT NULL) "
                          "FROM OC_NOM WHERE COD = 1")
               .arg(after[0] == 'c' ? 1 : 0));
    if (!BenchCheck(q.next(), QStringLiteral("the cards were not read"))) return;
    BenchSame(q.value(0).toDouble(), kCards, QStringLiteral("rows marked after the %1").arg(QLatin1String(after)));
    BenchResult((std::string("card amounts after the ") + after).c_str(), q.value(1).toDouble());
    BenchResult((std::string("cards dated after the ") + after).c_str(), q.value(2).toDouble());
}

void BM_EngineCarryAndUndo(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        f.engine.TransferPeriod(QStringLiteral("200401"), tmCarry, 0);
        state.PauseTiming();
        CheckCards("carry");
        state.ResumeTiming();
        f.engine.TransferPeriod(QStringLiteral("200401"), tmUndo, 0);
    }
    CheckCards("undo");
    state.SetItemsProcessed(state.iterations() * kCards * 2);
}

// Card total i from the row's values v (in the order of kRowFields), as the carry and the undo
// set it: the six amounts the sum of the period's and the carried one (or the carried one
// again), the tax figures the period's (or those before it, and no amortisation).
double CardTotal(const double* v, size_t i, bool carry)
{
    static const int carried[6][2] = {{6, 4}, {0, 8}, {5, 7}, {1, 9}, {2, 10}, {3, 11}};
    static const int undone[6] = {6, 8, 7, 9, 10, 11};
    if (i < 6) return carry ? v[carried[i][0]] + v[carried[i][1]] : v[undone[i]];
    if (carry) return v[12 + (i - 6)];
    return i < 12 ? v[19 + (i - 6)] : 0.0;
}

// The same work as plain statements: the row read, the card written and the row marked, one
// transaction per card.
void PlainPass(TDatabase& db, bool carry)
{
    QSqlDatabase& h = db.Handle();
    QSqlQuery cards(h), row(h), card(h), mark(h);
    cards.exec(QStringLiteral("SELECT DISTINCT COD FROM OC_AMORT WHERE PERIOD = '200401' AND MAINFLAG = 0 ORDER BY COD"));
    std::vector<int> codes;
    while (cards.next()) codes.push_back(cards.value(0).toInt());
    QStringList cols;
    for (const char* f : kRowFields) cols << QString::fromLatin1(f);
    row.prepare(QStringLiteral("SELECT %1 FROM OC_AMORT WHERE COD = ? AND PERIOD = '200401' AND MAINFLAG = 0 AND %2")
                    .arg(cols.join(','), carry ? QStringLiteral("(ON_CARD = 0 OR ON_CARD IS NULL)") : QStringLiteral("ON_CARD = 1")));
    QStringList sets;
    for (const char* f : kCardFields) sets << QString::fromLatin1(f) + QStringLiteral(" = ?");
    card.prepare(QStringLiteral("UPDATE OC_NOM SET %1, DBBOD = ? WHERE COD = ?").arg(sets.join(',')));
    mark.prepare(QStringLiteral("UPDATE OC_AMORT SET ON_CARD = ? WHERE PERIOD = '200401' AND COD = ?"));
    for (int cod : codes) {
        row.bindValue(0, cod);
        row.exec();
        if (!row.next()) continue;
        double v[std::size(kRowFields)];
        for (size_t i = 0; i < std::size(kRowFields); ++i) v[i] = row.value(int(i)).toDouble();
        row.finish();
        h.transaction();
        for (size_t i = 0; i < std::size(kCardFields); ++i) card.bindValue(int(i), CardTotal(v, i, carry));
        card.bindValue(int(std::size(kCardFields)), carry ? QStringLiteral("2004-01-31") : QStringLiteral("2003-12-31"));
        card.bindValue(int(std::size(kCardFields)) + 1, cod);
        card.exec();
        mark.bindValue(0, carry ? 1 : 0);
        mark.bindValue(1, cod);
        mark.exec();
        h.commit();
    }
}

void BM_PlainCarryAndUndo(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        PlainPass(f.db, true);
        state.PauseTiming();
        CheckCards("carry");
        state.ResumeTiming();
        PlainPass(f.db, false);
    }
    CheckCards("undo");
    state.SetItemsProcessed(state.iterations() * kCards * 2);
}

}  // namespace

BENCHMARK(BM_PlainCarryAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineCarryAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN()
