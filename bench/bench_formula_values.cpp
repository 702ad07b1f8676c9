// The operations and built-in calls that every step of a formula calculation makes.

#include "bench_checks.h"
#include "formula/builtin_functions.h"
#include "formula/number_value.h"

#include <benchmark/benchmark.h>

#include <initializer_list>

static void BM_NumberArithmetic(benchmark::State& state)
{
    const Number_Value a(1234.5), b(0.25);
    for (auto _ : state) {
        Calc_Value r = a * b + a / b - a;
        benchmark::DoNotOptimize(r);
    }
    BenchSame((a * b + a / b - a).AsDouble(), 1234.5 * 0.25 + 1234.5 / 0.25 - 1234.5, QStringLiteral("a * b + a / b - a"));
}
BENCHMARK(BM_NumberArithmetic);

static void BM_DateArithmetic(benchmark::State& state)
{
    const Number_Value d(TMDate(EncodeDate(2007, 3, 5), false)), n(30.0);
    for (auto _ : state) {
        Calc_Value r = (d + n) - d;
        benchmark::DoNotOptimize(r);
    }
    BenchSame(((d + n) - d).AsDouble(), 30, QStringLiteral("(d + n) - d"));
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
    BenchCheck(((a < b) && (s < t)).AsBool(), QStringLiteral("(a < b) and (s < t) is false"));
}
BENCHMARK(BM_Comparison);

// One built-in function called again and again with the same numeric arguments.
static void CallBuiltIn(benchmark::State& state, const char16_t* name,
                        std::initializer_list<double> values, const char* expected)
{
    TEvId* id = BuiltInIds().Find(TEvSId(name));
    TEvCallArgs args(static_cast<int>(values.size()), id, nullptr);
    int i = 0;
    for (double v : values) args.Arg(i++) = Number_Value(v);
    for (auto _ : state) {
        Calc_Value r = id->Calc(args, 1, nullptr);
        benchmark::DoNotOptimize(r);
    }
    BenchSame(id->Calc(args, 1, nullptr).AsString().trimmed(), QString::fromLatin1(expected),
              QString::fromUtf16(name));
}

static void BM_RoundCall(benchmark::State& state) { CallBuiltIn(state, u"round", {1234.5678, 2}, "1234.57"); }
BENCHMARK(BM_RoundCall);

static void BM_StrCall(benchmark::State& state) { CallBuiltIn(state, u"str", {1234.5678, 12, 2}, "1234.57"); }
BENCHMARK(BM_StrCall);

BENCH_MAIN()
