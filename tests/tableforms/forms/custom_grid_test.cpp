// The base grid on the offscreen platform: frame and frozen columns, drawing states, scrolling,
// column sizing, the editor's load order and its per-key gates, driven by keys and mouse.

#include "common/forms/dialog_pictures.h"
#include "support/error_text.h"
#include "platform/ui/application.h"
#include "tableforms/forms/custom_grid.h"
#include "tableforms/forms/grid_messages.h"
#include "tableforms/forms/inplace_edit.h"
#include "grid_keys.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Records what the grid asks of its descendant and draws each cell's text.
class RecordingGrid : public TXCustomGrid {
public:
    using TXCustomGrid::CalcDrawInfo;
    using TXCustomGrid::ChangeSize;

    // One entry for each DrawCell call, with the state flags exactly as the grid passed them, so a
    // test can check how a cell was meant to look without reading pixels.
    struct Drawn {
        int col, row;
        TGridDrawState state;
    };

    // Keyed column first, as {col, row}, in the same order as the grid's own calls. The texts put
    // the row first, so the key {2, 1} holds "R1C2".
    std::map<std::pair<int, int>, QString> cells;
    std::map<std::pair<int, int>, QString> masks;
    // Grows with each paint in paint order. A cell painted twice has two entries, and the later
    // one is its current look.
    std::vector<Drawn> drawn;
    std::vector<QString> log;        // loads of the editor and the events around them
    std::vector<int> askedKeys;      // the codes CanEditModifyKey was asked for
    // Holds the same codes as askedKeys, that is, after TranslateEditKey has run. Refusing u','
    // therefore does not stop a typed comma, which arrives here as u'.'.
    std::set<int> refusedKeys;       // codes it answers false for
    std::vector<int> gridKeys;       // keys that reached the grid's key-down handling
    bool canEditCell = true;

    // Gives each test the same 10 by 30 grid with a text in all cells, title and frame cells
    // included. The object name is what SetUp uses to find the grid in the window.
    RecordingGrid()
    {
        setObjectName(QStringLiteral("Grid"));
        SetColCount(10);
        SetRowCount(30);
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 30; ++r) cells[{c, r}] = QStringLiteral("R%1C%2").arg(r).arg(c);
    }

    // Uses at(), so a wrong coordinate throws instead of quietly adding an empty cell that could
    // satisfy a comparison.
    QString Cell(int c, int r) const { return cells.at({c, r}); }
    // Searches from the end, so the latest paint of a cell wins. Returns null when the cell has
    // not been painted since the list was cleared. The pointer goes into the vector, so the next
    // paint may invalidate it.
    const Drawn* DrawnCell(int c, int r) const
    {
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            if (it->col == c && it->row == r) return &*it;
        return nullptr;
    }

protected:
    void DrawCell(int col, int row, const QRect& rect, TGridDrawState state, QPainter& p) override
    {
        // Recorded before any painting, so the entry holds the incoming state whatever branch the
        // drawing below takes.
        drawn.push_back({col, row, state});
        // Data cells, frozen ones included, on white; the grid's highlight stays.
        const bool highlighted = (state & gdSelected) && !(state & gdFocused);
        // A selected cell without the focus keeps the background the grid has already laid down.
        // The focused cell is filled white even though it is selected too, and fixed cells keep
        // the grid's title colour.
        if (!(state & gdFixed) && !highlighted) p.fillRect(rect, Qt::white);
        p.drawText(rect.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   cells.count({col, row}) ? cells.at({col, row}) : QString());
    }
    bool CanEditCell() override { return canEditCell; }
    bool CanEditModifyKey(QChar key) override
    {
        // Logged before the answer is worked out, so refused keys appear in the list as well. The
        // key gate test depends on this.
        askedKeys.push_back(key.unicode());
        return !refusedKeys.count(key.unicode());
    }
    // The single translation is enough to show the order of the two hooks: a typed comma is asked
    // about as a point.
    QChar TranslateEditKey(QChar key) override { return key == u',' ? QChar(u'.') : key; }
    QString GetEditText(int col, int row) override
    {
        // The log entries from the three load hooks let a test compare the order in which the grid
        // calls them, next to the entry a BeforeEditCell handler adds itself.
        log.push_back(QStringLiteral("text"));
        return cells[{col, row}];
    }
    void SetEditText(int col, int row, const QString& value) override { cells[{col, row}] = value; }
    QString GetEditMask(int col, int row) override
    {
        log.push_back(QStringLiteral("mask"));
        return masks.count({col, row}) ? masks.at({col, row}) : QString();
    }
    int GetEditLimit() override
    {
        log.push_back(QStringLiteral("limit"));
        return 0;
    }
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override
    {
        // Stored before the base class runs, because key is passed by reference and the base may
        // change it. The list keeps the code as it arrived.
        gridKeys.push_back(key);
        TXCustomGrid::KeyDown(key, shift);
    }
};

