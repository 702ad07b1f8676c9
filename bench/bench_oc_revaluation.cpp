// The revaluation of 100,000 cards on SQLite: the results computed, then approved into
// revaluation movement rows, one transaction per card, against the plain prepared statements
// that write the same rows (the OC_POCR INSERTs; the movement INSERT and the OC_NOM and
// OC_POCR UPDATEs), also one transaction per card. The results should stay within 3 times of
// them, the approval within 2; the ratios, by the clock and by CPU, are printed at the end.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_oc_engine.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_revaluation.h"
#include "platform/base/date_time.h"
#include "platform/base/prompts.h"
#include "tables/tbl_man.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// OC_REVAL_BENCH_CARDS sets a smaller revaluation for profiling.
const int kCards =
    qEnvironmentVariableIsSet("OC_REVAL_BENCH_CARDS") ? qEnvironmentVariableIntValue("OC_REVAL_BENCH_CARDS") : 100000;

// Every box is answered; the texts are kept for the checks.
class OkPrompts final : public Prompts {
public:
    int Message(TMsgKind, const QString&, const QString& text, int, int) override
    {
        last = text;
        return mrOk;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    QString last;
};

struct Fixture : BenchDatabase {
    Fixture()
    {
        SetPrompts(&prompts);
        UseBenchDictionary(dir.path());
        db.Execute(QStringLiteral("CREATE TABLE OC_NOM (COD INTEGER NOT NULL PRIMARY KEY, INW VARCHAR(10), SUBCOD INTEGER, "
                                  "AMORT INTEGER, OTDEL VARCHAR(10), OTD_OLD VARCHAR(10), CTOIM NUMERIC(15,2), "
                                  "S_IZNOC NUMERIC(15,2), CTOIV NUMERIC(15,2), S_IZNOV NUMERIC(15,2), DPOST DATE, DPRIH DATE, "
                                  "DSPIS DATE)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_MOVE (ID INTEGER NOT NULL PRIMARY KEY, COD INTEGER, INW VARCHAR(10), "
                                  "PERIOD VARCHAR(6), OPER_DATE DATE, OPER_TYPE VARCHAR(10), OPER_COD INTEGER, "
                                  "OTDEL VARCHAR(10), OTD_OLD VARCHAR(10), CTOIM NUMERIC(15,2), E_CTOIM NUMERIC(15,2), "
                                  "S_IZNOC NUMERIC(15,2), E_IZNOC NUMERIC(15,2))"));
        db.Execute(QStringLiteral("CREATE INDEX OC_MOVE_X ON OC_MOVE (COD, OPER_DATE)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_GROUP (COD INTEGER NOT NULL PRIMARY KEY, SUBCOD INTEGER)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_POCK (ID INTEGER NOT NULL PRIMARY KEY, PERIOD VARCHAR(6), SUBCOD INTEGER, "
                                  "FROM_AMORT INTEGER, TO_AMORT INTEGER, DATEMAX DATE, PERC NUMERIC(15,6), FROUND INTEGER, "
                                  "PERCV NUMERIC(15,6), FROUNDV INTEGER)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_POCR (PERIOD VARCHAR(6) NOT NULL, COD INTEGER NOT NULL, SUBCOD INTEGER, "
                                  "INW VARCHAR(10), AMORT INTEGER, OTDEL VARCHAR(10), CTOIM NUMERIC(15,2), "
                                  "S_IZNOC NUMERIC(15,2), CTOIV NUMERIC(15,2), S_IZNOV NUMERIC(15,2), E_CTOIM NUMERIC(15,2), "
                                  "E_IZNOC NUMERIC(15,2), E_CTOIV NUMERIC(15,2), E_IZNOV NUMERIC(15,2), PERC NUMERIC(15,6), "
                                  "FROUND INTEGER, PERCV NUMERIC(15,6), FROUNDV INTEGER, CONF INTEGER, PRIMARY KEY (PERIOD, COD))"));
        db.Execute(QStringLiteral("INSERT INTO OC_GROUP VALUES (1, 0)"));
        db.Execute(QStringLiteral("INSERT INTO OC_GROUP VALUES (2, 1)"));
        db.Execute(QStringLiteral("INSERT INTO OC_POCK VALUES (1, '202612', 1, NULL, NULL, NULL, 1.5, 2, 1, 2)"));
        db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                  "INSERT INTO OC_NOM SELECT X, 'N' || X, 2, 11, 'A', '', 1000, 100, 10, 1, '2021-01-10', "
                                  "'2021-01-10', NULL FROM C")
                       .arg(kCards));
        auto n = [](const char* name, int kind, int length = 0, int decimals = 0) {
            return TBenchField{name, kind, length, 0, decimals};
        };
        DescribeBenchTable(QStringLiteral("OC_NOM"),
                           {n("COD", 0), n("INW", 1, 10), n("SUBCOD", 0), n("AMORT", 0), n("OTDEL", 1, 10), n("OTD_OLD", 1, 10),
                            n("CTOIM", 0, 0, 2), n("S_IZNOC", 0, 0, 2), n("CTOIV", 0, 0, 2), n("S_IZNOV", 0, 0, 2),
                            n("DPOST", 2), n("DPRIH", 2), n("DSPIS", 2)});
        DescribeBenchTable(QStringLiteral("OC_MOVE"),
                           {n("ID", 0), n("COD", 0), n("INW", 1, 10), n("PERIOD", 1, 6), n("OPER_DATE", 2), n("OPER_TYPE", 1, 10),
                            n("OPER_COD", 0), n("OTDEL", 1, 10), n("OTD_OLD", 1, 10), n("CTOIM", 0, 0, 2),
                            n("E_CTOIM", 0, 0, 2), n("S_IZNOC", 0, 0, 2), n("E_IZNOC", 0, 0, 2)});
        DescribeBenchTable(QStringLiteral("OC_GROUP"), {n("COD", 0), n("SUBCOD", 0)});
        DescribeBenchTable(QStringLiteral("OC_POCK"),
                           {n("ID", 0), n("PERIOD", 1, 6), n("SUBCOD", 0), n("FROM_AMORT", 0), n("TO_AMORT", 0), n("DATEMAX", 2),
                            n("PERC", 0, 0, 6), n("FROUND", 0), n("PERCV", 0, 0, 6), n("FROUNDV", 0)});
        DescribeBenchTable(QStringLiteral("OC_POCR"),
                           {n("PERIOD", 1, 6), n("COD", 0), n("SUBCOD", 0), n("INW", 1, 10), n("AMORT", 0), n("OTDEL", 1, 10),
                            n("CTOIM", 0, 0, 2), n("S_IZNOC", 0, 0, 2), n("CTOIV", 0, 0, 2), n("S_IZNOV", 0, 0, 2),
                            n("E_CTOIM", 0, 0, 2), n("E_IZNOC", 0, 0, 2), n("E_CTOIV", 0, 0, 2), n("E_IZNOV", 0, 0, 2),
                            n("PERC", 0, 0, 6), n("FROUND", 0), n("PERCV", 0, 0, 6), n("FROUNDV", 0), n("CONF", 0)},
                           {{"OC_POCR_PK", "PERIOD;COD"}});
        GetTblMan()->GetTblInfo(QStringLiteral("OC_POCR"), result);
        period.CurPeriod = QStringLiteral("202612");
        SetOCPeriod(&period);
        TOCPerStruct& ctx = OCPerStruct();
        ctx.Period = QStringLiteral("202612");
        ctx.RevalDate = TMDate(FromQDate(QDate(2026, 12, 31)), false);
        ctx.OperCod = 8;
    }
    void Reset()
    {
        db.Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        db.Execute(QStringLiteral("UPDATE OC_NOM SET CTOIM = 1000, S_IZNOC = 100"));
        db.Execute(QStringLiteral("UPDATE OC_POCR SET CONF = 0"));
    }
    double Count(const QString& sql)
    {
        QSqlQuery q(db.Handle());
        return q.exec(sql) && q.next() ? q.value(0).toDouble() : -1;
    }

    OkPrompts prompts;
    TOCPeriod period;
    TTblInfo result;
};

