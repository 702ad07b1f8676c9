// The query panel on a dialog, offscreen, over a described query of a SQLite database, driven
// by its popup and keys: the popup's states, find and find next, find-as-you-type, the filter
// through a scripted condition editor, the re-ordering by a title and by the indicator, the
// totals window, the key and reference checks of an edited cell with the not-found dialog's
// three answers, a refused update kept pending, the errors of loading, a second activation.

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "queries/forms/query_ctl.h"
#include "queries/forms/query_result_dialogs.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tables/cond_editors.h"
#include "query_view_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

// Drives the query panel through its popup items, keys and title clicks on a shown dialog, then
// compares its dataset, grid and status labels. Show builds the panel in a new dialog and
// activates it; a test that needs a different description changes info and calls Save before that,
// as the panel loads the stored one by its alias. Edits go through the grid, while Query asks the
// database itself, so a change held in the dataset can be told from one already written. Answers
// and dialog handlers are queued before the key that needs them.
class QueryCtlTest : public QueryViewTest {
protected:
    void TearDown() override
    {
        // The panel goes before the base's cleanup, since closing it can still try to write
        // pending changes to the database.
        host.reset();
        QueryViewTest::TearDown();
    }
    // The panel on a shown dialog, active over the description.
    TQueryCtl& Show(const QString& alias = QStringLiteral("Тест.PANEL"))
    {
        // Assigning a new dialog destroys the one before it, together with its panel.
        host = std::make_unique<QDialog>();
        host->resize(620, 300);
        auto* layout = new QVBoxLayout(host.get());
        // The dialog is the parent and deletes the panel; ctl is a plain pointer that is valid as
        // long as host is.
        ctl = new TQueryCtl(host.get());
        layout->addWidget(ctl);
        // The alias has to be set before SetActive, which looks up the description by it.
        ctl->SetQueryAlias(alias);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        // Keys reach the grid when its window is active and it has the focus, so both are arranged
        // before a test sends the first one.
        host->activateWindow();
        ctl->SetActive(true);
        ctl->Grid()->setFocus();
        QApplication::processEvents();
        return *ctl;
    }
    TXDBGrid& Grid() { return *ctl->Grid(); }
    // The dataset pointer is null until an activation has succeeded, so this is for use after
    // Show.
    TQuery& Rows() { return *ctl->DataSet(); }
    // Finds an item by its object name and not its caption; a name that doesn't exist gives null.
    QAction* Item(const char* name) { return ctl->PopupMenu()->findChild<QAction*>(QString::fromLatin1(name)); }
    // The popup opened and closed again: its states as the user sees them.
    void OpenPopup()
    {
        // popup() returns at once, unlike exec(), so the test can go on. The states are worked out
        // as the menu opens and stay readable after it is hidden.
        ctl->PopupMenu()->popup(QPoint(10, 10));
        QApplication::processEvents();
        ctl->PopupMenu()->hide();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(&Grid(), Qt::Key(key), mods);
        QApplication::processEvents();
    }
    QString Panel(int i) { return ctl->findChild<QLabel*>(QStringLiteral("Panel%1").arg(i))->text(); }
    int Id() { return Rows().FieldByName(QStringLiteral("ID")).AsInteger(); }
    // Types the text into the cell of the column on the current row and commits it with Enter.
    void EditCell(int column, const QString& text)
    {
        // A modal dialog closed leaves the offscreen window without the focus.
        host->activateWindow();
        Grid().setFocus();
        Grid().SetSelectedIndex(column);
        // The first character typed on a cell opens the in-place editor, and the rest is typed
        // into that editor.
        TypeText(&Grid(), text.left(1));
        QWidget* editor = Grid().InplaceEditor();
        // Tells the two cases apart by the editor's text: if it is not just the typed character,
        // the old value is still there and has to be typed over.
        if (Grid().InplaceEditor() && Grid().InplaceEditor()->text() != text.left(1)) {
            // Right after a modal dialog the first key only opens the editor on the old value
            // (the grid's behaviour); the user types the value over it.
            Grid().InplaceEditor()->selectAll();
            TypeText(editor, text);
        } else if (text.size() > 1) {
            // For "-500" the minus opened the editor and "500" is added here.
            TypeText(editor, text.mid(1));
        }
        // When no editor was opened, Enter goes to the grid itself.
        QTest::keyClick(editor ? editor : &Grid(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Leaves the row and comes back: the edit is posted.
    void PostRow()
    {
        Key(Qt::Key_Down);
        Key(Qt::Key_Up);
    }
    void Grab(const char* name)
    {
        host->grab().save(QStringLiteral("/tmp/%1.png").arg(QString::fromLatin1(name)));
    }

    std::unique_ptr<QDialog> host;
    // Not owned here, and left dangling when a test resets host itself.
    TQueryCtl* ctl = nullptr;
};

TEST_F(QueryCtlTest, GridColumnsFormatsAndPopupStatesFollowTheDescription)
{
    TQueryCtl& c = Show();
    Grab("query_ctl");
    // Fatal, since the next line indexes the second column.
    ASSERT_EQ(Grid().Columns().Count(), 5);
    EXPECT_EQ(Grid().Columns()[1].Title().Caption(), QStringLiteral("Имя;строки"));
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("AMOUNT")).DisplayFormat, QStringLiteral("0.00;;"));
    EXPECT_TRUE(Grid().DBOptions() & dgEditing);
    // The dataset caches updates even though the description's Cached flag is not set here.
    // Without the flag a posted row is written at once; with it the row waits for the save item.
    EXPECT_TRUE(Rows().CachedUpdates());
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("ID")).DisplayText(), QStringLiteral("1"));
    // Find and filter keep their saved conditions under separate keys below the query's alias, so
    // one does not overwrite the other.
    EXPECT_EQ(ConditionSchemePath(*c.QueryInfo(), TConditionKind::Find), QStringLiteral("QFORMS\\Тест.PANEL\\FIND_COND\\"));
    EXPECT_EQ(ConditionSchemePath(*c.QueryInfo(), TConditionKind::Filter),
              QStringLiteral("QFORMS\\Тест.PANEL\\QUERY_FILTER\\"));

    // The last of the five columns, GTITLE, is selected, and the table of states below finds the
    // fixing item off for it.
    Grid().SetSelectedIndex(4);
    OpenPopup();
    const QStringList captions = [&] {
        QStringList list;
        for (QAction* a : c.PopupMenu()->actions()) list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    }();
    EXPECT_EQ(captions, (QStringList{"Фиксация колонки", "Справочник...", "Поиск...", "Поиск следующего", "Фильтр...",
                                     "Поиск по мере ввода...", "Подсчет итогов...", "Экранная форма...", "Отчет...", "-",
                                     "Скопировать поле", "Добавить запись", "Удалить запись", "Сохранить изменения",
                                     "Отменить изменения"}));
    struct State {
        const char* item;
        bool enabled;
    } states[] = {{"nFixColumn", false}, {"nLookup", true},   {"nFind", true},     {"nFindNext", false},
                  {"nFilter", true},     {"nIncFind", true},  {"nTotals", true},   {"nScrForm", false},
                  {"nReport", false},    {"nCopyField", true}, {"nAppend", true},  {"nDelete", true},
                  {"nSave", true},       {"nCancel", true}};
    // The item's name is added to the message, because the loop would otherwise not tell which row
    // failed.
    for (const State& s : states) EXPECT_EQ(Item(s.item)->isEnabled(), s.enabled) << s.item;
    EXPECT_EQ(Item("nFind")->shortcut(), QKeySequence(QStringLiteral("F5")));
    EXPECT_EQ(Item("nCancel")->shortcut(), QKeySequence(Qt::Key_Escape));

    // Fixing up to the second column, then freeing it again from a fixed column.
    Grid().SetSelectedIndex(1);
    Key(Qt::Key_F2, Qt::AltModifier);
    // The column index is 1 and FixedColumns is a count, so fixing up to that column gives 2.
    EXPECT_EQ(Grid().FixedColumns(), 2);
    OpenPopup();
    EXPECT_TRUE(Item("nFixColumn")->isChecked());
    // Column 0 is inside the fixed part, and there the same key frees the columns instead of
    // fixing fewer.
    Grid().SetSelectedIndex(0);
    Key(Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(Grid().FixedColumns(), 0);

    c.OnCallScrForm = [](TQueryCtl&) {};
    // The handler alone does not switch the item on: states are refreshed when the popup opens, so
    // it is opened again.
    OpenPopup();
    EXPECT_TRUE(Item("nScrForm")->isEnabled());
}

