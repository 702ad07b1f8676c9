// The data grid over data sets in memory and over SQLite and Firebird tables, driven by the
// keyboard and the mouse on the offscreen platform.

#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "platform/base/format_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/application.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/grid_messages.h"
#include "grid_keys.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

std::vector<QString> g_errors;
void RecordError(const std::exception* e) { g_errors.push_back(e ? QString::fromUtf8(e->what()) : QString()); }

// Counts the rows the data set's source hands out, so a test sees what the grid read.
class CountingDataSet final : public TDataSet {
public:
    explicit CountingDataSet(int rows) : rows_(rows) {}
    int fetched = 0;

protected:
    std::shared_ptr<TRowStore> OpenCursor() override
    {
        struct Store final : TRowStore {
            Store(CountingDataSet* owner) : owner_(owner) { SetColumns(2); }
            bool FetchOne() override
            {
                if (next_ >= owner_->rows_) {
                    SetComplete();
                    return false;
                }
                QVariant* row = NewRow();
                row[0] = next_ + 1;
                row[1] = QStringLiteral("Строка %1").arg(next_ + 1);
                AddRow(row);
                ++next_;
                ++owner_->fetched;
                return true;
            }
            CountingDataSet* owner_;
            int next_ = 0;
        };
        return std::make_shared<Store>(this);
    }
    void ApplyInsert(std::vector<QVariant>&) override {}
    void ApplyModify(std::vector<QVariant>&, const QVariant*) override {}
    void ApplyDelete(const QVariant*) override {}

private:
    int rows_;
};

std::vector<std::vector<QVariant>> Cards(int n)
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({i, QStringLiteral("Карточка %1").arg(i), 10.5 * i, QDate(2024, 1, i % 28 + 1),
                        QStringLiteral("Отдел %1").arg(i % 3)});
    return rows;
}

class DBGridTest : public ::testing::Test {
public:
    void SetUp() override
    {
        g_errors.clear();
        previousHandler = TApplication::SetExceptionHandler(&RecordError);
        previousPrompts = SetPrompts(&prompts);
        window.setWindowTitle(QStringLiteral("Карточки"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(4, 4, 4, 4);
        sibling = new QLineEdit(&window);
        layout->addWidget(sibling);
        grid = new TPreXDBGrid(&window);
        layout->addWidget(grid);
        window.resize(520, 300);
    }
    void TearDown() override
    {
        delete grid;
        grid = nullptr;
        SetPrompts(previousPrompts);
        TApplication::SetExceptionHandler(previousHandler);
    }
    // The open cards ID, NAME, SUMMA, D, DEP.
    static std::unique_ptr<MemoryDataSet> OpenCards(int rows)
    {
        auto cards = std::make_unique<MemoryDataSet>(Cards(rows));
        TFieldDefs& defs = cards->FieldDefs();
        defs.Add(QStringLiteral("ID"), ftInteger);
        defs.Add(QStringLiteral("NAME"), ftString, 20);
        defs.Add(QStringLiteral("SUMMA"), ftFloat);
        defs.Add(QStringLiteral("D"), ftDate);
        defs.Add(QStringLiteral("DEP"), ftString, 10);
        cards->Open();
        return cards;
    }
    void Open(int rows = 30)
    {
        ds = OpenCards(rows);
        source.SetDataSet(ds.get());
        grid->SetDataSource(&source);
        Show();
    }
    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { GridKey(grid, key, mods); }
    void Type(const QString& text) { GridType(grid, text); }
    TXInplaceEdit* Editor() { return grid->InplaceEditor(); }
    bool EditorShown() { return Editor() && Editor()->isVisible(); }
    // With DBGRID_PNG set, the window is saved there as a picture to look at.
    void SavePicture(const QString& name)
    {
        if (const char* dir = std::getenv("DBGRID_PNG"))
            window.grab().save(QString::fromUtf8(dir) + QStringLiteral("/db_grid_") + name + QStringLiteral(".png"));
    }
    QPoint CellCenter(int col, int row) { return grid->CellRect(col, row).center(); }
    void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid->viewport(), button, mods, CellCenter(col, row));
        QApplication::processEvents();
    }

    ScriptedPrompts prompts;
    Prompts* previousPrompts = nullptr;
    TApplication::ExceptionHandler previousHandler = nullptr;
    QWidget window;
    QLineEdit* sibling = nullptr;
    TPreXDBGrid* grid = nullptr;
    TDataSource source;
    std::unique_ptr<TDataSet> ds;
};