Fixture& F() { return BenchFixture<Fixture>(); }

void BM_ComputeRevaluation(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        state.PauseTiming();
        f.db.Execute(QStringLiteral("DELETE FROM OC_POCR"));
        state.ResumeTiming();
        BenchStretch stretch("compute");
        const TRevalRunResult r = RunRevaluation(0, rmSubtree, f.result);
        if (r.Done != kCards || r.Failed != 0) FailBenchmark(state, f.prompts.last.toUtf8().constData());
    }
    BenchSame(f.Count(QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_POCR")), 1500.0 * kCards, QStringLiteral("results"));
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_PlainResultInserts(benchmark::State& state)
{
    Fixture& f = F();
    QSqlDatabase& h = f.db.Handle();
    for (auto _ : state) {
        state.PauseTiming();
        f.db.Execute(QStringLiteral("DELETE FROM OC_POCR"));
        state.ResumeTiming();
        BenchStretch stretch("plain compute");
        QSqlQuery cards(h), insert(h);
        cards.exec(QStringLiteral("SELECT COD, SUBCOD, INW, AMORT, OTDEL, CTOIM, S_IZNOC, CTOIV, S_IZNOV FROM OC_NOM ORDER BY COD"));
        std::vector<std::array<QVariant, 9>> rows;
        while (cards.next()) {
            std::array<QVariant, 9> r;
            for (int i = 0; i < 9; ++i) r[size_t(i)] = cards.value(i);
            rows.push_back(r);
        }
        insert.prepare(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, SUBCOD, INW, AMORT, OTDEL, CTOIM, S_IZNOC, CTOIV, S_IZNOV, "
                                      "E_CTOIM, E_IZNOC, E_CTOIV, E_IZNOV, PERC, FROUND, PERCV, FROUNDV, CONF) "
                                      "VALUES ('202612', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1.5, 2, 1, 2, 0)"));
        for (const auto& r : rows) {
            h.transaction();
            for (int i = 0; i < 9; ++i) insert.bindValue(i, r[size_t(i)]);
            insert.bindValue(9, r[5].toDouble() * 1.5);
            insert.bindValue(10, r[6].toDouble() * 1.5);
            insert.bindValue(11, r[7]);
            insert.bindValue(12, r[8]);
            insert.exec();
            h.commit();
        }
    }
    BenchSame(f.Count(QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_POCR")), 1500.0 * kCards, QStringLiteral("plain results"));
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_ApproveRevaluation(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        state.PauseTiming();
        if (f.Count(QStringLiteral("SELECT COUNT(*) FROM OC_POCR")) != kCards) RunRevaluation(0, rmSubtree, f.result);
        f.Reset();
        state.ResumeTiming();
        BenchStretch stretch("approve");
        const TRevalRunResult r = ApproveRevaluation(0, rmSubtree, f.result, true);
        if (r.Done != kCards || r.Failed != 0) FailBenchmark(state, f.prompts.last.toUtf8().constData());
    }
    BenchSame(f.Count(QStringLiteral("SELECT SUM(CTOIM) FROM OC_NOM")), 1500.0 * kCards, QStringLiteral("cards"));
    BenchSame(f.Count(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ'")), kCards, QStringLiteral("rows"));
    state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_PlainApprovalStatements(benchmark::State& state)
{
    Fixture& f = F();
    QSqlDatabase& h = f.db.Handle();
    for (auto _ : state) {
        state.PauseTiming();
        if (f.Count(QStringLiteral("SELECT COUNT(*) FROM OC_POCR")) != kCards) RunRevaluation(0, rmSubtree, f.result);
        f.Reset();
        state.ResumeTiming();
        BenchStretch stretch("plain approve");
        QSqlQuery results(h), move(h), card(h), conf(h);
        results.exec(QStringLiteral("SELECT COD, INW, CTOIM, E_CTOIM, S_IZNOC, E_IZNOC FROM OC_POCR WHERE PERIOD = '202612' "
                                    "ORDER BY COD"));
        std::vector<std::array<QVariant, 6>> rows;
        while (results.next()) {
            std::array<QVariant, 6> r;
            for (int i = 0; i < 6; ++i) r[size_t(i)] = results.value(i);
            rows.push_back(r);
        }
        move.prepare(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, PERIOD, OPER_DATE, OPER_TYPE, OPER_COD, CTOIM, E_CTOIM, "
                                    "S_IZNOC, E_IZNOC) VALUES (?, ?, ?, '202612', '2026-12-31', 'ПЕРЕОЦ', 8, ?, ?, ?, ?)"));
        card.prepare(QStringLiteral("UPDATE OC_NOM SET CTOIM = ?, S_IZNOC = ? WHERE COD = ?"));
        conf.prepare(QStringLiteral("UPDATE OC_POCR SET CONF = 1 WHERE PERIOD = '202612' AND COD = ?"));
        int id = 0;
        for (const auto& r : rows) {
            h.transaction();
            move.bindValue(0, ++id);
            for (int i = 0; i < 6; ++i) move.bindValue(i + 1, r[size_t(i)]);
            move.exec();
            card.bindValue(0, r[3]);
            card.bindValue(1, r[5]);
            card.bindValue(2, r[0]);
            card.exec();
            conf.bindValue(0, r[0]);
            conf.exec();
            h.commit();
        }
    }
    BenchSame(f.Count(QStringLiteral("SELECT SUM(CTOIM) FROM OC_NOM")), 1500.0 * kCards, QStringLiteral("plain cards"));
    state.SetItemsProcessed(state.iterations() * kCards);
}

}  // namespace

BENCHMARK(BM_PlainResultInserts)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ComputeRevaluation)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PlainApprovalStatements)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ApproveRevaluation)->Iterations(1)->Unit(benchmark::kSecond);

BENCH_MAIN_THEN([] {
    BenchPrintRatio("revaluation results", "compute", "plain compute", 3);
    BenchPrintRatio("revaluation approval", "approve", "plain approve", 2);
})
