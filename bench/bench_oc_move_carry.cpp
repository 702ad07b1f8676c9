// Carrying a changed balance value of a card into its 100 movement rows and rewriting the card
// from them, against plain prepared UPDATEs of the same rows and the card in one transaction
// after reading the card's rows and the card as the carry must; the carry should stay within 2
// times of them.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_oc_engine.h"
#include "common/mvalue.h"
#include "fixedassets/movements/move_carry.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/oc_period.h"
#include "platform/base/exception.h"
#include "tables/xtable.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100;
constexpr int kCard = 7;

struct Fixture : BenchDatabase {
    Fixture()
    {
        UseBenchDictionary(dir.path());
        CreateBenchMoveTables(db);
        db.StartTransaction();
        db.Execute(QStringLiteral("INSERT INTO OC_NOM VALUES (%1, 'N%1', 'A', '', 1000)").arg(kCard));
        QSqlQuery m(db.Handle());
        m.prepare(QStringLiteral("INSERT INTO OC_MOVE VALUES (?, ?, ?, ?, 'ОСУМ', 'A', 'A', ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            m.bindValue(0, i + 1);
            m.bindValue(1, kCard);
            m.bindValue(2, QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate));
            m.bindValue(3, i == 0 ? QStringLiteral("ПОСТ") : QStringLiteral("ПЕРЕОЦ"));
            m.bindValue(4, i == 0 ? 0.0 : 1000.0);
            m.bindValue(5, 1000.0);
            m.exec();
        }
        db.Commit();
        DescribeBenchMoveTables();
        period.CurPeriod = QStringLiteral("210001");
        SetOCPeriod(&period);
    }
    TOCPeriod period;
};

Fixture& F() { return BenchFixture<Fixture>(); }

// The card's value for a pass: each pass changes every row.
double Value(int pass) { return 1000.0 + pass % 2 + 1; }

void Check(double value, const char* side)
{
    QSqlQuery q(F().db.Handle());
    q.exec(QStringLiteral("SELECT (SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE COD = %1), (SELECT CTOIM FROM OC_NOM WHERE COD = %1)")
               .arg(kCard));
    if (!BenchCheck(q.next(), QStringLiteral("the card was not read"))) return;
    BenchSame(q.value(0).toDouble(), value * kRows, QStringLiteral("rows after the %1 pass").arg(QLatin1String(side)));
    BenchSame(q.value(1).toDouble(), value, QStringLiteral("card after the %1 pass").arg(QLatin1String(side)));
}

void BM_CarryIntoRows(benchmark::State& state)
{
    Fixture& f = F();
    (void)f;
    int pass = 0;
    TXTable card;
    for (auto _ : state) {
        const double v = Value(++pass);
        try {
            ReflectCardChangeInMoves(card, nullptr, QStringLiteral("E_CTOIM"), kCard, TMValue(v));
        } catch (const std::exception& e) {
            FailBenchmark(state, e.what());
            break;
        }
        state.PauseTiming();
        Check(v, "carry's");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainUpdates(benchmark::State& state)
{
    Fixture& f = F();
    QSqlDatabase& h = f.db.Handle();
    int pass = 0;
    for (auto _ : state) {
        const double v = Value(++pass);
        QSqlQuery rowsRead(h), cardRead(h), row(h), card(h);
        rowsRead.setForwardOnly(true);
        cardRead.setForwardOnly(true);
        rowsRead.prepare(QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = ? ORDER BY OPER_DATE, ID"));
        cardRead.prepare(QStringLiteral("SELECT * FROM OC_NOM WHERE COD = ?"));
        row.prepare(QStringLiteral("UPDATE OC_MOVE SET CTOIM = ?, E_CTOIM = ? WHERE ID = ?"));
        card.prepare(QStringLiteral("UPDATE OC_NOM SET CTOIM = ? WHERE COD = ?"));
        // The rows the value moves back along, with the sums each row adds.
        const PlainCard read = ReadPlainCard(rowsRead, cardRead, kCard);
        if (!BenchCheck(read.rows.size() == size_t(kRows) && !read.card.empty(), QStringLiteral("plain read of the card")))
            break;
        h.transaction();
        for (size_t i = 0; i < read.rows.size(); ++i) {
            const double added = read.At(i, 8).toDouble() - read.At(i, 7).toDouble();
            row.bindValue(0, v - added);
            row.bindValue(1, v);
            row.bindValue(2, read.At(i, 0));
            row.exec();
        }
        card.bindValue(0, v);
        card.bindValue(1, kCard);
        card.exec();
        h.commit();
        state.PauseTiming();
        Check(v, "plain");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_PlainUpdates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarryIntoRows)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
