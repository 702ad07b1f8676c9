// The typed value on the hot paths of formulas and amortisation: conversions, date tests and
// rounding of numbers, none of which may allocate.

#include "bench_checks.h"
#include "common/mvalue.h"
#include "common/rounding.h"

#include <benchmark/benchmark.h>

static void BM_NumberAsDouble(benchmark::State& state)
{
    const TMValue v(1234.5678);
    BenchSame(v.AsDouble(), 1234.5678, QStringLiteral("the number"));
    for (auto _ : state) benchmark::DoNotOptimize(v.AsDouble());
}
BENCHMARK(BM_NumberAsDouble);

static void BM_IntegerAsDoubleAndEmpty(benchmark::State& state)
{
    const TMValue v(42);
    BenchCheck(v.AsDouble() == 42 && !v.IsEmpty(), QStringLiteral("the integer 42"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(v.AsDouble());
        benchmark::DoNotOptimize(v.IsEmpty());
    }
}
BENCHMARK(BM_IntegerAsDoubleAndEmpty);

static void BM_DateOfValueAndCompare(benchmark::State& state)
{
    const TMValue a(EncodeDate(2007, 3, 5));
    const TMDate b(EncodeDate(2008, 1, 1), false);
    BenchCheck(TMDate(a) < b, QStringLiteral("5 March 2007 is not before 1 January 2008"));
    for (auto _ : state) benchmark::DoNotOptimize(TMDate(a) < b);
}
BENCHMARK(BM_DateOfValueAndCompare);

static void BM_AssignNumbers(benchmark::State& state)
{
    TMValue v;
    double x = 0;
    for (auto _ : state) {
        v = x;
        x += 1;
        benchmark::DoNotOptimize(v);
    }
    BenchSame(v.AsDouble(), x - 1, QStringLiteral("the last number assigned"));
}
BENCHMARK(BM_AssignNumbers);

static void BM_RoundTo(benchmark::State& state)
{
    double x = 2.675;
    BenchSame(RoundTo(1234.5678, 2), 1234.57, QStringLiteral("RoundTo(1234.5678, 2)"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundTo(x, 2));
        x += 0.001;
    }
}
BENCHMARK(BM_RoundTo);

BENCH_MAIN()
