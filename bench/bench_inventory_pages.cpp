// The printing of an INV-1 list of 20,000 rows (its eight columns, a page total of the ON_PAGE
// group with its row count and four sums) to display lists, against the same report without
// the page totals; aim at most 1.5 times. Measured in one run. The rows carry what formation
// keeps for the page totals, one value per item and row.

#include "bench_checks.h"

#include "platform/print/print_device.h"
#include "platform/print/printer_list.h"
#include "reports/xr_info.h"
#include "reports/xr_printout.h"
#include "reports/xreport.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Builds a report in memory, prints it through a device that only counts, and compares the times
// with and without page totals. Measure takes a fresh report from MakeReport on each call,
// installs the counting device, times page counting and printing together, and keeps the shortest
// time of its side in a global. The closing step divides the two globals, so it has a ratio only
// when both sides have run.
constexpr int kRows = 20000;
// The order is shared with the switch in CellText, and kColumnCount must equal the number of
// names. The total items refer to columns by these same ids.
const char* const kColumns[] = {"NPP", "PROD_NAME", "DPRIH", "INW", "KOLVO", "CTOIM", "B_KOLVO", "B_CTOIM"};
constexpr int kColumnCount = 8;

// Keeps the count of items of every page; the page itself is let go.
class TCountingPrinter final : public TPrintDevice {
public:
    explicit TCountingPrinter(size_t& items, int& pages) : items_(items), pages_(pages) {}

protected:
    bool Open(QString&) override { return true; }
    bool Emit(const TDisplayList& page, QString&) override
    {
        items_ += page.Items().size();
        ++pages_;
        return true;
    }
    bool Close(QString&) override { return true; }
    void Cancel() override {}

private:
    size_t& items_;
    int& pages_;
};

// Texts depend only on row and column, so both sides print identical cells. Row 14 gives the date
// 15.03.2024, the number 010014 and the sum 1014.00.
QString CellText(int row, int column)
{
    switch (column) {
    case 0: return QString::number(row + 1);
    case 1: return QStringLiteral("Объект основных средств %1").arg(row);
    case 2: return QStringLiteral("15.%1.2024").arg(row % 12 + 1, 2, 10, QLatin1Char('0'));
    case 3: return QStringLiteral("%1").arg(10000 + row, 6, 10, QLatin1Char('0'));
    case 4:
    case 6: return QStringLiteral("1");
    default: return QString::number(1000.0 + row, 'f', 2);
    }
}

std::unique_ptr<TXReport> MakeReport(bool pageTotals)
{
    TXRInfo info;
    info.Caption = QStringLiteral("Инвентаризационная опись основных средств (ИНВ-1)");
    for (int c = 0; c < kColumnCount; ++c) {
        TXRHeaderItem* item = info.Header->AddChild();
        item->Id = QLatin1String(kColumns[c]);
        item->CaptionText = item->Id;
        item->Column()->Alias = item->Id;
        item->Column()->Width = c == 1 ? 40 : 10;
    }
    if (pageTotals) {
        TXRGroup* g = info.Groups->Add();
        g->Id = QStringLiteral("ON_PAGE");
        TXRTotalLine* line = g->AddLine();
        line->Id = QStringLiteral("TPAGE");
        line->LineKind = 1;
        // The order of these six ids is the item index used below: kinds, formats and values are
        // arrays in the same order and must change together.
        const char* over[] = {"NPP", "DPRIH", "KOLVO", "CTOIM", "B_KOLVO", "B_CTOIM"};
        for (const char* id : over) {
            TXRTotalItem* t = line->AddItem();
            t->Id = QLatin1String(id);
            t->FirstColumnId = t->LastColumnId = QLatin1String(id);
        }
    }
    auto report = std::make_unique<TXReport>();
    report->SetInfo(info);
    if (!report->AddStart()) return report;
    std::shared_ptr<TXRPageTotals> totals;
    if (pageTotals) {
        totals = std::make_shared<TXRPageTotals>();
        totals->Lines.push_back(0);
        const quint8 kinds[] = {1, 0, 0, 0, 0, 0};
        const char* formats[] = {"", "0", "0", "0.00", "0", "0.00"};
        for (int i = 0; i < 6; ++i) {
            TXRPageTotals::TItem t;
            t.Line = 0;
            t.Item = i;
            t.Kind = kinds[i];
            t.Format = QLatin1String(formats[i]);
            totals->Items.push_back(t);
        }
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumnCount; ++c) report->Columns->Items(c)->Cell.Text = CellText(r, c);
        if (totals) {
            // RowCount is read before AddRow, so it does not yet include the row being filled.
            totals->Rows.push_back(report->RowCount);
            // The sums repeat what CellText prints for the same row, and the 1 under DPRIH makes
            // that item a count of rows.
            const double values[] = {0, 1, 1, 1000.0 + r, 1, 1000.0 + r};
            for (int i = 0; i < 6; ++i) {
                // Sums and Texts are flat and grow by six per row, so item i of row r sits at 6 *
                // r + i: for row 2, item 3 is entry 15 with the value 1002. Both lists need an
                // entry for each item, hence the 0 and the empty strings.
                totals->Sums.push_back(values[i]);
                totals->Texts.push_back(i == 0 ? QStringLiteral("Итого по странице") : QString());
            }
        }
        report->AddRow();
    }
    report->AddEnd();
    if (totals) {
        for (auto& item : report->AllTotalLines[0]->Items) item->MaxTextLength = 24;
        report->PageTotals = totals;
    }
    return report;
}