// A global, because the exception handler is a plain function pointer and cannot carry the fixture
// with it. SetUp empties it so that errors from one test do not show up in the next.
std::vector<QString> g_shownErrors;
// A null exception is stored as an empty string, so the error still counts as shown.
void RecordError(const std::exception* e) { g_shownErrors.push_back(e ? QString::fromUtf8(e->what()) : QString()); }

class GridTest : public ::testing::Test {
public:
    // Key input and focus checks need an active window, hence the wait before the focus is set. A
    // failed ASSERT here makes the test framework skip the test body, while TearDown still runs
    // and restores the handler.
    void SetUp() override
    {
        g_shownErrors.clear();
        // Installed before the window exists, so an error raised while the grid is created or
        // first painted is recorded too. The old handler is kept for TearDown.
        previousHandler = TApplication::SetExceptionHandler(&RecordError);
        window.setWindowTitle(QStringLiteral("Сетка"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(4, 4, 4, 4);
        // The layout makes the window the grid's parent, so the grid is destroyed with the window
        // member and must not be deleted separately.
        grid = new RecordingGrid;
        layout->addWidget(grid);
        window.resize(480, 240);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid = window.findChild<RecordingGrid*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        // Lets the pending focus, layout and paint events finish, so a test starts from a settled
        // grid.
        QApplication::processEvents();
    }
    void TearDown() override { TApplication::SetExceptionHandler(previousHandler); }
    TApplication::ExceptionHandler previousHandler = nullptr;

    // The grid with one frame column and two frozen columns, editing on.
    void Frozen()
    {
        grid->SetFrameCols(1);
        grid->ApplyFixedColumns(2);
        grid->SetOptions(grid->Options() | goEditing | goColSizing | goTabs);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { GridKey(grid, key, mods); }
    void Type(const QString& text) { GridType(grid, text); }
    // The list is emptied first and repaint() paints at once, so afterwards it describes one fresh
    // paint of the viewport, not a paint still waiting in the event queue.
    void Render()
    {
        grid->drawn.clear();
        grid->viewport()->repaint();
    }
    // Grabbing paints the viewport again, so it also adds entries to drawn. The pixels can be
    // addressed with the rectangles CellRect returns.
    QImage Picture() { return grid->viewport()->grab().toImage(); }
    // Looked up on each call, since the grid may not have an editor yet. It is null until one with
    // this name exists, which is why EditorShown tests the pointer first.
    TXInplaceEdit* Editor() { return grid->findChild<TXInplaceEdit*>(QStringLiteral("InplaceEdit")); }
    bool EditorShown() { return Editor() && Editor()->isVisible(); }

    QWidget window;
    RecordingGrid* grid = nullptr;
};

// The rule under test: the fixed column count is the frame count plus the frozen count, applied
// when that sum is below the column count. 1 + 2 gives 3 in a grid of 10, whichever of the two is
// set first.
TEST_F(GridTest, FixedColsFollowFrameAndFrozenCountsInEveryOrder)
{
    struct Case {
        const char* name;
        std::function<void(RecordingGrid&)> steps;
        int fixedCols, frameCols, fixedColumns;
    };
    const std::vector<Case> cases = {
        {"frame then frozen", [](RecordingGrid& g) { g.SetFrameCols(1); g.ApplyFixedColumns(2); }, 3, 1, 2},
        {"frozen then frame", [](RecordingGrid& g) { g.ApplyFixedColumns(2); g.SetFrameCols(1); }, 3, 1, 2},
        {"frozen before the columns exist",
         [](RecordingGrid& g) {
             // With two columns the sum 0 + 2 equals the count, so the frozen number is kept but
             // not applied. Once there are ten columns, SetFrameCols works the sum out again and
             // gets 1 + 2 = 3.
             g.SetColCount(2);
             g.ApplyFixedColumns(2);
             g.SetColCount(10);
             g.SetFrameCols(1);
         },
         3, 1, 2},
        // The sum reaches the column count: stored, not applied.
        {"sum at the column count", [](RecordingGrid& g) { g.SetFrameCols(1); g.ApplyFixedColumns(9); }, 1, 1, 9},
        {"columns removed and added again",
         [](RecordingGrid& g) {
             // Shrinking to three columns cuts the fixed count from 3 to 2, which leaves one
             // column to scroll. Growing back to ten does not restore it, although FixedColumns()
             // still reports the requested 2.
             g.SetFrameCols(1);
             g.ApplyFixedColumns(2);
             g.SetColCount(3);
             g.SetColCount(10);
         },
         2, 1, 2},
        {"no frame: the fixed column is frozen", [](RecordingGrid&) {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case, because the counts left by one sequence would change the
        // outcome of the next. It needs no window, as nothing is painted.
        RecordingGrid g;
        c.steps(g);
        EXPECT_EQ(g.FixedCols(), c.fixedCols);
        EXPECT_EQ(g.FrameCols(), c.frameCols);
        EXPECT_EQ(g.FixedColumns(), c.fixedColumns);
        // The current cell starts on the first column that is not a frame column.
        EXPECT_EQ(g.Col(), std::min(c.frameCols, g.FixedCols()));
        // Scrolling starts right after the fixed columns. With a frame of 1 and 2 frozen columns,
        // Col() is 1 while LeftCol() is 3, so the current cell may lie left of the scrolling part.
        EXPECT_EQ(g.LeftCol(), g.FixedCols());
    }
}

// Each step must be refused with its own text, and the refusal must come before the size changes:
// the grid still has 10 columns and 30 rows afterwards.
TEST_F(GridTest, BadCountsAndIndexesGiveTheClassLibraryTexts)
{
    const QString outOfRange = GridMessage(GridText::IndexOutOfRange);
    struct Case {
        const char* name;
        std::function<void(RecordingGrid&)> step;
        QString message;
    };
    // The values sit on the borders of what is allowed. Ten fixed columns of ten leave none to
    // scroll, index 10 is one past the last column, and a frame of 1 with -2 frozen gives a sum of
    // -1.
    const std::vector<Case> cases = {
        {"negative fixed columns", [](RecordingGrid& g) { g.SetFixedCols(-1); }, outOfRange},
        {"negative frozen sum", [](RecordingGrid& g) { g.SetFrameCols(1); g.ApplyFixedColumns(-2); }, outOfRange},
        {"fixed columns at the count", [](RecordingGrid& g) { g.SetFixedCols(10); },
         GridMessage(GridText::FixedColTooBig)},
        {"fixed rows at the count", [](RecordingGrid& g) { g.SetFixedRows(30); },
         GridMessage(GridText::FixedRowTooBig)},
        {"negative size", [](RecordingGrid& g) { g.ChangeSize(-1, 30); },
         GridMessage(GridText::TooManyDeleted)},
        {"huge column count", [](RecordingGrid& g) { g.SetColCount(0x7FFFFFFF / 16); },
         GridMessage(GridText::GridTooLarge)},
        {"huge row count", [](RecordingGrid& g) { g.SetRowCount(0x7FFFFFFF); },
         GridMessage(GridText::GridTooLarge)},
        {"width of a missing column", [](RecordingGrid& g) { g.SetColWidths(10, 30); }, outOfRange},
        {"height of a missing row", [](RecordingGrid& g) { g.SetRowHeights(-1, 30); }, outOfRange},
        {"current cell outside", [](RecordingGrid& g) { g.SetCol(10); }, outOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew, so the size checks below compare with the constructor's 10 by 30 and not
        // with what an earlier step left.
        RecordingGrid g;
        EXPECT_EQ(ErrorOf([&] { c.step(g); }), c.message);
        EXPECT_EQ(g.ColCount(), 10);
        EXPECT_EQ(g.RowCount(), 30);
    }
}

// Checks the same cells twice: first through the state flags given to DrawCell, then through the
// pixels, because a frozen cell has the look of a data cell inside and the edge of a fixed cell
// around it.
TEST_F(GridTest, FrozenCellsAreDrawnAsDataWithTheRaisedFrame)
{
    Frozen();
    Render();
    // Stops the test before the pointer is used if the paint did not reach this row.
    ASSERT_NE(grid->DrawnCell(0, 2), nullptr);
    EXPECT_TRUE(grid->DrawnCell(0, 2)->state & gdFixed);      // frame column
    EXPECT_FALSE(grid->DrawnCell(1, 2)->state & gdFixed);     // frozen columns
    EXPECT_FALSE(grid->DrawnCell(2, 2)->state & gdFixed);
    EXPECT_TRUE(grid->DrawnCell(1, 0)->state & gdFixed);      // their title cell
    EXPECT_FALSE(grid->DrawnCell(4, 2)->state & gdFixed);

    const QImage pic = Picture();
    // Neither cell is the current one, (1, 1), so no focus or selection colour can mix with the
    // edge colours being compared.
    const QRect frozen = grid->CellRect(2, 2);
    const QRect data = grid->CellRect(4, 2);
    // Taken from the grid's own palette, so the comparison holds under any style or colour scheme.
    const QRgb light = grid->palette().color(QPalette::Light).rgb();
    const QRgb dark = grid->palette().color(QPalette::Dark).rgb();
    const QRgb white = QColor(Qt::white).rgb();
    // The frame of fixed cells on all four sides of a frozen cell, none around a data cell.
    EXPECT_EQ(pic.pixel(frozen.center().x(), frozen.top()), light);
    EXPECT_EQ(pic.pixel(frozen.left(), frozen.center().y()), light);
    EXPECT_EQ(pic.pixel(frozen.center().x(), frozen.bottom()), dark);
    EXPECT_EQ(pic.pixel(frozen.right(), frozen.center().y()), dark);
    EXPECT_EQ(pic.pixel(data.center().x(), data.top()), white);
    EXPECT_EQ(pic.pixel(data.right(), data.center().y()), white);

    // The current cell on a frozen column is drawn focused and selected, not fixed.
    EXPECT_EQ(grid->Col(), 1);
    // Compared for equality and not bit by bit, so an extra flag such as gdFixed would fail here.
    EXPECT_EQ(grid->DrawnCell(1, 1)->state, TGridDrawState(gdFocused | gdSelected));
}

// Frozen columns keep their place for any left column, while the current cell can enter them
// without moving the scrolled part.
TEST_F(GridTest, FrozenColumnsStayInPlaceWhileScrolling)
{
    Frozen();
    const QRect frozenBefore = grid->CellRect(2, 3);
    // An empty rectangle would make the later comparisons with frozenBefore meaningless.
    ASSERT_FALSE(frozenBefore.isEmpty());

    // Columns 3 to 5 are now scrolled away, so column 3 has an empty rectangle while frozen column
    // 2 keeps its own.
    grid->SetLeftCol(6);
    EXPECT_EQ(grid->LeftCol(), 6);
    EXPECT_EQ(grid->CellRect(2, 3), frozenBefore);
    EXPECT_TRUE(grid->CellRect(3, 3).isEmpty());
    grid->SetLeftCol(2);  // a frozen column never becomes the left column
    EXPECT_EQ(grid->LeftCol(), 6);

    // Moving the current cell onto a frozen column does not scroll back.
    Key(Qt::Key_Home);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->LeftCol(), 6);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->LeftCol(), 6);
    Key(Qt::Key_Right);  // the first scrolling column is out of view: it scrolls to it
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->LeftCol(), 3);
    EXPECT_EQ(grid->CellRect(2, 3), frozenBefore);

    // The scroll bar moves the scrolling columns only.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_GT(grid->LeftCol(), 3);
    EXPECT_EQ(grid->CellRect(2, 3), frozenBefore);
    // The bar's range starts at the first scrolling column, so its value is a column number, here
    // from 3 upwards, and not an offset from zero.
    EXPECT_EQ(grid->horizontalScrollBar()->minimum(), grid->FixedCols());
}

TEST_F(GridTest, FrozenColumnsAreSizedWithTheMouseFrameColumnsAreNot)
{
    Frozen();
    QWidget* vp = grid->viewport();
    // Grips the border right of the title cell. QRect::right() is still inside the cell, so one
    // pixel more lands on the border itself. The rectangle is read on each call, since an earlier
    // drag has moved the columns behind it.
    auto drag = [&](int col, int by) {
        const QRect title = grid->CellRect(col, 0);
        const QPoint edge(title.right() + 1, title.center().y());
        QTest::mousePress(vp, Qt::LeftButton, {}, edge);
        QTest::mouseMove(vp, edge + QPoint(by, 0));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, edge + QPoint(by, 0));
    };
    // Columns start 64 wide, and the width follows the mouse by exactly the distance dragged: 89,
    // 44 and 74 for the three drags. Column 5 is there to show that scrolling columns behave the
    // same way.
    drag(1, 25);
    EXPECT_EQ(grid->ColWidths(1), 64 + 25);
    drag(2, -20);
    EXPECT_EQ(grid->ColWidths(2), 64 - 20);
    drag(5, 10);
    EXPECT_EQ(grid->ColWidths(5), 64 + 10);
    const int currentBefore = grid->Col();
    // The same gesture on the frame column's border must neither resize it nor count as a click
    // that moves the current cell.
    drag(0, 30);
    EXPECT_EQ(grid->ColWidths(0), 64);
    EXPECT_EQ(grid->Col(), currentBefore);
}

TEST_F(GridTest, KeyboardMovesTheCurrentCell)
{
    Frozen();
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int col, row;
    };
    // The steps form one walk from (1, 1), each starting where the one before ended, so inserting
    // or moving a step changes what the later ones must expect.
    const std::vector<Step> steps = {
        {Qt::Key_Down, Qt::NoModifier, 1, 2},
        {Qt::Key_Right, Qt::NoModifier, 2, 2},
        {Qt::Key_End, Qt::NoModifier, 9, 2},
        {Qt::Key_Tab, Qt::NoModifier, 1, 3},      // past the last column: next row, first data column
        {Qt::Key_Tab, Qt::ShiftModifier, 9, 2},   // and back
        {Qt::Key_Home, Qt::NoModifier, 1, 2},
        {Qt::Key_Left, Qt::NoModifier, 1, 2},     // never into the frame column
        {Qt::Key_Up, Qt::NoModifier, 1, 1},
        {Qt::Key_Up, Qt::NoModifier, 1, 1},       // never into the title row
        {Qt::Key_End, Qt::ControlModifier, 9, 29},
        {Qt::Key_Home, Qt::ControlModifier, 1, 1},
    };
    for (const Step& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(grid->Col(), s.col) << s.key;
        EXPECT_EQ(grid->Row(), s.row) << s.key;
    }
    // A page is one row less than the number visible. With 8 visible rows it would be 7, taking
    // both the current row and the top row from 1 to 8. Computed at run time, since it depends on
    // the font and window size.
    const int page = grid->VisibleRowCount() - 1;
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->Row(), 1 + page);
    EXPECT_EQ(grid->TopRow(), 1 + page);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->TopRow(), 1);

    // Without goTabs the Tab key leaves the grid to the dialog.
    grid->SetOptions(grid->Options() & ~TGridOptions(goTabs));
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 1);
}

