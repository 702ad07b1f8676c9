// The browse engine over a vector of rows: the line pool and its free list, filling a window
// around a row, scrolling by lines and pages, painting into the display list, and laying rows
// out on pages with page breaks, kept groups and bands of columns with fixed columns.

#include "reports/browse_engine.h"
#include "reports/prt_info.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "vector_browse.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A line is the row's 10 points plus the two inner margins, then the rule between lines.
constexpr double kLine = 10 + 2 + 1;

class Browse : public ::testing::Test {
protected:
    std::unique_ptr<TVecBrowse> Make(std::vector<TVecRow> rows, int columns = 3, double width = 40)
    {
        auto b = std::make_unique<TVecBrowse>(&dc, std::move(rows));
        b->Columns(columns, width);
        return b;
    }
    void Show(TVecBrowse& b, double width = 300, double height = 100)
    {
        b.Attach(&window);
        b.Resize(width, height);
    }
    QStringList Ints(const std::vector<int>& v)
    {
        QStringList s;
        for (int i : v) s << QString::number(i);
        return s;
    }
    // The free found from the head of the list, as slot numbers.
    std::vector<int> FreeSlots(TBrowsew& b)
    {
        std::vector<int> found;
        const TPoolBuf& pool = b.Engine().Pool;
        for (int off = pool.FreeHead(); off != -1 && int(found.size()) <= pool.Capacity(); off = pool.NextFree(off))
            found.push_back(off / pool.ItemSize());
        return found;
    }

    TDisplayList list;
    TDrawContext dc{&list, QRectF(0, 0, 300, 100)};
    TBrowseWindow window;
    ScriptedPrompts prompts;
};

TEST_F(Browse, AWindowHoldsOnlyTheRowsInViewAroundTheCurrentRow)
{
    auto b = Make(NumberedRows(1000, 3));
    b->Pos = 500;
    b->Saved = 500;
    Show(*b);
    const TBrowseEngine& e = b->Engine();
    // Eight lines start in the 100 points, the eighth cut: the current row in the middle.
    ASSERT_EQ(e.LineCount, 8);
    EXPECT_EQ(e.FullCount, 7);
    EXPECT_EQ(e.StartCount, 8);
    EXPECT_TRUE(e.Flags & bfLastCut);
    EXPECT_TRUE(e.Flags & bfReachBottom);
    EXPECT_EQ(b->LineTexts(), (QStringList{"r497c0", "r498c0", "r499c0", "r500c0", "r501c0", "r502c0", "r503c0", "r504c0"}));
    EXPECT_EQ(e.CursorLine, 3);
    EXPECT_TRUE(e.Line(3).Flags & bfHoldsCursor);
    for (int i = 0; i < e.LineCount; ++i) EXPECT_DOUBLE_EQ(e.Line(i).Top, i * kLine) << i;
    // Each row held was formatted once: three cells a line, nothing read beyond the window.
    EXPECT_EQ(b->TextReads, 8 * 3);
    EXPECT_LE(e.Pool.Used(), e.LineCount);
    // The browse's own position is where it left the shared source.
    EXPECT_EQ(b->Saved, b->Pos);
}