double g_with = 0;
double g_without = 0;

void Measure(benchmark::State& state, bool pageTotals, double& best)
{
    std::unique_ptr<TXReport> report = MakeReport(pageTotals);
    for (auto _ : state) {
        size_t items = 0;
        int printed = 0;
        // The lambda captures this iteration's counters by reference, so the factory is cleared
        // below before they go out of scope.
        SetPrintDeviceFactory([&](const TPrinter&, QString&) { return std::make_unique<TCountingPrinter>(items, printed); });
        TXRPrintout printout(*report);
        int seenTotals = 0;
        // Counts the printed records that have a current total line, which the check below
        // compares with the sheets.
        printout.Report->OnRecordPrinted = [&](TXReport* r) { seenTotals += r->CurrentTotalLine ? 1 : 0; };
        QElapsedTimer timer;
        // Starts after the report and the printout are built, so the ratio covers only counting
        // and printing, while the benchmark's own column also includes making the printout.
        timer.start();
        int pages = 0, fragments = 0;
        printout.CountPages(pages, fragments);
        // The index of the last fragment of the last page counts from zero: index 499 means 500
        // sheets, and Print gets 499 back as its bound.
        const int sheets = printout.SheetIndex(pages, fragments) + 1;
        printout.Print(nullptr, false, sheets - 1, 0);
        const double ns = double(timer.nsecsElapsed());
        SetPrintDeviceFactory(nullptr);
        // Zero means nothing is measured yet, so the first time is taken as it is. Later
        // repetitions can only lower it: 900 then 950 stays 900.
        best = best > 0 ? std::min(best, ns) : ns;
        // The lower bounds on pages and items keep an empty or very short report from passing as a
        // quick run.
        BenchCheck(printed == sheets && pages > 100 && items > 0, QStringLiteral("%1 of %2 sheets printed").arg(printed).arg(sheets));
        // Every sheet of a page (each fragment) raises the page's total.
        BenchCheck(pageTotals ? seenTotals == sheets : seenTotals == 0,
                   QStringLiteral("%1 page totals on %2 sheets").arg(seenTotals).arg(sheets));
    }
}

void BM_WithPageTotals(benchmark::State& state) { Measure(state, true, g_with); }
void BM_WithoutPageTotals(benchmark::State& state) { Measure(state, false, g_without); }

}  // namespace

// Each repetition calls Measure again with a new report, and the shortest of the three goes into
// the ratio, which dampens noise from the machine.
BENCHMARK(BM_WithoutPageTotals)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WithPageTotals)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCH_MAIN_THEN([] {
    // A side left out by a benchmark filter stays at 0, so no ratio is printed and nothing is
    // divided by zero.
    if (g_with <= 0 || g_without <= 0) return;
    const double ratio = g_with / g_without;
    std::printf("with page totals / without: %.2f (aim at most 1.5)\n", ratio);
    BenchTarget(QStringLiteral("inventory with page totals / without"), ratio, 1.5);
})
