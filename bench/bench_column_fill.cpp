// Filling one column of the 100,000 rows that a filter shows out of 200,000 rows of a SQLite
// table ("Заполнить колонку..." over a described table, in one transaction), against one plain
// UPDATE ... WHERE of the same rows. The aim is at most 2 times the plain statement; the ratio
// is printed. The table's filter text is said to the server, so one bound UPDATE writes the
// rows; the table then reads its rows again, which under a filter that hides the whole first
// half means passing over that half in the program (timed apart, with its ratio). A filter the server cannot make (the application's handler) still has the rows read
// through the data set and written by their keys: that fill is timed too, against a plain
// forward-only walk of the same rows through Qt with the same filter and the plain UPDATE
// together (the least a program-side filter can cost).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "tableforms/tf_fill_column.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 200000;

// The value asked for is given; other questions take their default answer.
class TFillPrompts final : public TBenchPrompts {
public:
    QString Answer;
    QString Shown;  // the last message
    bool InputText(const QString&, const QString&, QString& value) override
    {
        value = Answer;
        return true;
    }
    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult) override
    {
        Shown = text;
        return TBenchPrompts::Message(kind, caption, text, buttons, defaultResult);
    }
};

struct Fixture : BenchDatabase {
    Fixture()
    {
        MakeCardsTable(*this, kRows);
        // Every second row a day later: the rows the filter shows lie between hidden ones.
        db.Execute(QStringLiteral("UPDATE CARDS SET D = '2024-01-02' WHERE ID % 2 = 0"));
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
double g_walk = 0;

// The filter's rows: every second one. The other filter shows as many, all behind the rows it
// hides (SUMMA is 1.5 times ID, so the upper half of the table).
constexpr char kFilter[] = "D = '02.01.2024'";
constexpr char kPlainCondition[] = "D = '2024-01-02'";
constexpr char kUpperHalf[] = "SUMMA > 150000";

enum class TFillFilter { Text, UpperHalf, Handler };

double g_upperFill = 0;
double g_handlerFill = 0;

void Fill(benchmark::State& state, TFillFilter filter, double& best)
{
    F();
    TFillPrompts prompts;
    Prompts* before = SetPrompts(&prompts);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prompts.Answer = QStringLiteral("Склад %1 %2").arg(int(filter)).arg(++n);
        TXTable t;
        t.SetTblAlias(QStringLiteral("CARDS"));
        switch (filter) {
        case TFillFilter::Text: t.SetFilter(QLatin1String(kFilter)); break;
        case TFillFilter::UpperHalf: t.SetFilter(QLatin1String(kUpperHalf)); break;
        case TFillFilter::Handler:
            t.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0; };
            break;
        }
        t.SetFiltered(true);
        t.Open();
        t.First();
        state.ResumeTiming();
        const double seconds =
            BenchSeconds([&] { ChangeFieldValue(t, t.FieldByName(QStringLiteral("NAME")), true); });
        best = best > 0 ? std::min(best, seconds) : seconds;
        state.PauseTiming();
        BenchResult("rows filled", Count(prompts.Answer));
        BenchSame(prompts.Shown, QStringLiteral("Заменено значений: %1").arg(kRows / 2), QStringLiteral("the count the fill told"));
        state.ResumeTiming();
    }
    SetPrompts(before);
    state.SetItemsProcessed(state.iterations() * kRows / 2);
}

void BM_FillColumn(benchmark::State& state) { Fill(state, TFillFilter::Text, g_fill); }
void BM_FillColumnUpperHalf(benchmark::State& state) { Fill(state, TFillFilter::UpperHalf, g_upperFill); }
void BM_FillColumnByHandler(benchmark::State& state) { Fill(state, TFillFilter::Handler, g_handlerFill); }

void BM_PlainUpdate(benchmark::State& state)
{
    Fixture& f = F();
    int n = 0;
    for (auto _ : state) {
        const QString value = QStringLiteral("Прямо %1").arg(++n);
        const double seconds = BenchSeconds([&] {
            f.db.StartTransaction();
            QSqlQuery q(f.db.Handle());
            q.prepare(QStringLiteral("UPDATE CARDS SET NAME = ? WHERE ") + QLatin1String(kPlainCondition));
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

// Every row read by a forward-only statement, all its columns taken, the filter's keys kept.
void BM_PlainWalk(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        std::vector<QVariant> keys;
        const double seconds = BenchSeconds([&] {
            QSqlQuery q(f.db.Handle());
            q.setForwardOnly(true);
            BenchCheck(q.exec(QStringLiteral("SELECT ID, NAME, SUMMA, D FROM CARDS")), QStringLiteral("the plain SELECT failed"));
            QVariant row[4];
            while (q.next()) {
                for (int i = 0; i < 4; ++i) row[i] = q.value(i);
                if (row[0].toInt() % 2 == 0) keys.push_back(row[0]);
            }
            BenchCheck(!q.lastError().isValid(), QStringLiteral("the plain SELECT failed"));
        });
        g_walk = g_walk > 0 ? std::min(g_walk, seconds) : seconds;
        state.PauseTiming();
        BenchSame(double(keys.size()), kRows / 2, QStringLiteral("rows the plain walk's filter shows"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

// Each side runs three times; the fastest run of each is compared (the machine is shared).
BENCHMARK(BM_FillColumn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FillColumnUpperHalf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FillColumnByHandler)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainUpdate)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCH_MAIN_THEN([] {
    if (g_plain <= 0) return;
    const double ratio = g_fill / g_plain;
    std::printf("column fill / plain UPDATE: %.2f (aim at most 2)\n", ratio);
    BenchTarget(QStringLiteral("column fill / plain UPDATE"), ratio, 2);
    if (g_upperFill > 0)
        std::printf("column fill, the rows shown behind the hidden ones / plain UPDATE: %.2f\n", g_upperFill / g_plain);
    if (g_walk > 0 && g_handlerFill > 0)
        std::printf("plain walk / plain UPDATE: %.2f; fill under a handler / (plain walk + plain UPDATE): %.2f\n",
                    g_walk / g_plain, g_handlerFill / (g_walk + g_plain));
})
