// The page layout of a designed printed form: 2,000 growing text fields over 1,000 pages of a
// 600-dpi printer, laid out from the first page to the last, set against the same fields with
// fixed heights (asked within 3 times). Each growing field pushes every field below it down,
// so the growing form reaches the same pages as the fixed one; another page count, or more
// than the kept pages held at once, fails the run.

#include "bench_checks.h"
#include "platform/print/display_list.h"
#include "platform/print/printer_list.h"
#include "platform/print/rich_text.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/fw_stream.h"
#include "screenforms/print_form_interpr.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kFields = 2000;
constexpr int kPages = 1000;

class BenchPrinters final : public TPrinterList {
public:
    QStringList Names() override { return {QStringLiteral("Laser")}; }
    int DefaultIndex() override { return 0; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QList<TPaperInfo> Papers(int) override { return {{QStringLiteral("A4"), 9, 2100, 2970}}; }
    QSize Resolution(int) override { return {600, 600}; }
    QPoint PhysicalOffset(int) override { return {0, 0}; }
    QSize ScreenResolution() override { return {96, 96}; }
};

// Pixels of the printer as the millimetres of a stored rectangle.
qint64 Units(qint64 px) { return px * 254000 / 600; }

TFWElement Field(int n, qint64 top, qint64 height, bool fixed, const QByteArray& rtf)
{
    TFWElement e;
    e.Header = {QStringLiteral("TWizCtlEditPrt"), QStringLiteral("F%1").arg(n), 0, 0, 0, 0};
    const TFWMmRect r{Units(300), Units(top), Units(3000), Units(top + height)};
    e.Props.push_back(TPropValue(614, FWMmRectToBytes(r)));
    e.Props.push_back(TPropValue(566, rtf));
    e.Props.push_back(TPropValue(580, fixed));
    return e;
}

QByteArray FormOf(std::vector<TFWElement> controls)
{
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Form1"), 0, 0, 600, 800};
    form.Form.Children = std::move(controls);
    return WriteFWForm(form);
}

struct TFixture {
    BenchPrinters printers;
    TPrinterList* previous;
    QByteArray growing, fixed;
    qint64 height = 0;  // printable page height, pixels

    TFixture() : previous(SetPrinterList(&printers))
    {
        const QByteArray rtf = WriteRtf(TRichText::FromPlain(QStringLiteral("Основное средство\nИнвентарный номер")));
        // The height the text takes, from one growing field alone.
        TPrintFormInterpr probe(nullptr, false, false);
        probe.ReadForm(FormOf({Field(0, 60, 3, false, rtf)}));
        probe.Printer().RefreshPapers();
        height = probe.Printer().PrinterPageHeight();
        int page = 0;
        TPrintFormInterpr::PageProc(&probe, probe.Printer(), page, nullptr);
        page = 1;
        TPrintFormInterpr::PageProc(&probe, probe.Printer(), page, nullptr);
        const qint64 extent = probe.Controls().ItemAt(0)->State.Extent;
        // Two fields a page: designed 3 pixels high, each grows by (extent - 3) and pushes the
        // rest down by as much, so the designed tops are drawn together by that growth.
        const qint64 step = height / 2;
        std::vector<TFWElement> grow, fix;
        for (int k = 0; k < kFields; ++k) {
            grow.push_back(Field(k, 60 + k * (step - (extent - 3)), 3, false, rtf));
            fix.push_back(Field(k, 60 + k * step, extent, true, rtf));
        }
        growing = FormOf(std::move(grow));
        fixed = FormOf(std::move(fix));
    }
    ~TFixture() { SetPrinterList(previous); }
};

TFixture& Fixture() { return BenchFixture<TFixture>(); }

// Reads the form and forms every page in order, as printing does; the page count.
int LayOut(const QByteArray& form)
{
    TPrintFormInterpr interpreter(nullptr, false, false);
    if (!interpreter.ReadForm(form)) return -1;
    // As Print does before the pages are formed.
    interpreter.Printer().RefreshPapers();
    int page = -1;
    TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, nullptr);
    int pages = 0;
    for (int asked = 1;; ++asked) {
        page = asked;
        const TDisplayList* drawing = nullptr;
        TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, &drawing);
        if (page != asked) break;
        if (interpreter.KeptPages() > TPrintFormInterpr::kKeptPages) {
            BenchFail(QStringLiteral("%1 pages held at page %2").arg(interpreter.KeptPages()).arg(asked));
            return -1;
        }
        pages = page;
    }
    return pages;
}

void Run(benchmark::State& state, bool growing, const char* key)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        BenchStretch stretch(key);
        const int pages = LayOut(growing ? f.growing : f.fixed);
        stretch.Stop();
        if (!BenchCheck(pages == kPages, QStringLiteral("%1 pages, expected %2 (%3)").arg(pages).arg(kPages).arg(QLatin1String(key))))
            return FailBenchmark(state, "wrong page count");
    }
}

void BM_GrowingFields(benchmark::State& state) { Run(state, true, "growing"); }
void BM_FixedFields(benchmark::State& state) { Run(state, false, "fixed"); }
BENCHMARK(BM_GrowingFields)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedFields)->Iterations(3)->Unit(benchmark::kMillisecond);

void CompareWithFixed()
{
    BenchPrintRatio("2,000 growing fields against fixed ones", "growing", "fixed", 3);
}

}  // namespace

BENCH_MAIN_THEN(CompareWithFixed)