TEST(TitleLayout, LinesAlignmentNarrowRuleAndCut)
{
    QFont f;
    f.setBold(true);
    const QFontMetrics fm(f);
    const int h = fm.boundingRect(QStringLiteral("Wg")).height();
    const QRect cell(10, 20, 200, 3 * h + 4);
    // Two lines, centred vertically as a block.
    auto two = TitleTextLayout(fm, cell, 1, 1, QStringLiteral("Инв.;номер"), Qt::AlignLeft);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].y, 20 + 1 + (cell.height() - 1) / 2 - (h * 2) / 2);
    EXPECT_EQ(two[1].y, two[0].y + h);
    EXPECT_EQ(two[0].x, 10 + 1 + 1);
    // One line, ";" alone two empty lines, a trailing ";" an empty last line.
    EXPECT_EQ(TitleTextLayout(fm, cell, 1, 1, QStringLiteral("Сумма"), Qt::AlignLeft).size(), 1u);
    auto empties = TitleTextLayout(fm, cell, 1, 1, QStringLiteral(";"), Qt::AlignLeft);
    ASSERT_EQ(empties.size(), 2u);
    EXPECT_TRUE(empties[0].text.isEmpty() && empties[1].text.isEmpty());
    auto trailing = TitleTextLayout(fm, cell, 1, 1, QStringLiteral("Дата;"), Qt::AlignLeft);
    ASSERT_EQ(trailing.size(), 2u);
    EXPECT_TRUE(trailing[1].text.isEmpty());
    // Right and centred placement by the line's own width.
    const int w = fm.horizontalAdvance(QStringLiteral("Сумма"));
    EXPECT_EQ(TitleTextLayout(fm, cell, 1, 1, QStringLiteral("Сумма"), Qt::AlignRight)[0].x, 210 - w - 2);
    EXPECT_EQ(TitleTextLayout(fm, cell, 1, 1, QStringLiteral("Сумма"), Qt::AlignHCenter)[0].x,
              10 + 100 - w / 2);
    // Narrow: every line at the left offset whatever the alignment, leading spaces dropped,
    // the too wide line cut with "...".
    const QString longLine = QStringLiteral("Первоначальная стоимость");
    const QRect narrow(0, 0, fm.horizontalAdvance(QStringLiteral("Перво")) + 2, 2 * h + 4);
    auto cut = TitleTextLayout(fm, narrow, 2, 2, QStringLiteral("   Сум;") + longLine, Qt::AlignRight);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].x, 2);
    EXPECT_EQ(cut[1].x, 2);
    EXPECT_EQ(cut[0].text, QStringLiteral("Сум"));
    ASSERT_TRUE(cut[1].text.endsWith(QStringLiteral("...")));
    const QString prefix = cut[1].text.chopped(3);
    EXPECT_FALSE(prefix.isEmpty());
    EXPECT_TRUE(longLine.startsWith(prefix));
    const int room = narrow.width() - 4 - fm.horizontalAdvance(QLatin1Char('.'));
    EXPECT_TRUE(prefix.size() == 1 || fm.horizontalAdvance(prefix) <= room);
    EXPECT_GT(fm.horizontalAdvance(longLine.left(prefix.size() + 1)), room);
}

TEST_F(DBGridTest, TitlesAreBoldAndTakeTheirHeightFromTheLines)
{
    Open(5);
    EXPECT_TRUE(grid->TitleFont().bold());
    QFont plain = grid->font();
    plain.setBold(false);
    grid->SetTitleFont(plain);
    EXPECT_TRUE(grid->TitleFont().bold());
    const int h = QFontMetrics(grid->TitleFont()).boundingRect(QStringLiteral("Wg")).height();
    EXPECT_EQ(grid->RowHeights(0), h + 4);
    TXColumn& id = grid->Columns().Add();
    id.FieldName = QStringLiteral("ID");
    TXColumn& name = grid->Columns().Add();
    name.FieldName = QStringLiteral("NAME");
    name.Title().SetCaption(QStringLiteral("Наименование;карточки"));
    grid->LayoutChanged();
    EXPECT_EQ(grid->RowHeights(0), 2 * h + 4);
    // Default widths count the widest title line in the title font.
    const QFontMetrics tfm(grid->TitleFont());
    EXPECT_GE(grid->ColWidths(2), tfm.horizontalAdvance(QStringLiteral("Наименование")) + 6);
    TXColumn& wide = grid->Columns().Add();
    wide.FieldName = QStringLiteral("DEP");
    wide.Title().SetCaption(QStringLiteral("Подразделение материально ответственного лица"));
    grid->LayoutChanged();
    EXPECT_EQ(grid->ColWidths(3), tfm.horizontalAdvance(wide.Title().Caption()) + 6);
    // The same title in a larger font is measured in that font, and in the first one again.
    QFont larger = grid->TitleFont();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    grid->SetTitleFont(larger);
    grid->LayoutChanged();
    EXPECT_EQ(grid->ColWidths(3), QFontMetrics(grid->TitleFont()).horizontalAdvance(wide.Title().Caption()) + 6);
    EXPECT_GT(grid->ColWidths(3), tfm.horizontalAdvance(wide.Title().Caption()) + 6);
    grid->SetTitleFont(plain);
    grid->LayoutChanged();
    EXPECT_EQ(grid->ColWidths(3), tfm.horizontalAdvance(wide.Title().Caption()) + 6);
    // Narrower than its title: the lines start at the left and the long one is cut.
    wide.Title().SetCaption(QStringLiteral("Подр.;   материально ответственного лица"));
    wide.SetWidth(60);
    grid->SetFixedColumns(1);
    grid->LayoutChanged();
    grid->viewport()->repaint();
    SavePicture(QStringLiteral("titles"));
    // No columns: the title font's line.
    grid->Columns().Clear();
    EXPECT_EQ(grid->RowHeights(0), h + 4);
}