TEST_F(Browse, EdgeSources)
{
    {
        // No rows: nothing is held, a page takes no rows.
        auto b = Make({});
        Show(*b);
        EXPECT_TRUE(b->Engine().Flags & bfNoRows);
        EXPECT_EQ(b->Engine().LineCount, 0);
        b->VScroll(1);
        b->Paint(&dc);
        EXPECT_TRUE(list.Texts().isEmpty());
        TPrtInfo settings;
        b->BeginPrint(&dc, &settings);
        int count = -1;
        EXPECT_EQ(b->FillPage(count), 0);
        EXPECT_EQ(count, 0);
    }
    {
        // A row taller than the area: one line, counted fully visible.
        auto rows = NumberedRows(5, 3);
        rows[0].Height = 300;
        auto b = Make(rows);
        Show(*b);
        EXPECT_EQ(b->Engine().LineCount, 1);
        EXPECT_EQ(b->Engine().FullCount, 1);
        EXPECT_EQ(b->Engine().StartCount, 1);
    }
    {
        // A source whose Skip fails at once shows its current row alone.
        auto b = Make(NumberedRows(5, 3));
        b->SkipFails = true;
        Show(*b);
        EXPECT_EQ(b->LineTexts(), QStringList{"r0c0"});
        b->VScroll(1);
        b->VScroll(3);
        EXPECT_EQ(b->LineTexts(), QStringList{"r0c0"});
    }
    {
        // A source whose Skip succeeds past its ends and whose rows after the first are all
        // invisible: the fill ends.
        auto rows = NumberedRows(50, 3);
        for (size_t i = 1; i < rows.size(); ++i) rows[i].Visible = false;
        auto b = Make(rows);
        b->Endless = true;
        Show(*b);
        EXPECT_EQ(b->LineTexts(), QStringList{"r0c0"});
    }
    {
        // Columns of no width and no capacity hold and draw nothing, and nothing breaks.
        auto b = std::make_unique<TVecBrowse>(&dc, NumberedRows(20, 2));
        b->Columns(2, 0, 0);
        Show(*b);
        EXPECT_EQ(b->Engine().LineCount, 8);
        EXPECT_EQ(b->LineTexts(), QStringList(8, QString()));
        b->Paint(&dc);
        EXPECT_TRUE(list.Texts().isEmpty());
    }
}

TEST_F(Browse, TheFreeListRunsAscendingAndCompactionRewritesTheMovedSlots)
{
    // Slots of 600 bytes: three in each 2,048-byte grain.
    auto b = std::make_unique<TVecBrowse>(&dc, NumberedRows(100, 1));
    b->Columns(1, 40, 600 - 2 - 8);
    TBrowseEngine& e = b->Engine();
    ASSERT_EQ(e.Pool.ItemSize(), 600);
    Show(*b, 300, 30);  // three lines, the third cut
    ASSERT_EQ(b->LineTexts(), (QStringList{"r0c0", "r1c0", "r2c0"}));
    EXPECT_EQ(e.Pool.Capacity(), 3);
    EXPECT_TRUE(FreeSlots(*b).empty());

    // A fourth line grows the pool by a grain: the new found are free in ascending order and
    // each take is from the head.
    ASSERT_TRUE(e.AddLine(false));
    EXPECT_EQ(e.Pool.Capacity(), 6);
    EXPECT_EQ(e.Line(3).Slot, 3 * 600);
    EXPECT_EQ(Ints(FreeSlots(*b)), Ints({4, 5}));
    ASSERT_TRUE(e.AddLine(false));
    // A slot given back goes to the head; the pool keeps its size while the grains still hold.
    e.RemoveLine(1);
    EXPECT_EQ(e.Pool.Capacity(), 6);
    EXPECT_EQ(Ints(FreeSlots(*b)), Ints({1, 5}));
    ASSERT_TRUE(e.AddLine(false));
    EXPECT_EQ(e.Line(4).Slot, 1 * 600);
    EXPECT_EQ(b->LineTexts(), (QStringList{"r0c0", "r2c0", "r3c0", "r4c0", "r5c0"}));
    e.RemoveLine(0);
    EXPECT_EQ(Ints(FreeSlots(*b)), Ints({0, 5}));

    // Down to three found the pool shrinks to one grain: the used found at its end move into
    // the free ones at its start and their lines learn the new offsets.
    e.RemoveLine(0);
    EXPECT_EQ(e.Pool.Capacity(), 3);
    EXPECT_TRUE(FreeSlots(*b).empty());
    EXPECT_EQ(b->LineTexts(), (QStringList{"r3c0", "r4c0", "r5c0"}));
    for (int i = 0; i < e.LineCount; ++i) {
        EXPECT_LT(e.Line(i).Slot, 3 * 600) << i;
        EXPECT_EQ(e.Pool.LineOf(e.Line(i).Slot), i) << i;
    }
    // The moved rows keep their row data: they measure as before.
    e.Positions(true);
    EXPECT_DOUBLE_EQ(e.TotalHeight, 3 * kLine);
}

