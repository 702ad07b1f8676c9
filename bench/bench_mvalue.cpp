// The typed value on the hot paths of formulas and amortisation: conversions, date tests and
// rounding of numbers, none of which may allocate; at the end each is set against the same
// work on plain doubles and ints.

#include "bench_checks.h"
#include "common/mvalue.h"
#include "common/rounding.h"

#include <benchmark/benchmark.h>

#include <cmath>

// Measures single operations on TMValue, TMDate and RoundTo, first one at a time and then beside
// the same work on built-in types. Each benchmark also checks a result, so that a fast but wrong
// operation is noticed, and passes what it computes to DoNotOptimize, which keeps the compiler
// from dropping the work. CompareWithPlain, handed to the main macro, repeats the operations in
// pairs of lambdas through PrintPlainRatio.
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
    // The TMDate is built from the value inside the loop, so the conversion is timed together with
    // the comparison; b is built once beforehand.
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
    // x is raised after the assignment, so three passes assign 0, 1 and 2 and leave x at 3: the
    // value must hold x - 1.
    BenchSame(v.AsDouble(), x - 1, QStringLiteral("the last number assigned"));
}
BENCHMARK(BM_AssignNumbers);

static void BM_RoundTo(benchmark::State& state)
{
    double x = 2.675;
    BenchSame(RoundTo(1234.5678, 2), 1234.57, QStringLiteral("RoundTo(1234.5678, 2)"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundTo(x, 2));
        // Moving the argument on gives each pass a new number to round, so the result cannot be
        // computed once and reused.
        x += 0.001;
    }
}
BENCHMARK(BM_RoundTo);

namespace {

constexpr int kBatch = 1000000;

// Reading back through a volatile forces a real load, so the compiler cannot fold the plain side's
// constants away.
template <class T>
T Opaque(T x)
{
    volatile T held = x;
    return held;
}

void CompareWithPlain()
{
    const TMValue number(1234.5678), integer(42);
    PrintPlainRatio(
        "number AsDouble", "a double read", [&] { benchmark::DoNotOptimize(number.AsDouble()); },
        [] { benchmark::DoNotOptimize(Opaque(1234.5678)); }, kBatch);
    PrintPlainRatio(
        "integer AsDouble and IsEmpty", "an int to double and a test",
        [&] {
            benchmark::DoNotOptimize(integer.AsDouble());
            benchmark::DoNotOptimize(integer.IsEmpty());
        },
        [] {
            // One opaque read feeds both the conversion and the test, as one value serves both
            // calls on the other side.
            const int i = Opaque(42);
            benchmark::DoNotOptimize(double(i));
            benchmark::DoNotOptimize(i == 0);
        },
        kBatch);
    const TMValue day(EncodeDate(2007, 3, 5));
    const TMDate later(EncodeDate(2008, 1, 1), false);
    // The day numbers are taken out before timing, which leaves the plain side a bare comparison
    // of doubles.
    const double dayNumber = EncodeDate(2007, 3, 5).Val, laterNumber = EncodeDate(2008, 1, 1).Val;
    PrintPlainRatio(
        "date of a value, compared", "day numbers compared", [&] { benchmark::DoNotOptimize(TMDate(day) < later); },
        [&] { benchmark::DoNotOptimize(Opaque(dayNumber) < laterNumber); }, kBatch);
    TMValue v;
    // Each side has its own counter, captured by reference, so it carries on from call to call.
    double x = 0, y = 0;
    PrintPlainRatio(
        "numbers assigned", "doubles assigned",
        [&] {
            v = x;
            x += 1;
            benchmark::DoNotOptimize(v);
        },
        [&] {
            double w = Opaque(y);
            y += 1;
            benchmark::DoNotOptimize(w);
        },
        kBatch);
    BenchSame(v.AsDouble(), x - 1, QStringLiteral("the last number assigned"));
    // Both ways must agree before they are timed: 123456.78 rounds to 123457, giving 1234.57.
    BenchSame(std::round(Opaque(1234.5678) * 100) / 100, RoundTo(1234.5678, 2), QStringLiteral("plain rounding"));
    // Two counters with the same start and step give both sides the same sequence of numbers.
    double r1 = 2.675, r2 = 2.675;
    PrintPlainRatio(
        "RoundTo(x, 2)", "std::round of x * 100",
        [&] {
            benchmark::DoNotOptimize(RoundTo(r1, 2));
            r1 += 0.001;
        },
        [&] {
            benchmark::DoNotOptimize(std::round(r2 * 100) / 100);
            r2 += 0.001;
        },
        kBatch);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithPlain)