TEST_F(QueryCtlTest, AReadOnlyDescriptionOffersNoEditingAndNoTotalsWithoutTotalsFields)
{
    info.Editable = false;
    for (const auto& f : info.Fields) f->Totals = false;
    // Writes the changed description to the store, from which Show loads it.
    Save();
    Show();
    OpenPopup();
    for (const char* item : {"nAppend", "nDelete", "nSave", "nCancel", "nTotals"})
        EXPECT_FALSE(Item(item)->isEnabled()) << item;
    EXPECT_FALSE(Grid().DBOptions() & dgEditing);
}

TEST_F(QueryCtlTest, FindAndFindNextWalkTheMatchesWithTheirMessages)
{
    Show();
    // Find next before any find: the item is off, nothing happens.
    Key(Qt::Key_F5, Qt::AltModifier);
    EXPECT_EQ(Id(), 1);
    // Scripts the condition editor that the next key opens.
    SetFindCondition("NAME", "Бетон");
    Key(Qt::Key_F5);
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(schemes.value(0), QStringLiteral("CONFIG.DAT|QFORMS\\Тест.PANEL\\FIND_COND\\"));
    // The popup was not opened in between: the find itself switches the item on, and running out
    // of matches switches it off.
    EXPECT_TRUE(Item("nFindNext")->isEnabled());
    prompts.Answer(mrOk, QStringLiteral("Нет больше записей"));
    Key(Qt::Key_F5, Qt::AltModifier);
    // A search that finds nothing more leaves the cursor on the last match.
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(Item("nFindNext")->isEnabled());

    SetFindCondition("NAME", "нет такого");
    prompts.Answer(mrOk, QStringLiteral("Нет записей,\nсоответствующих условиям поиска!"));
    Key(Qt::Key_F5);
    EXPECT_EQ(Id(), 3);  // the row stays
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Сообщение"));

    // A cancelled editor searches nothing.
    SetEditCondGroup([](TCondGroup&, int, const QString&, const QString&, TXTable&) { return false; });
    // Back to row 1, so that a search still run after the cancel would show as a moved cursor.
    Rows().First();
    Key(Qt::Key_F5);
    EXPECT_EQ(Id(), 1);
}

