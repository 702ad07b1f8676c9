// The page layout of a designed printed form: the controls laid out on demand into the pages
// of one strip on a 600-dpi printer; growing bands move the controls below them, a fixed
// control beside a band keeps its place, the end of the form lowers the page asked for, a
// second pass draws the same pages, and a long form holds only a few pages at a time.

#include "platform/print/display_list.h"
#include "platform/print/printer_list.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/fw_stream.h"
#include "screenforms/print_controls.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_form_interpr_messages.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

class LayoutPrinters final : public TPrinterList {
public:
    QStringList Names() override { return {QStringLiteral("Laser")}; }
    int DefaultIndex() override { return 0; }
    TPrinterPage Page(int, bool landscape) override { return A4Page(landscape); }
    QList<TPaperInfo> Papers(int) override { return {{QStringLiteral("A4"), 9, 2100, 2970}}; }
    QSize Resolution(int) override { return {600, 600}; }
    QPoint PhysicalOffset(int) override { return {0, 0}; }
    QSize ScreenResolution() override { return {96, 96}; }
};

QString Lines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QStringLiteral("Строка %1").arg(i + 1);
    return lines.join(u'\n');
}

// A text field at the rectangle (millimetres) with `lines` lines of text.
TFWElement Field(const QString& name, double left, double top, double right, double bottom, bool fixed, int lines = 1,
                 const char* className = "TWizCtlEditPrt")
{
    TFWElement e;
    e.Header = {QLatin1String(className), name, 0, 0, 0, 0};
    const TFWMmRect r{qint64(left * 10000), qint64(top * 10000), qint64(right * 10000), qint64(bottom * 10000)};
    e.Props.push_back(TPropValue(614, FWMmRectToBytes(r)));
    if (QLatin1String(className) == QLatin1String("TWizCtlEditPrt")) {
        e.Props.push_back(TPropValue(566, WriteRtf(TRichText::FromPlain(Lines(lines)))));
        e.Props.push_back(TPropValue(580, fixed));
    }
    return e;
}

QByteArray Form(std::vector<TFWElement> controls)
{
    TFWForm form;
    form.Form.Header = {QString(), QStringLiteral("Form1"), 0, 0, 600, 800};
    form.Form.Children = std::move(controls);
    return WriteFWForm(form);
}

// The text ranges a page draws, in drawing order.
QList<QPair<int, int>> Ranges(const TDisplayList* page)
{
    QList<QPair<int, int>> ranges;
    if (page)
        for (const TDisplayItem& item : page->Items())
            if (item.Kind == TDisplayItemKind::RichText) ranges << qMakePair(item.From, item.To);
    return ranges;
}

class PrintLayout : public ::testing::Test {
protected:
    void SetUp() override { previous = SetPrinterList(&printers); }
    void TearDown() override { SetPrinterList(previous); }

    std::unique_ptr<TPrintFormInterpr> Read(std::vector<TFWElement> controls)
    {
        auto interpreter = std::make_unique<TPrintFormInterpr>(nullptr, false, false);
        EXPECT_TRUE(interpreter->ReadForm(Form(std::move(controls))));
        interpreter->Printer().RefreshPapers();
        H = interpreter->Printer().PrinterPageHeight();
        return interpreter;
    }
    // Starts a pass and asks for the page; the number as the procedure left it.
    static int Ask(TPrintFormInterpr& interpreter, int page, const TDisplayList** place = nullptr)
    {
        TPrintFormInterpr::PageProc(&interpreter, interpreter.Printer(), page, place);
        return page;
    }
    qint64 Px(double mm) const { return qint64(std::llround(mm / 25.4 * 600)); }
    TPFICtl* Ctl(TPrintFormInterpr& interpreter, const char* name)
    {
        for (int i = 0; i < interpreter.Controls().Count(); ++i)
            if (interpreter.Controls().ItemAt(i)->Name == QLatin1String(name)) return interpreter.Controls().ItemAt(i);
        return nullptr;
    }