TEST_F(Browse, AColumnAddedAfterFormattingFreesThePoolAndTheNextFillFormatsAnew)
{
    auto b = Make(NumberedRows(50, 3), 2);
    Show(*b);
    ASSERT_EQ(b->Engine().LineCount, 8);
    const int before = b->TextReads;
    b->AddColumn(nullptr, 16, 0, 0, nullptr);
    b->Widths.push_back(40);
    EXPECT_EQ(b->Engine().LineCount, 0);
    EXPECT_EQ(b->Engine().Pool.Capacity(), 0);
    EXPECT_TRUE(b->Engine().Flags & bfColumnsAdded);
    b->Relayout();
    EXPECT_EQ(b->Engine().LineCount, 8);
    EXPECT_EQ(b->TextReads - before, 8 * 3);
    list.Clear();
    b->Paint(&dc);
    EXPECT_TRUE(list.Texts().contains("r3c2"));
}

TEST_F(Browse, ScrollingByLinesAndPagesReadsOnlyTheNewRows)
{
    auto b = Make(NumberedRows(40, 3));
    Show(*b);
    b->TextReads = 0;
    b->VScroll(1);
    EXPECT_EQ(b->LineTexts().front(), "r1c0");
    EXPECT_EQ(b->LineTexts().back(), "r8c0");
    EXPECT_EQ(b->TextReads, 3);
    // Page down: the cut last line comes to the top.
    b->VScroll(3);
    EXPECT_EQ(b->LineTexts().front(), "r8c0");
    EXPECT_EQ(b->LineTexts().back(), "r15c0");
    b->VScroll(2);
    EXPECT_EQ(b->LineTexts().front(), "r1c0");
    b->VScroll(0);
    EXPECT_EQ(b->LineTexts().front(), "r0c0");
    b->VScroll(0);
    EXPECT_EQ(b->LineTexts().front(), "r0c0");
    EXPECT_TRUE(b->Engine().Line(0).Flags & bfAtTop);
    // At the end of the rows the last line stays whole and nothing moves further.
    for (int i = 0; i < 10; ++i) b->VScroll(3);
    EXPECT_EQ(b->LineTexts().back(), "r39c0");
    const QStringList end = b->LineTexts();
    b->VScroll(3);
    b->VScroll(1);
    EXPECT_EQ(b->LineTexts(), end);
    EXPECT_FALSE(b->Engine().Flags & bfLastCut);
}

TEST_F(Browse, RecenterPlacesTheSourceRowAndRejectsAnUnknownMode)
{
    auto b = Make(NumberedRows(100, 3));
    Show(*b);
    struct Case {
        int mode;
        int at;  // the line the row lands on
    };
    // Mode 2 keeps the cursor line's place, mode 3 takes the next line's (the bottom here).
    for (const Case& c : {Case{1, 3}, Case{2, 3}, Case{0, 6}, Case{3, 6}}) {
        b->Pos = 50;
        b->Recenter(c.mode);
        const QStringList texts = b->LineTexts();
        ASSERT_GT(texts.size(), c.at) << c.mode;
        EXPECT_EQ(texts[c.at], "r50c0") << c.mode;
        EXPECT_EQ(b->Engine().CursorLine, c.at) << c.mode;
    }
    const QStringList before = b->LineTexts();
    b->Pos = 10;
    prompts.Answer(mrOk, "541");
    b->Recenter(7);
    EXPECT_EQ(b->LineTexts(), before);
    EXPECT_EQ(b->Mark, 50);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Browsew internal error");
    EXPECT_EQ(prompts.shown()[0].text, "Module: ..\\reports\\BROWSEW \n Line : 541");
}

