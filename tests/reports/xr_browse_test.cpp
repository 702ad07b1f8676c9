// The browse over a built report: its layouts, the formatted cells, the header and number
// switches and the print settings they write, the search and the scroll-bar mapping.

#include "platform/base/prompts.h"
#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "reports/xr_browse.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A report of the columns A, B, C (hidden) and D, a total line with items over A-B, C only and
// D, and a second total line with an item over D only.
class ReportBrowse : public ::testing::Test {
protected:
    void SetUp() override
    {
        TXRInfo info;
        info.Caption = QStringLiteral("Ведомость");
        for (const char* id : {"A", "B", "C", "D"}) {
            TXRHeaderItem* item = info.Header->AddChild();
            item->Id = QString::fromLatin1(id);
            item->CaptionText = item->Id;
            item->Hidden = item->Id == "C";
            item->Column()->Alias = item->Id;
        }
        TXRTotalLine* total = info.AddTotalLine();
        for (auto [first, last] : {std::pair{"A", "B"}, {"C", "C"}, {"D", "D"}}) {
            TXRTotalItem* item = total->AddItem();
            item->FirstColumnId = QString::fromLatin1(first);
            item->LastColumnId = QString::fromLatin1(last);
        }
        TXRTotalItem* d = info.AddTotalLine()->AddItem();
        d->FirstColumnId = d->LastColumnId = "D";
        report.SetInfo(info);
    }
    TXRColumn& Col(int i) { return *report.Columns->Items(i); }
    void Row(const QStringList& cells, quint16 flags = 0)
    {
        for (int i = 0; i < cells.size(); ++i) Col(i).Cell.Text = cells[i];
        report.RowFlags = flags;
        report.AddRow();
    }
    void TotalRow(int line, const QStringList& cells)
    {
        TXRTotalLine* l = report.AllTotalLines[size_t(line)];
        report.BeginTotalLine(l);
        for (int i = 0; i < cells.size(); ++i) l->Items[size_t(i)]->Cell.Text = cells[i];
        report.AddRow();
    }
    // Numbered data rows "a<i>".
    void Fill(int rows)
    {
        ASSERT_TRUE(report.AddStart());
        for (int i = 0; i < rows; ++i) Row({QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i), "c", "d"});
        report.AddEnd();
    }
    std::unique_ptr<TXRBrowse> Open(double width = 600, double height = 200)
    {
        auto b = std::make_unique<TXRBrowse>(report, &dc);
        b->Attach(&window);
        b->Resize(width, height);
        return b;
    }
    // The cell bytes of a line: alignment, style flags and the text.
    static QString Cell(TXRBrowse& b, int line, int cell)
    {
        TBrowseEngine& e = b.Engine();
        const TBrowseLine& l = e.Line(line);
        const TBrowseColumn& c = *l.Layout->Columns[size_t(cell)];
        const char* t = e.Pool.Data() + l.Slot + c.TextOffset;
        quint16 style = 0;
        std::memcpy(&style, t + 1, 2);
        return QStringLiteral("%1|%2|%3")
            .arg(int(t[0]))
            .arg(style)
            .arg(QString::fromUtf8(t + 3, qsizetype(strnlen(t + 3, size_t(c.Capacity - 3)))));
    }

    ScriptedPrompts prompts;
    TDisplayList list;
    TDrawContext dc{&list, QRectF(0, 0, 600, 200)};
    TBrowseWindow window;
    TXReport report;
};

struct TAsk final : TRFindDialog {
    QString Text;
    bool Whole = true;
    bool Ok = true;
    QString Shown;
    bool Ask(QString& text, bool& wholeReport) override
    {
        Shown = text;
        if (!Ok) return false;
        text = Text;
        wholeReport = Whole;
        return true;
    }
};

