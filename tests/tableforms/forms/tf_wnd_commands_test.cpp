// The commands of the table-form window beyond the row commands: which ones the window
// offers by the services there are, totals, search, filter with its caption, printing and
// the exports, help, the description's items in the popup by their keys, row marks, the
// popup's item states, fixed columns, the clipboard and field commands, the double click and
// the column entry.

#include "common/forms/control_utils.h"
#include "common/forms/help_window.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/form_locks.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_toolbar.h"
#include "tables/cond_editors.h"
#include "tables/form_settings.h"
#include "tables/xtable.h"
#include "platform/db/query.h"
#include "queries/forms/query_form.h"
#include "queries/query_info.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <tuple>

namespace {

// Drives real table-form windows over a small card table and checks which commands they offer and
// what those commands do. The outside services (totals window, condition editor, printing,
// exports, help file) are process-wide hooks: a test installs a fake that records its arguments or
// answers in place of a user, runs a command by handler name, key or button, and then reads the
// table, the caption or the record. Messages a command will show are queued in prompts before the
// command runs. Hooks and components often refer to locals of the test, so windows are closed
// before those locals go and the hooks are emptied in teardown.
class TfWindowCommands : public TfWindow {
protected:
    // Empties the process-wide hooks before the base fixture is torn down. Several of them are
    // lambdas holding references to locals of the test body that has just returned, and a hook
    // left in place would also make a command appear in the next test, which may expect it to be
    // hidden.
    void TearDown() override
    {
        SetQuickTotalsWindow({});
        SetEditCondGroup({});
        TfWndServices() = {};
        SetApplicationHelpFile({});
        TfWindow::TearDown();
    }
    // Follows the button to the action stored in its "placed" property and asks whether that is
    // visible. A missing button or a missing action counts as not offered. The enabled state plays
    // no part: a button that is shown but disabled is still offered.
    static bool Offered(TTfWndForm& f, const char* button)
    {
        QToolButton* b = f.Button(QString::fromLatin1(button));
        auto* placed = b ? qobject_cast<QAction*>(b->property("placed").value<QObject*>()) : nullptr;
        return placed && placed->isVisible();
    }
    // A description whose one condition is on NAIM and whose one total sums SUMMA.
    void SaveSearchable(const QString& alias, const std::function<void(TTfInfo&)>& more = {})
    {
        // The caller's function runs last, when the condition and the total are already there, so
        // it can add to the description or change what was prepared.
        Save(alias, "Карточки", [&](TTfInfo& i) {
            TCondItem& c = i.Conds.Add();
            c.ID = 1;
            c.Name = "Наименование";
            c.FieldNames = "NAIM";
            i.Totals.Add();
            if (more) more(i);
        });
    }
    // The editor answers OK after setting the first condition to "NAIM <> text" (or unset).
    void EditorSets(const QString& text, const QString& schemeName = {})
    {
        // The texts are captured by value because the hook is called long after this function has
        // returned. An empty text gives coNone but the answer is still OK, which is how a user
        // takes a condition off; a cancelled editor returns false instead. The scheme name changes
        // only when one is given.
        SetEditCondGroup([text, schemeName](TCondGroup& g, int, const QString&, const QString&, TXTable&) {
            TCondItem& c = g.GetItem(0);
            c.Op = text.isEmpty() ? quint8(coNone) : quint8(coNotEqual);
            SetCondValueText(c.Value1, text);
            if (!schemeName.isEmpty()) g.Name = schemeName;
            return true;
        });
    }
    // Windows close before the test's own components go.
    void CloseAll()
    {
        // subWindowList() returns a copy of the list, so closing windows inside the loop does not
        // disturb it. Events are processed afterwards so that work queued by the closing runs
        // while the test's locals still exist.
        for (QMdiSubWindow* sub : main.area.subWindowList()) sub->close();
        QApplication::processEvents();
    }
    static int CurrentId(TTfWndForm& f) { return f.Table()->FieldByName("ID").AsInteger(); }
};

// Runs the parameterised tests twice, once on SQLite and once on Firebird. The TfWindowKeys test
// needs no database and runs once.
INSTANTIATE_TEST_SUITE_P(Drivers, TfWindowCommands, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// Opens three windows: one with no service installed, one with the services installed, and one
// whose description has neither conditions nor totals. This separates two states: a command
// without its service is hidden, while a command with its service but nothing to work on stays
// shown and is disabled.
TEST_P(TfWindowCommands, CommandsWhoseServiceIsMissingAreHiddenAndTheServicesGetWhatTheCommandsPass)
{
    struct Command {
        const char* button;
        const char* handler;
    };
    // Button and handler are listed separately because the names do not always match: PrintBtn
    // runs ReportBtnClick and btExcel runs MSExcelClick.
    const Command serviced[] = {{"TotalsBtn", "TotalsBtnClick"}, {"FilterBtn", "FilterBtnClick"},
                                {"FindBtn", "FindBtnClick"},     {"FindNextBtn", "FindNextBtnClick"},
                                {"PrintBtn", "ReportBtnClick"},
                                {"btExcel", "MSExcelClick"},     {"ExportToDBF", "ExportToDBFClick"},
                                {"HelpBtn", "HelpBtnClick"}};
    SaveSearchable("OC_FULL", [](TTfInfo& i) { i.HelpID = "1"; });  // the topic of the program's help
    SetQuickTotalsWindow({});
    TTfWndForm* bare = Open("OC_FULL");
    ASSERT_NE(bare, nullptr);
    for (const Command& c : serviced) {
        EXPECT_FALSE(Offered(*bare, c.button)) << c.button;
        // A command need not have an item in both menus, so a null is skipped. An item that does
        // exist must be neither visible nor enabled, since an enabled one could still answer its
        // shortcut.
        for (QAction* a : {bare->PopupAction(c.handler), bare->MainMenuAction(c.handler)})
            if (a) EXPECT_FALSE(a->isVisible() || a->isEnabled()) << c.handler;
    }
    // The same alias is opened again below, this time with the services in place, so the first
    // window has to be gone by then.
    bare->Close();
    QApplication::processEvents();

    // The fakes write into one list, each with the argument it received, so a single comparison
    // later checks the order of the calls and what was passed.
    QStringList calls;
    SetQuickTotalsWindow([&](TXTable& t, const QString&, const QString&) { calls << "итоги " + t.TblAlias(); });
    EditorSets({});
    TfWndServices().PrintStandard = [&](TTfWndForm&, const QString& title) { calls << "печать " + title; };
    // The brackets make an empty caption visible: the record then reads "excel []".
    TfWndServices().ExportGridToSheet = [&](TXDBGrid&, const QString& caption) { calls << "excel [" + caption + "]"; };
    TfWndServices().ExportTableToDBF = [&](TXTable& t) {
        calls << "dbf " + t.TblAlias();
        return true;
    };
    SetApplicationHelpFile("BRIXTAL.HLP");
    TTfWndForm* form = Open("OC_FULL");
    ASSERT_NE(form, nullptr);
    for (const Command& c : serviced) EXPECT_TRUE(Offered(*form, c.button)) << c.button;
    EXPECT_TRUE(form->Button("TotalsBtn")->isEnabled());
    EXPECT_TRUE(form->Button("FilterBtn")->isEnabled());
    EXPECT_TRUE(form->Button("FindBtn")->isEnabled());
    EXPECT_FALSE(form->Button("FindNextBtn")->isEnabled());  // no condition is set yet
    EXPECT_EQ(form->Button("btExcel")->toolTip(), "Экспорт в\nMS Excel");
    // The panel is shown just for the picture and hidden again. The two pictures are saved for a
    // person to look at; nothing compares them.
    form->ToolPanel()->setVisible(true);
    TfWindowFrame(form)->grab().save(QStringLiteral("tf_wnd_form_commands.png"));
    form->ToolPanel()->setVisible(false);
    // OnPopupEvent sets the items to the state of the moment and AfterPopup puts back what the
    // shortcuts need, so the two calls belong together as a pair.
    form->OnPopupEvent();
    form->PopupMenu()->adjustSize();
    form->PopupMenu()->grab().save(QStringLiteral("tf_wnd_form_popup.png"));
    form->AfterPopup();

    form->RunCommand("TotalsBtnClick");
    form->RunCommand("ReportBtnClick");
    form->RunCommand("ExportToDBFClick");
    // Qt delivers a shortcut within the active window, so the main area is activated and the grid
    // focused before the key is sent.
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_X, Qt::ControlModifier);  // the export's own key
    EXPECT_EQ(calls, (QStringList{"итоги CARDS", "печать Стандартный отчет по табличной форме", "dbf CARDS",
                                  "excel []"}));
    form->Close();
    QApplication::processEvents();

    // A description without conditions or totals keeps the commands, disabled; the
    // component's own printing replaces the standard report.
    TTfCom com;
    com.TfAlias = "OC_CARDS";
    // Open() without an alias opens the window of this OC_CARDS component, so its handler is the
    // one the print command meets.
    com.OnPrintClick = [&](TTfCom&) { calls << "своя печать"; };
    TTfWndForm* plain = Open();
    ASSERT_NE(plain, nullptr);
    for (const char* b : {"TotalsBtn", "FilterBtn", "FindBtn", "FindNextBtn"})
        EXPECT_FALSE(plain->Button(b)->isEnabled()) << b;
    EXPECT_TRUE(Offered(*plain, "HelpBtn"));  // no topic: the index of the program's help
    calls.clear();
    // PrintStandard is still installed here, so a single entry in the list shows that the
    // component's handler ran instead of the standard report and not in addition to it.
    plain->RunCommand("ReportBtnClick");
    EXPECT_EQ(calls, QStringList{"своя печать"});
    CloseAll();
}

// The condition is NAIM <> "Станок", which row 1 fails and rows 2 and 3 meet. F5 therefore goes
// from 1 to 2, Alt+F5 from 2 to 3, and the next attempt finds nothing, shows the message and
// disables the button.
TEST_P(TfWindowCommands, FindAndFindNextWalkTheRowsOfTheSearchConditionsAndTheButtonFollowsTheAnswer)
{
    SaveSearchable("OC_FIND");
    EditorSets("Станок");
    TTfWndForm* form = Open("OC_FIND");
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_F5);
    EXPECT_EQ(CurrentId(*form), 2);
    EXPECT_TRUE(form->Button("FindNextBtn")->isEnabled());
    QTest::keyClick(&form->Grid(), Qt::Key_F5, Qt::AltModifier);
    EXPECT_EQ(CurrentId(*form), 3);
    EXPECT_TRUE(form->Button("FindNextBtn")->isEnabled());
    // The answer and the expected text are queued first, because the command shows its message
    // before RunCommand returns.
    prompts.Answer(mrOk, "Нет больше записей");
    form->RunCommand("FindNextBtnClick");
    EXPECT_EQ(CurrentId(*form), 3);  // the row stays
    EXPECT_FALSE(form->Button("FindNextBtn")->isEnabled());
    EXPECT_EQ(form->Table()->RecordCount(), 3);  // a search filters nothing
}