// One continuous session: the keys build on each other, going from cell (2, 2) to (3, 2) and then
// (3, 3), and the editor is opened by Enter, by a typed character and by F2.
TEST_F(GridTest, EditorOpensClosesAndWritesTheCellByKeyboard)
{
    Frozen();
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);  // (2, 2), a frozen column: edited like the others
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    // Enter opens the editor with the whole text selected, which is why the word typed next
    // replaces it instead of being added to it.
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("R2C2"));
    EXPECT_EQ(Editor()->geometry(), grid->CellRect(2, 2));
    Type(QStringLiteral("Сумма"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(grid->Cell(2, 2), QStringLiteral("Сумма"));

    // A character typed on the grid opens the editor with it, replacing the text.
    Key(Qt::Key_Right);
    Type(QStringLiteral("7"));
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->text(), QStringLiteral("7"));
    // Escape reaches the grid; the base grid leaves its meaning to the descendant.
    grid->gridKeys.clear();
    Key(Qt::Key_Escape);
    EXPECT_EQ(grid->gridKeys, std::vector<int>{Qt::Key_Escape});
    // Moving away commits the text.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Cell(3, 2), QStringLiteral("7"));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_FALSE(EditorShown());

    // F2 opens the editor with the caret at the end.
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_FALSE(Editor()->hasSelectedText());
    // The cell is now (3, 3) with the text "R3C3", so the end is position 4.
    EXPECT_EQ(Editor()->cursorPosition(), 4);
}

