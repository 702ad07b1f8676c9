// The amortisation check protocol: lines added in random inventory order and listed, at two
// sizes, so that the growth with the run's size shows (the larger within 15 times the smaller).

#include "bench_checks.h"
#include "fixedassets/oc_tax_check.h"

#include <benchmark/benchmark.h>

#include <random>

static void BM_ProtocolAddAndList(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::mt19937 random(17);
    std::vector<QString> numbers;
    numbers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) numbers.push_back(QString::number(random() % 1000000).rightJustified(7, u'0'));
    const QString kind = QStringLiteral("Налоговая");
    const QString text = QStringLiteral("По карточке OC - Объект списан");
    for (auto _ : state) {
        TProtocolAmort protocol;
        for (const QString& n : numbers) protocol.Add(n, kind, text);
        QStringList lines;
        protocol.GetLines(&lines);
        benchmark::DoNotOptimize(lines.size());
        if (lines.size() < count) FailBenchmark(state, "the protocol lost lines");
    }
}
BENCHMARK(BM_ProtocolAddAndList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