// The scheme name is replaced where it stands in the caption, and text put around it by others
// survives: "Карточки: Мои (2024)" becomes "Карточки: Другие (2024)", and with the filter off
// "Карточки (2024)".
TEST_P(TfWindowCommands, TheFilterRunsFromItsButtonAndTheCaptionCarriesTheSchemeWhereItStood)
{
    SaveSearchable("OC_FILTER");
    TTfWndForm* form = Open("OC_FILTER");
    ASSERT_NE(form, nullptr);
    // The editor is installed after the window has opened, so the command must pick it up when it
    // runs. The condition NAIM <> "Здание" leaves two of the three rows.
    EditorSets("Здание", "Мои");
    form->RunCommand("FilterBtnClick");
    EXPECT_EQ(form->Caption(), "Карточки: Мои");
    EXPECT_EQ(form->Table()->RecordCount(), 2);

    // Plays application code that adds its own ending to the caption after the filter has written
    // the scheme name.
    form->SetCaption("Карточки: Мои (2024)");
    EditorSets("Авто", "Другие");
    form->RunCommand("FilterBtnClick");
    EXPECT_EQ(form->Caption(), "Карточки: Другие (2024)");
    EXPECT_EQ(TfWindowFrame(form)->windowTitle(), "Карточки: Другие (2024)");

    EditorSets({});  // the filter is taken off: its name leaves the caption
    form->RunCommand("FilterBtnClick");
    EXPECT_EQ(form->Caption(), "Карточки (2024)");
    EXPECT_EQ(form->Table()->RecordCount(), 3);

    // False means the user cancelled. That differs from EditorSets({}), which answers OK with the
    // condition unset and so removes the filter.
    SetEditCondGroup([](TCondGroup&, int, const QString&, const QString&, TXTable&) { return false; });
    form->RunCommand("FilterBtnClick");  // cancelled: nothing changes
    EXPECT_EQ(form->Caption(), "Карточки (2024)");
}

