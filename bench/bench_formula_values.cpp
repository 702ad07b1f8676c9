// The operations and built-in calls that every step of a formula calculation makes.

#include "formula/builtin_functions.h"
#include "formula/number_value.h"

#include <benchmark/benchmark.h>

static void BM_NumberArithmetic(benchmark::State& state)
{
    const Number_Value a(1234.5), b(0.25);
    for (auto _ : state) {
        Calc_Value r = a * b + a / b - a;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NumberArithmetic);

static void BM_DateArithmetic(benchmark::State& state)
{
    const Number_Value d(TMDate(EncodeDate(2007, 3, 5), false)), n(30.0);
    for (auto _ : state) {
        Calc_Value r = (d + n) - d;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DateArithmetic);

static void BM_Comparison(benchmark::State& state)
{
    const Number_Value a(1.0), b(2.0);
    const Number_Value s(QStringLiteral("Основные средства")), t(QStringLiteral("Основные фонды"));
    for (auto _ : state) {
        Calc_Value r = (a < b) && (s < t);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Comparison);

static void BM_BuiltInCall(benchmark::State& state)
{
    TEvId* round = BuiltInIds().Find(TEvSId(u"round"));
    TEvCallArgs args(2, round, nullptr);
    args.Arg(0) = Number_Value(1234.5678);
    args.Arg(1) = Number_Value(2.0);
    for (auto _ : state) {
        Calc_Value r = round->Calc(args, 1, nullptr);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_BuiltInCall);

static void BM_StrCall(benchmark::State& state)
{
    TEvId* str = BuiltInIds().Find(TEvSId(u"str"));
    TEvCallArgs args(3, str, nullptr);
    args.Arg(0) = Number_Value(1234.5678);
    args.Arg(1) = Number_Value(12.0);
    args.Arg(2) = Number_Value(2.0);
    for (auto _ : state) {
        Calc_Value r = str->Calc(args, 1, nullptr);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_StrCall);

BENCHMARK_MAIN();