// Tries each way in: a direct call, Enter, a typed character and F2. Both EditorMode and the
// visible editor are checked, because a mode left on without an editor would affect later moves.
TEST_F(GridTest, NoEditorWhereTheCellMayNotBeEdited)
{
    Frozen();
    grid->canEditCell = false;
    grid->ShowEditor();
    EXPECT_FALSE(grid->EditorMode());
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(EditorShown());
    Type(QStringLiteral("x"));
    EXPECT_FALSE(EditorShown());
    Key(Qt::Key_F2);
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("R1C1"));

    // An editor left over from an editable cell takes no character on this one.
    grid->canEditCell = true;
    // Opens and closes the editor once, so that a hidden editor object already exists when the
    // cell stops being editable.
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Key(Qt::Key_Return);
    grid->canEditCell = false;
    grid->askedKeys.clear();
    Type(QStringLiteral("x"));
    EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("R1C1"));
    // CanEditCell is decisive before the single key is considered, so CanEditModifyKey is not even
    // called.
    EXPECT_TRUE(grid->askedKeys.empty());

    // With the editor always shown, a cell that may not be edited gets none.
    grid->canEditCell = true;
    // Setting the option shows the editor at once, with no key press. After that each move asks
    // CanEditCell for the new cell, which hides it on column 2 and brings it back on column 3.
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    EXPECT_TRUE(EditorShown());
    grid->canEditCell = false;
    grid->SetCol(2);
    EXPECT_FALSE(EditorShown());
    grid->canEditCell = true;
    grid->SetCol(3);
    EXPECT_TRUE(EditorShown());
}