// An item of the description that carries the key of an existing popup item takes that item over,
// text and action included. An item with a new key is added at the end of the popup. When two
// description items share a key, the later one wins.
TEST_P(TfWindowCommands, DescriptionItemsTakeThePopupByTheirKeys)
{
    QStringList pressed;
    TTfCom com;
    com.TfAlias = "OC_KEYS";
    com.OnCustButtonClick = [&](TTfCom&, const QString& id) { pressed << id; };
    SaveSearchable("OC_KEYS", [](TTfInfo& i) {
        auto add = [&](const char* id, const char* hint, quint16 key) {
            TTfToolItem& item = *i.ToolBar.Add();
            item.ButtonID = QString::fromLatin1(id);
            item.Hint = QString::fromUtf8(hint);
            // InMenu together with NoShow gives an item that lives in the popup without a button
            // on the panel.
            item.InMenu = true;
            item.NoShow = true;
            item.HotKey = key;
        };
        add("MY_FIND", "Мой поиск", 0x74);               // F5, the key of "Поиск..."
        // Has no stored key of its own. The popup still gives it Ctrl+D and a fixed place right
        // after the report item, as checked below.
        add("COND_DRAW", "Цвета строк", 0);              // takes Ctrl+D
        // The low byte is the key and 0x4000 adds Ctrl, so 0x4000 | 0x4B is stored as 0x404B and
        // read as Ctrl+K.
        add("MY_CALC", "Пересчет", 0x4000 | 0x4B);        // Ctrl+K, a key of its own
        add("MY_CALC2", "Второй пересчет", 0x4000 | 0x4B); // the same key again takes that item
        add("MY_EXPORT", "Выгрузка", 0x4000 | 0x58);      // Ctrl+X, the export's key
        // A shown button outside the menu answers its own key.
        add("MY_UNPOST", "Снять проводку", 0x4000 | 0x2E);  // Ctrl+Del
        i.ToolBar.FindItem("MY_UNPOST")->InMenu = false;
        i.ToolBar.FindItem("MY_UNPOST")->NoShow = false;
    });
    // The export records into the same list as the description's buttons. Ctrl+X must reach
    // MY_EXPORT alone, so an "excel" entry would make the comparison at the end fail.
    TfWndServices().ExportGridToSheet = [&](TXDBGrid&, const QString&) { pressed << "excel"; };
    TTfWndForm* form = Open("OC_KEYS");
    ASSERT_NE(form, nullptr);
    QAction* find = form->PopupAction("FindBtnClick");
    EXPECT_TRUE(find->isVisible() && find->isEnabled());  // reused although the search is not offered
    EXPECT_EQ(find->text(), "Мой поиск");

    const QList<QAction*> items = form->PopupMenu()->actions();
    // Positions are counted from the report item: the colours item at report + 1 and the old
    // separator pushed to report + 2. The added items are counted from the end: a separator, then
    // "Второй пересчет", then "Выгрузка".
    const qsizetype report = items.indexOf(form->PopupAction("ReportBtnClick"));
    const auto colours = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "Цвета строк"; });
    ASSERT_NE(colours, items.end());
    EXPECT_EQ((*colours)->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(colours - items.begin(), report + 1);  // before the separator after "Отчет..."
    EXPECT_TRUE(items[report + 2]->isSeparator());
    EXPECT_EQ(items.back()->text(), "Выгрузка");
    EXPECT_EQ(items[items.size() - 2]->text(), "Второй пересчет");
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());

    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_F5);
    QTest::keyClick(&form->Grid(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&form->Grid(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&form->Grid(), Qt::Key_Delete, Qt::ControlModifier);
    // Four keys give four entries. MY_CALC is absent because MY_CALC2 took its item, and MY_UNPOST
    // answers Ctrl+Del although it has no popup item.
    EXPECT_EQ(pressed, (QStringList{"MY_FIND", "MY_CALC2", "MY_EXPORT", "MY_UNPOST"}));
    CloseAll();
}

// Checks the two readers of stored values directly, with no window and no database.
TEST(TfWindowKeys, StoredShortCutsAndColoursReadAsTheyWereStored)
{
    struct Key {
        quint16 stored;
        const char* sequence;
    };
    // The high bits hold the modifiers: 0x2000 is Shift, 0x4000 Ctrl and 0x8000 Alt, with the key
    // in the low byte. For example, 0x8000 | 0x74 reads as Alt+F5. Zero and a code with no known
    // key both give an empty sequence.
    for (const Key k : {Key{0x74, "F5"}, Key{0x4000 | 0x44, "Ctrl+D"}, Key{0x8000 | 0x74, "Alt+F5"},
                        Key{0x2000 | 0x2E, "Shift+Del"}, Key{0x2D, "Ins"}, Key{0x4000 | 0x2D, "Ctrl+Ins"},
                        Key{0, ""}, Key{0xFF, ""}})
        EXPECT_EQ(StoredShortCut(k.stored), QKeySequence(QString::fromLatin1(k.sequence))) << k.stored;

    struct Colour {
        const char* text;
        bool taken;
        QColor color;
    };
    // A colour is stored as a decimal number with red in the lowest byte: 65280 is 0x00FF00, pure
    // green, and 16711680 is 0xFF0000, which is blue. Spaces around the number are accepted; an
    // empty text, letters or a negative number are refused.
    for (const Colour c : {Colour{"", false, Qt::red}, Colour{"зеленый", false, Qt::red},
                           Colour{"12a", false, Qt::red}, Colour{"-5", false, Qt::red},
                           Colour{" 65280 ", true, QColor(0, 255, 0)}, Colour{"16711680", true, QColor(0, 0, 255)}}) {
        // Starts from red so that a refused text can be seen to leave the caller's colour
        // untouched.
        QColor color = Qt::red;
        EXPECT_EQ(StoredMarkColor(QString::fromUtf8(c.text), color), c.taken) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
}

// Marks are kept as the text of the key field, not as record positions or field pointers. That is
// why rows with equal key texts share one mark and why the marks outlive closing and reopening the
// table.
TEST_P(TfWindowCommands, RowMarksByInsAndAltInsPaintTheMarkedRowsAndKeysOfOneTextGoTogether)
{
    TTfCom com;
    com.TfAlias = "OC_CARDS";
    com.OnFormCreate = [](TTfCom& c) {
        auto* f = dynamic_cast<TTfWndForm*>(c.Form);
        auto marks = std::make_unique<TInsList>();
        // Setup has to come before the list is handed over: SetInsList takes ownership, and after
        // the move the local pointer is empty.
        marks->Setup(&f->Grid(), &f->Table()->FieldByName("ID"), f->PopupMenu());
        f->SetInsList(std::move(marks));
    };
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->InsList(), nullptr);
    for (const auto& [name, caption] : {std::pair{"InsItem", "Отметить строку"}, std::pair{"AltInsItem", "Снять все отметки"},
                                        std::pair{"ColorItem", "Настройка цветов"}}) {
        QAction* a = form->PopupItem(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << name;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption));
    }
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    // Ins toggles the current row and steps to the next one, so three presses mark 1, 2 and 3. On
    // the last row the cursor cannot go further, so the fourth press meets row 3 again and removes
    // its mark.
    for (int n = 0; n < 3; ++n) QTest::keyClick(&form->Grid(), Qt::Key_Insert);
    EXPECT_EQ(*form->InsList(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(CurrentId(*form), 3);  // the last row stays
    QTest::keyClick(&form->Grid(), Qt::Key_Insert);
    EXPECT_EQ(*form->InsList(), (QStringList{"1", "2"}));

    QColor color = Qt::black;
    // The hook changes the colour passed to it only for a marked row; for an unmarked one the
    // caller's black stays.
    form->Grid().Colors.FontHook(form->Table()->FieldByName("NAIM"), color);
    EXPECT_EQ(color, QColor(Qt::black));  // row 3 is no longer marked
    form->Table()->First();
    form->Grid().Colors.FontHook(form->Table()->FieldByName("NAIM"), color);
    EXPECT_EQ(color, form->InsList()->Color);

    form->Table()->Append();  // a new record is never marked
    // The appended record has no place among the marks yet, so toggling leaves the list at its two
    // entries.
    form->InsList()->ToggleMark(false);
    EXPECT_EQ(form->InsList()->size(), 2);
    form->Table()->Cancel();
    QTest::keyClick(&form->Grid(), Qt::Key_Insert, Qt::AltModifier);
    EXPECT_TRUE(form->InsList()->isEmpty());

    // Rows whose key texts are equal are one mark.
    TInsList byFlag;
    // Works without a grid and without a menu, and still moves the table on after a toggle. Rows 1
    // and 3 hold the same flag, so marking row 1 marks row 3 too, and toggling on row 3 clears
    // both.
    byFlag.Setup(nullptr, &form->Table()->FieldByName("OK"), nullptr);
    form->Table()->First();
    byFlag.ToggleMark(false);
    EXPECT_EQ(CurrentId(*form), 2);
    form->Table()->Last();
    EXPECT_TRUE(byFlag.IsMarked());  // row 3 has the flag of row 1
    byFlag.ToggleMark(false);
    form->Table()->First();
    EXPECT_FALSE(byFlag.IsMarked());

    // The window's table closed and opened again builds its fields anew: the marks follow
    // the new key field, painted and toggled alike, and none reads the fields that are gone.
    QTest::keyClick(&form->Grid(), Qt::Key_Insert);
    EXPECT_EQ(*form->InsList(), (QStringList{"1"}));
    form->Table()->Close();
    // While the table is closed there is no key field and no row counts as marked, but the stored
    // texts remain. After reopening, the list holds the new ID field and row 1 is marked again.
    EXPECT_EQ(form->InsList()->KeyField(), nullptr);
    EXPECT_FALSE(form->InsList()->IsMarked());
    form->Table()->Open();
    EXPECT_EQ(form->InsList()->KeyField(), &form->Table()->FieldByName("ID"));
    form->Table()->First();
    EXPECT_TRUE(form->InsList()->IsMarked());
    color = Qt::black;
    form->Grid().Colors.FontHook(form->Table()->FieldByName("NAIM"), color);
    EXPECT_EQ(color, form->InsList()->Color);
    // repaint() draws at once instead of queuing, so the painting of marked rows runs here against
    // the newly built fields.
    form->Grid().repaint();
    form->Table()->Next();
    form->InsList()->ToggleMark(false);
    EXPECT_EQ(*form->InsList(), (QStringList{"1", "2"}));
    EXPECT_EQ(CurrentId(*form), 3);
    CloseAll();
}

// The state of the popup is worked out anew on each OnPopupEvent from the selected column, the
// cell editor, its selection and the clipboard.
TEST_P(TfWindowCommands, ThePopupShowsTheItemsOfTheStateAndFixesColumns)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXDBGrid& grid = form->Grid();
    QAction* fix = form->PopupAction("FixColumnItemClick");
    QAction* del = form->PopupAction("miDelClick");
    auto visible = [&](const char* handler) { return form->PopupAction(handler)->isVisible(); };

    grid.SetSelectedIndex(0);
    form->OnPopupEvent();
    EXPECT_TRUE(fix->isEnabled());
    EXPECT_FALSE(fix->isChecked());
    for (const char* row : {"InsRecItemClick", "NewRecBtnClick", "DelRecBtnClick", "mnRefreshClick"})
        EXPECT_TRUE(visible(row)) << row;
    for (const char* clip : {"miCutClick", "miCopyClick", "miPasteClick"}) EXPECT_FALSE(visible(clip)) << clip;
    EXPECT_FALSE(del->isVisible());  // a plain column has nothing to clear
    form->AfterPopup();

    // The command is a toggle: on column 0 the first run fixes one column and the second releases
    // it. The check mark in the popup follows.
    form->RunCommand("FixColumnItemClick");
    EXPECT_EQ(grid.FixedColumns(), 1);
    form->OnPopupEvent();
    EXPECT_TRUE(fix->isChecked());
    form->AfterPopup();
    form->RunCommand("FixColumnItemClick");
    EXPECT_EQ(grid.FixedColumns(), 0);
    grid.SetSelectedIndex(2);
    form->OnPopupEvent();
    EXPECT_FALSE(fix->isEnabled());  // the last column
    form->AfterPopup();

    // In the cell editor the clipboard items stand in for the row items.
    grid.SetSelectedIndex(1);
    QApplication::setActiveWindow(&main.area);
    grid.setFocus();
    // Editor mode is entered after the window is active and the grid has the focus, so the editor
    // created here is the one the clipboard items act on.
    grid.SetEditorMode(true);
    TXInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The clipboard is shared with the whole system and may hold text from elsewhere. It is
    // emptied so that the disabled Paste item below has a known cause.
    QGuiApplication::clipboard()->clear();
    form->OnPopupEvent();
    for (const char* row : {"InsRecItemClick", "NewRecBtnClick", "DelRecBtnClick", "mnRefreshClick"})
        EXPECT_FALSE(visible(row)) << row;
    EXPECT_TRUE(visible("miCutClick") && form->PopupAction("miCutClick")->isEnabled());
    EXPECT_FALSE(form->PopupAction("miPasteClick")->isEnabled());
    EXPECT_EQ(del->text(), "Удалить выделенное");
    form->RunCommand("miCopyClick");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Станок");
    // Without a selection the same delete item turns to the single character at the cursor and Cut
    // is disabled. Paste is now enabled because the Copy above has filled the clipboard.
    editor->deselect();
    form->OnPopupEvent();
    EXPECT_EQ(del->text(), "Удалить символ");
    EXPECT_FALSE(form->PopupAction("miCutClick")->isEnabled());
    EXPECT_TRUE(form->PopupAction("miPasteClick")->isEnabled());
    form->AfterPopup();
    EXPECT_TRUE(visible("NewRecBtnClick"));  // the row keys work again
    EXPECT_EQ(del->text(), "Удалить");
    editor->selectAll();
    form->RunCommand("miDelClick");
    EXPECT_EQ(editor->text(), "");
}

// Both field commands put the table into edit state and leave the posting to the user, so the test
// cancels after each to return to an unchanged row.
TEST_P(TfWindowCommands, CopyFieldTakesThePreviousRowsValueAndClearFieldEmptiesADictionaryColumnsCode)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXDBGrid& grid = form->Grid();
    // Moves to row 2, because the command copies from the row before and the first row has none.
    form->Table()->Next();
    grid.SetSelectedIndex(1);  // NAIM
    form->RunCommand("CopyFieldItemClick");
    EXPECT_EQ(form->Table()->State(), dsEdit);
    EXPECT_EQ(form->Table()->FieldByName("NAIM").AsString(), "Станок");
    form->Table()->Cancel();
    grid.Columns()[1].ReadOnly = true;
    form->RunCommand("CopyFieldItemClick");
    EXPECT_EQ(form->Table()->State(), dsBrowse);  // a read-only column takes nothing
    form->Close();
    QApplication::processEvents();

    // KOD shows its allowed values' texts in a dictionary column.
    TTblInfo cards;
    GetTblMan()->ReadTblInfo("CARDS", cards);
    // Each line holds a code and the text shown for it, parted by a tab. The changed table
    // description is saved before the window opens, as the dictionary column is built from it.
    cards.FindFieldByName("KOD")->SetValueList("A\tПервый\nB\tВторой\nZ\tПоследний");
    GetTblMan()->SaveTblInfo(cards, false);
    Save("OC_DICT", "Словарь", [](TTfInfo& i) {
        TTfColumn& c = *i.Columns.Add();
        c.Kind = 3;
        c.FieldAlias = "KOD";
        c.ColTitle = "Код";
    });
    TTfWndForm* dict = Open("OC_DICT");
    ASSERT_NE(dict, nullptr);
    // Index 3 is the dictionary column added above; it follows the three ordinary columns.
    dict->Grid().SetSelectedIndex(3);
    EXPECT_EQ(dict->ClearableKeyField(true), nullptr);  // the column itself edits the code
    // Once the column is read-only its code can no longer be edited in the cell, and the separate
    // clear command is offered for the field behind it.
    dict->Grid().Columns()[3].ReadOnly = true;
    ASSERT_EQ(dict->ClearableKeyField(true), &dict->Table()->FieldByName("KOD"));
    dict->OnPopupEvent();
    EXPECT_TRUE(dict->PopupAction("miDelClick")->isVisible());
    EXPECT_EQ(dict->PopupAction("miDelClick")->text(), "Очистить поле");
    dict->AfterPopup();
    dict->RunCommand("miDelClick");
    EXPECT_EQ(dict->Table()->State(), dsEdit);
    EXPECT_TRUE(dict->Table()->FieldByName("KOD").IsNull());
    dict->Table()->Cancel();
    {
        // Held for this block only. While it stands, the command shows its refusal and the table
        // never leaves browse state, so the code is not emptied.
        TLockForm lock(dict, true);
        prompts.Answer(mrOk, "эта операция закрыта");
        dict->RunCommand("miDelClick");
        EXPECT_EQ(dict->Table()->State(), dsBrowse);
    }
    // With true, ClearableKeyField also respects NotNull and returns null for a required code;
    // with false it still returns the field.
    dict->Table()->TblInfo().FindFieldByName("KOD")->NotNull = true;
    EXPECT_EQ(dict->ClearableKeyField(true), nullptr);  // a required code is not offered
    EXPECT_NE(dict->ClearableKeyField(false), nullptr);
}