// A grid whose cells a TDBColors paints looks the same whether or not the grid wrote its own
// text underneath first: the current row and the buffer rows, coloured cells, right-aligned
// numbers, a text wider than its column, a column without a field, and a second font. What is
// measured once is measured again for another font or caption.
TEST_F(DBGridTest, ColouredCellsLookTheSameWithoutTheGridsOwnTextUnderThem)
{
    Open(30);
    for (const char* name : {"ID", "NAME", "SUMMA", "NOSUCH", "DEP"}) {
        TXColumn& c = grid->Columns().Add();
        c.FieldName = QString::fromLatin1(name);
    }
    grid->Columns()[1].SetWidth(40);
    TDBColors colors;
    colors.BackgroundHook = [](TField& f, QColor& c) {
        if (f.FieldName() == u"DEP" && f.AsString().endsWith(u'1')) c = Qt::yellow;
    };
    colors.FontHook = [](TField& f, QColor& c) {
        if (f.FieldName() == u"SUMMA" && f.AsFloat() > 100) c = Qt::darkGreen;
    };
    colors.Install(*grid);
    grid->LayoutChanged();
    ds->MoveBy(3);
    QApplication::processEvents();
    auto picture = [&](bool gridText) {
        grid->DrawColumnCellPaintsCell = !gridText;
        return grid->viewport()->grab().toImage();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QImage without = picture(false);
        EXPECT_EQ(without, picture(true));
        SavePicture(QStringLiteral("coloured_%1").arg(round));
        QFont bigger = grid->font();
        bigger.setPointSize(bigger.pointSize() + 4);
        grid->setFont(bigger);
        grid->LayoutChanged();
        QApplication::processEvents();
        EXPECT_NE(picture(false), without);
    }
    // A title given another caption is laid out anew, and its own again as before.
    const QImage before = picture(false);
    const QString was = grid->Columns()[2].Title().Caption();
    grid->Columns()[2].Title().SetCaption(QStringLiteral("ИТОГО"));
    EXPECT_NE(picture(false), before);
    grid->Columns()[2].Title().SetCaption(was);
    EXPECT_EQ(picture(false), before);
    EXPECT_TRUE(g_errors.empty());
}

// The focus leaves the grid while the grid is being destroyed, after the grid's own
// part is gone: the focus handler no longer reaches it.
TEST_F(DBGridTest, TheFocusMovedDuringTheGridsDestructionNoLongerReachesItsHandler)
{
    Open(3);
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    bool checked = false, reached = true;
    TXCustomDBGrid* dying = grid;
    // Deleted with the grid's children, while the grid's destructor runs.
    QObject::connect(new QObject(grid), &QObject::destroyed, [&] {
        checked = true;
        sibling->setFocus();
        reached = QObject::disconnect(qApp, &QApplication::focusChanged, dying, nullptr);
    });
    delete grid;
    grid = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_FALSE(reached);
}

TEST_F(DBGridTest, DefaultOptionsAndFrozenColumnsThroughLayoutChanges)
{
    EXPECT_EQ(grid->DBOptions(), 3325u);
    grid->SetFixedColumns(2);  // before there are columns: kept for the next layout
    Open(40);
    EXPECT_EQ(grid->FrameCols(), 1);
    EXPECT_EQ(grid->FixedCols(), 3);
    grid->SetDBOptions(grid->DBOptions() & ~dgIndicator);
    EXPECT_EQ(grid->FixedCols(), 2);
    grid->SetDBOptions(grid->DBOptions() | dgIndicator);
    EXPECT_EQ(grid->FixedCols(), 3);
    // As many frozen as data columns: FixedCols stays, the count is kept.
    grid->SetFixedColumns(5);
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_EQ(grid->FixedColumns(), 5);
    grid->SetFixedColumns(1);
    EXPECT_EQ(grid->FixedCols(), 2);
    // Scrolling right keeps the frozen column in place.
    grid->SetFixedColumns(2);
    grid->SetSelectedIndex(4);
    const QRect frozen = grid->CellRect(1, 1);
    grid->SetLeftCol(4);
    EXPECT_EQ(grid->CellRect(1, 1), frozen);
    EXPECT_EQ(grid->SelectedIndex(), 4);
}

TEST_F(DBGridTest, ATitleDraggedOntoAnotherMovesItsColumnOnlyWhereTheHostAllowsIt)
{
    grid->SetFixedColumns(1);  // ID stays in place
    Open(5);
    auto names = [&] {
        QStringList list;
        for (int i = 0; i < grid->Columns().Count(); ++i) list << grid->Columns()[i].FieldName;
        return list;
    };
    QList<QPair<int, int>> moves;
    grid->OnColumnMoved = [&](TXCustomDBGrid&, int from, int to) { moves << qMakePair(from, to); };
    auto drag = [&](int fromCol, int toCol) {
        const QPoint from = CellCenter(fromCol, 0), to = CellCenter(toCol, 0);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(grid->viewport(), to);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    };
    const QStringList start{"ID", "NAME", "SUMMA", "D", "DEP"};
    drag(2, 4);  // a grid whose host did not ask keeps its columns
    EXPECT_EQ(names(), start);
    grid->SetColumnsMovable(true);
    const int width = grid->ColWidths(2);
    struct Case {
        int fromCol, toCol;  // grid columns: the indicator is 0, the frozen ID 1
        QStringList names;
        QList<QPair<int, int>> moves;
    } const cases[] = {
        {2, 4, {"ID", "SUMMA", "D", "NAME", "DEP"}, {{1, 3}}},
        {5, 2, {"ID", "DEP", "SUMMA", "D", "NAME"}, {{4, 1}}},
        {1, 3, {"ID", "DEP", "SUMMA", "D", "NAME"}, {}},  // the frozen column
        {3, 1, {"ID", "DEP", "SUMMA", "D", "NAME"}, {}},  // onto the frozen column: no place to go
        {0, 3, {"ID", "DEP", "SUMMA", "D", "NAME"}, {}},  // the indicator
    };
    for (const Case& c : cases) {
        moves.clear();
        drag(c.fromCol, c.toCol);
        EXPECT_EQ(names(), c.names) << c.fromCol << "->" << c.toCol;
        EXPECT_EQ(moves, c.moves) << c.fromCol << "->" << c.toCol;
    }
    // NAME kept its width on its way to the end.
    EXPECT_EQ(grid->ColWidths(5), width);
    EXPECT_EQ(grid->Columns().State(), csCustomized);
    // Rows were never moved by the drags.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 1);
}

