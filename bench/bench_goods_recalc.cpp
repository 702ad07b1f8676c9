// The goods section recomputed row by row from its button (RecalcGoodsRows over 1,000 rows:
// each row's recompute field found from INI_FIELD, the row put in edit, the field's trivial
// change handler called and the row posted, all in one transaction) against a plain loop that
// edits, computes and posts the same rows in one transaction. The aim is 1.5 times the plain
// loop; a row left unrecomputed fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "documents/grid_command_actions.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;

struct Fixture {
    BenchDatabase b;
    TXTable rows;
    int factor = 1;
    Fixture()
    {
        b.db.Execute(QStringLiteral("CREATE TABLE MOVIES (ID INTEGER PRIMARY KEY, INI_FIELD VARCHAR(10), KOL2 DOUBLE, "
                                    "CENA DOUBLE, SUMMA DOUBLE)"));
        b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO MOVIES SELECT X, CASE WHEN X % 2 = 0 THEN 'KOL2' ELSE NULL END, X, 2, 0 FROM C")
                         .arg(kRows));
        UseBenchDictionary(b.dir.path());
        DescribeBenchTable(QStringLiteral("MOVIES"), {{"ID", 0, 0, 11},
                                                      {"INI_FIELD", 1, 10, 0},
                                                      {"KOL2", 0, 15, 0, 3},
                                                      {"CENA", 0, 15, 0, 2},
                                                      {"SUMMA", 0, 15, 0, 2}});
        rows.LoadTblAlias(QStringLiteral("MOVIES"));
        rows.Open();
        // The section's trivial change handler: the sum follows the quantity.
        rows.FieldByName(QStringLiteral("KOL2")).OnChange = [this](TField& f) { Compute(f); };
    }
    void Compute(TField& kol)
    {
        TDataSet& t = *kol.DataSet();
        t.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(kol.AsFloat() * t.FieldByName(QStringLiteral("CENA")).AsFloat() * factor);
    }
    // Every row at the factor last used.
    void Check(const char* side)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("BENCH");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM MOVIES WHERE SUMMA = KOL2 * CENA * :f");
        q.ParamByName(QStringLiteral("f")).SetAsInteger(factor);
        q.Open();
        BenchCheck(q.Fields()[0].AsInteger() == kRows,
                   QStringLiteral("%1 left a row unrecomputed").arg(QString::fromUtf8(side)));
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
    ++f.factor;
    if (RecalcGoodsRows(f.rows) != kRows) BenchFail(QStringLiteral("RecalcGoodsRows skipped rows"));
}

void Plain()
{
    Fixture& f = F();
    ++f.factor;
    TField& kol = f.rows.FieldByName(QStringLiteral("KOL2"));
    TXTransaction transaction(f.rows.TblInfo().Database);
    transaction.Start();
    for (f.rows.First(); !f.rows.Eof(); f.rows.Next()) {
        f.rows.Edit();
        f.Compute(kol);
        f.rows.Post();
    }
    transaction.Commit();
}

void BM_RecalcGoodsRows(benchmark::State& state)
{
    for (auto _ : state) Ours();
    F().Check("RecalcGoodsRows");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainRecalcLoop(benchmark::State& state)
{
    for (auto _ : state) Plain();
    F().Check("the plain loop");
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_RecalcGoodsRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRecalcLoop)->Unit(benchmark::kMillisecond);

BENCH_MAIN_THEN([] {
    BenchCompareBest("RecalcGoodsRows", Ours, "the plain loop", Plain, 1.5, [](const char* side) { F().Check(side); });
})
