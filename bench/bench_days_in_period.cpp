// DaysInPeriod over a year through the evaluator, set against a plain loop over the same
// KALEND rows held in memory that counts the weekdays that are no holiday. The calendar is
// read once per evaluator, so the formula may cost at most twice the plain loop.

#include "accounting/buh_functions.h"
#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fills a small KALEND table, times the formula through the evaluator, and then runs it in turns
// with a loop over the same rows in memory. The comparison first checks the formula's value
// against a direct call of DaysInPeriod, so that a fast but different answer is not accepted. The
// calendar must be filled before any evaluation, and the verdict rests on the median of ten ratios
// rather than on the totals. The count has to stay a multiple of ten, because it is split into ten
// batches.
constexpr int kRuns = 1000;
// The dates and the last argument must match the direct call in CompareWithPlainLoop, or the check
// there fails.
const QString kFormula = QStringLiteral("DaysInPeriod([01.01.2024], [31.12.2024], 5)");

BenchDatabase& Bench()
{
    static BenchDatabase b;
    return b;
}

void MakeCalendar()
{
    BenchDatabase& b = Bench();
    UseBenchDictionary(b.dir.path());
    DescribeBenchTable(QStringLiteral("KALEND"), {{"DT", 1, 10, 0}, {"PR_PR", 1, 2, 0}, {"DATE_N", 2, 0, 0}, {"DATE_K", 2, 0, 0}});
    b.db.Execute(QStringLiteral("CREATE TABLE KALEND (DT VARCHAR(10) PRIMARY KEY, PR_PR VARCHAR(2), DATE_N DATE, DATE_K DATE)"));
    // Days without a year recur: the plain loop matches them by day and month alone, and the rows
    // below by their full date.
    for (const char* day : {"01.01", "02.01", "03.01", "04.01", "05.01", "06.01", "07.01", "08.01", "23.02", "08.03",
                            "01.05", "09.05", "12.06", "04.11"})
        b.db.Execute(QStringLiteral("INSERT INTO KALEND (DT, PR_PR) VALUES ('%1', '3')").arg(QLatin1String(day)));
    for (const char* day : {"27.04.2024", "02.11.2024", "28.12.2024"})
        b.db.Execute(QStringLiteral("INSERT INTO KALEND (DT, PR_PR) VALUES ('%1', '1')").arg(QLatin1String(day)));
    for (const char* day : {"29.04.2024", "30.04.2024", "10.05.2024", "30.12.2024", "31.12.2024"})
        b.db.Execute(QStringLiteral("INSERT INTO KALEND (DT, PR_PR) VALUES ('%1', '0')").arg(QLatin1String(day)));
}

// Returns the sum of all results, so that a whole batch can be checked at once: 100 runs must give
// 100 times the expected count.
double FormulaRuns(TEvaluate& ev, int runs)
{
    double sum = 0;
    for (int i = 0; i < runs; ++i) {
        ev.CalcText(kFormula);
        sum += ev.Result.AsDouble();
    }
    return sum;
}

// Weekdays of 2024 whose day text no row names.
double PlainRuns(const std::vector<TKalDay>& rows, int runs)
{
    const TDateTime first = EncodeDate(2024, 1, 1), last = EncodeDate(2024, 12, 31);
    double sum = 0;
    for (int i = 0; i < runs; ++i) {
        // Rebuilt in each run, so preparing the rows is part of the plain side's cost.
        QSet<QString> listed;
        for (const TKalDay& r : rows) listed.insert(r.DT.trimmed());
        int count = 0;
        for (double d = first.Val; d <= last.Val; d += 1) {
            int y, m, day;
            DecodeDate(TDateTime(d), y, m, day);
            const int w = DayOfWeek(TDateTime(d));
            // Padded to the form of the DT texts: 9 May gives "09.05", and the full form tried
            // next is "09.05.2024".
            const QString dm = QStringLiteral("%1.%2").arg(day, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0'));
            // Days 1 and 7 are the weekend. Of the 262 weekdays 17 are listed, so each run counts
            // 245; the three rows marked '1' fall on Saturdays and change nothing. This count is
            // not compared with the formula's.
            if (w != 1 && w != 7 && !listed.contains(dm) && !listed.contains(dm + QStringLiteral(".2024"))) ++count;
        }
        sum += count;
    }
    return sum;
}

void BM_DaysInPeriodFormula(benchmark::State& state)
{
    TEvaluate ev;
    ev.Flags = TEvaluate::efKeepPol;
    for (auto _ : state) benchmark::DoNotOptimize(FormulaRuns(ev, 1));
}

void CompareWithPlainLoop()
{
    TEvaluate ev;
    ev.Flags = TEvaluate::efKeepPol;
    // Run once before the clock starts, so that reading the calendar falls outside the timed
    // batches.
    ev.CalcText(kFormula);
    // 2024 has 366 days, 262 weekdays; the formula's count with its carries is worked out by
    // the function itself over the rows the calendar service gives.
    const std::vector<TKalDay> rows = FormulaCalendar();
    // 14 yearly days, 3 marked '1' and 5 marked '0' make 22.
    if (!BenchCheck(rows.size() == 22, QStringLiteral("KALEND rows not read"))) return;
    const double expected = DaysInPeriod(TMDate(EncodeDate(2024, 1, 1), false), TMDate(EncodeDate(2024, 12, 31), false), 5, rows);
    if (!BenchSame(ev.Result.AsDouble(), expected, QStringLiteral("DaysInPeriod"))) return;
    std::vector<double> ratios;
    double formulaMs = 0, plainMs = 0;
    // The two sides alternate in short batches, so a slow spell of the machine tends to touch both
    // and bends few of the ratios.
    for (int batch = 0; batch < 10; ++batch) {
        QElapsedTimer t;
        t.start();
        const double f = FormulaRuns(ev, kRuns / 10);
        const double fNs = double(t.nsecsElapsed());
        t.restart();
        const double p = PlainRuns(rows, kRuns / 10);
        const double pNs = double(t.nsecsElapsed());
        benchmark::DoNotOptimize(f + p);
        if (!BenchSame(f, expected * (kRuns / 10), QStringLiteral("DaysInPeriod batch"))) return;
        formulaMs += fNs / 1e6;
        plainMs += pNs / 1e6;
        // The lower bound of one nanosecond keeps the division from meeting zero.
        ratios.push_back(fNs / std::max(pNs, 1.0));
    }
    std::sort(ratios.begin(), ratios.end());
    // Of ten sorted ratios this takes the sixth, the upper of the two middle ones.
    const double median = ratios[ratios.size() / 2];
    std::printf("DaysInPeriod over 2024, %d times: %.1f ms; plain loop: %.1f ms; ratio median %.2f (%.2f..%.2f), "
                "asked within 2\n",
                kRuns, formulaMs, plainMs, median, ratios.front(), ratios.back());
    BenchTarget(QStringLiteral("DaysInPeriod / plain loop"), median, 2);
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    MakeCalendar();
    benchmark::RegisterBenchmark("BM_DaysInPeriodFormula", BM_DaysInPeriodFormula)->Iterations(kRuns);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Outside the library's run, so it is carried out whatever benchmark filter was given.
    CompareWithPlainLoop();
    return BenchExit();
}