TEST_F(DBGridTest, FirstScreenReadsOnlyTheRowsItShows)
{
    auto counting = std::make_unique<CountingDataSet>(100000);
    counting->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    counting->FieldDefs().Add(QStringLiteral("NAME"), ftString, 30);
    counting->Open();
    source.SetDataSet(counting.get());
    grid->SetDataSource(&source);
    Show();
    grid->viewport()->repaint();
    EXPECT_GT(grid->DataLink().RecordCount(), 3);
    EXPECT_EQ(grid->DataLink().RecordCount(), grid->DataLink().BufferCount());
    EXPECT_LT(counting->fetched, 5000);  // one fetch chunk at most, never the table
    // Moving down by pages reads only what it shows next.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(counting->RecNo(), 1 + grid->DataLink().BufferCount());
    EXPECT_LT(counting->fetched, 5000);
    ds = std::move(counting);
}

// While the data set's controls are off the grid reads nothing; turning them on shows the
// record the data set stands on then, placed from what the grid showed before: at the top when
// it showed nothing yet (a window positioned before its first showing), else as far down as
// the record moved meanwhile.
TEST_F(DBGridTest, RowsAreReadWhenTheControlsComeOnFromWhatTheGridShowedLast)
{
    std::unique_ptr<MemoryDataSet> cards = OpenCards(200);
    cards->DisableControls();
    source.SetDataSet(cards.get());
    grid->SetDataSource(&source);
    Show();
    grid->viewport()->repaint();
    EXPECT_EQ(grid->DataLink().RecordCount(), 0);
    cards->MoveBy(119);
    cards->EnableControls();
    TXGridDataLink& link = grid->DataLink();
    ASSERT_GT(link.BufferCount(), 3);
    EXPECT_EQ(link.RecordCount(), link.BufferCount());
    EXPECT_EQ(link.ActiveRecord(), 0);
    EXPECT_EQ(link.RowText(0, 0), QStringLiteral("120"));
    EXPECT_EQ(grid->Row(), 1);

    // Shown rows, then a move, a new height and a new column with the controls off.
    const int before = link.BufferCount();
    cards->DisableControls();
    cards->MoveBy(2);
    window.resize(520, 420);
    QApplication::processEvents();
    grid->Columns().Add().FieldName = QStringLiteral("ID");
    grid->Columns().Add().FieldName = QStringLiteral("NAME");
    EXPECT_EQ(link.RowText(0, 0), QStringLiteral("120"));
    cards->EnableControls();
    EXPECT_GT(link.BufferCount(), before);
    EXPECT_EQ(link.RecordCount(), link.BufferCount());
    EXPECT_EQ(link.ActiveRecord(), 2);
    EXPECT_EQ(link.RowText(0, 0), QStringLiteral("120"));
    EXPECT_EQ(link.RowText(2, 1), QStringLiteral("Карточка 122"));
    EXPECT_EQ(grid->Row(), 3);
    ds = std::move(cards);
}

TEST_F(DBGridTest, KeyboardMovesTheDataSetAndTheRowFollows)
{
    Open(30);
    int changes = 0;
    QObject sender;
    grid->EventSender = &sender;
    QObject* seen = nullptr;
    grid->OnRowChanged = [&](QObject* s) {
        ++changes;
        seen = s;
    };
    Key(Qt::Key_Down);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(seen, &sender);
    EXPECT_GE(changes, 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 30);
    EXPECT_EQ(grid->Row(), grid->DataLink().RecordCount());
    EXPECT_EQ(grid->DataLink().RowText(0, 0), QString::number(31 - grid->DataLink().BufferCount()));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(grid->Row(), 1);
    // The scroll bar shows the top, the middle or the end; its ends go to First and Last.
    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->minimum());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QApplication::processEvents();
    EXPECT_EQ(ds->RecNo(), 29);
    EXPECT_GT(bar->value(), bar->minimum());
    EXPECT_LT(bar->value(), bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    EXPECT_EQ(ds->RecNo(), 1);
    // Without an EventSender the Sender is empty.
    grid->EventSender = nullptr;
    seen = &sender;
    Key(Qt::Key_Down);
    EXPECT_EQ(seen, nullptr);
    // Insert and F2 do nothing by themselves.
    Key(Qt::Key_Insert);
    Key(Qt::Key_F2);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_FALSE(EditorShown());
    // Tab past the last column goes to the next record's first column.
    grid->SetSelectedIndex(4);
    Key(Qt::Key_Tab);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 0);
}