TEST_F(QueryCtlTest, FindAsYouTypeWithBackspaceEnterAndEsc)
{
    Show();
    // The search runs in the selected column, here NAME.
    Grid().SetSelectedIndex(1);
    Key(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(Panel(0), QStringLiteral("Поиск: "));
    // With the grid read-only, typed letters go to the search text and don't open a cell editor.
    EXPECT_TRUE(Grid().ReadOnly());
    EXPECT_FALSE(Grid().DBOptions() & dgEditing);
    EXPECT_FALSE(Item("nAppend")->isEnabled());
    // Lower-case letters find the trimmed, upper-cased text: row 2 begins with blanks.
    TypeText(&Grid(), QStringLiteral("бе"));
    QApplication::processEvents();
    EXPECT_EQ(Panel(1), QStringLiteral("бе"));
    EXPECT_EQ(Id(), 2);
    TypeText(&Grid(), QStringLiteral("то"));
    EXPECT_EQ(Panel(1), QStringLiteral("бето"));
    // The text grows from "бе" to "бето"; row 2, "  бета", no longer matches, so the cursor moves
    // on to row 3.
    EXPECT_EQ(Id(), 3);
    prompts.Answer(mrOk, QStringLiteral("Нет записей"));
    TypeText(&Grid(), QStringLiteral("ж"));
    // The letter that found nothing stays in the text while the row stays too, so one Backspace
    // returns to a text that matches.
    EXPECT_EQ(Panel(1), QStringLiteral("бетож"));
    EXPECT_EQ(Id(), 3);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Panel(1), QStringLiteral("бето"));
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Backspace);
    EXPECT_EQ(Panel(1), QString());  // "б" found row 2; the empty text searches nothing
    EXPECT_EQ(Id(), 2);
    TypeText(&Grid(), QStringLiteral("г"));
    EXPECT_EQ(Id(), 4);
    // Enter and Esc end the search in the same way. After the Enter pass the search is started
    // again, so that Esc has one to end.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        Key(key);
        EXPECT_EQ(Panel(0), QString());
        EXPECT_EQ(Panel(1), QString());
        EXPECT_FALSE(Grid().ReadOnly());
        EXPECT_TRUE(Grid().DBOptions() & dgEditing);
        // The item stays off on leaving the search and gets its real state when the popup next
        // opens.
        EXPECT_FALSE(Item("nFindNext")->isEnabled());
        EXPECT_TRUE(Item("nAppend")->isEnabled());
        OpenPopup();
        EXPECT_TRUE(Item("nFindNext")->isEnabled());  // follows the find-done flag again
        if (key == Qt::Key_Return) Key(Qt::Key_F5, Qt::ControlModifier);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(QueryCtlTest, FilterThroughTheConditionEditorAndASecondActivation)
{
    TQueryCtl& c = Show();
    const int conditions = c.View().FilterGroup->Count();
    EXPECT_EQ(conditions, 3);  // ID, NAME, AMOUNT: NOSUCH is not in the result
    SetFindCondition("AMOUNT", "2", coGreater);
    Key(Qt::Key_F6);
    EXPECT_EQ(schemes.value(0), QStringLiteral("CONFIG.DAT|QFORMS\\Тест.PANEL\\QUERY_FILTER\\"));
    EXPECT_TRUE(Rows().Filtered());
    QList<int> ids;
    // Steps through the whole filtered dataset, so the check covers which rows are left and their
    // order.
    for (Rows().First(); !Rows().Eof(); Rows().Next()) ids << Id();
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    // A condition of kind coNone restricts nothing, and the filter is then switched off, not left
    // on with no effect.
    SetFindCondition("AMOUNT", "", coNone);
    Key(Qt::Key_F6);
    EXPECT_FALSE(Rows().Filtered());

    c.SetActive(false);
    EXPECT_FALSE(Rows().Active());
    c.SetActive(true);
    // Still three conditions and not six: the groups are built anew on activation, not added to.
    EXPECT_EQ(c.View().FilterGroup->Count(), conditions);
    EXPECT_EQ(c.View().FindGroup->Count(), conditions);
}

