// The grid of table forms over a table set up from a description, on each server: its
// columns in normal and look-up mode, their titles, alignment, read-only state, pick lists,
// widths and formats, the layout it keeps per window kind, and its changed reactions.

#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/memo_edit.h"
#include "common/forms/protocol_forms.h"
#include "config/config_base.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"
#include "tableforms/tf_layout.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"
#include "tables/cond_fixture.h"
#include "tables/xtable_fixture.h"
#include "grid_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTest>

#include <set>
#include <utility>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds the CARDS table with two records and a form description over it. The tests share one
// grid, source and table, and set the columns up themselves because many change the description
// first.
class TfGrid : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        TTblInfo cards;
        // The pick list mixes both kinds of line end on purpose; it has to come out as the three
        // entries A, B and Z.
        DescribeCardsWithList(cards, "A\r\nB\nZ");
        // PRIM gets no column in the form below, while OPIS does, so the table has one long text
        // the grid shows and one it does not.
        AddField(cards, "PRIM", 4, 0, 0, "Примечание", 133);
        AddField(cards, "OPIS", 4, 0, 0, "Описание", 133);
        // The records give no values for the two long texts, which is why the memo editor starts
        // out empty in the tests below.
        MakeTable(cards, {{1, "Станок", 100.5, QDate(2024, 1, 31), true, "A"},
                          {2, "Здание", -20.0, QDate(2023, 6, 1), false, "B"}});
        info.TfAlias = "OC_CARDS";
        info.TblAlias = "CARDS";
        info.FixedCols = 1;
        // Of the columns NAIM gets the most settings, all different from the defaults, and the
        // column test reads them back from the grid.
        Col("NAIM", "Наименование").Align = 3;
        info.Columns.GetItem(0)->TitleAlign = 0;
        info.Columns.GetItem(0)->Width = 25;
        TTfColumn& summa = Col("SUMMA", "Сумма");
        summa.Format = "#,##0.00";
        summa.LookupVisible = true;
        // ID keeps its place in the description though it is hidden, so positions in the
        // description and in the grid differ from here on.
        Col("ID", "Номер").Hidden = true;
        Col("DATA", "Дата").ReadOnly = true;
        Col("KOD", "Код");
        Col("OPIS", "Описание");
        // The description is applied to the table while it is closed; the source gets the table
        // once it is open.
        ApplyTfInfo(table, info);
        table.Open();
        source.SetDataSet(&table);
    }
    void TearDown() override
    {
        // Detached first, so that the grid no longer follows the table while the base fixture
        // tears down.
        grid.SetDataSource(nullptr);
        XTableTest::TearDown();
    }
    // Appends a column and returns it, so the caller sets just what differs from the defaults. The
    // order of the calls is the order of the columns in the description.
    TTfColumn& Col(const QString& field, const QString& title)
    {
        TTfColumn& c = *info.Columns.Add();
        c.FieldAlias = field;
        c.ColTitle = title;
        return c;
    }
    // The grid alone in a window of that size (the caller shows it).
    void PlaceInWindow(QWidget& window, int width, int height)
    {
        auto* layout = new QVBoxLayout(&window);
        // The grid is a member of the fixture, but a Qt parent deletes its children. A test that
        // places it in a local window therefore has to call grid.setParent(nullptr) before that
        // window goes out of scope.
        grid.setParent(&window);
        layout->addWidget(&grid);
        window.resize(width, height);
    }
    // The memo editor of OPIS in the first record, shown.
    TFMemoEdit* OpenOpisEditor();
    // Lists the field names in grid order, so one comparison checks both which columns are shown
    // and how they are arranged.
    QStringList Shown()
    {
        QStringList list;
        for (int i = 0; i < grid.Columns().Count(); ++i) list << grid.Columns()[i].FieldName;
        return list;
    }

    // The grid is declared last and so destroyed first, before the source and the table that it
    // reads from.
    ScriptedPrompts prompts;
    TTfInfo info;
    TXTable table;
    TDataSource source;
    TXDBGrid grid;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfGrid, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Follows the settings made in the fixture into the grid's columns, the table's fields and back