TEST_F(DBGridTest, EditingRulesPerColumnAndKey)
{
    Open(5);
    DecimalSeparator = u'.';
    // A read-only column: no key reaches the editor and Enter does not open it.
    grid->Columns().Add().FieldName = QStringLiteral("NAME");
    grid->Columns().Add().FieldName = QStringLiteral("SUMMA");
    grid->LayoutChanged();
    grid->Columns()[0].ReadOnly = true;
    grid->SetSelectedIndex(0);
    Key(Qt::Key_Return);
    EXPECT_FALSE(EditorShown());
    Type(QStringLiteral("x"));
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Карточка 1"));
    // "," in a float column is the decimal separator; in a text column it stays.
    grid->SetSelectedIndex(1);
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Editor()->selectAll();
    // Letters never reach a number's cell; both separators give the decimal one.
    Type(QStringLiteral("1ж2x,5б"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("12.5"));
    Key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("SUMMA")).AsFloat(), 12.5);
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Editor()->selectAll();
    Type(QStringLiteral("-3.25e1"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("-3.25e1"));
    Key(Qt::Key_Escape);
    grid->Columns()[0].ReadOnly = false;
    grid->SetSelectedIndex(0);
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Editor()->selectAll();
    Type(QStringLiteral("a,b"));
    Key(Qt::Key_Return);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("a,b"));
    ds->Post();
    EXPECT_EQ(g_errors.size(), 0u);
}

// The editor walks across fields of different lengths: each shows its row's whole value, and
// what it writes back is that value with the typed end, never one cut to a previous limit.
TEST_F(DBGridTest, TheEditorShowsAndWritesEachValueWholeAcrossFieldsOfDifferentLengths)
{
    auto mem = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{
        {QStringLiteral("200404"), QStringLiteral("Кондиционер"), QStringLiteral("21"), QStringLiteral("Ксерокс цветной А3")}});
    TFieldDefs& defs = mem->FieldDefs();
    defs.Add(QStringLiteral("PERIOD"), ftString, 6);
    defs.Add(QStringLiteral("PROD_NAME"), ftString, 35);
    defs.Add(QStringLiteral("OTDEL"), ftString, 2);
    defs.Add(QStringLiteral("NOTE"), ftString, 40);
    mem->Open();
    ds = std::move(mem);
    source.SetDataSet(ds.get());
    grid->SetDataSource(&source);
    Show();
    const QStringList names = {QStringLiteral("PERIOD"), QStringLiteral("PROD_NAME"), QStringLiteral("OTDEL"), QStringLiteral("NOTE")};
    // There and back, so every field follows a shorter and a longer one.
    const std::vector<int> walk = {0, 1, 2, 3, 2, 1, 0};
    for (size_t i = 0; i < walk.size(); ++i) {
        const int col = walk[i];
        SCOPED_TRACE(names[col].toStdString());
        grid->SetSelectedIndex(col);
        Key(Qt::Key_Return);
        ASSERT_TRUE(EditorShown());
        const QString whole = ds->FieldByName(names[col]).AsString();
        EXPECT_EQ(Editor()->Text(), whole);
        EXPECT_EQ(Editor()->maxLength(), ds->FieldByName(names[col]).Size());
        Key(Qt::Key_Escape);
    }
    // Written back after a walk from the six-character field: the whole name and the typed end.
    grid->SetSelectedIndex(0);
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);
    grid->SetSelectedIndex(1);
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Key(Qt::Key_End);
    Type(QStringLiteral(" 2"));
    Key(Qt::Key_Return);
    if (ds->State() != dsBrowse) ds->Post();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("PROD_NAME")).AsString(), QStringLiteral("Кондиционер 2"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("PERIOD")).AsString(), QStringLiteral("200404"));
    EXPECT_EQ(g_errors.size(), 0u);
}

// A value typed into a cell and left with Tab is that cell's: the next cell, opened and closed
// with Return, keeps its own text, also when it is a text field that would take any text.
TEST_F(DBGridTest, TextTypedIntoACellLeftByTabNeverReachesTheNextCell)
{
    auto mem = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{
        {QVariant(90000.0), QStringLiteral("Поступление"), QStringLiteral("01")}});
    TFieldDefs& defs = mem->FieldDefs();
    defs.Add(QStringLiteral("S_SUM"), ftFloat, 0);
    defs.Add(QStringLiteral("NAME"), ftString, 40);
    defs.Add(QStringLiteral("OTD"), ftString, 10);
    mem->Open();
    ds = std::move(mem);
    source.SetDataSet(ds.get());
    grid->SetDataSource(&source);
    Show();
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened by Return" : "started by typing");
        grid->SetSelectedIndex(0);
        if (opened) {
            Key(Qt::Key_Return);
            Key(Qt::Key_A, Qt::ControlModifier);
        }
        Type(opened ? QStringLiteral("55") : QStringLiteral("64000"));
        Key(Qt::Key_Tab);
        EXPECT_EQ(grid->SelectedIndex(), 1);
        Key(Qt::Key_Return);
        ASSERT_TRUE(EditorShown());
        EXPECT_EQ(Editor()->Text(), QStringLiteral("Поступление"));
        Key(Qt::Key_Return);
        if (ds->State() != dsBrowse) ds->Post();
        EXPECT_EQ(ds->FieldByName(QStringLiteral("S_SUM")).AsFloat(), opened ? 55.0 : 64000.0);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Поступление"));
        EXPECT_EQ(ds->FieldByName(QStringLiteral("OTD")).AsString(), QStringLiteral("01"));
    }
    EXPECT_EQ(g_errors.size(), 0u);
}

