// The paging of a report of 100,000 rows (10 columns, totals of two groups): the counting
// pass against a plain loop that measures every cell text once with the same metrics (widths
// kept per font), aim at most 2 times; and a print run that starts at sheet 500 against the
// counting pass (it lays the sheets before it out from their records without drawing, then lays
// out and draws sheet 500 as the preview window asks for it), aim at most 2 times. Measured in
// one run.

#include "bench_checks.h"

#include "platform/print/text_metrics.h"
#include "reports/prn_fonts.h"
#include "reports/prt_info.h"
#include "reports/xr_info.h"
#include "reports/xr_printout.h"
#include "reports/xreport.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;
constexpr int kGroup1 = 50;
constexpr int kGroup2 = 1000;

QString CellText(int row, int column)
{
    return column == 0 ? QStringLiteral("Объект %1").arg(row) : QString::number(row * 10.0 + column * 0.25, 'f', 2);
}

std::unique_ptr<TXReport> MakeReport()
{
    TXRInfo info;
    info.Caption = QStringLiteral("Ведомость");
    for (int c = 0; c < kColumns; ++c) {
        TXRHeaderItem* item = info.Header->AddChild();
        item->Id = QStringLiteral("C%1").arg(c);
        item->CaptionText = item->Id;
        item->Column()->Alias = item->Id;
        item->Column()->Width = c == 0 ? 16 : 10;
    }
    for (int g = 0; g < 2; ++g) {
        TXRTotalItem* t = info.AddTotalLine()->AddItem();
        t->FirstColumnId = "C0";
        t->LastColumnId = "C9";
    }
    auto report = std::make_unique<TXReport>();
    report->SetInfo(info);
    if (!report->AddStart()) return report;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) report->Columns->Items(c)->Cell.Text = CellText(r, c);
        report->AddRow();
        for (int g = 0; g < 2; ++g) {
            if ((r + 1) % (g == 0 ? kGroup1 : kGroup2) != 0) continue;
            TXRTotalLine* line = report->AllTotalLines[size_t(g)];
            report->BeginTotalLine(line);
            line->Items[0]->Cell.Text = QStringLiteral("Итого по группе %1").arg(r);
            report->AddRow();
        }
    }
    report->AddEnd();
    return report;
}

std::unique_ptr<TXReport> g_report;
double g_countNs = 0;
double g_plainNs = 0;
double g_printNs = 0;
int g_pages = 0;

TXReport& Report()
{
    if (!g_report) g_report = MakeReport();
    return *g_report;
}

void BM_CountPages(benchmark::State& state)
{
    TXReport& report = Report();
    for (auto _ : state) {
        TXRPrintout printout(report);
        int pages = 0, fragments = 0;
        QElapsedTimer timer;
        timer.start();
        printout.CountPages(pages, fragments);
        const double ns = double(timer.nsecsElapsed());
        g_countNs = g_countNs > 0 ? std::min(g_countNs, ns) : ns;
        g_pages = pages;
        BenchCheck(pages > 500, QStringLiteral("%1 pages counted").arg(pages));
        BenchResult("pages", pages);
    }
}

void BM_PlainMeasure(benchmark::State& state)
{
    TXReport& report = Report();
    for (auto _ : state) {
        TTextMetrics& metrics = GetTextMetrics();
        const TDrawFont font = report.GetPrtInfo()->Fonts.At(pfData).DrawFont();
        const TDrawFont bold = report.GetPrtInfo()->Fonts.At(pfTotals).DrawFont();
        QElapsedTimer timer;
        timer.start();
        double sum = 0;
        const auto m = metrics.Metrics(font);
        const auto b = metrics.Metrics(bold);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) sum += m->TextWidth(CellText(r, c));
            for (int g = 0; g < 2; ++g)
                if ((r + 1) % (g == 0 ? kGroup1 : kGroup2) == 0) sum += b->TextWidth(QStringLiteral("Итого по группе %1").arg(r));
        }
        benchmark::DoNotOptimize(sum);
        const double ns = double(timer.nsecsElapsed());
        g_plainNs = g_plainNs > 0 ? std::min(g_plainNs, ns) : ns;
    }
}

void BM_PrintFromSheet500(benchmark::State& state)
{
    TXReport& report = Report();
    for (auto _ : state) {
        TXRPrintout printout(report);
        int pages = 0, fragments = 0;
        printout.CountPages(pages, fragments);
        int started = 0;
        printout.Report->OnStartPrinting = [&](TXReport*) { ++started; };
        // The preview lays a sheet out when its window asks for the page: the window here asks
        // for its first page, sheet 500, at once, as the preview window does when it opens.
        size_t drawn = 0;
        int asked = 0;
        SetPreviewWindowHook([&](TXRPrintout& shown) {
            TPreviewPrinter* pages = shown.PreviewPrinter();
            if (!pages || pages->PageCount() < 1) return;
            drawn = pages->PageAt(0).Items().size();
            ++asked;
        });
        QElapsedTimer timer;
        timer.start();
        printout.Print(nullptr, true, 500, 500);
        const double ns = double(timer.nsecsElapsed());
        SetPreviewWindowHook({});
        g_printNs = g_printNs > 0 ? std::min(g_printNs, ns) : ns;
        BenchCheck(started == 1, QStringLiteral("the run did not start"));
        BenchCheck(asked == 1 && drawn > 0, QStringLiteral("sheet 500 was not laid out (%1 items drawn)").arg(drawn));
    }
}

}  // namespace

BENCHMARK(BM_CountPages)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainMeasure)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintFromSheet500)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCH_MAIN_THEN([] {
    if (g_plainNs <= 0 || g_countNs <= 0) return;
    const double count = g_countNs / g_plainNs;
    const double print = g_printNs / g_countNs;
    std::printf("counting pass / plain measuring: %.2f (aim at most 2)\n", count);
    std::printf("print from sheet 500 / counting pass: %.2f (aim at most 2)\n", print);
    BenchTarget(QStringLiteral("page counting pass / plain measuring"), count, 2);
    BenchTarget(QStringLiteral("print from sheet 500 / counting pass"), print, 2);
})
