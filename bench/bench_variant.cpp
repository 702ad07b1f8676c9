// Conversions of the Variant and the number texts that formula and script evaluation repeat;
// at the end each is set against its plain equivalent in C++ and Qt.
#include "bench_checks.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"
#include "platform/base/variant.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

#include <benchmark/benchmark.h>

static void BM_VariantNumberCopyAndRead(benchmark::State& state)
{
    const Variant a(1.5), b(7);
    double sum = 0;
    for (auto _ : state) {
        // Both copies are made anew on each pass, so their construction and destruction are timed
        // along with the two reads.
        Variant x = a, y = b;
        sum += x.AsDouble() + y.AsInteger();
        benchmark::DoNotOptimize(sum);
    }
    // Each pass adds 1.5 + 7 = 8.5. Multiples of a half are exact in a double at these sizes, so
    // the long sum gathers no rounding error.
    BenchSame(sum, 8.5 * double(state.iterations()), QStringLiteral("the sum of the copies"));
}
BENCHMARK(BM_VariantNumberCopyAndRead);

static void BM_FloatToStr(benchmark::State& state)
{
    double v = 1234.5678;
    // Checked ahead of the loop, so the round trip adds nothing to the measured time.
    BenchSame(StrToFloat(FloatToStr(v)), v, QStringLiteral("FloatToStr read back"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStr(v));
        // The step gives each pass a different number to format instead of one repeated value.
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
    // Two decimals turn 1234567.891 into 1234567.89. With all but the digits removed, the check
    // doesn't depend on which group and decimal separators are in force.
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
        // 7919 and 1000 share no factor, so i * 7919 % 1000 takes each value from 0 to 999 once,
        // in scattered order: 0, 919, 838 and so on. The additions are thus neither presorted nor
        // duplicated.
        for (int i = 0; i < 1000; ++i) list.Add(QStringLiteral("Группа %1").arg((i * 7919) % 1000));
        benchmark::DoNotOptimize(list.Count());
        // This check runs inside the timed loop, so its small cost is part of the result.
        if (list.Count() != 1000 || list[0] != QStringLiteral("Группа 0")) FailBenchmark(state, "the sorted list lost its order");
    }
}
BENCHMARK(BM_SortedStringListAdd);

namespace {

// Reading the value back through a volatile keeps the compiler from treating it as a known
// constant. Without it, the plain side's 1.5 + 7 could be folded to 8.5 in advance.
template <class T>
T Opaque(T x)
{
    volatile T held = x;
    return held;
}

void CompareWithPlain()
{
    const Variant a(1.5), b(7);
    double sum = 0, plainSum = 0;
    PrintPlainRatio(
        "Variant copy and read", "a double and an int",
        [&] {
            Variant x = a, y = b;
            sum += x.AsDouble() + y.AsInteger();
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            const double x = Opaque(1.5);
            const int y = Opaque(7);
            plainSum += x + y;
            benchmark::DoNotOptimize(plainSum);
        },
        200000);
    // The sums agree only if both lambdas ran equally often, since each call adds 8.5 to its own
    // total.
    BenchSame(sum, plainSum, QStringLiteral("the sums of the copies"));
    // Each side advances its own copy, so both format the same series of values however their
    // calls are interleaved.
    double v1 = 1234.5678, v2 = 1234.5678;
    PrintPlainRatio(
        "FloatToStr", "QString::number(v, 'g', 15)",
        [&] {
            benchmark::DoNotOptimize(FloatToStr(v1));
            v1 += 0.001;
        },
        [&] {
            benchmark::DoNotOptimize(QString::number(v2, 'g', 15));
            v2 += 0.001;
        },
        50000);
    const QString text = QStringLiteral("1234.5678");
    BenchSame(text.toDouble(), StrToFloat(text), QStringLiteral("QString::toDouble"));
    PrintPlainRatio(
        "StrToFloat", "QString::toDouble", [&] { benchmark::DoNotOptimize(StrToFloat(text)); },
        [&] { benchmark::DoNotOptimize(text.toDouble()); }, 50000);
    const QString mask = QStringLiteral("#,##0.00");
    // Built once outside the lambda, so creating the locale isn't charged to the plain side.
    const QLocale russian(QLocale::Russian);
    double m1 = 1234567.891, m2 = 1234567.891;
    PrintPlainRatio(
        "FormatFloat(\"#,##0.00\")", "QLocale::toString(v, 'f', 2)",
        [&] {
            benchmark::DoNotOptimize(FormatFloat(mask, m1));
            m1 += 0.01;
        },
        [&] {
            benchmark::DoNotOptimize(russian.toString(m2, 'f', 2));
            m2 += 0.01;
        },
        20000);
    PrintPlainRatio(
        "sorted list of 1,000 added", "a sorted QStringList",
        [] {
            TStringList list;
            list.SetSorted(true);
            for (int i = 0; i < 1000; ++i) list.Add(QStringLiteral("Группа %1").arg((i * 7919) % 1000));
            benchmark::DoNotOptimize(list.Count());
        },
        [] {
            QStringList list;
            for (int i = 0; i < 1000; ++i) {
                const QString item = QStringLiteral("Группа %1").arg((i * 7919) % 1000);
                // lower_bound gives the first place whose text is not less than the item, so the
                // list stays sorted after each insertion: 838 lands between 0 and 919. The order
                // is that of text, not of numbers, so 10 comes before 2.
                list.insert(std::lower_bound(list.begin(), list.end(), item), item);
            }
            benchmark::DoNotOptimize(list.size());
        },
        20);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithPlain)