struct CommitCase {
    const char* name;
    TFieldType type;
    QString typed;
    QString replacedBy;  // what AfterEditCell puts in place; null to leave it
    bool converts;
    QVariant stored;
};

TEST_F(DBGridTest, CellCommitsInTheirOrder)
{
    const std::vector<CommitCase> cases = {
        {"empty date mask", ftDate, QStringLiteral("  .  .  "), {}, true, QVariant()},
        {"empty date-time mask", ftDateTime, QStringLiteral("  .  .    "), {}, true, QVariant()},
        {"a date", ftDate, QStringLiteral("05.02.2024"), {}, true, QDate(2024, 2, 5)},
        {"replaced by the handler", ftString, QStringLiteral("абв"), QStringLiteral("где"), true,
         QStringLiteral("где")},
        {"text that does not convert", ftInteger, QStringLiteral("12x"), {}, false, 7},
        {"emptied text", ftString, QString(), {}, true, QVariant()},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_errors.clear();
        auto mem = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{
            {c.type == ftString ? QVariant(QStringLiteral("старое")) : c.type == ftInteger ? QVariant(7)
                                                                                          : QVariant(QDate(2020, 1, 1))}});
        mem->FieldDefs().Add(QStringLiteral("F"), c.type, c.type == ftString ? 20 : 0);
        mem->Open();
        source.SetDataSet(mem.get());
        grid->SetDataSource(&source);
        Show();
        QString seenText = QStringLiteral("<none>");
        grid->AfterEditCell = [&](QObject*) {
            seenText = grid->EditText();
            if (!c.replacedBy.isNull()) TXInplaceEditSetText(*grid, c.replacedBy);
        };
        ASSERT_TRUE(grid->DataLink().Edit());
        TXInplaceEditSetText(*grid, c.typed);
        grid->DataLink().Modified = true;
        if (c.converts)
            grid->CommitCellEdit();
        else
            EXPECT_ANY_THROW(grid->CommitCellEdit());
        if (c.converts) {
            EXPECT_FALSE(grid->DataLink().Modified);
            // AfterEditCell sees the empty text of an emptied date mask.
            if ((c.type == ftDate || c.type == ftDateTime) && !c.stored.isValid()) {
                EXPECT_TRUE(seenText.isEmpty());
            }
            TField& f = mem->FieldByName(QStringLiteral("F"));
            if (!c.stored.isValid())
                EXPECT_TRUE(f.IsNull());
            else if (c.type == ftDate)
                EXPECT_EQ(f.Value().toDate(), c.stored.toDate());
            else
                EXPECT_EQ(f.Value(), c.stored);
        } else {
            // The field is unchanged and the cell stays modified.
            EXPECT_TRUE(grid->DataLink().Modified);
            EXPECT_EQ(mem->FieldByName(QStringLiteral("F")).AsInteger(), 7);
        }
        grid->AfterEditCell = nullptr;
        mem->Cancel();
        grid->SetDataSource(nullptr);
        source.SetDataSet(nullptr);
    }
}

TEST_F(DBGridTest, TextThatDoesNotConvertKeepsTheFieldAndTheCellModified)
{
    Open(3);
    grid->SetSelectedIndex(0);  // ID, an integer
    ASSERT_TRUE(grid->DataLink().Edit());
    TXInplaceEditSetText(*grid, QStringLiteral("12x"));
    grid->DataLink().Modified = true;
    EXPECT_ANY_THROW(grid->CommitCellEdit());
    EXPECT_TRUE(grid->DataLink().Modified);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    // By keyboard the error goes to the application's box and nothing crashes.
    g_errors.clear();
    Key(Qt::Key_Return);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    ds->Cancel();
}

// Text typed into a cell whose field refuses it: a check's refusal keeps the typed text in the
// editor to be put right, a change handler's refusal shows the value the field kept and leaves
// nothing to write when the cell is left.
TEST_F(DBGridTest, ARefusedChangeShowsTheKeptValueAndARefusedCheckKeepsTheTyping)
{
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "the check refuses" : "the change handler refuses");
        auto mem = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{
            {QStringLiteral("Тверская"), QStringLiteral("01")}});
        mem->FieldDefs().Add(QStringLiteral("STREET"), ftString, 40);
        mem->FieldDefs().Add(QStringLiteral("OTD"), ftString, 10);
        mem->Open();
        int refusals = 0;
        TField& street = mem->FieldByName(QStringLiteral("STREET"));
        (check ? street.OnValidate : street.OnChange) = [&](TField&) {
            ++refusals;
            Abort();
        };
        ds = std::move(mem);
        source.SetDataSet(ds.get());
        grid->SetDataSource(&source);
        Show();
        grid->SetSelectedIndex(0);
        Type(QStringLiteral("Ленина"));
        Key(Qt::Key_Return);
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("STREET")).AsString(), QStringLiteral("Тверская"));
        ASSERT_TRUE(EditorShown());
        EXPECT_EQ(Editor()->Text(), check ? QStringLiteral("Ленина") : QStringLiteral("Тверская"));
        EXPECT_EQ(grid->DataLink().Modified, check);
        if (!check) {
            Key(Qt::Key_Tab);
            EXPECT_EQ(refusals, 1);
            EXPECT_EQ(grid->SelectedIndex(), 1);
        }
        if (ds->State() != dsBrowse) ds->Cancel();
        grid->SetDataSource(nullptr);
        source.SetDataSet(nullptr);
    }
}