    ScriptedPrompts prompts;
    LayoutPrinters printers;
    TPrinterList* previous = nullptr;
    qint64 H = 0;
};

}  // namespace

// A form without controls is one empty page; a page no control reaches before a later control
// is empty; asking one page beyond the last gives the last again with the number lowered.
TEST_F(PrintLayout, EmptyPagesAndTheEndOfTheForm)
{
    auto empty = Read({});
    Ask(*empty, 0);
    const TDisplayList* page = nullptr;
    EXPECT_EQ(Ask(*empty, 1, &page), 1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_EQ(Ask(*empty, 2, &page), 1);
    EXPECT_EQ(empty->PageCount(), 1);

    // A field on the third page of the strip.
    const double strip = double(H) / 600 * 25.4;  // page height in millimetres
    auto late = Read({Field(QStringLiteral("F1"), 10, 2 * strip + 5, 100, 2 * strip + 15, true)});
    Ask(*late, 0);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(Ask(*late, n, &page), n);
        EXPECT_TRUE(page->IsEmpty()) << n;
    }
    EXPECT_EQ(Ask(*late, 3, &page), 3);
    EXPECT_EQ(Ranges(page).size(), 1);
    EXPECT_EQ(Ask(*late, 4, &page), 3);
    EXPECT_EQ(Ranges(page).size(), 1);
    EXPECT_EQ(late->PageCount(), 3);
}

