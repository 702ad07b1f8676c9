// The turnover statement's working table OC_OBOR filled for December 2026 over 10,000 cards
// with 10 movements each (the receipt and eight transfers in December, one transfer in
// January) and no amortisation rows, so that every row is corrected from its movements:
// TInwOborReport::FillTurnoverTable (the installation's filling query, then the movement
// query and the update per row in one transaction) against a plain loop that runs the same
// statements through prepared Qt SQL queries. The fill should stay within 2 times of the
// plain loop; both must leave the same rows, and a failure of either side fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "common/rounding.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_query_macros.h"
#include "fixedassets/oc_report_context.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCards = 10000;
constexpr int kMoves = 10;
const QString kPeriod = QStringLiteral("202612");
const QString kFilling = QStringLiteral("Для отчетов ОС.OC_INS_OBOR");

struct Fixture : BenchDatabase {
    bool ok = false;

    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        const QString tblman = dir.filePath(QStringLiteral("TBLMAN.DAT"));
        if (!BenchCheck(ImportDefaultStore(tblman, "TB", ":/default/TBLMAN.TXT"), QStringLiteral("the dictionary"))) return;
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        const QString queries = dir.filePath(QStringLiteral("queries.dat"));
        if (!BenchCheck(ImportDefaultStore(queries, "QR", ":/default/QUERIES.TXT"), QStringLiteral("the queries"))) return;
        QueryMan().Path = queries;
        QueryMan().Load();
        for (const char* alias : {"OC_NOM", "OC_MOVE", "OC_AMORT", "OC_OBOR"}) {
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        const QString cards = QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) ")
                                  .arg(kCards);
        db.Execute(cards + QStringLiteral("INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, OTDEL, MOL, KOL, CTOIM, S_IZNOC) "
                                          "SELECT X, printf('%08d', X), 'Объект ' || X, 1 + X % 50, '01', '101', 1, "
                                          "1000 + X, 0 FROM C"));
        // The receipt on 1 December, transfers on the 4th, 7th, ... 25th and on 5 January.
        db.Execute(cards + QStringLiteral(", M(K) AS (SELECT 0 UNION ALL SELECT K + 1 FROM M WHERE K < %1) "
                                          "INSERT INTO OC_MOVE (ID, COD, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, MOL, PERIOD, "
                                          "E_CTOIM, E_IZNOC) "
                                          "SELECT X * 100 + K, X, CASE WHEN K = 0 THEN 'ПОСТ' ELSE 'ПЕРЕ' END, 2, "
                                          "CASE WHEN K = %1 THEN '2027-01-05' ELSE printf('2026-12-%02d', 1 + K * 3) END, "
                                          "printf('%02d', K + 1), '101', CASE WHEN K = %1 THEN '202701' ELSE '202612' END, "
                                          "1000 + X + K * 0.25, K * 10.5 FROM C, M")
                       .arg(kMoves - 1));
        ok = BenchCheck(Count("SELECT COUNT(*) FROM OC_MOVE") == kCards * kMoves, QStringLiteral("the movements"));
    }
    int Count(const char* sql)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QLatin1String(sql));
        return q->Fields()[0].AsInteger();
    }
    // What the working table holds: its rows, the sums of its amounts and the departments of
    // the last December transfer; the same from either side.
    void Result(const char* side)
    {
        std::unique_ptr<TQuery> q =
            OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT COUNT(*), SUM(CTOIM), SUM(E_IZNOC), SUM(OSTCTOIM), "
                                                             "SUM(CASE WHEN OTDEL = '09' THEN 1 ELSE 0 END) FROM OC_OBOR"));
        BenchCheck(q->Fields()[0].AsInteger() == kCards, QStringLiteral("%1: the rows").arg(QLatin1String(side)));
        BenchCheck(q->Fields()[4].AsInteger() == kCards, QStringLiteral("%1: the rows corrected").arg(QLatin1String(side)));
        BenchResult("rows", q->Fields()[0].AsFloat());
        BenchResult("value", q->Fields()[1].AsFloat());
        BenchResult("wear", q->Fields()[2].AsFloat());
        BenchResult("rest", q->Fields()[3].AsFloat());
    }
};

Fixture& F() { return BenchFixture<Fixture>(); }