TEST_P(TfWindowCommands, DoubleClickOpensTheScreenFormOrTheTextDocumentAndAColumnEnteredTellsTheComponent)
{
    int screens = 0, entered = 0;
    QStringList pressed;
    TTfCom com;
    com.TfAlias = "OC_CARDS";
    com.SetOnCallScrForm([&](TTfCom&) { ++screens; });
    com.OnColEnter = [&](TTfCom&) { ++entered; };
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    // Opening the window already enters a column, and how many times is left open. Later counts
    // are therefore compared with this number and not with zero.
    const int atOpening = entered;
    EXPECT_GE(atOpening, 1);
    form->GridDblClick();
    EXPECT_EQ(screens, 1);
    form->Grid().SetSelectedIndex(2);
    // Events are processed before the count is read, so a notification that was queued is
    // included.
    QApplication::processEvents();
    EXPECT_EQ(entered, atOpening + 1);
    EXPECT_TRUE(form->Button("LookupBtn")->isEnabled());  // a number has its calculator
    form->Grid().SetSelectedIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(entered, atOpening + 2);
    EXPECT_FALSE(form->Button("LookupBtn")->isEnabled());  // a free text has nothing to choose from
    // A component that fails on entering a column is shown; the window stays.
    com.OnColEnter = [](TTfCom&) { throw Exception("сбой колонки"); };
    prompts.Answer(mrOk, "сбой колонки");
    form->Grid().SetSelectedIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(Item().Window, form);
    form->Close();
    QApplication::processEvents();

    TTfCom docs;
    docs.TfAlias = "OC_DOCS";
    docs.OnCustButtonClick = [&](TTfCom&, const QString& id) { pressed << id; };
    Save("OC_DOCS", "Документы", [](TTfInfo& i) {
        TTfToolItem& item = *i.ToolBar.Add();
        // This component has no screen-form handler, so the double click presses the text-document
        // button instead, even though NoShow keeps it off the panel. The handler receives the
        // identifier in capitals: "EDIT_TEXTDOC".
        item.ButtonID = "Edit_TextDoc";
        item.NoShow = true;
    });
    TTfWndForm* second = Open("OC_DOCS");
    ASSERT_NE(second, nullptr);
    second->GridDblClick();
    EXPECT_EQ(pressed, QStringList{"EDIT_TEXTDOC"});
    CloseAll();
}

