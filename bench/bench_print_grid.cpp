// The grid of a printed form over a register on SQLite: 10 detail cells over 10,000 records
// generated into 100,000 evaluated cells and their totals, against a plain loop that reads the
// same rows with the same row identifiers and calls CalcFmlText on the same 100,000 items (asked
// within 2.5 times). Another row count or column total fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "commondb/field_ids.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "platform/print/printer_list.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/doc_formulas.h"
#include "screenforms/print_controls.h"
#include "screenforms/wiz_printer.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <benchmark/benchmark.h>

namespace {

// Fills a register table, then turns its rows into texts twice: through a print grid and by hand.
// The fixture owns the database and a stand-alone printer list, and leaves the table described in
// the dictionary, where both sides find it. Generate and Plain each build their own evaluator and
// label set and return a count and a total as text. The benchmarks check that pair against the
// fixture's figures and time the work under the keys that Compare sets against each other.
constexpr int kRows = 10000;
constexpr int kCells = 10;

// Answers with constants, so the layout does not depend on the printers installed on the machine.
// The paper size is in tenths of a millimetre: 2100 by 2970 is A4.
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

QString Formula(int cell) { return QStringLiteral("GR.C%1").arg(cell); }

// The item is one protected run holding label, formula and options between guillemets, parted by
// colons. The label is empty here, so Formula(3) gives «:GR.C3:2».
QByteArray ItemRtf(const QString& formula)
{
    TRichText t;
    t.Paragraphs.emplace_back();
    TRichFormat guarded;
    guarded.Protected = true;
    t.Paragraphs.back().Runs.push_back({guarded, QStringLiteral("«:") + formula + QStringLiteral(":2»")});
    return WriteRtf(t);
}

TPropValue RectProp(double left, double top, double right, double bottom)
{
    // Stored rectangles count ten-thousandths of a millimetre, so 18 mm becomes 180000; the cast
    // drops any smaller fraction.
    TFWMmRect r{qint64(left * 10000), qint64(top * 10000), qint64(right * 10000), qint64(bottom * 10000)};
    return {614, FWMmRectToBytes(r)};
}

struct TFixture {
    BenchDatabase base;
    BenchPrinters printers;
    TPrinterList* previous;
    std::unique_ptr<TWizPrinter> printer;
    double expectedTotal = 0;