TEST_F(ReportBrowse, LayoutsCoverTheShownColumnsAndTotalItemsWithFillerCells)
{
    ASSERT_TRUE(report.AddStart());
    Row({"1234", "", "", QString(2000, u'x')});
    report.AddEnd();
    auto b = Open();
    TBrowseEngine& e = b->Engine();
    ASSERT_EQ(e.MainCount, 3);  // C is hidden
    // 3n + n/2 + 3 bytes for the longest text of n characters (UTF-8 and the breaks of
    // wrapping); a column never written gets 4.
    EXPECT_EQ(e.Main->Columns[0]->Capacity, 12 + 2 + 3);
    EXPECT_EQ(e.Main->Columns[1]->Capacity, 4);
    EXPECT_EQ(e.Main->Columns[2]->Capacity, 6000 + 1000 + 3);
    TXRColumn* a = nullptr;
    std::memcpy(&a, e.Main->Columns[0]->UserData.constData(), sizeof a);
    EXPECT_EQ(a, b->Report().Columns->Items(0));

    auto spans = [&](const TXRTotalLine* line) {
        QStringList s;
        for (const auto& c : b->LayoutOf(line)->Columns) {
            void* p = nullptr;
            std::memcpy(&p, c->UserData.constData(), sizeof p);
            s << QStringLiteral("%1-%2%3").arg(c->First).arg(c->Last).arg(p ? "" : "f");
        }
        return s.join(' ');
    };
    const auto& lines = b->Report().AllTotalLines;
    ASSERT_EQ(lines.size(), 2u);
    // The item over the hidden column alone is left out.
    EXPECT_EQ(spans(lines[0]), "0-1 2-2");
    // Before the only item filler cells, one per column.
    EXPECT_EQ(spans(lines[1]), "0-0f 1-1f 2-2");
    // The 2,000-character cell is kept whole in its slot, wrapped to the column.
    ASSERT_EQ(e.LineCount, 1);
    const QString long_ = Cell(*b, 0, 2);
    EXPECT_EQ(QString(long_).remove(u'\n').size(), 4 + 2000);
}

TEST_F(ReportBrowse, CellsCarryTheirAlignmentStyleAndWrappedText)
{
    ASSERT_TRUE(report.AddStart());
    Col(0).Cell.Style = 2;
    Col(0).Cell.StyleSet = true;
    Row({"раз;два", "", "c", "right"});
    Col(0).Cell.StyleSet = false;
    Col(1).Cell.Text = "стиль";
    Col(1).Cell.Flags = 1u << rfBold;
    Col(1).Cell.Style = 1;
    Col(1).Cell.StyleSet = true;
    report.AddRow();
    TotalRow(0, {"итого", "скрыт", "99"});
    report.AddEnd();
    auto b = Open();
    ASSERT_EQ(b->Engine().LineCount, 3);
    EXPECT_EQ(Cell(*b, 0, 0), "2|0|раз\nдва");  // ";" breaks the line
    EXPECT_EQ(Cell(*b, 0, 1), "0|0|");          // empty: all three bytes 0
    EXPECT_EQ(Cell(*b, 1, 1), "1|16|стиль");
    EXPECT_EQ(Cell(*b, 2, 0), "0|0|итого");
    EXPECT_EQ(Cell(*b, 2, 1), "0|0|99");
    // A two-line cell makes its line taller than a one-line one.
    EXPECT_GT(b->Engine().Line(0).Height, b->Engine().Line(1).Height);
    EXPECT_NE(b->Engine().Line(2).Layout, b->Engine().Main);
}

TEST_F(ReportBrowse, HeaderAndNumberSwitchesWriteTheTitleMode)
{
    Fill(3);
    struct Case {
        quint8 mode;
        int action;  // 0 header off, 1 numbers off, 2 header off then numbers off, 3 numbers on
        bool header, numbers;
        quint8 after;
    } cases[] = {
        {1, 0, false, true, 1},
        {0, 0, false, true, 1},  // switching the header off forces the numbers on
        {1, 1, true, false, 0},
        {2, 1, true, false, 0},
        {0, 3, true, true, 1},
        {2, 3, true, true, 2},   // mode 2 stays while numbers are shown
        {1, 2, false, true, 1},  // numbers stay on while the header is off
    };
    for (const Case& c : cases) {
        report.GetPrtInfo()->TitleMode = c.mode;
        auto b = Open();
        EXPECT_EQ(b->NumbersShown(), c.mode != 0);
        const double before = b->Engine().ColumnHeaderHeight;
        if (c.action == 0 || c.action == 2) b->ShowHeader(false);
        if (c.action == 1 || c.action == 2) b->ShowNumbers(false);
        if (c.action == 3) b->ShowNumbers(true);
        EXPECT_EQ(b->HeaderShown(), c.header) << int(c.mode) << c.action;
        EXPECT_EQ(b->NumbersShown(), c.numbers) << int(c.mode) << c.action;
        EXPECT_EQ(report.GetPrtInfo()->TitleMode, c.after) << int(c.mode) << c.action;
        if (c.action != 3) EXPECT_NE(b->Engine().ColumnHeaderHeight, before);
    }
}