TEST_F(QueryCtlTest, SortByATitleKeepsTheRowAndTheIndicatorRestoresTheOpeningText)
{
    Show();
    // Starts away from the first row, so that a cursor lost when the query reopens would be
    // noticed.
    Rows().Next();  // ID 2, '  бета'
    // Row 0 of the grid is the title row and column 0 the indicator, so click(3) is the title of
    // the third data column, AMOUNT.
    const auto click = [&](int col) {
        const QPoint p = Grid().CellRect(col, 0).center();
        QTest::mousePress(Grid().viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    };
    click(3);  // AMOUNT
    // The pattern allows for the name with or without a quotation mark.
    EXPECT_TRUE(Rows().SQL.join(u' ').contains(QRegularExpression(QStringLiteral("ORDER BY \"?AMOUNT"))))
        << Rows().SQL.join(u' ').toStdString();
    EXPECT_EQ(Id(), 2);
    // The re-ordered text opens the query again, so the field's format has to be applied a second
    // time.
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("AMOUNT")).DisplayFormat, QStringLiteral("0.00;;"));
    Rows().First();
    EXPECT_EQ(Id(), 4);  // -4 first
    click(0);
    EXPECT_FALSE(Rows().SQL.join(u' ').contains(QStringLiteral("ORDER BY")));
    // Back in the opening order the cursor is still on the row it was on, now reached in a
    // different place.
    EXPECT_EQ(Id(), 4);
    Rows().First();
    EXPECT_EQ(Id(), 1);
}