    // printers is declared before previous, so it is already built when its address is handed
    // over. The list that was installed before is kept for the destructor to put back.
    TFixture() : previous(SetPrinterList(&printers))
    {
        QString columns;
        std::vector<TBenchField> fields{{"ID", 0, 0, 11}};
        // fields takes constData() pointers into these arrays, which hold good while the arrays
        // live unchanged; static storage keeps them beyond the constructor.
        static std::vector<QByteArray> names;
        for (int c = 1; c <= kCells; ++c) {
            columns += QStringLiteral(", C%1 DOUBLE").arg(c);
            names.push_back(QStringLiteral("C%1").arg(c).toLatin1());
        }
        for (const QByteArray& n : names) fields.push_back({n.constData(), 0, 15, 0, 2});
        base.db.Execute(QStringLiteral("CREATE TABLE GR (ID INTEGER PRIMARY KEY") + columns + u')');
        QString values;
        // Column c of row X holds X * c * 0.25: row 4 has 3.0 in C3. Quarters are exact in binary
        // and fit two decimals, so rounding cannot shift the totals.
        for (int c = 1; c <= kCells; ++c) values += QStringLiteral(", X * %1 * 0.25").arg(c);
        base.db.Execute(QStringLiteral("WITH RECURSIVE S(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM S WHERE X < %1) "
                                       "INSERT INTO GR SELECT X")
                            .arg(kRows) +
                        values + QStringLiteral(" FROM S"));
        UseBenchDictionary(base.dir.path());
        DescribeBenchTable(QStringLiteral("GR"), fields);
        printer = std::make_unique<TWizPrinter>();
        printer->RefreshPapers();
        // The sum of C1 by the arithmetic series: 0.25 * 10000 * 10001 / 2 = 12501250.
        expectedTotal = 0.25 * kRows * (kRows + 1) / 2.0;
    }
    ~TFixture() { SetPrinterList(previous); }
};

TFixture& Fixture() { return BenchFixture<TFixture>(); }

// The grid generated over the register; the count of generated cells and the first column's total.
std::pair<int, QString> Generate(TFixture& f)
{
    TPlainPageHost host(*f.printer);
    TEvaluate ev;
    TEvIdsBF labels{QString(), QString()};
    ev.AddIds(&labels, true, false);
    host.SetEvaluator(&ev, &labels);
    TPFICtls factory(&host);
    auto* grid = dynamic_cast<TPFICtlGrid*>(CreateWizCtlByClass(factory, QStringLiteral("TWizCtlGridPrt"), QStringLiteral("G")));
    grid->SetProp(RectProp(10, 10, 200, 30));
    grid->SetProp({419, QStringLiteral("TableReg\u00A6GR\u00A6")});
    // One pass more than there are columns: c from 0 to 9 makes the detail cells for C1 to C10,
    // and c = 10 makes the totals cell, which sums C1 again. Cells are 18 mm wide, so c = 3 spans
    // 54 to 72, and all ten take 180 of the grid's 190 mm.
    for (int c = 0; c <= kCells; ++c) {
        auto* cell = dynamic_cast<TFICtlEditPrt*>(
            CreateWizCtlByClass(factory, QStringLiteral("TWizCtlEditPrt"), QStringLiteral("C%1").arg(c)));
        const bool total = c == kCells;
        cell->SetProp(RectProp(total ? 0 : c * 18, 0, total ? 18 : c * 18 + 18, 5));
        cell->SetProp({566, ItemRtf(Formula(total ? 1 : c + 1))});
        cell->State.Section = total ? QStringLiteral("Itogi") : QStringLiteral("Details");
        // What Delete returns goes straight to the grid, so the cell passes from the factory to
        // it. Its properties and section are set before this hand-over.
        grid->AddSection(factory.Delete(factory.IndexOf(cell)));
    }
    grid->BeginPass(1);
    grid->State.PageRect = grid->LayoutRect;
    grid->Print(true);
    const auto& made = grid->Generated();
    QString total;
    // The totals cell comes last among the generated controls. An empty list, or a last control of
    // another class, leaves the total empty, and the caller's comparison then fails.
    if (auto* last = made.empty() ? nullptr : dynamic_cast<TFICtlEditPrt*>(made.back().get()))
        total = last->Text() ? last->Text()->PlainText() : QString();
    const int count = int(made.size());
    // labels is declared after ev and is destroyed before it, so it has to leave the evaluator
    // here.
    ev.RemoveIds(&labels, false);
    return {count, total};
}

// The same rows read by a plain loop with the same row identifiers, each item's text made by
// CalcFmlText; the count of items and the first column's total.
std::pair<int, QString> Plain(TFixture&)
{
    TEvaluate ev;
    TEvIdsBF labels{QString(), QString()};
    ev.AddIds(&labels, true, false);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("GR"), info);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL = QStringList{QStringLiteral("Select * From GR")};
    q.Open();
    int items = 0;
    Currency total;
    std::vector<TPrtItem> cells;
    // Built once, outside the row loop, with the same formulas, empty label and option as the
    // grid's cells; index 0 is C1.
    for (int c = 1; c <= kCells; ++c) cells.emplace_back(Formula(c), QString(), QStringLiteral("2"), QString());
    for (q.First(); !q.Eof(); q.Next()) {
        std::unique_ptr<TEvIdsBF> row = MakeFieldIds(q, &info, false);
        ev.AddIds(row.get(), true, false);
        for (int c = 0; c < kCells; ++c) {
            bool ok = false;
            // The total is passed for the first cell alone, so it gathers C1 and can be compared
            // with the same expected sum as the grid's.
            const QString text = CalcFmlText(ev, &labels, cells[size_t(c)], ok, nullptr, c == 0 ? &total : nullptr);
            items += !text.isEmpty();
        }
        // row is freed at the end of this pass, so its identifiers must be taken out first; the
        // next record brings its own set under the same names.
        ev.RemoveIds(row.get(), false);
    }
    ev.RemoveIds(&labels, false);
    return {items, QString::number(total.ToDouble(), 'f', 2)};
}

void BM_Grid(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        BenchStretch stretch("grid");
        const auto [count, total] = Generate(f);
        // Stopped before the checks, so comparing the results stays out of the stretch. The count
        // to expect is 100,000 detail cells plus one totals cell, and the total must read exactly
        // 12501250.00, as it is compared as text.
        stretch.Stop();
        if (!BenchCheck(count == kRows * kCells + 1, QStringLiteral("%1 controls, expected %2").arg(count).arg(kRows * kCells + 1)) ||
            !BenchSame(total, QString::number(f.expectedTotal, 'f', 2), QStringLiteral("the grid's column total")))
            return FailBenchmark(state, "wrong grid");
    }
}

void BM_Plain(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state) {
        BenchStretch stretch("plain");
        const auto [items, total] = Plain(f);
        stretch.Stop();
        if (!BenchCheck(items == kRows * kCells, QStringLiteral("%1 items, expected %2").arg(items).arg(kRows * kCells)) ||
            !BenchSame(total, QString::number(f.expectedTotal, 'f', 2), QStringLiteral("the plain column total")))
            return FailBenchmark(state, "wrong plain loop");
    }
}

BENCHMARK(BM_Grid)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Iterations(3)->Unit(benchmark::kMillisecond);

void Compare() { BenchPrintRatio("a grid of 10 cells over 10,000 records against a plain loop", "grid", "plain", 2.5); }

}  // namespace

BENCH_MAIN_THEN(Compare)