TEST_F(Browse, APaintedWindowDrawsTheNumberRowTheCellsTheRulesAndTheSelectedCell)
{
    auto b = Make(NumberedRows(20, 3));
    b->Numbers = 12;
    Show(*b, 300, 60);
    b->SetActive(true);
    list.Clear();
    b->Paint(&dc);
    const QStringList texts = list.Texts();
    // The number row, then the lines; the cursor cell drawn again, selected.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"#1", "#2", "#3"}));
    EXPECT_TRUE(texts.contains("r0c0"));
    EXPECT_TRUE(texts.contains("r2c2"));
    EXPECT_FALSE(texts.contains("r4c0"));  // below the window
    EXPECT_EQ(texts.back(), "*r0c0");
    int grey = 0, highlight = 0;
    for (const TDisplayItem& item : list.Items()) {
        if (item.Kind != TDisplayItemKind::Rule) continue;
        if (item.Color == 0xffc0c0c0) ++grey;
        if (item.Color == 0xff000080) ++highlight;
    }
    // A right rule for every cell, a left one for each line, a rule under each line.
    const int lines = b->Engine().LineCount;
    EXPECT_EQ(grey, lines * 5 + 2 /* the selected cell again */);
    EXPECT_EQ(highlight, 4);
    // The cursor rectangle and the user data lookups.
    QRectF rect;
    ASSERT_TRUE(b->GetCursorRect(rect));
    EXPECT_EQ(rect, QRectF(0, 12, 42, 12));
    EXPECT_EQ(b->GetColumnData(3, nullptr, 0), -1);
    EXPECT_EQ(b->GetColumnData(0, nullptr, 0), int(sizeof(void*)));
}

// Report columns of a template, the first two fixed.
struct FixedColumns {
    FixedColumns()
    {
        for (int i = 0; i < 6; ++i) {
            TXRHeaderItem* item = t.Header->AddChild();
            item->Fixed = i < 2;
            columns.push_back(item->Column());
        }
    }
    std::vector<const void*> Data() const
    {
        std::vector<const void*> d;
        for (const TXRColumn* const& c : columns) d.push_back(&c);
        return d;
    }
    TXRInfo t;
    std::vector<TXRColumn*> columns;
};

class Printing : public Browse {
protected:
    std::unique_ptr<TVecBrowse> Printed(std::vector<TVecRow> rows, double pageHeight)
    {
        auto b = std::make_unique<TVecBrowse>(&dc, std::move(rows));
        b->Columns(6, 60, 16, fixed.Data());
        settings.DotsPerMmX = 1;
        settings.DotsPerMmY = 1;
        settings.LeftMargin = settings.RightMargin = settings.TopMargin = settings.BottomMargin = 10;
        settings.PaperWidth = 260 + 20;
        settings.PaperHeight = pageHeight + 20 + 1;
        b->BeginPrint(&dc, &settings);
        b->SetBodyTop(0);
        return b;
    }
    // The first cells of the rows of each page until the rows end.
    std::vector<QStringList> Pages(TVecBrowse& b)
    {
        std::vector<QStringList> pages;
        for (int guard = 0; guard < 100; ++guard) {
            int count = -1;
            b.FillPage(count);
            if (count == 0) break;
            EXPECT_EQ(count, b.Engine().LineCount);
            pages.push_back(b.LineTexts());
        }
        return pages;
    }

    FixedColumns fixed;
    TPrtInfo settings;
};