void Fill()
{
    TInwOborReport record;
    record.Period = kPeriod;
    const TSqlCondition none = TOCMacroBuilder::None();
    record.Bind(nullptr, none, none, none, none, none, none, none, none);
    TXTable table;
    table.SetTblAlias(QStringLiteral("OC_OBOR"));
    record.FillTurnoverTable(table);
}

bool Exec(QSqlQuery& q)
{
    if (q.exec()) return true;
    BenchFail(QStringLiteral("plain loop: ") + q.lastError().text());
    return false;
}

// The same statements written out: the filling query's text with the same macro values, the
// codes of the rows without amortisation, then per row the movements from the period's first
// day in date order and the update with the state after the last one up to its last day.
void Plain()
{
    QSqlDatabase& h = F().db.Handle();
    const TQueryInfo* info = QueryMan().FindQuery(kFilling);
    if (!info) return (void)BenchFail(QStringLiteral("no filling query"));
    QString script = FillQueryMacros(*info, {QStringLiteral("OC_OBOR"), TOCMacroBuilder::AllConditions({}).Text()});
    script.replace(QStringLiteral(":PERIOD"), u'\'' + kPeriod + u'\'');
    for (const QString& statement : script.split(u';', Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty()) continue;
        QSqlQuery q(h);
        q.prepare(statement);
        if (!Exec(q)) return;
    }
    std::vector<int> codes;
    {
        QSqlQuery rows(h);
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("SELECT COD FROM OC_OBOR WHERE IS_AMCALC = 0"));
        if (!Exec(rows)) return;
        while (rows.next()) codes.push_back(rows.value(0).toInt());
    }
    const QDate first(2026, 12, 1), last(2026, 12, 31);
    h.transaction();
    QSqlQuery moves(h);
    moves.setForwardOnly(true);
    moves.prepare(QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = ? AND OPER_DATE >= ? ORDER BY OPER_DATE"));
    QSqlQuery update(h);
    update.prepare(QStringLiteral("UPDATE OC_OBOR SET CTOIM = ?, E_IZNOC = ?, OSTCTOIM = ?, OTDEL = ?, MOL = ? WHERE COD = ?"));
    int date = -1, value = -1, wear = -1, otdel = -1, mol = -1;
    for (int cod : codes) {
        moves.bindValue(0, cod);
        moves.bindValue(1, first);
        if (!Exec(moves)) break;
        if (date < 0) {
            const QSqlRecord r = moves.record();
            date = r.indexOf(QStringLiteral("OPER_DATE"));
            value = r.indexOf(QStringLiteral("E_CTOIM"));
            wear = r.indexOf(QStringLiteral("E_IZNOC"));
            otdel = r.indexOf(QStringLiteral("OTDEL"));
            mol = r.indexOf(QStringLiteral("MOL"));
        }
        bool walked = false;
        double v = 0, w = 0;
        QVariant o, m;
        while (moves.next()) {
            const QVariant d = moves.value(date);
            if (!d.isNull() && d.toDate() > last) break;
            walked = true;
            v = RoundTo(moves.value(value).toDouble(), 2);
            w = RoundTo(moves.value(wear).toDouble(), 2);
            o = moves.value(otdel);
            m = moves.value(mol);
        }
        moves.finish();
        if (!walked) continue;
        update.bindValue(0, v);
        update.bindValue(1, w);
        update.bindValue(2, RoundTo(v - w, 2));
        update.bindValue(3, o.isNull() ? QVariant(QString()) : o);
        update.bindValue(4, m.isNull() ? QVariant(QString()) : m);
        update.bindValue(5, cod);
        if (!Exec(update)) break;
    }
    h.commit();
}

void BM_FillTurnoverTable(benchmark::State& state)
{
    if (!F().ok) return FailBenchmark(state, "no cards");
    for (auto _ : state) BenchTimed(Fill);
}
BENCHMARK(BM_FillTurnoverTable)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlainLoop(benchmark::State& state)
{
    if (!F().ok) return FailBenchmark(state, "no cards");
    for (auto _ : state) BenchTimed(Plain);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

// Both sides in turn, three times each, the best of each compared.
void CheckAfter()
{
    Fixture& f = F();
    if (!f.ok) return;
    BenchCompareBest("FillTurnoverTable", Fill, "plain loop", Plain, 2, [&f](const char* side) { f.Result(side); });
}

}  // namespace

BENCH_MAIN_THEN(CheckAfter)