TEST_F(QueryCtlTest, TotalsWindowShowsTheLinesAndTheRowCount)
{
    Show();
    // Filled inside the handler, because the dialog and its list are gone when the key returns.
    QStringList lines;
    QString sum;
    WhenModal(QStringLiteral("TfrmItog"), [&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("List"));
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        sum = d.findChild<QLabel*>(QStringLiteral("pnSum"))->text();
        d.grab().save(QStringLiteral("/tmp/query_totals.png"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Итоги"));
        Click(d, "OkBtn");
    });
    Key(Qt::Key_F2);
    ASSERT_EQ(lines.size(), 1);
    // The line is padded to 53 characters: 5 for the word, 4 for "9.50" and 53 - 5 - 4 = 44 blanks
    // between them.
    EXPECT_EQ(lines[0], QStringLiteral("Сумма") + QString(53 - 5 - 4, u' ') + QStringLiteral("9.50"));
    EXPECT_EQ(sum, QStringLiteral(" Всего записей: 4"));
}

TEST_F(QueryCtlTest, KeyCheckRefusesAnotherRowsValueButNotTheRowsOwn)
{
    Show();
    prompts.Answer(mrOk, QStringLiteral("Значение поля должно быть уникальным !"));
    EditCell(0, QStringLiteral("2"));
    // The refused edit is dropped altogether: the row is back in browse state with its old key.
    EXPECT_EQ(Rows().State(), dsBrowse);
    EXPECT_EQ(Id(), 1);
    EXPECT_TRUE(prompts.AllAnswered());
    EditCell(0, QStringLiteral("1"));  // its own value: no message
    EXPECT_EQ(Id(), 1);
    EditCell(0, QStringLiteral("9"));
    // Posting changes the key from 1 to 9, and the cursor has to end on the same row under its new
    // key.
    PostRow();
    EXPECT_EQ(Id(), 9);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE ID = 9")).toInt(), 1);
}

TEST_F(QueryCtlTest, AValueMissingInTheReferenceAsksLookUpCancelOrIgnore)
{
    Show();
    bool ignoreEnabled = false;
    QString message;
    const auto answer = [&](const char* button) {
        // The button is captured by value because the handler runs after answer has returned, when
        // its parameter no longer exists.
        WhenModal(QStringLiteral("TfrmNotFound"), [&, button](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Ошибка!"));
            message = d.findChild<QLabel*>(QStringLiteral("MsgText"))->text();
            ignoreEnabled = d.findChild<QPushButton*>(QStringLiteral("IgnoreBtn"))->isEnabled();
            d.grab().save(QStringLiteral("/tmp/query_not_found.png"));
            Click(d, button);
        });
    };
    answer("CancelBtn");
    EditCell(3, QStringLiteral("Z"));
    EXPECT_EQ(message, QStringLiteral("Значение 'Z' не найдено в справочнике !"));
    EXPECT_TRUE(ignoreEnabled);
    // Cancelling puts the old value back and leaves no edit open.
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("GRP")).AsString(), QStringLiteral("A"));
    EXPECT_EQ(Rows().State(), dsBrowse);

    answer("IgnoreBtn");
    EditCell(3, QStringLiteral("Y"));
    EXPECT_EQ(message, QStringLiteral("Значение 'Y' не найдено в справочнике !"));
    // Ignoring keeps the value even though the reference does not hold it.
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("GRP")).AsString(), QStringLiteral("Y"));

    // Looking up: the reference's chosen row gives the value and fills the linked column.
    QString lookedUp;
    // Takes the place of the reference's window: it moves the cursor to the row a user would
    // choose, and returning true means chosen.
    QueryWindows().LookupQuery = [&](TQueryInfo& i, TDBDataSet& rows, const QString&) {
        lookedUp = i.Name;
        rows.Locate(QStringLiteral("CODE"), Variant(QStringLiteral("C")));
        return true;
    };
    answer("LookupBtn");
    EditCell(3, QStringLiteral("X"));
    EXPECT_EQ(lookedUp, QStringLiteral("GROUPS"));
    // The typed X is replaced by the code of the chosen row, C, and that row's title goes into
    // GTITLE.
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("GRP")).AsString(), QStringLiteral("C"));
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("GTITLE")).AsString(), QStringLiteral("Третья"));

    // A value the reference holds passes and fills the linked column.
    EditCell(3, QStringLiteral("B"));
    // No dialog is expected for B, yet the linked column is filled just as after a lookup.
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("GTITLE")).AsString(), QStringLiteral("Вторая"));

    // Link type 3 keeps no missing value: no ignore button.
    ctl->View().Info->Columns.GetItem(3)->LinkType = 3;
    answer("CancelBtn");
    EditCell(3, QStringLiteral("W"));
    EXPECT_FALSE(ignoreEnabled);
}

