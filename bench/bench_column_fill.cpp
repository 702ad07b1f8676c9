// Filling one column of the 100,000 rows that a filter shows out of 200,000 rows of a SQLite
// table ("Заполнить колонку..." over a described table: the rows shown marked first, then
// written by bound UPDATE statements in one transaction), against one plain UPDATE ... WHERE
// of the same rows. The aim is at most 2 times the plain statement; the ratio is printed. The
// fill reads every row through the data set to learn which ones the filter shows (the filter
// is the program's, the plain statement's condition the server's), so it stays above the aim.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "tableforms/tf_fill_column.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRows = 200000;

// The value asked for is given; other questions take their default answer.
class TFillPrompts final : public TBenchPrompts {
public:
    QString Answer;
    bool InputText(const QString&, const QString&, QString& value) override
    {
        value = Answer;
        return true;
    }
};

struct Fixture : BenchDatabase {
    Fixture()
    {
        MakeCardsTable(*this, kRows);
        UseBenchDictionary(dir.path());
        DescribeBenchTable(QStringLiteral("CARDS"), {{"ID", 0, 0, 11}, {"NAME", 1, 40, 0}, {"SUMMA", 0, 15, 0, 2}, {"D", 2, 0, 0}});
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// The rows holding the text, counted by the server.
int Count(const QString& text)
{
    QSqlQuery q(F().db.Handle());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM CARDS WHERE NAME = ?"));
    q.bindValue(0, text);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

double g_fill = 0;
double g_plain = 0;

void BM_FillColumn(benchmark::State& state)
{
    F();
    TFillPrompts prompts;
    Prompts* before = SetPrompts(&prompts);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prompts.Answer = QStringLiteral("Склад %1").arg(++n);
        TXTable t;
        t.SetTblAlias(QStringLiteral("CARDS"));
        t.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0; };
        t.SetFiltered(true);
        t.Open();
        t.First();
        state.ResumeTiming();
        const double seconds =
            BenchSeconds([&] { ChangeFieldValue(t, t.FieldByName(QStringLiteral("NAME")), true); });
        g_fill = g_fill > 0 ? std::min(g_fill, seconds) : seconds;
        state.PauseTiming();
        BenchResult("rows filled", Count(prompts.Answer));
        state.ResumeTiming();
    }
    SetPrompts(before);
    state.SetItemsProcessed(state.iterations() * kRows / 2);
}

void BM_PlainUpdate(benchmark::State& state)
{
    Fixture& f = F();
    int n = 0;
    for (auto _ : state) {
        const QString value = QStringLiteral("Прямо %1").arg(++n);
        const double seconds = BenchSeconds([&] {
            f.db.StartTransaction();
            QSqlQuery q(f.db.Handle());
            q.prepare(QStringLiteral("UPDATE CARDS SET NAME = ? WHERE ID % 2 = 0"));
            q.bindValue(0, value);
            BenchCheck(q.exec(), QStringLiteral("the plain UPDATE failed"));
            f.db.Commit();
        });
        g_plain = g_plain > 0 ? std::min(g_plain, seconds) : seconds;
        state.PauseTiming();
        BenchResult("rows filled", Count(value));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows / 2);
}

}  // namespace

// Each side runs three times; the fastest run of each is compared (the machine is shared).
BENCHMARK(BM_FillColumn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainUpdate)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCH_MAIN_THEN([] {
    if (g_plain <= 0) return;
    const double ratio = g_fill / g_plain;
    std::printf("column fill / plain UPDATE: %.2f (aim at most 2)\n", ratio);
})