TEST_P(TfWindowCommands, HelpAndF1OpenTheTopicsPageOrTheIndexOfTheHelpFile)
{
    SetApplicationHelpFile("BRIXTAL.HLP");
    struct Case {
        const char* alias;
        const char* help;
        const char* page;
    };
    // Three ways to a page: no topic gives the index, topic 1 gives its own page, and a number the
    // help file does not know falls back to the index.
    for (const Case c : {Case{"OC_H0", "", "brixtal/index"}, Case{"OC_H1", "1@BRIXTAL.HLP", "main_window"},
                         Case{"OC_H2", "99999@BRIXTAL.HLP", "brixtal/index"}}) {
        Save(c.alias, "Справка", [&](TTfInfo& i) { i.HelpID = QString::fromLatin1(c.help); });
        TTfWndForm* form = Open(c.alias);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(Offered(*form, "HelpBtn")) << c.help;
        // By the key and by the button alike.
        for (int by = 0; by < 2; ++by) {
            QApplication::setActiveWindow(&main.area);
            // Activation and focus are set again in each round, because the help window of the
            // round before has taken them.
            form->Grid().setFocus();
            if (by == 0) QTest::keyClick(&form->Grid(), Qt::Key_F1);
            else form->Button("HelpBtn")->click();
            ASSERT_NE(THelpWindow::Existing(), nullptr);
            EXPECT_TRUE(THelpWindow::Existing()->CurrentResource().contains(QLatin1String(c.page)))
                << c.help << ' ' << THelpWindow::Existing()->CurrentResource().toStdString();
            THelpWindow::Existing()->close();
        }
        form->Close();
        QApplication::processEvents();
    }
    // Without any help file there is nothing to open: the button stays away.
    SetApplicationHelpFile({});
    Save("OC_H3", "Справка");
    TTfWndForm* none = Open("OC_H3");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(Offered(*none, "HelpBtn"));
    none->Close();
    QApplication::processEvents();
}

}  // namespace

