// The amortisation check protocol: lines added in random inventory order and listed, at two
// sizes, so that the growth with the run's size shows: the larger should take at most 11 times
// the smaller (the ratio of the times per pass is printed at the end; the run fails over it).

#include "bench_checks.h"
#include "fixedassets/oc_tax_check.h"

#include <benchmark/benchmark.h>

#include <random>

static std::map<std::string, int>& Passes()
{
    static std::map<std::string, int> passes;
    return passes;
}

static void PrintGrowth()
{
    const BenchSpent small = BenchTimes()["10000"], large = BenchTimes()["100000"];
    const int a = Passes()["10000"], b = Passes()["100000"];
    if (a == 0 || b == 0) return;
    const double wall = (large.wall / b) / (small.wall / a), cpu = (large.cpu / b) / (small.cpu / a);
    std::printf("100,000 lines take %.2f times 10,000 by the clock, %.2f by CPU (at most 11)\n", wall, cpu);
    BenchTarget(QStringLiteral("protocol, 100,000 lines / 10,000 by the clock"), wall, 11);
}

static void BM_ProtocolAddAndList(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::mt19937 random(17);
    std::vector<QString> numbers;
    numbers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) numbers.push_back(QString::number(random() % 1000000).rightJustified(7, u'0'));
    const QString kind = QStringLiteral("Налоговая");
    const QString text = QStringLiteral("По карточке OC - Объект списан");
    const char* key = count == 10000 ? "10000" : count == 100000 ? "100000" : "other";
    int passes = 0;
    for (auto _ : state) {
        BenchStretch pass(key);
        ++passes;
        TProtocolAmort protocol;
        for (const QString& n : numbers) protocol.Add(n, kind, text);
        QStringList lines;
        protocol.GetLines(&lines);
        benchmark::DoNotOptimize(lines.size());
        if (lines.size() < count) FailBenchmark(state, "the protocol lost lines");
    }
    Passes()[key] += passes;
}
BENCHMARK(BM_ProtocolAddAndList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCH_MAIN_THEN(PrintGrowth)