// into the description.
TEST_P(TfGrid, ColumnsComeFromTheDescription)
{
    grid.SetupColumns(info, &source, false);
    // All columns but the hidden ID, in the order of the description.
    EXPECT_EQ(Shown(), (QStringList{"NAIM", "SUMMA", "DATA", "KOD", "OPIS"}));
    EXPECT_TRUE(grid.Columns()[4].ReadOnly);  // a multi-line text is edited in its own editor
    EXPECT_EQ(grid.TfAlias(), "OC_CARDS");
    EXPECT_EQ(grid.FixedColumns(), 1);
    EXPECT_EQ(grid.Columns().State(), csCustomized);
    const TXColumn& naim = grid.Columns()[0];
    EXPECT_EQ(naim.Title().Caption(), "Наименование");
    EXPECT_EQ(naim.Title().Alignment, Qt::AlignLeft);
    // Masked to the horizontal part, because an alignment can carry vertical flags as well; the
    // stored 3 comes out as centred.
    EXPECT_EQ(naim.Alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(naim.Tag, 0);
    // Setting up also writes back into the description: a shown column points at its grid column,
    // and the hidden one keeps null.
    EXPECT_EQ(info.Columns.GetItem(0)->GridColumn, &naim);
    EXPECT_EQ(info.Columns.GetItem(2)->GridColumn, nullptr);  // hidden
    EXPECT_EQ(table.FieldByName("NAIM").DisplayWidth, 25);
    EXPECT_EQ(grid.Columns()[1].Title().Alignment, Qt::AlignHCenter);
    EXPECT_FALSE(grid.Columns()[1].ReadOnly);
    EXPECT_TRUE(grid.Columns()[2].ReadOnly);
    EXPECT_EQ(grid.Columns()[3].PickList, (QStringList{"A", "B", "Z"}));
    // The tag is the position in the description, not in the grid: KOD is grid column 3, but NAIM,
    // SUMMA, the hidden ID and DATA stand before it in the description, which makes 4.
    EXPECT_EQ(grid.Columns()[3].Tag, 4);
    // The thousands commas are left out of the edit format.
    EXPECT_EQ(table.FieldByName("SUMMA").DisplayFormat, "#,##0.00");
    EXPECT_EQ(table.FieldByName("SUMMA").EditFormat, "###0.00");

    // A field the key restriction hides is not shown.
    table.FieldByName("DATA").Visible = false;
    // The columns are set up a second time over the first set; they must be replaced and not
    // appended.
    grid.SetupColumns(info, &source, false);
    EXPECT_EQ(Shown(), (QStringList{"NAIM", "SUMMA", "KOD", "OPIS"}));
}

TEST_P(TfGrid, AStoredFilterOfTheFormIsOnFromTheStart)
{
    grid.SetupColumns(info, &source, false);
    // Without stored conditions the set-up leaves the filter off, which gives the second half
    // something to differ from.
    EXPECT_FALSE(table.FTableFilterOn);
    EXPECT_EQ(table.RecordCount(), 2);
    AddCond(table.Conds.Filter, QStringLiteral("NAIM"), coEqual, QStringLiteral("Здание"));
    // The new condition is followed by another set-up, as the filter is switched on there from the
    // start.
    grid.SetupColumns(info, &source, false);
    EXPECT_TRUE(table.FTableFilterOn);
    table.First();
    EXPECT_EQ(table.FieldByName("NAIM").AsString(), "Здание");
    // One record passes the filter, so a single step from the first must reach the end.
    table.Next();
    EXPECT_TRUE(table.Eof());
}

TEST_P(TfGrid, LookupModeShowsItsColumnsOrTheNormalOnes)
{
    grid.SetupColumns(info, &source, true);
    // SUMMA alone is marked for look-up, so it is shown without the other visible columns.
    EXPECT_EQ(Shown(), QStringList{"SUMMA"});
    // With no column marked the look-up grid would be empty; the normal columns are expected
    // instead.
    info.Columns.GetItem(1)->LookupVisible = false;
    grid.SetupColumns(info, &source, true);
    EXPECT_EQ(Shown(), (QStringList{"NAIM", "SUMMA", "DATA", "KOD", "OPIS"}));
}

// Each kind of window keeps a left position of its own. A case places the grid, saves, and reads
// the store back into a new description.
TEST_P(TfGrid, TheLayoutFollowsTheWindowKind)
{
    // Three different values, so the one read back tells which member was saved.
    info.MdiLeft = 1, info.ModalLeft = 2, info.LookupLeft = 3;
    QMdiArea area;
    QDialog dialog;
    struct Case {
        const char* name;
        std::function<void()> place;
        TTfWindowKind kind;
        qint32 TTfInfo::* member;
    } const cases[] = {
        {"alone", [&] { grid.setParent(nullptr); }, TTfWindowKind::Mdi, &TTfInfo::MdiLeft},
        {"mdi", [&] { area.addSubWindow(&grid); }, TTfWindowKind::Mdi, &TTfInfo::MdiLeft},
        {"modal", [&] { grid.setParent(&dialog); }, TTfWindowKind::Modal, &TTfInfo::ModalLeft},
        {"lookup", [&] { grid.InLookupWindow = true; }, TTfWindowKind::Lookup, &TTfInfo::LookupLeft},
    };
    // The cases run in order and build on each other: in the last one the grid is still a child of
    // the dialog, so the look-up flag must win over the parent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a case with no stored layout; otherwise the value saved by an earlier window kind
        // would still be read and the checks for -1 would fail.
        QFile::remove(dir.File("CONFIG.DAT"));
        c.place();
        EXPECT_EQ(grid.WindowKind(), c.kind);
        grid.SaveLayout(info);
        TTfInfo read;
        read.TfAlias = info.TfAlias;
        LoadTfLayout(read, GetConfigDatName());
        EXPECT_EQ(read.*c.member, info.*c.member);
        // The members of the other two window kinds must keep the -1 of a new description, which
        // proves that saving wrote nothing for them.
        for (qint32 TTfInfo::* other : {&TTfInfo::MdiLeft, &TTfInfo::ModalLeft, &TTfInfo::LookupLeft})
            if (other != c.member) EXPECT_EQ(read.*other, -1);
    }
    // The dialog and the area are destroyed at the end of this test and would delete the grid with
    // them, so it is taken out of both first.
    grid.setParent(nullptr);
    if (QMdiSubWindow* sub = area.subWindowList().value(0)) sub->setWidget(nullptr);
}

