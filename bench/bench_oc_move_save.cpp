// Saving a transfer row at the start of a card with 10 and 100 movement rows through the
// movement table's after-save work (card form closed): the row's INSERT, the re-chaining of
// the later rows and the card's rewrite, in one transaction; against the same INSERT and
// UPDATEs as plain prepared statements in one transaction, after reading the card's rows and
// the card as the rules must. The rules should stay within 2 times of them.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_oc_engine.h"
#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_period.h"
#include "platform/base/date_time.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <map>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSizes[] = {10, 100};
constexpr int kNewId = 999999;

// Every question is answered Yes.
class YesPrompts final : public Prompts {
public:
    int Message(TMsgKind, const QString&, const QString& text, int, int) override
    {
        ++asked;
        last = text;
        return mrYes;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    int asked = 0;
    QString last;
};

struct Fixture : BenchDatabase {
    Fixture()
    {
        SetPrompts(&prompts);
        UseBenchDictionary(dir.path());
        CreateBenchMoveTables(db);
        db.StartTransaction();
        QSqlQuery m(db.Handle());
        m.prepare(QStringLiteral("INSERT INTO OC_MOVE VALUES (?, ?, ?, 'ПЕРЕОЦ', '', 'A', 'A', 100, 100)"));
        for (int n : kSizes) {
            db.Execute(QStringLiteral("INSERT INTO OC_NOM VALUES (%1, 'N%1', 'A', '', 100)").arg(n));
            for (int i = 0; i < n; ++i) {
                m.bindValue(0, n * 10000 + i);
                m.bindValue(1, n);
                m.bindValue(2, QDate(2000, 2, 1).addDays(i).toString(Qt::ISODate));
                m.exec();
            }
        }
        db.Commit();
        DescribeBenchMoveTables();
        period.CurPeriod = QStringLiteral("210001");
        SetOCPeriod(&period);
        rows = std::make_unique<TXTable>();
        if (!GetTblMan()->OpenTable(QStringLiteral("OC_MOVE"), *rows)) return;
        MarkMoveFieldsTracked(nullptr, *rows);
        TXTable* t = rows.get();
        t->XAfterPost = [t](TDataSet& d) { MoveAfterPost(d, t->TblInfo()); };
    }
    YesPrompts prompts;
    TOCPeriod period;
    std::unique_ptr<TXTable> rows;
};

Fixture& F() { return BenchFixture<Fixture>(); }

// Takes the new row away again and the card and chain back to department A.
void Restore(int n)
{
    F().db.Execute(QStringLiteral("DELETE FROM OC_MOVE WHERE ID = %1").arg(kNewId));
    F().db.Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'A', OTD_OLD = 'A' WHERE COD = %1").arg(n));
    F().db.Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'A' WHERE COD = %1").arg(n));
}

void Check(int n, const char* side)
{
    QSqlQuery q(F().db.Handle());
    q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM OC_MOVE WHERE COD = %1 AND ID <> %2 AND OTD_OLD = 'B' AND OTDEL = 'B'), "
                          "(SELECT OTDEL FROM OC_NOM WHERE COD = %1), (SELECT COUNT(*) FROM OC_MOVE WHERE ID = %2)")
               .arg(n)
               .arg(kNewId));
    if (!BenchCheck(q.next(), QStringLiteral("the card was not read"))) return;
    BenchSame(q.value(0).toDouble(), n, QStringLiteral("rows after the %1 save").arg(QLatin1String(side)));
    BenchCheck(q.value(1).toString() == QStringLiteral("B"), QStringLiteral("card after the %1 save").arg(QLatin1String(side)));
    BenchSame(q.value(2).toDouble(), 1, QStringLiteral("the saved row after the %1 save").arg(QLatin1String(side)));
}

// Mean time of one save per side and row count, for the ratios printed.
std::map<int, double> g_rules, g_plain;