TEST_F(QueryCtlTest, ARefusedUpdateIsShownAndStaysPending)
{
    Show();
    // SQLite names the violated CHECK constraint in its error, and the message shown passes that
    // on.
    prompts.Answer(mrOk, QStringLiteral("CHECK"));
    EditCell(2, QStringLiteral("-500"));
    PostRow();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(Rows().UpdatesPending());
    // The dataset keeps the refused -500 while the database still has 10, so the user can correct
    // the row instead of typing it again.
    EXPECT_DOUBLE_EQ(Rows().FieldByName(QStringLiteral("AMOUNT")).AsFloat(), -500);
    EXPECT_EQ(Query(QStringLiteral("SELECT AMOUNT FROM QC WHERE ID = 1")).toDouble(), 10);
    // Corrected, the row is written with the next save.
    EditCell(2, QStringLiteral("5"));
    // This post writes the corrected row, so nothing is left pending.
    PostRow();
    EXPECT_FALSE(Rows().UpdatesPending());
    EXPECT_EQ(Query(QStringLiteral("SELECT AMOUNT FROM QC WHERE ID = 1")).toDouble(), 5);
}

TEST_F(QueryCtlTest, CopyDeleteAppendAndLookUpItems)
{
    Show();
    Grid().SetSelectedIndex(1);
    // F3 copies the field from the row above, and the first row has none, so the dataset does not
    // even enter edit state.
    Key(Qt::Key_F3);  // the first row: nothing
    EXPECT_EQ(Rows().State(), dsBrowse);
    Rows().Next();
    Key(Qt::Key_F3);
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Альфа"));
    // Posted directly, without leaving the row; the description is not cached, so the value is in
    // the database at once.
    Rows().Post();
    EXPECT_EQ(Query(QStringLiteral("SELECT NAME FROM QC WHERE ID = 2")).toString(), QStringLiteral("Альфа"));

    prompts.Answer(mrNo, QStringLiteral("Удалить запись?"));
    Key(Qt::Key_F4);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Внимание!"));
    // Answering No keeps the row and the cursor.
    EXPECT_EQ(Id(), 2);
    prompts.Answer(mrYes, QStringLiteral("Удалить запись?"));
    Key(Qt::Key_F4);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE ID = 2")).toInt(), 0);

    prompts.Answer(mrOk, QStringLiteral("Здесь справочник не предусмотрен!"));
    Grid().SetSelectedIndex(1);
    Key(Qt::Key_F7);
    EXPECT_TRUE(prompts.AllAnswered());
    QString called;
    // With a handler set, the item calls it with the selected column's field in place of showing
    // the message above.
    ctl->OnCallLookup = [&](TField& f) { called = f.FieldName(); };
    Key(Qt::Key_F7);
    EXPECT_EQ(called, QStringLiteral("NAME"));
}

TEST_F(QueryCtlTest, LoadingErrorsNameTheStoreOrTheAlias)
{
    // Needs no dialog around it: the activation fails while loading, before there is anything to
    // show.
    TQueryCtl panel;
    panel.SetQueryAlias(QStringLiteral("NOPE"));
    try {
        panel.SetActive(true);
        // Reached when no exception came, so a silent failure does not pass.
        FAIL();
    } catch (const TQueryCtl::EQueryCtlError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Запрос с псевдонимом NOPE не найден"));
    }
    // The alias is still NOPE, but now the message names the file: the store is opened before the
    // alias is looked up.
    panel.SetPath(QStringLiteral("absent.dat"));
    try {
        panel.SetActive(true);
        FAIL();
    } catch (const TQueryCtl::EQueryCtlError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Невозможно открыть файл "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("absent.dat")));
    }
    // A failed activation leaves no half-made dataset behind.
    EXPECT_EQ(panel.DataSet(), nullptr);
}

TEST_F(QueryCtlTest, MacroValuesGivenReplaceTheStoredOnesAndEmptyOnesFallBack)
{
    // Given 3, the query returns two rows; an empty value falls back to the stored macro and gives
    // all four.
    for (const auto& [given, rows] : {std::pair{QStringList{QStringLiteral("3")}, 2}, {QStringList{QString()}, 4}}) {
        TQueryCtl panel;
        panel.SetQueryAlias(QStringLiteral("Тест.PANEL"));
        // Has to be set before activation, when the macros are put into the text.
        panel.MacroValues = given;
        panel.SetActive(true);
        int n = 0;
        for (panel.DataSet()->First(); !panel.DataSet()->Eof(); panel.DataSet()->Next()) ++n;
        EXPECT_EQ(n, rows);
    }
}

