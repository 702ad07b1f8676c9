// A new rate carried into 1,000 rows of a document's goods section (WalkGoodsRate: the state
// kept, each row's old rate remembered, VAL_CURS set and the row posted through the browse
// check, with the section's own change handler running) against a plain loop that sets
// VAL_CURS and posts each row. The aim is 1.5 times the plain loop; a row left at its old
// rate fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "documents/currency_fields.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/xtable.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;

struct Fixture {
    BenchDatabase b;
    TXTable rows;
    double rate = 90;
    Fixture()
    {
        b.db.Execute(QStringLiteral("CREATE TABLE MOVIES (ID INTEGER PRIMARY KEY, CENA_VAL DOUBLE, VAL_CURS DOUBLE, CENA DOUBLE)"));
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO MOVIES SELECT X, X * 0.01, 90, X * 0.9 FROM C")
                         .arg(kRows));
        UseBenchDictionary(b.dir.path());
        DescribeBenchTable(QStringLiteral("MOVIES"),
                           {{"ID", 0, 0, 11}, {"CENA_VAL", 0, 15, 0, 2}, {"VAL_CURS", 0, 15, 0, 4}, {"CENA", 0, 15, 0, 2}});
        rows.LoadTblAlias(QStringLiteral("MOVIES"));
        rows.TblInfo().FindField(QStringLiteral("VAL_CURS"))->HandlerMarks[1] = true;
        // The section's trivial change handler: the rouble price follows the rate.
        rows.FOnFieldChange = [](TField& f) {
            TDataSet& t = *f.DataSet();
            t.FieldByName(QStringLiteral("CENA")).SetAsFloat(t.FieldByName(QStringLiteral("CENA_VAL")).AsFloat() * f.AsFloat());
        };
        rows.Open();
    }
    // Every row at the rate last set.
    void Check(const char* side)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("BENCH");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM MOVIES WHERE VAL_CURS = :r");
        q.ParamByName(QStringLiteral("r")).SetAsFloat(rate);
        q.Open();
        BenchCheck(q.Fields()[0].AsInteger() == kRows,
                   QStringLiteral("%1 left a row at its old rate").arg(QString::fromUtf8(side)));
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void Ours()
{
    Fixture& f = F();
    f.rate += 1;
    if (!WalkGoodsRate(f.rows, f.rate, nullptr)) BenchFail(QStringLiteral("the goods table has no VAL_CURS"));
}

void Plain()
{
    Fixture& f = F();
    f.rate += 1;
    TField& rate = f.rows.FieldByName(QStringLiteral("VAL_CURS"));
    for (f.rows.First(); !f.rows.Eof(); f.rows.Next()) {
        f.rows.Edit();
        rate.SetAsFloat(f.rate);
        f.rows.Post();
    }
}

void BM_WalkGoodsRate(benchmark::State& state)
{
    for (auto _ : state) Ours();
    F().Check("WalkGoodsRate");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainRateLoop(benchmark::State& state)
{
    for (auto _ : state) Plain();
    F().Check("the plain loop");
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_WalkGoodsRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRateLoop)->Unit(benchmark::kMillisecond);

BENCH_MAIN_THEN([] {
    BenchCompareBest("WalkGoodsRate", Ours, "the plain loop", Plain, 1.5, [](const char* side) { F().Check(side); });
})
