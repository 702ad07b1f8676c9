// Ordering named formulas by the names they use: the time grows with the number of
// references, so 100,000 formulas take at most 15 times as long as 10,000.

#include "bench_checks.h"
#include "formula/ev_depend.h"
#include "formula/evaluate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kOffsets[] = {1, 7, 1000};
constexpr int kReferences = static_cast<int>(std::size(kOffsets));

// Each formula uses three later ones (a name past the end is no formula), so the order
// turns the whole list round.
void Fill(TNalDepend& list, int n)
{
    for (int i = 0; i < n; ++i) {
        QString formula;
        for (int k : kOffsets) {
            if (!formula.isEmpty()) formula += QStringLiteral(" + ");
            formula += i + k < n ? QStringLiteral("f%1").arg(i + k) : QStringLiteral("summa");
        }
        list.Add(QStringLiteral("f%1").arg(i), formula);
    }
}

// What a tax calculation does: the names of every formula, then the order.
void BM_SortNamedFormulas(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TEvaluate ev;
    TNalDepend list(ev);
    Fill(list, n);
    for (auto _ : state) {
        const bool sorted = list.Sort();
        benchmark::DoNotOptimize(sorted);
        if (!sorted) FailBenchmark(state, "the named formulas did not sort");
    }
    state.SetItemsProcessed(state.iterations() * n * kReferences);
}
BENCHMARK(BM_SortNamedFormulas)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The order alone, over items whose names are known.
void BM_SortGraph(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TEvaluate ev;
    TNalDepend list(ev);
    Fill(list, n);
    list.Rebuild();
    for (auto _ : state) {
        const bool sorted = list.Graph.Sort();
        benchmark::DoNotOptimize(sorted);
        if (!sorted) FailBenchmark(state, "the graph did not sort");
    }
    state.SetItemsProcessed(state.iterations() * n * kReferences);
}
BENCHMARK(BM_SortGraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The best of a few sorts of a list of n formulas, in seconds.
double SortSeconds(int n)
{
    TEvaluate ev;
    TNalDepend list(ev);
    Fill(list, n);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (!list.Sort()) return 0;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double small = SortSeconds(10000);
    const double large = SortSeconds(100000);
    if (small > 0 && large > 0)
        BenchTarget(QStringLiteral("sort of 100000 named formulas / 10000"), large / small, 15);
    else
        BenchFail(QStringLiteral("the named formulas did not sort"));
    return BenchExit();
}