void BM_SaveTransferRow(benchmark::State& state)
{
    Fixture& f = F();
    const int n = int(state.range(0));
    if (!f.rows) FailBenchmark(state, "no movement table");
    TXTable& t = *f.rows;
    qint64 timed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(n);
        t.Refresh();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        ResetMoveFieldChanges();
        t.Append();
        t.FieldByName(QStringLiteral("ID")).SetAsFloat(kNewId);
        t.FieldByName(QStringLiteral("COD")).SetAsFloat(n);
        t.FieldByName(QStringLiteral("OPER_DATE")).SetAsDateTime(FromQDate(QDate(2000, 1, 15)));
        t.FieldByName(QStringLiteral("OPER_TYPE")).SetAsString(QStringLiteral("ПЕРЕМ"));
        t.FieldByName(QStringLiteral("OTDEL")).SetAsString(QStringLiteral("B"));
        t.FieldByName(QStringLiteral("OTD_OLD")).SetAsString(QStringLiteral("A"));
        t.FieldByName(QStringLiteral("CTOIM")).SetAsFloat(100);
        t.FieldByName(QStringLiteral("E_CTOIM")).SetAsFloat(100);
        MarkMoveFieldChanged(QStringLiteral("OTDEL"));
        try {
            t.Post();
        } catch (const std::exception& e) {
            FailBenchmark(state, e.what());
            t.Cancel();
        }
        timed += clock.nsecsElapsed();
        state.PauseTiming();
        Check(n, "rules'");
        state.ResumeTiming();
    }
    g_rules[n] = double(timed) / double(std::max<qint64>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainStatements(benchmark::State& state)
{
    Fixture& f = F();
    const int n = int(state.range(0));
    QSqlDatabase& h = f.db.Handle();
    qint64 timed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(n);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        QSqlQuery rowsRead(h), cardRead(h), insert(h), row(h), card(h);
        rowsRead.setForwardOnly(true);
        cardRead.setForwardOnly(true);
        rowsRead.prepare(QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = ? ORDER BY OPER_DATE, ID"));
        cardRead.prepare(QStringLiteral("SELECT * FROM OC_NOM WHERE COD = ?"));
        insert.prepare(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_DATE, OPER_TYPE, OTDEL, OTD_OLD, CTOIM, E_CTOIM) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        row.prepare(QStringLiteral("UPDATE OC_MOVE SET OTDEL = ?, OTD_OLD = ? WHERE ID = ?"));
        card.prepare(QStringLiteral("UPDATE OC_NOM SET OTDEL = ? WHERE COD = ?"));
        // The card's later rows the transfer is carried into.
        const PlainCard read = ReadPlainCard(rowsRead, cardRead, n);
        if (!BenchCheck(read.rows.size() == size_t(n) && !read.card.empty(), QStringLiteral("plain read of the card")))
            break;
        h.transaction();
        insert.bindValue(0, kNewId);
        insert.bindValue(1, n);
        insert.bindValue(2, QStringLiteral("2000-01-15"));
        insert.bindValue(3, QStringLiteral("ПЕРЕМ"));
        insert.bindValue(4, QStringLiteral("B"));
        insert.bindValue(5, QStringLiteral("A"));
        insert.bindValue(6, 100.0);
        insert.bindValue(7, 100.0);
        insert.exec();
        for (size_t i = 0; i < read.rows.size(); ++i) {
            row.bindValue(0, QStringLiteral("B"));
            row.bindValue(1, QStringLiteral("B"));
            row.bindValue(2, read.At(i, 0));
            row.exec();
        }
        card.bindValue(0, QStringLiteral("B"));
        card.bindValue(1, n);
        card.exec();
        h.commit();
        timed += clock.nsecsElapsed();
        state.PauseTiming();
        Check(n, "plain");
        state.ResumeTiming();
    }
    g_plain[n] = double(timed) / double(std::max<qint64>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_PlainStatements)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTransferRow)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

BENCH_MAIN_THEN([] {
    for (const auto& [n, plain] : g_plain)
        if (plain > 0 && g_rules.count(n)) {
            std::printf("%d rows: saved by the movement rules %.3f ms, by plain statements %.3f ms, ratio %.2f (limit 2)\n", n,
                        g_rules[n] / 1e6, plain / 1e6, g_rules[n] / plain);
            BenchTarget(QStringLiteral("movement of %1 rows saved / plain statements").arg(n), g_rules[n] / plain, 2);
        }
    std::fflush(stdout);
})