TEST_F(ReportBrowse, FindIgnoresBlanksAndCaseAndFindNextStopsAtTheLastHit)
{
    ASSERT_TRUE(report.AddStart());
    Row({"x", "y", "", "z"});
    Row({"one", "A B C", "", "ab"});  // the hidden column is not searched
    Col(2).Cell.Text = "abc";
    report.AddRow();
    TotalRow(0, {"сумма abc", "", "1"});
    Row({"last", "", "", "Abc"});
    report.AddEnd();
    auto b = Open();
    TAsk ask;
    ask.Text = "ab c";
    ASSERT_TRUE(b->Find(&ask));
    EXPECT_EQ(b->CurrentColumn(), 1);
    auto markRow = [&] {
        b->GotoMark();
        return b->Report().CurrentRowIndex();
    };
    EXPECT_EQ(markRow(), 1);
    ASSERT_TRUE(b->Find(nullptr));  // on from the cursor: the total line's first item
    EXPECT_EQ(markRow(), 3);
    EXPECT_EQ(b->CurrentColumn(), 0);
    ASSERT_TRUE(b->Find(nullptr));
    EXPECT_EQ(markRow(), 4);
    EXPECT_EQ(b->CurrentColumn(), 2);
    EXPECT_TRUE(prompts.shown().empty());
    // Past the last hit: message 14024 and the cursor stays.
    prompts.Answer(mrOk).Answer(mrOk);
    EXPECT_FALSE(b->Find(nullptr));
    EXPECT_EQ(markRow(), 4);
    EXPECT_EQ(b->CurrentColumn(), 2);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts().back(), "Больше нет позиций с текстом:\n\"ab c\"");
    // The window goes on from where it was.
    b->KeyDown(bkUp);
    EXPECT_EQ(markRow(), 3);
    b->KeyDown(bkHome, false, true);
    EXPECT_EQ(markRow(), 0);
    b->KeyDown(bkEnd, false, true);
    EXPECT_EQ(markRow(), 4);

    // From the dialog with nothing found: message 14023, the text kept for the next dialog.
    ask.Text = "нет такого";
    EXPECT_FALSE(b->Find(&ask));
    EXPECT_EQ(prompts.Texts().back(), "Текст \"нет такого\"\nНЕ НАДЕН");
    ask.Ok = false;
    EXPECT_TRUE(b->Find(&ask));  // cancelled: a text to search for is there
    EXPECT_EQ(ask.Shown, "нет такого");
    // Blanks only: nothing happens and nothing is shown.
    ask.Ok = true;
    ask.Text = "   ";
    const size_t shown = prompts.shown().size();
    EXPECT_FALSE(b->Find(&ask));
    EXPECT_EQ(prompts.shown().size(), shown);
    ask.Ok = false;
    EXPECT_FALSE(b->Find(&ask));
    // From the cursor position the search starts behind the cursor's cell.
    ask.Ok = true;
    ask.Whole = false;
    ask.Text = "z";
    b->MouseDown(2, b->Engine().Line(0).Top + 2);
    EXPECT_TRUE(b->Find(&ask));
    EXPECT_EQ(markRow(), 0);
    EXPECT_EQ(b->CurrentColumn(), 2);
}

TEST_F(ReportBrowse, AnEmptyReportShowsTheHeaderAndNumbersAndFindsNothing)
{
    Fill(0);
    auto b = Open();
    EXPECT_EQ(b->Engine().LineCount, 0);
    EXPECT_GT(b->Engine().ColumnHeaderHeight, 0);
    b->KeyDown(bkDown);
    b->KeyDown(bkEnd, false, true);
    TAsk ask;
    ask.Text = "a";
    prompts.Answer(mrOk);
    EXPECT_FALSE(b->Find(&ask));
    EXPECT_EQ(prompts.Texts().back(), "Текст \"a\"\nНЕ НАДЕН");
    list.Clear();
    b->Paint(&dc);
    EXPECT_FALSE(list.Items().empty());
}

TEST_F(ReportBrowse, TheThumbMapsToRowsAcrossBlocks)
{
    Fill(5000);
    ASSERT_GT(report.BlockCount, 3u);
    auto b = Open();
    TXReport& r = b->Report();
    // step = (5000 - 10) / 1000 = 4, range = 4990 / 4.
    r.RewindRows();
    EXPECT_EQ(b->GetScrollInfo(10, 0), (1247u << 16) | 0u);
    for (int position : {1, 250, 1000, 1246}) {
        ASSERT_TRUE(b->ScrollTo(10, position));
        EXPECT_EQ(r.CurrentRowIndex(), position * 4) << position;
        EXPECT_EQ(b->GetScrollInfo(10, 0) & 0xffff, quint32(position)) << position;
        EXPECT_EQ(b->GetScrollInfo(10, 2) & 0xffff, quint32((position * 4 - 2) / 4)) << position;
    }
    // A thumb jump through the bar: the window shows the row at its top.
    b->VScroll(4, 1000);
    b->Engine().SeekLine(0);
    EXPECT_EQ(r.CurrentRowIndex(), 4000);
    r.LoadRow();
    EXPECT_EQ(r.Columns->Items(0)->Cell.Text, "a4000");
}
}  // namespace