// The codes are control characters: 22 for paste, 24 for cut, 8 for Backspace, and 7 stands for
// deleting. Shift+Delete passes two gates, 24 and then 7, and refusing the second must still leave
// both text and clipboard alone.
TEST_F(GridTest, EachKeyGateRefusesItsKeyAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(GridTest&)> press;
        std::set<int> refused;
        std::vector<int> asked;
        bool changes;
    };
    // In each row, refused is what the grid will say no to and asked is the exact list of
    // questions expected, in order. Alt+Delete refuses both codes yet expects an empty list, so
    // the key is dropped before any gate.
    const std::vector<Case> cases = {
        {"Shift+Insert pastes", [](GridTest& t) { t.Key(Qt::Key_Insert, Qt::ShiftModifier); }, {22}, {22}, false},
        {"Ctrl+V pastes", [](GridTest& t) { t.Key(Qt::Key_V, Qt::ControlModifier); }, {22}, {22}, false},
        {"Ctrl+V allowed", [](GridTest& t) { t.Key(Qt::Key_V, Qt::ControlModifier); }, {}, {22}, true},
        {"Shift+Delete cuts", [](GridTest& t) { t.Key(Qt::Key_Delete, Qt::ShiftModifier); }, {24}, {24}, false},
        {"Shift+Delete then deletes", [](GridTest& t) { t.Key(Qt::Key_Delete, Qt::ShiftModifier); }, {7}, {24, 7}, false},
        {"Ctrl+X cuts", [](GridTest& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }, {24}, {24}, false},
        {"Delete", [](GridTest& t) { t.Key(Qt::Key_Delete); }, {7}, {7}, false},
        {"Delete allowed", [](GridTest& t) { t.Key(Qt::Key_Delete); }, {}, {7}, true},
        {"Alt+Delete is never asked", [](GridTest& t) { t.Key(Qt::Key_Delete, Qt::AltModifier); }, {7, 24}, {}, false},
        {"Backspace", [](GridTest& t) { t.Key(Qt::Key_Backspace); }, {8}, {8}, false},
        {"a Cyrillic letter", [](GridTest& t) { t.Type(QStringLiteral("ж")); }, {u'ж'}, {u'ж'}, false},
        {"a Cyrillic letter allowed", [](GridTest& t) { t.Type(QStringLiteral("ж")); }, {}, {u'ж'}, true},
        {"a comma becomes the decimal point", [](GridTest& t) { t.Type(QStringLiteral(",")); }, {u','}, {u'.'}, true},
    };
    Frozen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor is hidden before the cell is reset, so anything hiding it may write there is
        // replaced by "12345".
        grid->HideEditor();
        grid->cells[{1, 1}] = QStringLiteral("12345");
        QApplication::clipboard()->setText(QStringLiteral("XYZ"));
        grid->refusedKeys.clear();
        Key(Qt::Key_F2);
        ASSERT_TRUE(EditorShown());
        Editor()->setSelection(1, 2);  // "23"
        // Set after the editor is open and the selection made, so the refusals and the emptied
        // list concern the tested key alone.
        grid->refusedKeys = c.refused;
        grid->askedKeys.clear();
        c.press(*this);
        EXPECT_EQ(grid->askedKeys, c.asked);
        EXPECT_EQ(Editor()->text() != QStringLiteral("12345"), c.changes) << Editor()->text().toStdString();
        if (!c.changes) {
            // A refused cut must not have copied "23" first, so the clipboard still has its old
            // text.
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("XYZ"));
        }
    }
    // Depends on the comma case being last. The selection "23" in "12345" is replaced by the
    // translated character: "1", ".", "45". A case added after it would need this line changed.
    EXPECT_EQ(Editor()->text(), QStringLiteral("1.45"));
}