TEST_P(TfGrid, CtrlDeleteDeletesNothingAndARightClickSelectsTheColumn)
{
    QWidget window;
    PlaceInWindow(window, 600, 300);
    grid.SetupColumns(info, &source, false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid.setFocus();
    GridKey(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.RecordCount(), 2);
    // Neither a deletion nor a question about one: no prompt may have been shown.
    EXPECT_TRUE(prompts.shown().empty());

    const QRect second = grid.CellRect(2, 1);  // the indicator is column 0
    ASSERT_FALSE(second.isEmpty());
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, second.center());
    // The drawn column 2 is index 1 here, because the selected index leaves out the indicator.
    EXPECT_EQ(grid.SelectedIndex(), 1);
    const QRect indicator = grid.CellRect(0, 1);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, indicator.center());
    // A right click on the indicator hits no field, so the selection of the previous click stays.
    EXPECT_EQ(grid.SelectedIndex(), 1);
    grid.setParent(nullptr);
}

// Memo editors that note what the grid asked of them.
class NotedMemo final : public TTfMemoEditor {
public:
    // The log is shared: the grid keeps its editors after the test's body.
    NotedMemo(QString alias, std::shared_ptr<QStringList> log) : alias_(std::move(alias)), log_(std::move(log)) {}
    QString FieldAlias() const override { return alias_; }
    // A record change and a first opening leave the same entry, so the tests clear the log between
    // steps to tell them apart.
    void LoadFromRecord() override { *log_ << "load " + alias_; }
    void BringToFront() override { *log_ << "front " + alias_; }
    TMemoEdit& Edit() override { return edit_; }
    void Show(const QString& caption, int cursor) override
    {
        *log_ << QStringLiteral("show %1 %2 %3").arg(alias_, caption).arg(cursor);
    }

private:
    QString alias_;
    std::shared_ptr<QStringList> log_;
    TMemoEdit edit_;
};

// Walks through opening without a service, by choice, cancelled, by the selected column and again
// for the same field, checking the log of the editor after the steps.
TEST_P(TfGrid, MemoEditorsOpenOncePerFieldAndFollowTheRecord)
{
    // The window title serves as the caption that reaches the editor's Show, as the log below
    // shows.
    grid.setWindowTitle("Карточки");
    grid.SetupColumns(info, &source, false);
    EXPECT_TRUE(TfHasMemoFields(grid));
    grid.EditFieldText();  // no memo-editor service: nothing opens
    EXPECT_TRUE(grid.MemoEditors().empty());

    auto shared = std::make_shared<QStringList>();
    QStringList& log = *shared;
    // The maker is shared by all grids, so the previous one is kept and put back at the end for
    // the tests that follow.
    TTfMemoEditorMaker previous = SetTfMemoEditorMaker(
        [shared](TXDBGrid&, const QString& alias) { return std::make_unique<NotedMemo>(alias, shared); });
    prompts.AnswerChoice(1, "Выберите текст для редактирования:");
    grid.EditFieldText();
    // The text is loaded before the editor is shown; the last number is the cursor position.
    EXPECT_EQ(log, (QStringList{"load OPIS", "show OPIS Карточки 0"}));
    log.clear();
    // The answer -1 stands for a cancelled choice, after which neither loading nor showing may be
    // logged.
    prompts.AnswerChoice(-1);
    grid.EditFieldText();  // cancelled
    EXPECT_TRUE(log.isEmpty());

    // The selected column's own memo; a second opening brings the editor to the front.
    grid.SetSelectedIndex(4);
    // The editor opened by the choice above is found again by its field: the log holds "front" and
    // no new "load" or "show".
    EXPECT_TRUE(grid.EditSelectedMemo(0));
    EXPECT_EQ(log, QStringList{"front OPIS"});
    grid.SetSelectedIndex(0);
    // Index 0 is NAIM, a plain text, so there is nothing to open and the call says so by false.
    EXPECT_FALSE(grid.EditSelectedMemo(0));
    log.clear();
    table.Next();
    // Moving the table reloads the open editor without any call to the grid; the source's notice
    // is enough.
    EXPECT_EQ(log, QStringList{"load OPIS"});
    EXPECT_EQ(grid.MemoEditors().size(), 1u);
    SetTfMemoEditorMaker(std::move(previous));
    EXPECT_TRUE(prompts.AllAnswered());

    TXDBGrid empty;
    EXPECT_FALSE(TfHasMemoFields(empty));
}

// The manager's windows: ShowForm "opens" a window for the entry unless told not to.
class SlaveWindow final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override
    {
        // Counts the attempts, refused ones included, so a test can tell that closing was tried
        // even where the window stayed.
        ++closes;
        if (!closable) return;
        // The entry forgets the window first, so it never points at one that has been closed.
        if (item) item->Window = nullptr;
        // A window frees the component handed over to it as it closes.
        if (TTfCom* c = std::exchange(com, nullptr)) {
            // The component was taken out of `com` by the exchange, so a second Close cannot touch
            // it. Its links are cut before the delete, and one not owned by the form is left to
            // whoever made it.
            c->Form = nullptr;
            c->Info = nullptr;
            if (c->OwnedByForm) delete c;
        }
    }
    void PrintStandard() override {}
    void RefreshStatus() override {}
    bool CloseQuery() override { return mayClose; }
    TTfItem* item = nullptr;
    TTfCom* com = nullptr;
    TTfInfo info;
    bool closable = true, mayClose = true;
    int closes = 0;
};