// Growth moves the controls below a band by (new bottom - lowest designed bottom): a shorter
// growing field pulls them up, two growing fields side by side move them by the larger growth,
// a fixed field beside a growing one stays where it was designed.
TEST_F(PrintLayout, BandsOfGrowingFieldsMoveTheControlsBelowThem)
{
    struct Case {
        const char* name;
        std::vector<TFWElement> controls;
    };
    // A: growing, 1 line in a 40 mm box. B: growing, 30 lines in a 10 mm box beside A.
    // S: a fixed field beside A. Below: a fixed field under both.
    const Case cases[] = {
        {"shorter", {Field("A", 10, 10, 90, 50, false, 1), Field("Below", 10, 60, 90, 70, true)}},
        {"side by side", {Field("A", 10, 10, 90, 20, false, 10), Field("B", 100, 12, 180, 22, false, 30),
                          Field("Below", 10, 30, 90, 40, true)}},
        {"fixed beside", {Field("A", 10, 10, 90, 20, false, 10), Field("S", 100, 12, 180, 22, true, 1),
                          Field("Below", 10, 30, 90, 40, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto interpreter = Read(c.controls);
        TPFICtl* a = Ctl(*interpreter, "A");
        TPFICtl* below = Ctl(*interpreter, "Below");
        ASSERT_TRUE(a && below);
        const qint64 designedBelow = below->LayoutRect.Top;
        const TPrnRect designedA = a->LayoutRect;
        Ask(*interpreter, 0);
        const TDisplayList* page = nullptr;
        ASSERT_EQ(Ask(*interpreter, 1, &page), 1);
        qint64 newBottom = designedA.Top + a->State.Extent, lowest = designedA.Bottom;
        if (TPFICtl* b = Ctl(*interpreter, "B")) {
            newBottom = std::max(newBottom, b->LayoutRect.Top + b->State.Extent);
            lowest = std::max(lowest, b->LayoutRect.Bottom);
            EXPECT_GT(b->State.Extent, a->State.Extent);
        }
        if (TPFICtl* s = Ctl(*interpreter, "S")) {
            // The fixed field keeps its place: it overlaps the band.
            EXPECT_EQ(s->LayoutRect.Top, Px(12));
            EXPECT_TRUE(s->State.Positioned);
        }
        EXPECT_EQ(below->LayoutRect.Top - designedBelow, newBottom - lowest);
        if (QLatin1String(c.name) == QLatin1String("shorter")) EXPECT_LT(newBottom - lowest, 0);
        else EXPECT_GT(newBottom - lowest, 0);
        EXPECT_EQ(Ranges(page).size(), int(c.controls.size()));
        EXPECT_EQ(Ask(*interpreter, 2), 1);
    }
}

// The layout order: by top; of two overlapping controls the growing one comes first.
TEST_F(PrintLayout, GrowingControlsComeBeforeTheFixedOnesTheyOverlap)
{
    auto interpreter = Read({Field("Low", 10, 50, 90, 60, true), Field("Fixed", 10, 10, 90, 20, true),
                             Field("Grows", 100, 12, 180, 22, false), Field("Frame", 10, 5, 50, 8, true, 1, "TWizCtlShapePrt")});
    QStringList order;
    for (int i = 0; i < interpreter->Controls().Count(); ++i) order << interpreter->Controls().ItemAt(i)->Name;
    EXPECT_EQ(order, QStringList({"Frame", "Grows", "Fixed", "Low"}));
    EXPECT_EQ(interpreter->NextControl(-1)->Name, QStringLiteral("Grows"));
    EXPECT_EQ(interpreter->NextControl(-4), nullptr);
}

// Previewing and then printing forms the same pages: the second pass draws the positioned
// controls in place, with the texts already evaluated.
TEST_F(PrintLayout, PreviewThenPrintGivesTheSamePages)
{
    auto interpreter = Read({Field("A", 10, 10, 90, 20, false, 300), Field("Below", 10, 30, 90, 40, true, 1)});
    std::vector<QList<QPair<int, int>>> screen, paper;
    for (int pass : {0, -1}) {
        Ask(*interpreter, pass);
        EXPECT_EQ(interpreter->Printing(), pass == -1);
        auto& pages = pass == 0 ? screen : paper;
        for (int n = 1;; ++n) {
            const TDisplayList* page = nullptr;
            if (Ask(*interpreter, n, &page) != n) break;
            pages.push_back(Ranges(page));
        }
    }
    EXPECT_GE(screen.size(), 2u);
    EXPECT_EQ(screen, paper);
    EXPECT_TRUE(Ctl(*interpreter, "Below")->State.Positioned);
}

// A form of a thousand pages holds at most sixteen; a page no longer held is formed again by a
// pass from page 1, giving what it gave the first time.
TEST_F(PrintLayout, AThousandPagesBeyondTheKeptPages)
{
    Read({});
    const double strip = double(H) / 600 * 25.4;
    std::vector<TFWElement> controls;
    for (int i = 0; i < 1000; ++i)
        controls.push_back(Field(QStringLiteral("F%1").arg(i), 10, i * strip + 5, 90, i * strip + 15, true, 2));
    auto interpreter = Read(controls);
    Ask(*interpreter, 0);
    QList<QPair<int, int>> third;
    for (int n = 1; n <= 1000; ++n) {
        const TDisplayList* page = nullptr;
        ASSERT_EQ(Ask(*interpreter, n, &page), n);
        ASSERT_EQ(Ranges(page).size(), 1) << n;
        if (n == 3) third = Ranges(page);
        EXPECT_LE(interpreter->KeptPages(), TPrintFormInterpr::kKeptPages);
    }
    EXPECT_EQ(Ask(*interpreter, 1001), 1000);
    EXPECT_EQ(interpreter->Repasses(), 0);
    const TDisplayList* page = nullptr;
    EXPECT_EQ(Ask(*interpreter, 3, &page), 3);
    EXPECT_EQ(interpreter->Repasses(), 1);
    EXPECT_EQ(Ranges(page), third);
    EXPECT_EQ(Ask(*interpreter, 4, &page), 4);
    EXPECT_EQ(interpreter->Repasses(), 1);
}

// Damaged forms are refused; a parent index outside the entries puts the control on the form
// with a warning; an error while a control draws is shown once per pass and layout goes on.
TEST_F(PrintLayout, BadControlsAndDrawingErrors)
{
    const QString openError = PrintFormMessage(PrintFormText::OpenError);
    struct Case {
        const char* name;
        std::vector<TFWElement> controls;
    };
    std::vector<TFWElement> many;
    for (int i = 0; i <= TPrintFormInterpr::kMaxControls; ++i) many.push_back(Field(QStringLiteral("F%1").arg(i), 1, 1, 2, 2, true, 0, "TWizCtlLinePrt"));
    const Case cases[] = {
        {"no name", {Field(QString(), 10, 10, 20, 20, true)}},
        {"two of one name", {Field("A", 10, 10, 20, 20, true), Field("A", 10, 30, 20, 40, true)}},
        {"too many", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrintFormInterpr interpreter(nullptr, false, false);
        EXPECT_EQ(ErrorOf([&] { interpreter.ReadForm(Form(c.controls)); }), openError);
    }

    TFWElement outside = Field("A", 10, 10, 20, 20, true);
    outside.ParentIndex = 3;
    prompts.Answer(1, QStringLiteral("Элемент A"));
    auto interpreter = Read({outside});
    EXPECT_EQ(interpreter->Controls().Count(), 1);

    struct TFailing final : TPFICtl {
        bool Print(bool first) override
        {
            if (first) throw Exception(QStringLiteral("не нарисовать"));
            return false;
        }
    };
    for (int i = 0; i < 2; ++i) {
        auto failing = std::make_unique<TFailing>();
        failing->Name = QStringLiteral("X%1").arg(i);
        failing->LayoutRect = {0, 100, 100, 200};
        interpreter->Controls().Add(std::move(failing));
    }
    interpreter->SortControls();
    for (int pass = 0; pass < 2; ++pass) {
        prompts.Answer(1, QStringLiteral("не нарисовать")).Answer(1, QStringLiteral("не нарисовать"));
        Ask(*interpreter, 0);
        const TDisplayList* page = nullptr;
        EXPECT_EQ(Ask(*interpreter, 1, &page), 1);
        EXPECT_EQ(Ranges(page).size(), 1);
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts().size(), 5);
}

// A grid that has put its rows into the list in its own place hands over: the next control
// taken is its first row, laid out on the same page, and the controls after it follow.
TEST_F(PrintLayout, AGridsHandOverStepsBackToItsFirstRow)
{
    QStringList drawn;
    struct TRecorder final : TPFICtl {
        QStringList* log = nullptr;
        bool Print(bool first) override
        {
            if (first) *log << Name;
            State.Done = true;
            return false;
        }
    };
    struct THandingGrid final : TPFICtlGrid {
        QStringList* log = nullptr;
        bool handed = false;
        bool Print(bool first) override
        {
            State.Done = true;
            if (first) {
                *log << Name;
                return false;
            }
            if (handed) return false;
            handed = true;
            for (int i = 1; i <= 2; ++i) {
                auto row = std::make_unique<TRecorder>();
                row->log = log;
                row->Name = QStringLiteral("Row%1").arg(i);
                row->LayoutRect = {0, LayoutRect.Top + i * 100, 100, LayoutRect.Top + i * 100 + 90};
                Factory()->Insert(Factory()->IndexOf(this), std::move(row));
            }
            return true;
        }
    };
    auto interpreter = Read({});
    auto add = [&](std::unique_ptr<TPFICtl> ctl, const char* name, qint64 top) {
        ctl->Name = QLatin1String(name);
        ctl->LayoutRect = {0, top, 100, top + 90};
        interpreter->Controls().Add(std::move(ctl));
    };
    auto before = std::make_unique<TRecorder>();
    before->log = &drawn;
    add(std::move(before), "Before", 100);
    auto grid = std::make_unique<THandingGrid>();
    grid->log = &drawn;
    add(std::move(grid), "Grid", 300);
    auto after = std::make_unique<TRecorder>();
    after->log = &drawn;
    add(std::move(after), "After", 1000);
    interpreter->SortControls();
    Ask(*interpreter, 0);
    EXPECT_EQ(Ask(*interpreter, 1), 1);
    EXPECT_EQ(drawn, QStringList({"Before", "Grid", "Row1", "Row2", "After"}));
    EXPECT_EQ(interpreter->Controls().Count(), 5);
}