TEST_F(GridTest, TheEditorHandsMovesAndItsNeighboursKeysToTheGrid)
{
    Frozen();
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool always;     // goAlwaysShowEditor
        bool reaches;    // the key reaches the grid's key-down handling
    };
    // F2 leaves the caret behind the last character with nothing selected. With the editor always
    // shown, Right at that point leaves the text and goes to the grid, while Left still has text
    // to cross and stays in the editor.
    const std::vector<Case> cases = {
        {Qt::Key_Escape, Qt::NoModifier, false, true},
        {Qt::Key_Insert, Qt::NoModifier, false, true},
        {Qt::Key_Delete, Qt::ControlModifier, false, true},
        {Qt::Key_Delete, Qt::NoModifier, false, false},
        {Qt::Key_Left, Qt::NoModifier, false, false},
        {Qt::Key_Home, Qt::NoModifier, false, false},
        {Qt::Key_Left, Qt::NoModifier, true, false},    // the caret is not at the start
        {Qt::Key_Right, Qt::NoModifier, true, true},    // but it is at the end
        {Qt::Key_Left, Qt::ControlModifier, true, true},
        {Qt::Key_PageDown, Qt::NoModifier, false, true},
        {Qt::Key_Tab, Qt::NoModifier, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        grid->HideEditor();
        grid->SetOptions(c.always ? grid->Options() | goAlwaysShowEditor
                                  : grid->Options() & ~TGridOptions(goAlwaysShowEditor));
        // Put back for each case, because keys such as Page Down and Tab have moved the current
        // cell.
        grid->SetCol(2);
        grid->SetRow(2);
        Key(Qt::Key_F2);
        ASSERT_TRUE(EditorShown());
        // Without the focus in the editor, the key could go to the grid directly and the case
        // would pass without testing the hand-over.
        ASSERT_TRUE(Editor()->hasFocus());
        // Emptied after F2, so that the opening key cannot count as the tested one.
        grid->gridKeys.clear();
        Key(c.key, c.mods);
        EXPECT_EQ(!grid->gridKeys.empty(), c.reaches);
    }
}