// Stands in for the manager's windows during its own lifetime: the constructor installs it and
// remembers the former one, and the destructor puts that back.
class SlaveWindows final : public TTfManWindows {
public:
    SlaveWindows() { previous_ = SetTfManWindows(this); }
    ~SlaveWindows() override { SetTfManWindows(previous_); }
    void ShowForm(const QString& alias, TTfCom& com, bool modal) override
    {
        // The call is noted before the check of `open`, with the mode and registration appended,
        // so a request that opens nothing is recorded as well.
        shown << alias + (modal ? " modal" : "") + (com.Registered ? " registered" : "");
        if (!open) return;
        TTfItem* item = GetTfMan()->FindItem(alias);
        window.item = item;
        window.com = &com;
        window.info.TfAlias = alias;
        // Component, window and entry are linked in all directions, since the grid and Close each
        // follow these links from a different end.
        com.Form = &window;
        com.Info = &window.info;
        item->Window = &window;
    }
    QStringList shown;
    bool open = true;
    SlaveWindow window;

private:
    TTfManWindows* previous_ = nullptr;
};

TEST_P(TfGrid, SubordinateFormsOpenOnceOrAreRefused)
{
    TTfMan& man = *GetTfMan();
    // The list is marked as loaded and emptied, so the test works with the two entries it adds
    // itself.
    man.ListLoaded = true;
    man.GetList().Clear();
    auto entry = [&](const QString& alias, const QString& table) {
        TTfItem* item = man.GetList().Add();
        item->TfAlias = alias;
        item->TblAlias = table;
        item->Title = "Подчиненная";
        return item;
    };
    TTfItem* detail = entry("OC_DETAIL", "CARDS");
    entry("OC_NOTABLE", "NOSUCH");
    SlaveWindows windows;
    TTfToolItem tool;
    tool.DetailReadOnly = true;
    grid.SetupColumns(info, &source, false);

    struct Case {
        const char* name;
        QString alias;
        std::function<void()> before;
        bool modal;
        QString message;
    } const cases[] = {
        {"unknown alias", "OC_NONE", [] {}, false, "OC_NONE"},
        {"undescribed table", "OC_NOTABLE", [] {}, false, "Таблица:"},
        {"a window that stays", "OC_DETAIL",
         [&] {
             detail->Window = &windows.window;
             windows.window.item = detail;
             windows.window.closable = false;
         },
         false, "Для открытия табличной формы 'Подчиненная имеющаюся открытуя табличную форму надо закрыть"},
        {"modal over an open window", "OC_DETAIL", [] {}, true,
         "Табличную форму OC_DETAIL (Подчиненная) нельзя открывать в качестве подчиненной"},
    };
    // The order matters: the third case leaves a window open that refuses to close, and the fourth
    // needs it to be still open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        tool.DetailTf = c.alias;
        prompts.Answer(0, c.message);
        grid.OpenSlaveForm(tool, c.modal);
        EXPECT_TRUE(prompts.AllAnswered());
        // A refusal is checked from both sides: the message was shown, and no form was requested
        // from the manager's windows.
        EXPECT_TRUE(windows.shown.isEmpty());
        EXPECT_EQ(grid.SlaveCount(), 0);
    }

    // The open window closes, and the form opens with an unregistered component of its own.
    windows.window.closable = true;
    tool.DetailTf = "OC_DETAIL";
    grid.OpenSlaveForm(tool, false);
    // The first attempt was the refused one in the third case, the second is the one just made;
    // the modal case did not try to close at all.
    EXPECT_EQ(windows.window.closes, 2);
    // The bare alias means neither modal nor registered, as ShowForm would have appended a word
    // for either.
    EXPECT_EQ(windows.shown, QStringList{"OC_DETAIL"});
    EXPECT_TRUE(detail->ReadOnlyOnce);
    EXPECT_EQ(grid.SlaveCount(), 1);
    // The subordinate form is already open, so the request count stays at 1 and the window is not
    // opened twice.
    grid.OpenSlaveForm(tool, false);  // shown again: nothing more
    EXPECT_EQ(windows.shown.size(), 1);

    // Asking whether the slaves may close leaves them open, so the answer can be asked for twice
    // and follow the window's flag.
    windows.window.mayClose = false;
    EXPECT_FALSE(grid.CanCloseSlaves());
    windows.window.mayClose = true;
    EXPECT_TRUE(grid.CanCloseSlaves());
    grid.CloseSlaves();
    EXPECT_EQ(grid.SlaveCount(), 0);
    // Close has cleared the entry's window, so the form could be opened anew.
    EXPECT_EQ(detail->Window, nullptr);

    // A form that opens nothing leaves no entry; a registered single-window component refuses.
    windows.open = false;
    grid.OpenSlaveForm(tool, true);
    // ShowForm returned before linking a window to the component, and such a component must not be
    // counted as a slave.
    EXPECT_EQ(grid.SlaveCount(), 0);
    TTfCom single;
    single.TfAlias = "OC_DETAIL";
    prompts.Answer(0, "нельзя открывать в качестве подчиненной");
    grid.OpenSlaveForm(tool, false);
    EXPECT_TRUE(prompts.AllAnswered());
    man.GetList().Clear();
    // The flag is cleared along with the list, so the entries made here do not pass for a loaded
    // list later.
    man.ListLoaded = false;
}

