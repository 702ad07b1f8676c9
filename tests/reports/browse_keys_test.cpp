// The browse's answer to the user: cursor keys and the scrolling they cause, the ends of the
// rows, the column keys over spanning cells, mouse clicks and the scroll bars.

#include "reports/browse_engine.h"
#include "support/scripted_prompts.h"
#include "vector_browse.h"

#include <gtest/gtest.h>

namespace {

// Lines of 10 + 2 + 1 points: seven whole lines in 100 points and the eighth cut.
struct TBarWindow : TBrowseWindow {
    QSizeF Shrunk;
    void ShrinkTo(double width, double height) override { Shrunk = QSizeF(width, height); }
    struct Bar {
        bool Enabled = false;
        int Maximum = 0, Page = 0, Position = 0;
        int Calls = 0;
    };
    Bar V, H;
    void SetScrollBar(bool vertical, bool enabled, int maximum, int page, int position) override
    {
        Bar& b = vertical ? V : H;
        b.Enabled = enabled;
        if (enabled) {
            b.Maximum = maximum;
            b.Page = page;
            b.Position = position;
        }
        ++b.Calls;
    }
};

class BrowseKeys : public ::testing::Test {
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
    // The row the cursor marks, and the first and last rows held.
    static QString State(TVecBrowse& b)
    {
        const QStringList t = b.LineTexts();
        return QStringLiteral("%1 %2-%3").arg(b.Mark).arg(t.value(0)).arg(t.value(t.size() - 1));
    }