// Runs the same drag without and with goThumbTracking. Without it the grid waits for the thumb to
// be released; with it the grid follows at once. Both end at the same column.
TEST_F(GridTest, ThumbTrackingScrollsWhileTheThumbIsDragged)
{
    Frozen();
    QScrollBar* bar = grid->horizontalScrollBar();
    for (bool tracking : {false, true}) {
        SCOPED_TRACE(tracking);
        // Both passes start at the first scrolling column, so the drag to the maximum has a
        // distance to cover.
        grid->SetLeftCol(3);
        grid->SetOptions(tracking ? grid->Options() | goThumbTracking
                                  : grid->Options() & ~TGridOptions(goThumbTracking));
        // Marks the thumb as held, so the position set next counts as a drag in progress. Letting
        // go below makes the bar take over the final position.
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->maximum());
        // Compares two truth values: the grid must be at the end when tracking is on, and must not
        // be there yet when it is off.
        EXPECT_EQ(grid->LeftCol() == bar->maximum(), tracking);
        bar->setSliderDown(false);
        EXPECT_EQ(grid->LeftCol(), bar->maximum());
    }
}

// Row select wins over goEditing, which Frozen() has switched on: Enter opens nothing. The
// selection runs from column 1 to 9, so it takes in the frozen columns but not the frame column.
TEST_F(GridTest, RowSelectMarksTheWholeRowAndShowsNoEditor)
{
    Frozen();
    grid->SetOptions(grid->Options() | goRowSelect);
    Key(Qt::Key_Right);  // moves a row down in row select
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
    const TGridRect sel = grid->Selection();
    EXPECT_EQ(sel.Left, 1);
    EXPECT_EQ(sel.Right, 9);
    Key(Qt::Key_Return);
    EXPECT_FALSE(EditorShown());
    Render();
    EXPECT_TRUE(grid->DrawnCell(4, 2)->state & gdSelected);
    EXPECT_TRUE(grid->DrawnCell(2, 2)->state & gdSelected);
    EXPECT_FALSE(grid->DrawnCell(4, 3)->state & gdSelected);
}