namespace {

// The quick search of the window searches the first free field of an order that allows it.
TEST_P(TfWindowCommands, TypedTextMovesToTheFirstRowThatBeginsWithItInTheOrderByName)
{
    TTblInfo names;
    DescribeCards(names);
    names.Alias = names.PhysicalName = "NAMES";
    // Index names must be unique within a database in both SQLite and Firebird, so the copied
    // primary key needs a name different from the one in the card description.
    names.Indexes.GetItem(0)->Name = "NAMES_PK";
    TTblIndex* byNaim = names.Indexes.Add();
    byNaim->Name = "NAMES_NAIM";
    byNaim->Key = "NAIM";
    // Latin names: the test's key clicks type Latin letters only.
    MakeTable(names, {{1, "Stanok", 1.0, QDate(2024, 1, 31), true, "A"},
                      {2, "Zdanie", 2.0, QDate(2023, 6, 1), false, "B"},
                      {3, "Avto", 3.0, QDate(2022, 2, 2), true, "Z"}});
    Save("OC_NAMES", "Имена", [](TTfInfo& i) { i.TblAlias = "NAMES"; });
    Item("OC_NAMES").TblAlias = "NAMES";
    TTfWndForm* form = Open("OC_NAMES");
    ASSERT_NE(form, nullptr);
    auto* edit = form->findChild<QLineEdit*>("PrefixEdit");
    EXPECT_FALSE(edit->isEnabled());  // no order allows the search
    // The store keeps no sort orders yet: the table takes the order by name as a description gives it.
    TXTable& t = *form->Table();
    // The order becomes usable in steps: it is made current, the table is switched to its index
    // and moved to the first row, and ShowStatus then lets the window enable the search box.
    TOrder* byName = t.Orders().Add();
    byName->OrderTitle = "По наименованию";
    byName->IndexName = "NAMES_NAIM";
    byName->PrefixSearch = true;
    t.Orders().CurrentOrder = byName;
    t.SetIndexByName(byName->IndexName);
    t.First();
    form->ShowStatus();
    ASSERT_TRUE(edit->isEnabled());
    // The box keeps the longest beginning that some row has, spelled as in the row: "av" becomes
    // "Av" on row 3. In "Stv" no name continues with "v", so that letter is dropped and row 1
    // stays current.
    for (const auto& [typed, shown, at] : {std::tuple{"Zd", "Zd", 2}, std::tuple{"av", "Av", 3},
                                           std::tuple{"St", "St", 1}, std::tuple{"Stv", "St", 1}}) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(shown)) << typed;
        EXPECT_EQ(CurrentId(*form), at) << typed;
    }
    // By name the rows run Avto, Stanok, Zdanie. The last search stopped on Stanok, so Next really
    // reaches another record.
    form->Table()->Next();  // another record forgets the typed text
    EXPECT_EQ(edit->text(), "");
}

