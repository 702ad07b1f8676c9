// The operations and built-in calls that every step of a formula calculation makes; at the
// end each is set against the same work written out on doubles and QString.

#include "bench_checks.h"
#include "formula/builtin_functions.h"
#include "formula/number_value.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cmath>
#include <initializer_list>

// Times arithmetic, date, comparison and function-call operations on Number_Value, and checks the
// result of each once outside its timed loop. The benchmarks build their operands before the loop,
// so only the operation and the making of its result are measured. CompareWithPlain then repeats
// the same operations beside versions on double and QString, first checking some of the plain
// results, and passes each pair to PrintPlainRatio. The plain versions take their numbers through
// Opaque.
static void BM_NumberArithmetic(benchmark::State& state)
{
    const Number_Value a(1234.5), b(0.25);
    for (auto _ : state) {
        Calc_Value r = a * b + a / b - a;
        benchmark::DoNotOptimize(r);
    }
    // 308.625 + 4938 - 1234.5 = 4012.125; each step is exact in binary, so both sides reach the
    // same double.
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
    // 5 March 2007 plus 30 days is 4 April, and taking the first date away again leaves the number
    // 30.
    BenchSame(((d + n) - d).AsDouble(), 30, QStringLiteral("(d + n) - d"));
}
BENCHMARK(BM_DateArithmetic);

static void BM_Comparison(benchmark::State& state)
{
    const Number_Value a(1.0), b(2.0);
    // The texts share their first word and the blank, then differ at с against ф; с has the lower
    // code, so s < t holds.
    const Number_Value s(QStringLiteral("Основные средства")), t(QStringLiteral("Основные фонды"));
    for (auto _ : state) {
        // The result of && has AsBool, so this is an overloaded operator: both comparisons are
        // evaluated, with no short circuit.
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
    // The function is looked up and its arguments filled in once, so the loop times Calc alone and
    // each pass reuses the same args.
    TEvId* id = BuiltInIds().Find(TEvSId(name));
    TEvCallArgs args(static_cast<int>(values.size()), id, nullptr);
    int i = 0;
    for (double v : values) args.Arg(i++) = Number_Value(v);
    for (auto _ : state) {
        Calc_Value r = id->Calc(args, 1, nullptr);
        benchmark::DoNotOptimize(r);
    }
    // Trimming lets one expected text serve both callers: str is asked for a width of 12, while
    // "1234.57" has 7 characters. The padding itself is therefore not compared.
    BenchSame(id->Calc(args, 1, nullptr).AsString().trimmed(), QString::fromLatin1(expected),
              QString::fromUtf16(name));
}

static void BM_RoundCall(benchmark::State& state) { CallBuiltIn(state, u"round", {1234.5678, 2}, "1234.57"); }
BENCHMARK(BM_RoundCall);

static void BM_StrCall(benchmark::State& state) { CallBuiltIn(state, u"str", {1234.5678, 12, 2}, "1234.57"); }
BENCHMARK(BM_StrCall);

namespace {

constexpr int kBatch = 200000;

// A number the compiler cannot see through.
double Opaque(double x)
{
    // A volatile read has to be carried out at run time. With plain constants the compiler could
    // work out the whole expression beforehand, and the plain side would time nothing but a stored
    // result.
    volatile double held = x;
    return held;
}

void CompareWithPlain()
{
    const Number_Value a(1234.5), b(0.25);
    BenchSame((a * b + a / b - a).AsDouble(), Opaque(1234.5) * 0.25 + 1234.5 / Opaque(0.25) - 1234.5,
              QStringLiteral("plain a * b + a / b - a"));
    PrintPlainRatio(
        "a * b + a / b - a", "doubles",
        [&] {
            Calc_Value r = a * b + a / b - a;
            benchmark::DoNotOptimize(r);
        },
        [] {
            const double x = Opaque(1234.5), y = Opaque(0.25);
            double r = x * y + x / y - x;
            benchmark::DoNotOptimize(r);
        },
        kBatch);

    const TMDate day(EncodeDate(2007, 3, 5), false);
    const Number_Value d(day), n(30.0);
    PrintPlainRatio(
        "(d + n) - d", "day numbers",
        [&] {
            Calc_Value r = (d + n) - d;
            benchmark::DoNotOptimize(r);
        },
        [dayNumber = double(EncodeDate(2007, 3, 5).Val)] {
            // The day number is taken from the date once, when the lambda is made, so this side
            // times only an addition and a subtraction of doubles.
            const double x = Opaque(dayNumber), y = Opaque(30);
            double r = (x + y) - x;
            benchmark::DoNotOptimize(r);
        },
        kBatch);

    const Number_Value one(1.0), two(2.0);
    // Both sides compare strings made here, so neither pays for building them in its timed step.
    const QString text1 = QStringLiteral("Основные средства"), text2 = QStringLiteral("Основные фонды");
    const Number_Value s(text1), t(text2);
    PrintPlainRatio(
        "(a < b) and (s < t)", "double and QString <",
        [&] {
            Calc_Value r = (one < two) && (s < t);
            benchmark::DoNotOptimize(r);
        },
        [&] {
            // The built-in && would skip the texts if the first comparison were false; 1 < 2 is
            // true, so the QString comparison does run.
            bool r = Opaque(1.0) < Opaque(2.0) && text1 < text2;
            benchmark::DoNotOptimize(r);
        },
        kBatch);

    // Makes a callable for one built-in function with its arguments already set. The shared
    // pointer keeps args alive after this lambda returns, and copies of the callable use the same
    // args.
    const auto call = [](const char16_t* name, std::initializer_list<double> values) {
        TEvId* id = BuiltInIds().Find(TEvSId(name));
        auto args = std::make_shared<TEvCallArgs>(static_cast<int>(values.size()), id, nullptr);
        int i = 0;
        for (double v : values) args->Arg(i++) = Number_Value(v);
        return [id, args] {
            Calc_Value r = id->Calc(*args, 1, nullptr);
            benchmark::DoNotOptimize(r);
        };
    };
    // 1234.5678 * 100 is about 123456.78, which rounds to 123457; divided by 100 it gives the
    // double nearest to 1234.57, the same as the literal.
    BenchSame(std::round(Opaque(1234.5678) * 100) / 100, 1234.57, QStringLiteral("plain round"));
    PrintPlainRatio(
        "round(1234.5678, 2)", "std::round of x * 100",
        call(u"round", {1234.5678, 2}),
        [] {
            double r = std::round(Opaque(1234.5678) * 100) / 100;
            benchmark::DoNotOptimize(r);
        },
        kBatch);
    // Two decimals give the 7 characters of "1234.57", and justifying to 12 puts five blanks in
    // front. Here the padding is part of the check.
    BenchSame(QString::number(Opaque(1234.5678), 'f', 2).rightJustified(12), QStringLiteral("     1234.57"),
              QStringLiteral("plain str"));
    PrintPlainRatio(
        "str(1234.5678, 12, 2)", "QString::number, justified",
        call(u"str", {1234.5678, 12, 2}),
        [] {
            QString r = QString::number(Opaque(1234.5678), 'f', 2).rightJustified(12);
            benchmark::DoNotOptimize(r);
        },
        kBatch);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithPlain)