TEST_F(Printing, PagesEndAtTheAreaAtAPageBreakAndWhereGroupsAllow)
{
    // Five lines fit a page of 66 points.
    {
        auto b = Printed(NumberedRows(12, 6), 5 * kLine + 1);
        EXPECT_DOUBLE_EQ(b->PageWidth, 260);
        EXPECT_DOUBLE_EQ(b->PageLeft, 10);
        EXPECT_DOUBLE_EQ(b->SectionGap, 4);
        const auto pages = Pages(*b);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[0], (QStringList{"r0c0", "r1c0", "r2c0", "r3c0", "r4c0"}));
        EXPECT_EQ(pages[2], (QStringList{"r10c0", "r11c0"}));
    }
    {
        auto rows = NumberedRows(8, 6);
        rows[2].PageBreak = true;
        rows[0].PageBreak = true;  // a break before the very first row starts no empty page
        auto b = Printed(rows, 5 * kLine + 1);
        const auto pages = Pages(*b);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[0], (QStringList{"r0c0", "r1c0"}));
        EXPECT_EQ(pages[1], (QStringList{"r2c0", "r3c0", "r4c0", "r5c0", "r6c0"}));
        EXPECT_EQ(pages[2], (QStringList{"r7c0"}));
    }
    {
        // Kept groups: a full page ends before the last row that follows a group's end, asking
        // about its last row first.
        auto rows = NumberedRows(10, 6);
        rows[3].GroupEnd = true;
        rows[7].GroupEnd = true;
        auto b = Printed(rows, 5 * kLine + 1);
        b->KeepGroups = 1;
        const auto pages = Pages(*b);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[0], (QStringList{"r0c0", "r1c0", "r2c0"}));
        EXPECT_EQ(pages[1], (QStringList{"r3c0", "r4c0", "r5c0", "r6c0", "r7c0"}));
        EXPECT_EQ(pages[2], (QStringList{"r8c0", "r9c0"}));
    }
    {
        // No allowed break on a full page: it is printed full.
        auto b = Printed(NumberedRows(7, 6), 5 * kLine + 1);
        b->KeepGroups = 1;
        const auto pages = Pages(*b);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].size(), 5);
    }
    {
        // A given count replays that many rows.
        auto b = Printed(NumberedRows(7, 6), 5 * kLine + 1);
        int count = 3;
        EXPECT_DOUBLE_EQ(b->FillPage(count), 3 * kLine);
        EXPECT_EQ(count, 3);
        count = 10;
        b->FillPage(count);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(b->LineTexts().front(), "r3c0");
    }
}

TEST_F(Printing, BandsRepeatTheFixedColumnsAndFrameATotalLinesFixedCellsWithoutText)
{
    auto rows = NumberedRows(3, 6);
    rows[1].Total = true;
    rows[1].Cells = QStringList{"", "Итого", "", ""};
    auto b = Printed(rows, 100);
    // The total band: fillers under the two fixed columns, one cell over columns 3 to 5, one more.
    b->TotalLayout = b->NewLayout();
    b->AddColumn(b->TotalLayout, 4, 0, 0, nullptr);
    b->AddColumn(b->TotalLayout, 4, 1, 1, nullptr);
    b->AddColumn(b->TotalLayout, 16, 2, 4, nullptr);
    b->AddColumn(b->TotalLayout, 16, 5, 5, nullptr);
    b->Rows[1].Cells = QStringList{"", "", "Итого", "всего"};
    b->SetBodyTop(0);
    int count = -1;
    b->FillPage(count);
    ASSERT_EQ(count, 3);

    int columns = 0;
    list.Clear();
    EXPECT_EQ(b->PrintBand(1, false, columns), 5);
    EXPECT_EQ(columns, 4);
    QStringList texts = list.Texts();
    EXPECT_TRUE(texts.contains("r0c3"));
    EXPECT_FALSE(texts.contains("r0c4"));
    EXPECT_TRUE(texts.contains("Итого"));

    list.Clear();
    EXPECT_EQ(b->PrintBand(-1, false, columns), 1);
    EXPECT_EQ(columns, 2);
    texts = list.Texts();
    EXPECT_EQ(texts, (QStringList{"r0c0", "r0c1", "r0c4", "r0c5", "всего", "r2c0", "r2c1", "r2c4", "r2c5"}));
    // The total line's fixed cells are framed: their rules are drawn at the fixed columns.
    const TBrowseLine& total = b->Engine().Line(1);
    int framed = 0;
    for (const TDisplayItem& item : list.Items())
        if (item.Kind == TDisplayItemKind::Rule && item.Rect.top() == total.Top && item.Rect.right() <= 10 + 1 + 2 * 63)
            ++framed;
    EXPECT_EQ(framed, 3);  // the left rule and two right rules
    // Measuring only draws nothing.
    list.Clear();
    columns = 0;
    b->PrintBand(1, true, columns);
    EXPECT_TRUE(list.IsEmpty());
    // A given column count makes the band that wide.
    columns = 1;
    EXPECT_EQ(b->PrintBand(3, true, columns), 4);
}