    TDisplayList list;
    TDrawContext dc{&list, QRectF(0, 0, 300, 100)};
    TBarWindow window;
    ScriptedPrompts prompts;
};

TEST_F(BrowseKeys, CursorKeysMoveTheCursorAndScrollAtTheEdges)
{
    auto b = Make(NumberedRows(40, 3));
    Show(*b);
    ASSERT_EQ(State(*b), "0 r0c0-r7c0");
    struct Step {
        quint16 key;
        bool ctrl;
        const char* after;
    } steps[] = {
        {bkUp, false, "0 r0c0-r7c0"},           // at the first row nothing moves
        {bkDown, false, "1 r0c0-r7c0"},
        {bkPageDown, false, "6 r0c0-r7c0"},     // to the last whole line
        {bkDown, false, "7 r1c0-r8c0"},         // past it the window scrolls a line
        {bkPageDown, false, "14 r8c0-r15c0"},   // already there: a page first
        {bkPageUp, false, "8 r8c0-r15c0"},      // to line 0
        {bkUp, false, "7 r7c0-r14c0"},          // above line 0 a line is added
        {bkPageUp, false, "0 r0c0-r7c0"},       // at line 0: a page up first
        {bkEnd, true, "39 r33c0-r39c0"},        // Ctrl+End: the last row, whole
        {bkDown, false, "39 r33c0-r39c0"},      // at the last row nothing moves
        {bkHome, true, "0 r0c0-r7c0"},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(b->KeyDown(s.key, false, s.ctrl));
        EXPECT_EQ(State(*b), QString::fromLatin1(s.after)) << s.key;
        EXPECT_EQ(b->Engine().CursorLine >= 0 ? b->Engine().Line(b->Engine().CursorLine).Flags & bfHoldsCursor : 0,
                  bfHoldsCursor);
    }
    // The vertical bar follows: the first rows give position 0, the last its range.
    EXPECT_TRUE(window.V.Enabled);
    EXPECT_EQ(window.V.Position, 0);
    b->KeyDown(bkEnd, false, true);
    EXPECT_EQ(window.V.Position, b->Engine().VRange);
    // A cursor row scrolled out of the window is brought back before it moves.
    b->VScroll(0);
    b->VScroll(0);
    b->VScroll(2);
    b->VScroll(2);
    ASSERT_LT(b->Engine().CursorLine, 0);
    b->KeyDown(bkUp);
    EXPECT_EQ(b->Mark, 38);
    EXPECT_GE(b->Engine().CursorLine, 0);
}

TEST_F(BrowseKeys, TheEndsOfShortAndCutWindows)
{
    {
        // Every line shown: Page down moves nothing and puts the cursor on the last line.
        auto b = Make(NumberedRows(5, 3));
        Show(*b);
        b->KeyDown(bkPageDown);
        EXPECT_EQ(State(*b), QStringLiteral("4 r0c0-r4c0"));
        b->KeyDown(bkPageDown);
        EXPECT_EQ(State(*b), QStringLiteral("4 r0c0-r4c0"));
        EXPECT_FALSE(window.V.Enabled);
    }
    {
        // The last row shown but cut: End scrolls it in whole and the cursor goes to it.
        auto b = Make(NumberedRows(8, 3));
        Show(*b);
        ASSERT_TRUE(b->Engine().Flags & bfLastCut);
        EXPECT_TRUE(window.V.Enabled);
        b->KeyDown(bkEnd, false, true);
        EXPECT_EQ(State(*b), QStringLiteral("7 r1c0-r7c0"));
        EXPECT_FALSE(b->Engine().Flags & bfLastCut);
    }
    {
        // No rows: the row keys do nothing, the column keys still work and the bar is disabled.
        auto b = Make({}, 3);
        Show(*b);
        for (quint16 k : {bkUp, bkDown, bkPageUp, bkPageDown}) b->KeyDown(k);
        b->KeyDown(bkEnd, false, true);
        EXPECT_EQ(b->Engine().LineCount, 0);
        EXPECT_FALSE(window.V.Enabled);
        b->KeyDown(bkRight);
        EXPECT_EQ(b->CurrentColumn(), 1);
        b->MouseDown(10, 50);
        b->VScroll(4, 3);
        EXPECT_EQ(b->Engine().LineCount, 0);
    }
}

TEST_F(BrowseKeys, ColumnKeysJumpOverSpanningCellsAndScrollHorizontally)
{
    std::vector<TVecRow> rows = NumberedRows(3, 6);
    rows[1].Total = true;
    rows[1].Cells = QStringList{"a", "b"};
    auto b = Make(std::move(rows), 6, 100);
    b->TotalLayout = b->NewLayout();
    b->AddColumn(b->TotalLayout, 8, 0, 2, nullptr);  // spans columns 0-2
    b->AddColumn(b->TotalLayout, 8, 3, 5, nullptr);
    Show(*b, 700, 100);  // every column in view
    b->KeyDown(bkDown);  // onto the total line
    ASSERT_EQ(b->Mark, 1);
    b->KeyDown(bkRight);
    EXPECT_EQ(b->CurrentColumn(), 3);
    b->KeyDown(bkLeft);
    EXPECT_EQ(b->CurrentColumn(), 2);  // into the spanning cell: it stops at its edge
    b->KeyDown(bkLeft);
    EXPECT_EQ(b->CurrentColumn(), 0);
    // Narrow: the view scrolls while moving right, and that stops the jump.
    b->Resize(250, -1);
    b->KeyDown(bkRight);
    EXPECT_EQ(b->CurrentColumn(), 2);
    EXPECT_EQ(b->Engine().FirstShown, 1);
    b->KeyDown(bkHome);
    EXPECT_EQ(b->CurrentColumn(), 0);
    // On a data row every column is a stop; Tab and Shift+Tab step too.
    b->KeyDown(bkUp);
    b->KeyDown(bkTab);
    b->KeyDown(bkTab);
    EXPECT_EQ(b->CurrentColumn(), 2);
    b->KeyDown(bkTab, true);
    EXPECT_EQ(b->CurrentColumn(), 1);
    b->KeyDown(bkEnd);
    EXPECT_EQ(b->CurrentColumn(), 5);
    EXPECT_EQ(b->Engine().FirstShown, b->Engine().LargestFirst);
    EXPECT_TRUE(window.H.Enabled);
    EXPECT_EQ(window.H.Position, b->Engine().FirstShown);
    // The horizontal bar: one left, one right, and a thumb past the largest first column.
    b->HScroll(0);
    EXPECT_EQ(b->Engine().FirstShown, b->Engine().LargestFirst - 1);
    b->HScroll(4, 99);
    EXPECT_EQ(b->Engine().FirstShown, b->Engine().LargestFirst);
    b->HScroll(4, 0);
    EXPECT_EQ(b->Engine().FirstShown, 0);
    EXPECT_EQ(b->Engine().XOrigin, 0);
}

TEST_F(BrowseKeys, AClickPutsTheCursorOnTheLineAndColumnUnderIt)
{
    auto b = Make(NumberedRows(40, 3));
    Show(*b);
    const TBrowseEngine& e = b->Engine();
    b->MouseDown(45, e.Line(3).Top + 2);
    EXPECT_EQ(b->Mark, 3);
    EXPECT_EQ(b->CurrentColumn(), 1);
    // The rule just above a line counts for the line below it.
    b->MouseDown(5, e.Line(5).Top - 0.5);
    EXPECT_EQ(b->Mark, 5);
    EXPECT_EQ(b->CurrentColumn(), 0);
    // The cut last line becomes the cursor line and is scrolled in.
    ASSERT_TRUE(e.Flags & bfLastCut);
    b->MouseDown(90, e.Line(e.LineCount - 1).Top + 2);
    EXPECT_EQ(b->Mark, 7);
    EXPECT_EQ(b->CurrentColumn(), 2);
    EXPECT_LT(e.CursorLine, e.FullCount);
    EXPECT_EQ(State(*b), QStringLiteral("7 r1c0-r8c0"));
}
TEST_F(BrowseKeys, TheFirstResizeAsksForNoMoreThanTheRowsNeed)
{
    auto b = Make(NumberedRows(3, 2), 2);
    b->Numbers = 20;
    Show(*b, 300, 100);
    // Two columns of 40 + 2 with their rules; the header, three lines and two more.
    EXPECT_EQ(window.Shrunk, QSizeF(2 * 43, 20 + 3 * 13 + 2 * 13));
    window.Shrunk = QSizeF();
    b->Resize(300, 120);  // later resizes keep the size they are given
    EXPECT_TRUE(window.Shrunk.isEmpty());
    auto empty = Make({}, 2);
    empty->Numbers = 20;
    Show(*empty, 300, 100);
    EXPECT_EQ(window.Shrunk.height(), 40);
    // Rows taller than the window: only the width shrinks.
    auto tall = Make(NumberedRows(40, 2), 2);
    Show(*tall, 300, 100);
    EXPECT_EQ(window.Shrunk, QSizeF(86, 100));
}
}  // namespace
