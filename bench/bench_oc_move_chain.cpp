// Re-chaining a card's movement rows after its first row changed and rewriting the card, for
// cards of 10, 100 and 1,000 rows, against plain prepared UPDATEs of the same rows and the
// card in one transaction, after reading the card's rows and the card as the rules must; the
// rules should stay within 2 times of them at each size.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_oc_engine.h"
#include "fixedassets/movements/move_chain.h"
#include "fixedassets/oc_period.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSizes[] = {10, 100, 1000};

struct Fixture : BenchDatabase {
    Fixture()
    {
        UseBenchDictionary(dir.path());
        CreateBenchMoveTables(db);
        db.StartTransaction();
        QSqlQuery m(db.Handle());
        m.prepare(QStringLiteral("INSERT INTO OC_MOVE VALUES (?, ?, ?, ?, 'ОСУМ', 'A', 'A', ?, ?)"));
        for (int n : kSizes) {
            db.Execute(QStringLiteral("INSERT INTO OC_NOM VALUES (%1, 'N%1', 'A', '', 0)").arg(n));
            for (int i = 0; i < n; ++i) {
                m.bindValue(0, n * 10000 + i);
                m.bindValue(1, n);
                m.bindValue(2, QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate));
                m.bindValue(3, i == 0 ? QStringLiteral("ПОСТ") : QStringLiteral("ПЕРЕОЦ"));
                m.bindValue(4, i == 0 ? 0.0 : 100.0);
                m.bindValue(5, 100.0);
                m.exec();
            }
        }
        db.Commit();
        DescribeBenchMoveTables();
        GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVE"), moveInfo);
        period.CurPeriod = QStringLiteral("210001");
        SetOCPeriod(&period);
    }
    TTblInfo moveInfo;
    TOCPeriod period;
};

Fixture& F() { return BenchFixture<Fixture>(); }

// The receipt's closing sum for a pass; every later row and the card follow it.
double Receipt(int pass) { return 1000.0 + pass % 2; }

void SetReceipt(int n, double value)
{
    F().db.Execute(QStringLiteral("UPDATE OC_MOVE SET E_CTOIM = %1 WHERE ID = %2").arg(value).arg(n * 10000));
}

void Check(int n, double value, const char* side)
{
    QSqlQuery q(F().db.Handle());
    q.exec(QStringLiteral("SELECT (SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE COD = %1), (SELECT CTOIM FROM OC_NOM WHERE COD = %1)")
               .arg(n));
    if (!BenchCheck(q.next(), QStringLiteral("the card was not read"))) return;
    BenchSame(q.value(0).toDouble(), value * n, QStringLiteral("rows after the %1 pass").arg(QLatin1String(side)));
    BenchSame(q.value(1).toDouble(), value, QStringLiteral("card after the %1 pass").arg(QLatin1String(side)));
}

void BM_RechainAndWriteCard(benchmark::State& state)
{
    Fixture& f = F();
    const int n = int(state.range(0));
    TMoveContext& ctx = GetMoveContext();
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double v = Receipt(++pass);
        SetReceipt(n, v);
        state.ResumeTiming();
        ctx.Rule.RuleState = 1;
        MarkMoveFieldChanged(QStringLiteral("E_CTOIM"));
        ctx.Rule.CardView = std::make_unique<TNomStruct>();
        if (!ctx.Rule.CardView->Open(f.moveInfo, n, n * 10000, QStringLiteral("N"), nullptr)) FailBenchmark(state, "no card");
        RechainMoves(nullptr, f.moveInfo, n, QStringLiteral("ПОСТ"), n * 10000);
        ctx.EndRun();
        ResetMoveFieldChanges();
        state.PauseTiming();
        Check(n, v, "rules'");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainUpdates(benchmark::State& state)
{
    Fixture& f = F();
    const int n = int(state.range(0));
    QSqlDatabase& h = f.db.Handle();
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double v = Receipt(++pass);
        SetReceipt(n, v);
        state.ResumeTiming();
        QSqlQuery rowsRead(h), cardRead(h), row(h), card(h);
        rowsRead.setForwardOnly(true);
        cardRead.setForwardOnly(true);
        rowsRead.prepare(QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = ? ORDER BY OPER_DATE, ID"));
        cardRead.prepare(QStringLiteral("SELECT * FROM OC_NOM WHERE COD = ?"));
        row.prepare(QStringLiteral("UPDATE OC_MOVE SET CTOIM = ?, E_CTOIM = ? WHERE ID = ?"));
        card.prepare(QStringLiteral("UPDATE OC_NOM SET CTOIM = ? WHERE COD = ?"));
        // The receipt's closing sum carried into every later row.
        const PlainCard read = ReadPlainCard(rowsRead, cardRead, n);
        if (!BenchCheck(read.rows.size() == size_t(n) && !read.card.empty(), QStringLiteral("plain read of the card")))
            break;
        const double carried = read.At(0, 8).toDouble();
        h.transaction();
        for (size_t i = 1; i < read.rows.size(); ++i) {
            row.bindValue(0, carried);
            row.bindValue(1, carried);
            row.bindValue(2, read.At(i, 0));
            row.exec();
        }
        card.bindValue(0, carried);
        card.bindValue(1, n);
        card.exec();
        h.commit();
        state.PauseTiming();
        Check(n, v, "plain");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_PlainUpdates)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RechainAndWriteCard)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