TEST_F(DBGridTest, CtrlDeleteAsksByTheMarksAndDeletes)
{
    Open(6);
    grid->SetDBOptions(grid->DBOptions() | dgMultiSelect);
    // No marks: "Delete record?"; Cancel keeps the record.
    prompts.Answer(mrCancel, GridMessage(GridText::DeleteRecordQuestion));
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("Delete record?"));
    EXPECT_EQ(ds->RecordCount(), 6);
    prompts.Answer(mrOk);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // One marked row is enough for the question of all marked rows.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Click(1, grid->Row(), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(grid->SelectedRows().Count(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    Key(Qt::Key_Up);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_EQ(ds->State(), dsBrowse);
    prompts.Answer(mrOk);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("Delete all selected records?"));
    EXPECT_EQ(ds->RecordCount(), 4);
    {
        QStringList ids;
        for (ds->First(); !ds->Eof(); ds->Next()) ids << ds->FieldByName(QStringLiteral("ID")).AsString();
        EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral("2,3,5,6"));
    }
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
    // A read-only grid deletes nothing.
    grid->SetReadOnly(true);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_F(DBGridTest, FirstClickOpensTheEditorOnlyWhenTheFocusCameFromASibling)
{
    auto* box = new QWidget(&window);
    auto* nested = new QLineEdit(box);
    window.layout()->addWidget(box);
    Open(5);
    grid->SetSelectedIndex(1);
    // From a control nested deeper in the form: the first click on the current cell only
    // takes the focus, the second opens the editor.
    nested->setFocus();
    QApplication::processEvents();
    Click(2, 1);
    EXPECT_FALSE(EditorShown());
    EXPECT_TRUE(grid->FocusFromSibling);
    Click(2, 1);
    EXPECT_TRUE(EditorShown());
    // From the sibling placed directly on the form: the first click opens it.
    grid->HideEditor();
    sibling->setFocus();
    QApplication::processEvents();
    Click(2, 1);
    EXPECT_TRUE(EditorShown());
    // A click on another row moves the data set and opens nothing.
    grid->HideEditor();
    Click(2, 3);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_FALSE(EditorShown());
}

TEST_F(DBGridTest, PickListValueIsAssignedAsAValue)
{
    Open(3);
    TXColumn& c = grid->Columns().Add();
    c.FieldName = QStringLiteral("SUMMA");
    c.PickList = {QStringLiteral("1.25"), QStringLiteral("2.5")};
    grid->LayoutChanged();
    grid->SetSelectedIndex(0);
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    auto* edit = static_cast<TPreXDBGridInplaceEdit*>(Editor());
    EXPECT_EQ(edit->EditStyle(), cbsAuto);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->ListVisible());
    EXPECT_EQ(c.DropDownRows, 7);
    QTest::keyClick(edit->PickListBox(), Qt::Key_Down);
    QTest::keyClick(edit->PickListBox(), Qt::Key_Return);
    EXPECT_FALSE(edit->ListVisible());
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("SUMMA")).AsFloat(), 2.5);
    ds->Cancel();
}

// Where the grid may not add records, Down on the last row stays there; a row inserted
// inside the rows and left untouched goes with Down; without dgCancelOnExit leaving the grid
// keeps the new row.
TEST_F(DBGridTest, AppendingByDownFollowsTheOptionsAndTheHost)
{
    Open(3);
    struct Case {
        const char* what;
        bool readOnly;
        TDBGridOptions options;
        bool hostAllows;
        bool appends;
    } cases[] = {
        {"editing grid", false, kDefaultDBGridOptions, true, true},
        {"read-only grid", true, kDefaultDBGridOptions, true, false},
        {"no editing", false, kDefaultDBGridOptions & ~dgEditing, true, false},
        {"host refuses", false, kDefaultDBGridOptions, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->SetReadOnly(c.readOnly);
        grid->SetDBOptions(c.options);
        grid->CanAppend = [&c] { return c.hostAllows; };
        Key(Qt::Key_End, Qt::ControlModifier);
        Key(Qt::Key_Down);
        EXPECT_EQ(ds->State() == dsInsert, c.appends);
        if (ds->State() == dsInsert) ds->Cancel();
        EXPECT_EQ(ds->RecordCount(), 3);
    }
    grid->SetReadOnly(false);
    grid->SetDBOptions(kDefaultDBGridOptions);
    grid->CanAppend = nullptr;
    Key(Qt::Key_Home, Qt::ControlModifier);
    ds->Insert();
    Key(Qt::Key_Down);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 3);

    grid->SetDBOptions(kDefaultDBGridOptions & ~dgCancelOnExit);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Down);
    ASSERT_EQ(ds->State(), dsInsert);
    sibling->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->State(), dsInsert);
    ds->Cancel();
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(DBGridTest, BadStatesCrashNothing)
{
    // No data source, a closed data set, a column without a field.
    grid->Columns().Add().FieldName = QStringLiteral("NOPE");
    grid->LayoutChanged();
    Show();
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    grid->viewport()->repaint();
    grid->CommitCellEdit();
    auto mem = std::make_unique<MemoryDataSet>(Cards(0));
    mem->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    source.SetDataSet(mem.get());
    grid->SetDataSource(&source);
    Key(Qt::Key_Down);
    grid->viewport()->repaint();
    mem->Open();  // empty
    Key(Qt::Key_Down);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    grid->viewport()->repaint();
    EXPECT_TRUE(prompts.shown().empty());
    // An error inside a move reaches the application's box; the grid stays usable.
    mem->Close();
    auto rows = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{{1}, {2}, {3}});
    rows->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    rows->Open();
    rows->BeforeScroll = [](TDataSet&) { throw EDatabaseError(QStringLiteral("Отказ")); };
    source.SetDataSet(rows.get());
    g_errors.clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(rows->RecNo(), 1);
    ASSERT_EQ(g_errors.size(), 1u);
    // The same inside a click on another row.
    Click(1, 3);
    EXPECT_EQ(rows->RecNo(), 1);
    EXPECT_EQ(g_errors.size(), 2u);
    rows->BeforeScroll = nullptr;
    Key(Qt::Key_Down);
    EXPECT_EQ(rows->RecNo(), 2);
    source.SetDataSet(nullptr);
}