// A window that answers the font dialog with a font, or cancels it.
class FontWindow : public TBrowseWindow {
public:
    bool ChooseFont(TLogFont& font) override
    {
        asked = font;
        if (!chosen) return false;
        font = *chosen;
        return true;
    }
    void Repaint() override { ++repaints; }
    std::optional<TLogFont> chosen;
    TLogFont asked;
    int repaints = 0;
};

TEST_F(Browse, TheFontDialogSeamSetsTheFontAndLaysTheWindowOutAgain)
{
    auto b = Make(NumberedRows(30, 3));
    FontWindow fonts;
    b->Attach(&fonts);
    b->Resize(300, 100);
    // Cancelled (or no dialog): the font stays.
    b->ChooseFont();
    EXPECT_EQ(fonts.asked.Face(), "Arial");
    EXPECT_EQ(b->Canvas().Fonts().Find(0)->LogFont.Height, -10);
    TLogFont big;
    big.Height = -20;
    big.SetFace("Arial");
    fonts.chosen = big;
    const int before = fonts.repaints;
    b->ChooseFont();
    ASSERT_NE(b->Canvas().Fonts().Find(0), nullptr);
    EXPECT_EQ(b->Canvas().Fonts().Find(0)->LogFont.Height, -20);
    EXPECT_EQ(b->Canvas().Fonts().Find(1)->LogFont.Weight, 700);
    EXPECT_EQ(b->Canvas().Fonts().Find(6)->LogFont.Weight, 700);
    EXPECT_GT(fonts.repaints, before);
    EXPECT_FALSE(b->Engine().Flags & bfFontChanged);
    EXPECT_EQ(b->Engine().LineCount, 8);
}

TEST_F(Browse, AScrolledWindowKeepsTheFixedColumnsAtTheLeftAndFramesATotalLinesOnes)
{
    FixedColumns fixed;
    auto rows = NumberedRows(4, 6);
    rows[1].Total = true;
    rows[1].Cells = QStringList{"", "", "Итого", "всего"};
    auto b = std::make_unique<TVecBrowse>(&dc, rows);
    b->Columns(6, 40, 16, fixed.Data());
    b->TotalLayout = b->NewLayout();
    b->AddColumn(b->TotalLayout, 4, 0, 0, nullptr);
    b->AddColumn(b->TotalLayout, 4, 1, 1, nullptr);
    b->AddColumn(b->TotalLayout, 16, 2, 4, nullptr);
    b->AddColumn(b->TotalLayout, 16, 5, 5, nullptr);
    Show(*b, 200, 100);
    b->SyncCursor(5);
    b->Recenter(1);
    const TBrowseEngine& e = b->Engine();
    ASSERT_EQ(e.Fixed.size(), 2u);
    EXPECT_GT(e.FirstShown, 0);
    list.Clear();
    b->Paint(&dc);
    const QStringList texts = list.Texts();
    // The fixed cells first at the left edge, then the scrolled ones right of them.
    const qsizetype first = texts.indexOf("r0c0");
    ASSERT_GE(first, 0);
    EXPECT_EQ(texts.mid(first, 2), (QStringList{"r0c0", "r0c1"}));
    EXPECT_TRUE(texts.contains("r0c5"));
    EXPECT_FALSE(texts.contains("r0c2"));
    EXPECT_TRUE(texts.contains("всего"));
    // The total line shows no text in its fixed cells: its first text is the last cell's.
    for (const TDisplayItem& item : list.Items())
        if (item.Kind == TDisplayItemKind::Text && item.Origin.x() < e.FixedWidth)
            EXPECT_TRUE(item.Text.startsWith("r") || item.Text.startsWith("#") || item.Text.startsWith("*")) << item.Text.toStdString();
    QRectF rect;
    ASSERT_TRUE(b->GetCursorRect(rect));
    EXPECT_GE(rect.left(), e.FixedWidth);
    EXPECT_LE(rect.right(), 200);
    // The cursor line is a data row; its column data names the report column.
    const TXRColumn* column = nullptr;
    EXPECT_EQ(b->GetColumnData(0, &column, -1), int(sizeof(void*)));
    EXPECT_EQ(column, fixed.columns[0]);
}

}  // namespace
