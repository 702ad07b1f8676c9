// SUM_PROPIS over a million amounts, set against writing the same amounts in figures with
// QString::number through the same kind of evaluator call. The two sides alternate batch by
// batch; the median ratio of the pairs is printed.

#include "bench_checks.h"
#include "formula/evaluate.h"
#include "formula/propis.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Feeds amounts to the evaluator through a global: the variable x is a callback that returns it,
// so the formula text stays the same while the value changes. Variables holds x and the FIGURES
// function, and the evaluators here all share that set. RunBatch runs one formula over a range of
// amounts, and CompareWithFigures times it for both formulas on the same range, pair after pair.
// The global must be set before each Compile, which also calculates the result.
double gAmount = 0;

Calc_Value VarAmount(TEvCallArgs&) { return Number_Value(gAmount); }
// Writes two decimals, so 1234.5 becomes 1234.50. The function is registered with a text result,
// and RunBatch turns down a result of another type.
Calc_Value InFigures(TEvCallArgs& args) { return Number_Value(QString::number(args.Arg(0).AsDouble(), 'f', 2)); }

TEvIdsBF& Variables()
{
    // Built on the first call and kept until the program ends, so the set outlives the local
    // evaluators it is added to.
    static const std::unique_ptr<TEvIdsBF> ids = [] {
        auto set = std::make_unique<TEvIdsBF>(QStringLiteral("vars"), QString());
        set->AddId(std::make_unique<TEvIdMem>(QStringLiteral("x"), QString(), evtNumber, &VarAmount, QString(), TEvGroup()));
        auto figures = std::make_unique<TEvIdMem>(QStringLiteral("FIGURES"), QString(), evtString, &InFigures,
                                                  QString(), TEvGroup());
        // The argument has to be added before the move below, which leaves figures empty.
        figures->AddArg(TEvCallArg(evtNumber, 0));
        set->AddId(std::move(figures));
        return set;
    }();
    return *ids;
}

// The amounts: every size from kopecks to hundreds of millions, negatives among them.
double AmountAt(int i)
{
    const int scale = i % 10;
    double v = (i * 7919 % 1000003) / 100.0;
    // The last digit of i picks none to three steps of a thousand: a last digit of 6 gives 6 % 4 =
    // 2 steps, a factor of a million.
    for (int k = 0; k < scale % 4; ++k) v *= 1000;
    return (i % 7 == 0) ? -v : v;
}

constexpr int kAmounts = 1000000;
constexpr int kBatch = 100000;

// Calculates the formula over the batch; false when a result is not a text.
bool RunBatch(TEvaluate& ev, const QString& text, int first, qint64& chars)
{
    for (int i = first; i < first + kBatch; ++i) {
        gAmount = AmountAt(i);
        if (ev.Compile(text).Code || ev.Result.Type != evtString) return false;
        // Adding up the lengths gives every result a use; the caller hands the sum to
        // DoNotOptimize.
        chars += ev.Result.AsString().size();
    }
    return true;
}

void BM_SumPropis(benchmark::State& state)
{
    TEvaluate ev;
    ev.AddIds(&Variables(), true, false);
    ev.Flags = TEvaluate::efKeepPol;
    const QString text = QStringLiteral("SUM_PROPIS(x)");
    int i = 0;
    for (auto _ : state) {
        gAmount = AmountAt(i++);
        if (ev.Compile(text).Code) {
            FailBenchmark(state, "SUM_PROPIS failed");
            return;
        }
        benchmark::DoNotOptimize(ev.Result);
    }
}
BENCHMARK(BM_SumPropis)->Iterations(kAmounts);

void CompareWithFigures()
{
    TEvaluate words;
    TEvaluate figures;
    // Both evaluators get the same identifiers and flag, so the two sides differ in the function
    // they call.
    for (TEvaluate* ev : {&words, &figures}) {
        ev->AddIds(&Variables(), true, false);
        ev->Flags = TEvaluate::efKeepPol;
    }
    const QString wordsText = QStringLiteral("SUM_PROPIS(x)");
    const QString figuresText = QStringLiteral("FIGURES(x)");
    std::vector<double> ratios;
    qint64 chars = 0;
    double wordsMs = 0, figuresMs = 0;
    // Ten pairs of 100,000 amounts, each timed back to back, so a slow spell of the machine tends
    // to touch both halves of a pair. A failed batch ends the comparison before any ratio is
    // printed.
    for (int first = 0; first < kAmounts; first += kBatch) {
        QElapsedTimer t;
        t.start();
        if (!BenchCheck(RunBatch(words, wordsText, first, chars), QStringLiteral("SUM_PROPIS failed"))) return;
        const double w = static_cast<double>(t.nsecsElapsed());
        t.restart();
        if (!BenchCheck(RunBatch(figures, figuresText, first, chars), QStringLiteral("FIGURES failed"))) return;
        const double f = static_cast<double>(t.nsecsElapsed());
        wordsMs += w / 1e6;
        figuresMs += f / 1e6;
        // Times are in nanoseconds here; the floor of 1 keeps the division from meeting zero.
        ratios.push_back(w / std::max(f, 1.0));
    }
    std::sort(ratios.begin(), ratios.end());
    // With ten ratios this is index 5, the upper of the two middle values.
    const double median = ratios[ratios.size() / 2];
    std::printf("SUM_PROPIS over %d amounts: %.0f ms; in figures: %.0f ms; ratio median %.2f (%.2f..%.2f), "
                "asked within 3\n",
                kAmounts, wordsMs, figuresMs, median, ratios.front(), ratios.back());
    BenchTarget(QStringLiteral("SUM_PROPIS / amounts in figures"), median, 3);
    benchmark::DoNotOptimize(chars);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithFigures)