// A query look-up over rows that belong to the window's table: its help is that window's.
TEST_P(TfWindowCommands, AQueryLookUpOfTheWindowsTableOpensTheWindowsHelp)
{
    SetApplicationHelpFile("BRIXTAL.HLP");
    Save("OC_QH", "Справка", [](TTfInfo& i) { i.HelpID = "1@BRIXTAL.HLP"; });
    TTfWndForm* form = Open("OC_QH");
    ASSERT_NE(form, nullptr);
    TQuery rows;
    rows.DatabaseName = form->Table()->DatabaseName;
    rows.SQL << QStringLiteral("SELECT ID FROM CARDS");
    rows.Open();
    // This link leads the look-up to the window whose table it is, and so to that window's help
    // topic.
    rows.OwnerDataSet = form->Table();
    TQueryInfo info;
    info.Name = QStringLiteral("QH");
    TQueryLookupForm lookup(info, rows);
    QString page;
    // Execute blocks in a modal loop, so the clicks are queued beforehand and run inside that
    // loop. The captured locals are still alive then, because Execute has not returned.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* help = dialog->findChild<QPushButton*>(QStringLiteral("HelpBtn"))) help->click();
        if (THelpWindow* window = THelpWindow::Existing()) {
            // The page is copied before the help window is closed, since the check comes after the
            // dialog has ended.
            page = window->CurrentResource();
            window->close();
        }
        // Ends the modal loop; Execute then returns false, as for a user who chose nothing.
        dialog->reject();
    });
    EXPECT_FALSE(lookup.Execute(QString()));
    EXPECT_TRUE(page.contains(QLatin1String("main_window"))) << page.toStdString();
    form->Close();
    QApplication::processEvents();
    SetApplicationHelpFile({});
}

}  // namespace