// How many pixels of a cell of the grid's picture pass the test.
int PixelsWhere(const QImage& image, const QRect& rect, const std::function<bool(const QColor&)>& test)
{
    // Both bounds are inclusive, as QRect's right() and bottom() name the last pixel inside. An
    // empty rectangle gives 0.
    int n = 0;
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (test(image.pixelColor(x, y))) ++n;
    return n;
}
int RedPixels(const QImage& image, const QRect& rect)
{
    // The limits leave room for the softened edges of drawn letters, which are not pure red.
    return PixelsWhere(image, rect, [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; });
}
int PixelsOf(const QImage& image, const QRect& rect, const QColor& color)
{
    // An exact match suits filled backgrounds, where a whole area has the very same colour.
    return PixelsWhere(image, rect, [&](const QColor& c) { return c == color; });
}

// The grid draws all rows while the table stands on one record; this checks that the drawing takes
// the values of the row being drawn.
TEST_P(TfGrid, EveryRowIsPaintedWithItsOwnValues)
{
    QWidget window;
    PlaceInWindow(window, 700, 200);
    grid.SetupColumns(info, &source, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    table.First();
    // Repainting waits for the event loop, so pending events are handled before the picture is
    // taken.
    QApplication::processEvents();
    const QImage picture = grid.viewport()->grab().toImage();
    // The picture is written to disk just when the environment variable names a folder; the checks
    // do not depend on it.
    if (const char* dir = std::getenv("DBGRID_PNG")) picture.save(QString::fromLocal8Bit(dir) + "/tf_grid.png");
    // Row 1 (current) holds 100.5, row 2 the negative -20.
    EXPECT_EQ(RedPixels(picture, grid.CellRect(2, 1)), 0);
    EXPECT_GT(RedPixels(picture, grid.CellRect(2, 2)), 0);
    table.Next();  // now the negative record is current: the same picture
    QApplication::processEvents();
    const QImage again = grid.viewport()->grab().toImage();
    // Row 1 still shows 100.5 and must not turn red, although the current record is now the
    // negative one.
    EXPECT_EQ(RedPixels(again, grid.CellRect(2, 1)), 0);
    EXPECT_GT(RedPixels(again, grid.CellRect(2, 2)), 0);
    grid.setParent(nullptr);
}

TEST_P(TfGrid, ColourRulesPaintEveryRowTheyMatch)
{
    QWidget window;
    PlaceInWindow(window, 700, 200);
    TCondGroup rule(QStringLiteral("Цвет"));
    // Position 3 is slot 2 of the array used below, because positions count from 1 and slots from
    // 0.
    rule.Position = 3;
    rule.Color = 0x00FFFF;  // yellow, stored red first
    rule.ColorIsText = false;
    AddCond(rule, QStringLiteral("NAIM"), coEqual, QStringLiteral("Здание"));
    ASSERT_TRUE(table.Conds.PutColorRule(rule));
    // The rule compares NAIM, so its condition is bound to the fields of the open table before any
    // painting.
    table.Conds.ColorSlots[2]->BindFields(table);
    table.Conds.ColorRulesActive = true;
    table.First();
    grid.SetupColumns(info, &source, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QColor yellow(255, 255, 0);
    QImage picture = grid.viewport()->grab().toImage();
    if (const char* dir = std::getenv("DBGRID_PNG")) picture.save(QString::fromLocal8Bit(dir) + "/tf_grid_rules.png");
    EXPECT_EQ(PixelsOf(picture, grid.CellRect(2, 1), yellow), 0);  // the current row does not match
    EXPECT_GT(PixelsOf(picture, grid.CellRect(2, 2), yellow), 0);  // the other row does
    table.Next();
    QApplication::processEvents();
    picture = grid.viewport()->grab().toImage();
    // Column 3 is DATA, while the rule is about NAIM: the colour belongs to the whole row and not
    // to the cell compared.
    EXPECT_EQ(PixelsOf(picture, grid.CellRect(3, 1), yellow), 0);
    EXPECT_GT(PixelsOf(picture, grid.CellRect(3, 2), yellow), 0);  // now current: still yellow
    grid.setParent(nullptr);
}

// The field hooks see each row's own value, not the current record's.
TEST_P(TfGrid, FieldHooksColourEveryRowByItsOwnValue)
{
    QWidget window;
    PlaceInWindow(window, 700, 200);
    const QColor green(0, 255, 0);
    QStringList seen;
    // The hook changes the colour through its reference and leaves it alone for the default. It
    // also notes the texts it saw, which shows whether more than one record was offered.
    grid.Colors.BackgroundHook = [&](TField& field, QColor& color) {
        if (field.FieldName() != QStringLiteral("SUMMA")) return;
        seen << field.DisplayText();
        if (field.AsFloat() < 0) color = green;
    };
    table.First();
    grid.SetupColumns(info, &source, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    QImage picture = grid.viewport()->grab().toImage();
    EXPECT_EQ(PixelsOf(picture, grid.CellRect(2, 1), green), 0);  // 100.5, the current row
    EXPECT_GT(PixelsOf(picture, grid.CellRect(2, 2), green), 0);  // -20, another row
    // A set drops repetitions from repeated painting: two different texts prove that both records
    // were seen, whereas the current value seen twice would count as one.
    EXPECT_GE(std::set<QString>(seen.begin(), seen.end()).size(), 2u);  // not the current value twice
    table.Next();
    QApplication::processEvents();
    picture = grid.viewport()->grab().toImage();
    EXPECT_EQ(PixelsOf(picture, grid.CellRect(2, 1), green), 0);
    EXPECT_GT(PixelsOf(picture, grid.CellRect(2, 2), green), 0);  // now current: still green
    // The hook refers to local variables of this test while the grid belongs to the fixture, so it
    // is removed before they end.
    grid.Colors.BackgroundHook = nullptr;
    grid.setParent(nullptr);
}

// Finds the first visible editor among the top-level windows. A closed editor is kept hidden and
// is passed over; one inside an MDI area is no top-level window and is not found here.
TFMemoEdit* OpenMemoWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TFMemoEdit*>(w); editor && editor->isVisible()) return editor;
    return nullptr;
}

// Installs the real editors, selects OPIS, which is grid column 4, and opens it on the first
// record. Null means that it did not open or was not shown in time, so callers assert on the
// result.
TFMemoEdit* TfGrid::OpenOpisEditor()
{
    InstallTfMemoEditors();
    grid.setWindowTitle("Карточки");
    grid.SetupColumns(info, &source, false);
    table.First();
    grid.SetSelectedIndex(4);
    if (!grid.EditSelectedMemo(0)) return nullptr;
    TFMemoEdit* editor = OpenMemoWindow();
    if (editor && !QTest::qWaitForWindowExposed(editor)) return nullptr;
    return editor;
}

// The memo editor writes every change into the field at once, saves, follows the record and
// gives the loaded text back with Esc.
TEST_P(TfGrid, MemoEditorWritesTheFieldAndFollowsTheRecord)
{
    TFMemoEdit* editor = OpenOpisEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Карточки: Описание");
    EXPECT_FALSE(editor->IsReadOnly());
    EXPECT_EQ(editor->Memo1->toPlainText(), "");
    QTest::keyClicks(editor->Memo1, "Ceh 2");
    // Typing alone put the record into edit mode; nothing has been posted yet.
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.FieldByName("OPIS").AsString(), "Ceh 2");
    EXPECT_EQ(editor->StatusText(), "Количество символов: 5");
    EXPECT_TRUE(editor->UndoButton->isEnabled());
    EXPECT_FALSE(editor->CutButton->isEnabled());  // nothing selected
    if (const char* dir = std::getenv("DBGRID_PNG")) editor->grab().save(QString::fromLocal8Bit(dir) + "/memo_edit.png");
    QTest::keyClick(editor->Memo1, Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S posts the record, which returns the table to browsing while the editor stays open.
    EXPECT_EQ(table.State(), dsBrowse);

    // The next record, then back: the editor shows each record's own text.
    QTest::keyClick(editor->Memo1, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(editor->Memo1->toPlainText(), "");
    QTest::keyClick(editor->Memo1, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(table.RecNo(), 1);
    // The text comes back from the record, so the earlier save reached it and the empty text of
    // record 2 did not overwrite it.
    EXPECT_EQ(editor->Memo1->toPlainText(), "Ceh 2");

    // Esc gives the loaded text back to the memo and the field, a second Esc closes.
    QTest::keyClick(editor->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor->Memo1, "!");
    EXPECT_EQ(table.FieldByName("OPIS").AsString(), "Ceh 2!");
    QTest::keyClick(editor->Memo1, Qt::Key_Escape);
    // What comes back is the text loaded with the record, "Ceh 2", and not the empty one the
    // editor was first opened with.
    EXPECT_EQ(editor->Memo1->toPlainText(), "Ceh 2");
    EXPECT_EQ(table.FieldByName("OPIS").AsString(), "Ceh 2");
    EXPECT_TRUE(editor->isVisible());
    // Nothing is left to undo now, so this Esc closes the editor.
    QTest::keyClick(editor->Memo1, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    table.Post();

    // Opened again: the same editor; a read-only grid gives a read-only memo.
    ASSERT_TRUE(grid.EditSelectedMemo(0));
    // The same pointer as before: closing had only hidden the editor, and the grid opened it
    // again.
    EXPECT_EQ(OpenMemoWindow(), editor);
    EXPECT_EQ(grid.MemoEditors().size(), 1u);
    grid.SetReadOnly(true);
    EXPECT_TRUE(editor->IsReadOnly());
    SetTfMemoEditorMaker(nullptr);
}

// The editor comes back where the user left it, with the font he chose; it finds text and
// prints its lines.
TEST_P(TfGrid, MemoEditorKeepsItsPlaceAndFontFindsAndPrints)
{
    TFMemoEdit* editor = OpenOpisEditor();
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(40, 50, 420, 260);  // where the user put it

    // The font dialog.
    const QString family = QFontDatabase::families().value(0);
    // The font dialog blocks inside the click below, so its handling is scheduled beforehand and
    // runs in the dialog's own loop.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "FontD");
        dialog->setCurrentFont(QFont(family, 15));
        auto* box = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(editor->FontButton, Qt::LeftButton);
    EXPECT_EQ(editor->Memo1->font().pointSize(), 15);

    // Find: from the caret, without case, then nothing more.
    QTest::keyClicks(editor->Memo1, "alfa beta Alfa");
    // The search starts at the caret, which stands at the end after typing, so it is moved to the
    // start first.
    QTest::keyClick(editor->Memo1, Qt::Key_Home, Qt::ControlModifier);
    QTest::mouseClick(editor->FindButton, Qt::LeftButton);
    ASSERT_NE(editor->FindDialog, nullptr);
    EXPECT_TRUE(editor->FindDialog->isVisible());
    auto* what = editor->FindDialog->findChild<QLineEdit*>("FindText");
    auto* next = editor->FindDialog->findChild<QPushButton*>("FindNext");
    ASSERT_TRUE(what && next);
    QTest::keyClicks(what, "alfa");
    if (const char* dir = std::getenv("DBGRID_PNG")) {
        editor->grab().save(QString::fromLocal8Bit(dir) + "/memo_font.png");
        editor->FindDialog->grab().save(QString::fromLocal8Bit(dir) + "/memo_find.png");
    }
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(editor->Memo1->textCursor().selectionStart(), 0);
    QTest::mouseClick(next, Qt::LeftButton);
    // In "alfa beta Alfa" the second match starts at 10, after 4 letters, a space, 4 letters and
    // another space; it differs in case and is still found.
    EXPECT_EQ(editor->Memo1->textCursor().selectionStart(), 10);
    EXPECT_EQ(editor->Memo1->textCursor().selectedText(), "Alfa");
    // The search does not start over at the top: after the last match the next click reports that
    // nothing was found. The answer is queued first because the message appears during the click.
    prompts.Answer(mrOk, "Текст не найден");
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, "Поиск");
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    // With case the first "alfa" alone is found.
    QTest::keyClick(editor->Memo1, Qt::Key_Home, Qt::ControlModifier);
    QTest::mouseClick(editor->FindDialog->findChild<QCheckBox*>("MatchCase"), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(editor->Memo1->textCursor().selectionStart(), 0);
    prompts.Answer(mrOk, "Текст не найден");
    // With case observed "Alfa" at 10 no longer matches, so the second click already ends with the
    // message.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    editor->FindDialog->close();

    // Print: the lines with the window's caption as the title.
    TPrintStringsJob printed;
    // The runner copies the job instead of printing it; the former runner is put back right after
    // the click, since this one refers to a local variable.
    TPrintStringsRunner previous = SetPrintStringsRunner([&](const TPrintStringsJob& job) { printed = job; });
    QTest::mouseClick(editor->PrintButton, Qt::LeftButton);
    SetPrintStringsRunner(previous);
    EXPECT_EQ(printed.Title, "Карточки: Описание");
    EXPECT_EQ(printed.Lines, QStringList{"alfa beta Alfa"});

    // Closing keeps the placement of a modal editor and the font.
    QTest::keyClick(editor->Memo1, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    // The typed search text had put the record into edit mode; it is dropped so that the editors
    // opened below do not start from it.
    table.Cancel();
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(GetConfigDatName(), false, QString()));
        const int part = store.OpenPath(-1, "TFORMS\\OC_CARDS\\OPIS", false, false);
        ASSERT_GE(part, 0);
        const int layout = store.OpenCollection(part, "LAYOUT", false);
        qint32 left = 0, height = 0, size = 0;
        EXPECT_TRUE(store.ReadInteger(layout, 35, left));
        EXPECT_TRUE(store.ReadInteger(layout, 65, height));
        // The values are those of setGeometry above: left 40 and height 260 out of 40, 50, 420,
        // 260.
        EXPECT_EQ(left, 40);
        EXPECT_EQ(height, 260);
        const int font = store.OpenCollection(part, "FONT", false);
        QString name;
        EXPECT_TRUE(store.ReadString(font, 80, name));
        EXPECT_TRUE(store.ReadInteger(font, 81, size));
        EXPECT_EQ(name, family);
        EXPECT_EQ(size, 15);
        store.Close();
    }

    // Another grid's editor of the field opens there with that font.
    auto openIn = [&](TXDBGrid& other) {
        // The same description and field lead to the same place in the store, so a different grid
        // picks up what the first editor left.
        other.setWindowTitle("Карточки");
        other.SetupColumns(info, &source, false);
        other.SetSelectedIndex(4);
        EXPECT_TRUE(other.EditSelectedMemo(0));
        TFMemoEdit* made = OpenMemoWindow();
        // The first editor is hidden by now, so the visible one found has to be a new window.
        EXPECT_NE(made, editor);
        return made;
    };
    {
        TXDBGrid other;
        TFMemoEdit* again = openIn(other);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->geometry(), QRect(40, 50, 420, 260));
        EXPECT_EQ(again->Memo1->font().pointSize(), 15);
        EXPECT_EQ(again->Memo1->font().family(), family);
        // Nothing was typed, so one Esc is enough. The editor must be closed before the next grid
        // opens its own, as OpenMemoWindow takes the first visible one.
        QTest::keyClick(again->Memo1, Qt::Key_Escape);
    }
    // A stored height beyond 0.9 of the screen gives way to the designed one.
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(GetConfigDatName(), true, QString()));
        const int part = store.OpenPath(-1, "TFORMS\\OC_CARDS\\OPIS", false, false);
        // Only the height is overwritten, so the stored left and top still count in the next
        // opening.
        store.WriteInteger(store.OpenCollection(part, "LAYOUT", false), 65, 50000);
        store.Close();
    }
    {
        TXDBGrid other;
        TFMemoEdit* tall = openIn(other);
        ASSERT_NE(tall, nullptr);
        // The place is kept from the store; the height alone falls back, to 320.
        EXPECT_EQ(tall->geometry().topLeft(), QPoint(40, 50));
        EXPECT_EQ(tall->height(), 320);
        QTest::keyClick(tall->Memo1, Qt::Key_Escape);
    }
    SetTfMemoEditorMaker(nullptr);
}