class DBGridOverTables : public DBGridTest, public ::testing::WithParamInterface<TestDriver> {};

TEST_P(DBGridOverTables, EditsAndPostsARealTableByKeyboard)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("DBGRID"));
    db->Open();
    const QString t = UniqueTestName(QStringLiteral("GRIDT"));
    TTable table;
    table.DatabaseName = db->DatabaseName;
    table.TableName = t;
    table.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
    table.FieldDefs().Add(QStringLiteral("D"), ftDate);
    table.IndexDefs().Add(QStringLiteral("PK_") + t, QStringLiteral("ID"), ixPrimary | ixUnique);
    table.CreateTable();
    for (int i = 1; i <= 50; ++i)
        db->Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (%2, 'Объект %2')").arg(t).arg(i));
    table.Open();
    source.SetDataSet(&table);
    grid->SetDataSource(&source);
    grid->Columns().Add().FieldName = QStringLiteral("ID");
    TXColumn& name = grid->Columns().Add();
    name.FieldName = QStringLiteral("NAME");
    name.Title().SetCaption(QStringLiteral("Наименование;объекта"));
    grid->Columns().Add().FieldName = QStringLiteral("D");
    grid->LayoutChanged();
    Show();
    Key(Qt::Key_Down);
    grid->SetSelectedIndex(1);
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Editor()->selectAll();
    Type(QStringLiteral("Станок"));
    SavePicture(TestDriverName(GetParam()));
    Key(Qt::Key_Down);  // leaves the record: posted
    EXPECT_EQ(table.State(), dsBrowse);
    TQuery q;
    q.DatabaseName = db->DatabaseName;
    q.SQL = {QStringLiteral("SELECT NAME FROM %1 WHERE ID = 2").arg(t)};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("Станок"));
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_TRUE(g_errors.empty());
    grid->SetDataSource(nullptr);
    source.SetDataSet(nullptr);
}

// Down on the last row of a real table appends a record; typed into and left with Down it is
// posted and the next one appended; left unchanged, by Up or by leaving the grid, it goes.
TEST_P(DBGridOverTables, DownOnTheLastRowAppendsAndAnUntouchedNewRowGoes)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("DBGRID"));
    db->Open();
    const QString t = UniqueTestName(QStringLiteral("GRIDA"));
    TTable table;
    table.DatabaseName = db->DatabaseName;
    table.TableName = t;
    table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
    table.CreateTable();
    for (int i = 1; i <= 3; ++i) db->Execute(QStringLiteral("INSERT INTO %1 (NAME) VALUES ('Объект %2')").arg(t).arg(i));
    table.Open();
    source.SetDataSet(&table);
    grid->SetDataSource(&source);
    Show();
    auto stored = [&] {
        TQuery q;
        q.DatabaseName = db->DatabaseName;
        q.SQL = {QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)};
        q.Open();
        return q.Fields()[0].AsInteger();
    };
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Down);
    EXPECT_EQ(table.State(), dsInsert);
    Key(Qt::Key_Down);  // the untouched new row stays the one new row
    EXPECT_EQ(table.State(), dsInsert);
    Key(Qt::Key_Up);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Объект 3"));
    EXPECT_EQ(stored(), 3);

    Key(Qt::Key_Down);
    ASSERT_EQ(table.State(), dsInsert);
    Key(Qt::Key_Return);
    ASSERT_TRUE(EditorShown());
    Type(QStringLiteral("Новый"));
    Key(Qt::Key_Down);  // posted, and the next one appended
    EXPECT_EQ(stored(), 4);
    EXPECT_EQ(table.State(), dsInsert);
    sibling->setFocus();  // leaving the grid drops the untouched row
    QApplication::processEvents();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(stored(), 4);
    EXPECT_TRUE(g_errors.empty());
    grid->SetDataSource(nullptr);
    source.SetDataSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DBGridOverTables, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