namespace {

// "Новая из текущей" stays hidden until application code shows it; then Ctrl+F3 inserts a
// copy of the current row.
TEST_P(TfWindowCommands, NewFromCurrentIsHiddenUntilShownAndInsertsACopy)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    QAction* copy = form->PopupAction("CopyRecItemClick");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), "Новая из текущей");
    EXPECT_EQ(copy->shortcut(), QKeySequence("Ctrl+F3"));
    EXPECT_FALSE(copy->isVisible());
    EXPECT_FALSE(copy->isEnabled());
    // Stands in for application code that decides to offer the command.
    copy->setVisible(true);
    copy->setEnabled(true);
    TXTable& table = *form->Table();
    table.Next();
    copy->trigger();
    QApplication::processEvents();
    // The copy is an unposted new record that already holds the values of row 2. Cancel drops it
    // before the windows close.
    ASSERT_EQ(table.State(), dsInsert);
    EXPECT_EQ(table.FieldByName("NAIM").AsString().trimmed(), "Здание");
    EXPECT_DOUBLE_EQ(table.FieldByName("SUMMA").AsFloat(), -20.0);
    table.Cancel();
    CloseAll();
}

// "Заполнить колонку..." stays hidden until application code shows it; then it writes the
// value into the selected column of every row.
TEST_P(TfWindowCommands, FillColumnIsHiddenUntilShownAndFillsTheSelectedColumn)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    QAction* fill = form->PopupAction("FillColItemClick");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->text(), "Заполнить колонку...");
    EXPECT_EQ(fill->shortcut(), QKeySequence("Alt+F3"));
    EXPECT_FALSE(fill->isVisible());
    EXPECT_FALSE(fill->isEnabled());
    fill->setVisible(true);
    fill->setEnabled(true);
    form->Grid().SetSelectedIndex(1);  // NAIM
    // Two prompts are expected in this order: the question for the value, then the message with
    // the number of changed rows.
    prompts.AnswerText("Склад").Answer(mrOk, "Заменено значений: 3");
    fill->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered());
    TXTable& table = *form->Table();
    // The fill leaves no record in edit state, so the rows read below show values that were
    // already posted.
    EXPECT_EQ(table.State(), dsBrowse);
    QStringList names;
    for (table.First(); !table.Eof(); table.Next()) names << table.FieldByName("NAIM").AsString().trimmed();
    EXPECT_EQ(names, QStringList({"Склад", "Склад", "Склад"}));
    CloseAll();
}

}  // namespace