// Fixes the load order for an editor opened on a new cell: the handler first, then text, mask and
// limit. The handler must already find the new current cell and an empty editor.
TEST_F(GridTest, BeforeEditCellRunsBeforeTheCellIsLoaded)
{
    Frozen();
    QObject sender;
    grid->EventSender = &sender;
    QObject* seenSender = nullptr;
    QString seenText = QStringLiteral("?");
    // Starts at an impossible cell, as seenText starts at "?", so a handler that never ran cannot
    // match the expected values.
    TGridCoord seenCell{-1, -1};
    grid->cells[{2, 1}] = QStringLiteral("старое");
    grid->BeforeEditCell = [&](QObject* s) {
        seenSender = s;
        seenText = grid->InplaceEditor()->text();
        seenCell = {grid->Col(), grid->Row()};
        grid->log.push_back(QStringLiteral("before"));
        // What the handler changes already applies to the cell being entered.
        grid->cells[{2, 1}] = QStringLiteral("01012025");
        grid->masks[{2, 1}] = QStringLiteral("!99/99/0000;1;_");
    };
    // This first round on (1, 1) gives the editor the text "R1C1" to forget. The handler runs here
    // too, but the second opening overwrites the seen values, and the log is cleared before it.
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Key(Qt::Key_Return);
    Key(Qt::Key_Right);
    grid->log.clear();
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(grid->log, (std::vector<QString>{"before", "text", "mask", "limit"}));
    EXPECT_EQ(seenSender, &sender);
    EXPECT_EQ(seenText, QString());  // the text of the cell left behind is gone
    EXPECT_EQ(seenCell, (TGridCoord{2, 1}));
    // The eight digits stored in the cell are shown through the mask with their separators, and
    // the selection covers these too.
    EXPECT_EQ(Editor()->Text(), QStringLiteral("01.01.2025"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("01.01.2025"));
}

// An exception in the handler must reach the application's exception handler once, leave no
// half-open editor, and not block later moves or edits.
TEST_F(GridTest, AnErrorFromBeforeEditCellLeavesTheGridUsable)
{
    Frozen();
    // Captured by reference, so the same handler can be switched to succeed later without being
    // installed again.
    bool fail = true;
    grid->BeforeEditCell = [&](QObject*) {
        if (fail) throw Exception(QStringLiteral("Ошибка обработчика"));
    };
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    EXPECT_EQ(g_shownErrors, std::vector<QString>{QStringLiteral("Ошибка обработчика")});
    EXPECT_FALSE(EditorShown());
    // Nothing was written into the cell, neither now nor when the editor is hidden.
    Key(Qt::Key_Return);
    // Leaving the cell is the moment an open editor would write its text. The cell must still hold
    // "R1C2", not an empty string from an editor that was never loaded.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Cell(2, 1), QStringLiteral("R1C2"));
    EXPECT_EQ(grid->Row(), 2);

    fail = false;
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    // Once the handler succeeds, the editor loads the cell now current, (2, 2), with nothing left
    // over from the failed attempts.
    EXPECT_EQ(Editor()->text(), QStringLiteral("R2C2"));
    Type(QStringLiteral("ок"));
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cell(2, 2), QStringLiteral("ок"));
}

TEST_F(GridTest, ClickOnTheCurrentCellOpensTheEditor)
{
    Frozen();
    QWidget* vp = grid->viewport();
    // One point serves both clicks: the first selects the cell without scrolling or editing, and
    // the second finds it already current and opens the editor.
    const QPoint frozen = grid->CellRect(2, 3).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, frozen);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_FALSE(EditorShown());
    QTest::mouseClick(vp, Qt::LeftButton, {}, frozen);
    EXPECT_TRUE(EditorShown());
    // A click on the frame column or the title row moves nothing.
    QTest::mouseClick(vp, Qt::LeftButton, {}, grid->CellRect(0, 5).center());
    QTest::mouseClick(vp, Qt::LeftButton, {}, grid->CellRect(4, 0).center());
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
}

// Saves two pictures for viewing and checks that they could be written; the images are not
// compared with anything.
TEST_F(GridTest, PictureOfTheGridWithFrozenColumnsAndTheEditor)
{
    Frozen();
    grid->SetColWidths(1, 80);
    grid->cells[{0, 0}] = QString();
    for (int c = 1; c < 10; ++c) grid->cells[{c, 0}] = QStringLiteral("Графа %1").arg(c);
    // Puts column 5 right beside frozen columns 1 and 2, so the gap in the titles shows the
    // scrolling in the picture.
    grid->SetLeftCol(5);
    Key(Qt::Key_Down);
    // The first picture shows the current cell (1, 2) with the focus and no editor.
    EXPECT_TRUE(window.grab().save(DialogPicturesFolder() + QStringLiteral("/tableforms_grid_focus.png")));
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    Type(QStringLiteral("Ввод"));
    ASSERT_TRUE(EditorShown());
    // The second shows the editor open in frozen cell (2, 2) with the new text typed but not yet
    // written to the cell.
    EXPECT_TRUE(window.grab().save(DialogPicturesFolder() + QStringLiteral("/tableforms_grid.png")));
}

}  // namespace