// In the MDI frame the editor is a window of the frame; closing it keeps it for the next opening.
TEST_P(TfGrid, MemoEditorOfAnMdiFormStaysInTheFrame)
{
    InstallTfMemoEditors();
    QMdiArea area;
    area.resize(800, 600);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    grid.setParent(form);
    layout->addWidget(&grid);
    QMdiSubWindow* sub = area.addSubWindow(form);
    sub->setWindowTitle("Карточки");
    area.show();
    sub->show();
    grid.SetupColumns(info, &source, false);
    grid.SetSelectedIndex(4);
    ASSERT_TRUE(grid.EditSelectedMemo(0));
    ASSERT_EQ(grid.MemoEditors().size(), 1u);
    // One is the form's window and one the editor's; with creation order the editor is at index 1.
    ASSERT_EQ(area.subWindowList().size(), 2);
    QMdiSubWindow* frame = area.subWindowList().at(1);
    auto* editor = qobject_cast<TFMemoEdit*>(frame->widget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->rsbGoToGrig->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Карточки: Описание");  // the form's caption, not the frame's
    if (const char* dir = std::getenv("DBGRID_PNG")) area.grab().save(QString::fromLocal8Bit(dir) + "/memo_edit_mdi.png");
    QTest::keyClick(editor->Memo1, Qt::Key_F9, Qt::ShiftModifier);
    // Shift+F9 hides the frame window with the editor in it. Both stay in the area, so the next
    // opening shows the same one and the count remains 2.
    EXPECT_FALSE(frame->isVisible());
    ASSERT_TRUE(grid.EditSelectedMemo(0));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(area.subWindowList().size(), 2);
    // The area deletes the form and its children when it ends, so the fixture's grid is taken out
    // before that.
    grid.setParent(nullptr);
    SetTfMemoEditorMaker(nullptr);
}

// Runs the key handling on plain data, without a window. The cases use 7 for delete, 8 for
// backspace, 22 for paste, 24 for cut and 0 for nothing.
TEST(TfMemoKeys, KeysEditTheSelectionOrTheCharacterAtTheCursor)
{
    struct Case {
        const char* name;
        int start, length, key;
        QString text, clipboard;
        int cursor;
    } const cases[] = {
        {"nothing", 2, 0, 0, "абвгд", "", 2},
        {"delete at the cursor", 2, 0, 7, "абгд", "", 2},
        {"delete the selection", 1, 2, 7, "агд", "", 1},
        {"delete at the end", 5, 0, 7, "абвгд", "", 5},
        {"backspace", 2, 0, 8, "авгд", "", 1},
        {"backspace at the start", 0, 0, 8, "абвгд", "", 0},
        {"paste", 1, 1, 22, "аXYвгд", "", 3},
        {"cut", 1, 2, 24, "агд", "бв", 1},
        {"cut without selection", 1, 0, 24, "абвгд", "", 1},
        {"typed letter", 1, 2, u'ж', "ажгд", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoEdit edit{"абвгд", c.start, c.length};
        QString cut;
        // Reading and writing the clipboard are passed in as functions, so the test neither needs
        // nor changes the system's. Pasting over one letter at 1 gives "аXYвгд" with the cursor at
        // 1 + 2 = 3.
        ApplyMemoKey(edit, c.key, [] { return QStringLiteral("XY"); }, [&](const QString& t) { cut = t; });
        EXPECT_EQ(edit.Text, c.text);
        EXPECT_EQ(cut, c.clipboard);
        EXPECT_EQ(edit.SelStart, c.cursor);
        // Whatever the key did, no selection may remain, not even where the text was left
        // unchanged.
        EXPECT_EQ(edit.SelLength, 0);
    }
    TMemoEdit empty{"аб", 1, 0};
    // Pasting from an empty clipboard leaves the text as it is. The cut function may be null here
    // because pasting does not write to the clipboard.
    ApplyMemoKey(empty, 22, [] { return QString(); }, nullptr);
    EXPECT_EQ(empty.Text, "аб");
}

}  // namespace