TEST_F(QueryCtlTest, CachedChangesWaitForSaveOrCancelAndTheOtherItemsRun)
{
    info.Cached = true;
    Save();
    TQueryCtl& c = Show();
    int screenForms = 0;
    // Adds 1 only if the handler receives this very panel, so the count checks the sender as well.
    c.OnCallScrForm = [&](TQueryCtl& sender) { screenForms += &sender == &c; };
    Key(Qt::Key_F9);
    EXPECT_EQ(screenForms, 1);
    OpenPopup();
    EXPECT_FALSE(Item("nReport")->isEnabled());  // no list printing yet
    QString reported;
    TfWndServices().ShowTfReportForm = [&](const QString& title, TXDBGrid& grid, const QString& text) {
        reported = title + u'|' + text + (&grid == &Grid() ? QStringLiteral("|grid") : QString());
    };
    // The report item depends on the service being there, and the popup has to open again to
    // notice it.
    OpenPopup();
    Item("nReport")->trigger();
    // Cleared at once, because the services are shared and the lambda refers to local variables.
    TfWndServices().ShowTfReportForm = {};
    // The two bars in a row are the empty text between the title and the grid mark.
    EXPECT_EQ(reported, QStringLiteral("Строки||grid"));

    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Rows().State(), dsInsert);
    Rows().FieldByName(QStringLiteral("ID")).SetAsInteger(7);
    Rows().Post();
    EditCell(1, QStringLiteral("Новое"));
    PostRow();
    // Posting moved the row into the cache only: the dataset has it and the database does not,
    // until Ctrl+S.
    EXPECT_TRUE(Rows().UpdatesPending());
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE ID = 7")).toInt(), 0);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Rows().UpdatesPending());
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE ID = 7")).toInt(), 1);

    EditCell(1, QStringLiteral("Забыть"));
    PostRow();
    EXPECT_TRUE(Rows().UpdatesPending());
    // Esc in the grid drops the cached changes, so the name typed above is gone from the dataset
    // too.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Rows().UpdatesPending());
    EXPECT_NE(Rows().FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Забыть"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(QueryCtlTest, AReorderedTextThatFailsRunsThePreviousTextAgain)
{
    // The LIMIT at the end makes the re-ordered text fail, since SQLite does not accept ORDER BY
    // after it.
    info.SQL = QStringLiteral("SELECT ID, NAME, AMOUNT, GRP, GTITLE FROM QC WHERE ID < %s LIMIT 10");
    Save();
    Show();
    Rows().Next();
    const QStringList before = Rows().SQL;
    const QPoint p = Grid().CellRect(2, 0).center();
    QTest::mousePress(Grid().viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, p);
    // The earlier text is back in place and open, and the cursor is still on the row it was on
    // before the click.
    EXPECT_EQ(Rows().SQL, before);
    EXPECT_TRUE(Rows().Active());
    EXPECT_EQ(Id(), 2);
}

TEST_F(QueryCtlTest, ADeleteTheServerRefusesIsShownAndTheRowStaysPending)
{
    // Names a table that does not exist, so the delete fails at the database after the user has
    // confirmed it.
    info.DeleteSQL = QStringLiteral("DELETE FROM NOSUCH WHERE ID = :OLD_ID");
    Save();
    Show();
    prompts.Answer(mrYes, QStringLiteral("Удалить запись?"));
    prompts.Answer(mrOk, QStringLiteral("NOSUCH"));
    // One key uses both answers in the order they were queued: the confirmation first, then the
    // database's error.
    Key(Qt::Key_F4);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(Rows().UpdatesPending());
    // The row is gone from the dataset's view as a pending delete, but the database still holds
    // all four.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC")).toInt(), 4);
    // Closing the form tries the pending change once more and shows the refusal again.
    prompts.Answer(mrOk, QStringLiteral("NOSUCH"));
    // Destroys the dialog here, while the queued answer can still be checked; the later reset in
    // TearDown finds a null pointer.
    host.reset();
    EXPECT_TRUE(prompts.AllAnswered());
}
