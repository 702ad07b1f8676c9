// Conversions of the Variant and the number texts that formula and script evaluation repeat.
#include "bench_checks.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"
#include "platform/base/variant.h"

#include <QRegularExpression>

#include <benchmark/benchmark.h>

static void BM_VariantNumberCopyAndRead(benchmark::State& state)
{
    const Variant a(1.5), b(7);
    double sum = 0;
    for (auto _ : state) {
        Variant x = a, y = b;
        sum += x.AsDouble() + y.AsInteger();
        benchmark::DoNotOptimize(sum);
    }
    BenchSame(sum, 8.5 * double(state.iterations()), QStringLiteral("the sum of the copies"));
}
BENCHMARK(BM_VariantNumberCopyAndRead);

static void BM_FloatToStr(benchmark::State& state)
{
    double v = 1234.5678;
    BenchSame(StrToFloat(FloatToStr(v)), v, QStringLiteral("FloatToStr read back"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStr(v));
        v += 0.001;
    }
}
BENCHMARK(BM_FloatToStr);

static void BM_StrToFloat(benchmark::State& state)
{
    const QString text = QStringLiteral("1234.5678");
    BenchSame(StrToFloat(text), 1234.5678, QStringLiteral("StrToFloat"));
    for (auto _ : state) benchmark::DoNotOptimize(StrToFloat(text));
}
BENCHMARK(BM_StrToFloat);

static void BM_FormatFloatMoney(benchmark::State& state)
{
    const QString mask = QStringLiteral("#,##0.00");
    double v = 1234567.891;
    BenchSame(FormatFloat(mask, v).remove(QRegularExpression(QStringLiteral("[^0-9]"))), QStringLiteral("123456789"),
              QStringLiteral("the digits of FormatFloat"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(mask, v));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatFloatMoney);

static void BM_SortedStringListAdd(benchmark::State& state)
{
    for (auto _ : state) {
        TStringList list;
        list.SetSorted(true);
        for (int i = 0; i < 1000; ++i) list.Add(QStringLiteral("Группа %1").arg((i * 7919) % 1000));
        benchmark::DoNotOptimize(list.Count());
        if (list.Count() != 1000 || list[0] != QStringLiteral("Группа 0")) FailBenchmark(state, "the sorted list lost its order");
    }
}
BENCHMARK(BM_SortedStringListAdd);

BENCH_MAIN()
