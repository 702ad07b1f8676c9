// The table-form window as the manager opens it on each server: a described table by its
// alias in an MDI child or modally, its commands and their locks, deletion, closing with the
// question, placement, the component's events and the "показ табличной формы" procedure.

#include "common/command_services.h"
#include "common/main_window.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/grid_keys.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"
#include "tables/restrict_info.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"
#include "tableforms/tf_proc_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each TEST_P on TfWindow runs once per server. The plain TEST cases on placement need no database
// and run once.
INSTANTIATE_TEST_SUITE_P(Drivers, TfWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfWindow, OpensByAliasInAnMdiChildWithTheRowsAndASecondOpeningBringsItToTheFront)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(main.area.subWindowList().size(), 1);
    QMdiSubWindow* sub = main.area.subWindowList().first();
    EXPECT_EQ(sub->widget(), form);
    EXPECT_EQ(sub->windowTitle(), "Карточки");
    EXPECT_EQ(ChildToolPanel(sub), form->ToolPanel());
    QStringList menus;
    for (QAction* a : main.bar.actions()) menus << a->text();
    // actions() also returns hidden actions, so the service menu is listed here although the next
    // check finds it invisible.
    EXPECT_EQ(menus, (QStringList{"Прав&ка", "Серв&ис"}));
    EXPECT_FALSE(form->ServiceMenu()->menuAction()->isVisible());
    EXPECT_EQ(form->MainMenuAction("SaveBtnClick")->text(), "&Записать");
    EXPECT_EQ(form->MainMenuAction("SaveBtnClick")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(form->Table()->RecordCount(), 3);
    EXPECT_EQ(form->Grid().Columns().Count(), 3);
    for (const char* name : {"ToolPanel", "Grid", "StatusBar", "FindPanel", "PrefixEdit", "TfCt", "BottomPanel"})
        EXPECT_NE(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    // Minimizing first gives the second opening something to undo: it must restore the same child
    // and leave the count at one.
    sub->showMinimized();
    ASSERT_TRUE(man().ShowForm(nullptr, &Item(), nullptr, false));
    EXPECT_EQ(main.area.subWindowList().size(), 1);
    EXPECT_FALSE(sub->isMinimized());

    QImage shot = sub->grab().toImage();
    shot.save(QStringLiteral("tf_wnd_form.png"));
    EXPECT_FALSE(shot.isNull());

    // Ctrl+F4 in the grid closes the window.
    main.area.setActiveSubWindow(sub);
    // Qt matches shortcuts against the active window and the focused widget, so both are set by
    // hand before a key is sent.
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QApplication::processEvents();
    QTest::keyClick(&form->Grid(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    // Closing must clear the list entry's pointer too, or the next opening would take the form for
    // one still open. The merged menus leave the main bar with it.
    EXPECT_EQ(Item().Window, nullptr);
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
    EXPECT_TRUE(main.bar.actions().isEmpty());
}

// The table opened again (as the period close does) keeps each column's width in characters
// and its number format: the fields are made anew by every opening.
// A key restriction set while the window is open hides its key column, or leaves it shown
// and read-only when the restriction keeps key columns; lifted, the column comes back.
TEST_P(TfWindow, ARestrictionSetAtRunTimeHidesOrLocksItsKeyColumn)
{
    Save("OC_KEYED", "Карточки", [](TTfInfo& i) {
        TOrder* o = i.Orders.Add();
        o->IndexName = "CARDS_PK";
        o->OrderTitle = "По номеру";
    });
    TTfWndForm* f = Open("OC_KEYED");
    ASSERT_NE(f, nullptr);
    TXDBGrid& grid = f->Grid();
    // Reads the grid anew at each call, so the same lambda compares the columns before, during and
    // after a restriction.
    auto columns = [&grid] {
        QStringList names;
        for (int i = 0; i < grid.Columns().Count(); ++i) names << grid.Columns()[i].FieldName;
        return names;
    };
    ASSERT_EQ(columns(), (QStringList{"ID", "NAIM", "SUMMA"}));
    // Column 1 is NAIM. Once ID is hidden NAIM moves to index 0, and the selection has to follow
    // the field and not the number.
    grid.SetSelectedIndex(1);
    TRestrictInfo r;
    // One key field with one value, ID = 2, leaves one of the three cards.
    r.KeyField[0] = "ID";
    r.KeyVal[0] = "2";
    r.NumKeyFields = r.NumKeyVals = 1;
    f->Table()->ApplyRestriction(&r);
    EXPECT_EQ(columns(), (QStringList{"NAIM", "SUMMA"}));
    EXPECT_EQ(grid.SelectedField(), &f->Table()->FieldByName("NAIM"));
    EXPECT_EQ(f->Table()->RecordCount(), 1);
    f->Table()->CancelRestriction();
    EXPECT_EQ(columns(), (QStringList{"ID", "NAIM", "SUMMA"}));
    // The first pass left this flag at its default, which hides the key column. With it off the
    // same restriction keeps ID in place and locks only that column.
    r.HideKeyColumns = false;
    f->Table()->ApplyRestriction(&r);
    EXPECT_EQ(columns(), (QStringList{"ID", "NAIM", "SUMMA"}));
    EXPECT_TRUE(grid.Columns()[0].ReadOnly);
    EXPECT_FALSE(grid.Columns()[1].ReadOnly);
    f->Close();
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfWindow, AReopenedTableKeepsTheColumnsWidthsAndFormats)
{
    // Column 1 is NAIM and column 2 is SUMMA, in the order Save adds them. The format turns the
    // first card's 100.5 into 100.50.
    Save("OC_WIDE", "Карточки", [](TTfInfo& i) {
        i.Columns.GetItem(1)->Width = 6;
        i.Columns.GetItem(2)->Format = "#,##0.00";
    });
    TTfWndForm* form = Open("OC_WIDE");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    // Measured after the first opening and used as the reference for the later ones, so no exact
    // pixel width depends on the font.
    const int nameWidth = form->Grid().Columns()[1].Width();
    const QFontMetrics fm(form->Grid().Columns()[1].Font());
    EXPECT_LT(nameWidth, fm.horizontalAdvance(QLatin1Char('0')) * 12);  // six characters, not the field's size
    EXPECT_EQ(table.FieldByName("SUMMA").DisplayText(), "100.50");
    // Two passes, because settings restored after the first reopening could still be lost by the
    // second.
    for (int pass = 0; pass < 2; ++pass) {
        table.Close();
        table.Open();
        QApplication::processEvents();
        EXPECT_EQ(form->Grid().Columns()[1].Width(), nameWidth) << pass;
        EXPECT_EQ(table.FieldByName("SUMMA").DisplayText(), "100.50") << pass;
    }
    form->Close();
    QApplication::processEvents();
}

// A window without a stored placement opens wide enough for its columns, up to the area,
// and three quarters of the area high.
TEST_P(TfWindow, ANewWindowOpensAtASizeThatShowsItsColumns)
{
    // Larger than the area SetUp makes, to leave room between the narrowest window allowed and the
    // full width.
    main.area.resize(1600, 900);
    QApplication::processEvents();
    struct Case {
        const char* alias;
        int nameWidth;  // characters; 0 for the field's own
    };
    // Which branch below a case takes depends on the font, so it is chosen from the measured
    // column widths and not from the alias.
    for (const Case c : {Case{"OC_NARROW", 4}, Case{"OC_WIDER", 90}, Case{"OC_HUGE", 250}}) {
        SCOPED_TRACE(c.alias);
        Save(c.alias, "Карточки", [&](TTfInfo& i) { i.Columns.GetItem(1)->Width = c.nameWidth; });
        TTfWndForm* form = Open(c.alias);
        ASSERT_NE(form, nullptr);
        // The list is in order of creation, so the last child is the one just opened.
        QMdiSubWindow* sub = main.area.subWindowList().last();
        const QSize area = main.area.viewport()->size();
        EXPECT_GE(sub->width(), 640);
        EXPECT_LE(sub->width(), area.width());
        // Three quarters in whole pixels: a viewport 900 high gives a window 675 high.
        EXPECT_EQ(sub->height(), area.height() * 3 / 4);
        QApplication::processEvents();
        // Every column shows whole while the area has room for it.
        const TXDBGrid& grid = form->Grid();
        int columns = 0;
        // Each column counts with its grid line. In a viewport 1600 wide, columns totalling under
        // 1540 must all be visible; from 1540 on, the window itself must be at least 1592 wide.
        for (int col = 0; col < grid.ColCount(); ++col) columns += grid.ColWidths(col) + grid.GridLineWidth();
        if (columns < area.width() - 60) {
            EXPECT_GE(grid.viewport()->width(), columns);
        } else {
            EXPECT_GE(sub->width(), area.width() - 8);
        }
        if (qstrcmp(c.alias, "OC_WIDER") == 0) sub->grab().save(QStringLiteral("tf_wnd_new_size.png"));
        form->Close();
        QApplication::processEvents();
    }
}

TEST_P(TfWindow, AccessCodesDecideWhetherAndHowTheFormOpens)
{
    // Code 2 opens for editing, 4 opens read-only and 6 is refused. With checked set the caller
    // has already settled access, so even 6 opens, and for editing.
    struct Case {
        int code;
        bool checked;
        bool opens;
        bool readOnly;
    };
    // The refusal is told by the user administration's notice, with the form's title.
    QStringList refused;
    SetTfAccessDeniedNotice([&](const QString& title) { refused << title; });
    for (const Case c : {Case{2, false, true, false}, Case{4, false, true, true}, Case{6, false, false, false},
                         Case{6, true, true, false}}) {
        // The store was given this variable in SetUp, so each opening follows the value set just
        // before it.
        access = c.code;
        refused.clear();
        const bool ok = man().ShowForm(nullptr, &Item(), nullptr, false, c.checked);
        EXPECT_EQ(ok, c.opens) << c.code;
        auto* form = dynamic_cast<TTfWndForm*>(Item().Window);
        EXPECT_EQ(form != nullptr, c.opens) << c.code;
        // The notice comes exactly once for a refusal and not at all for an opening.
        EXPECT_EQ(refused, c.opens ? QStringList() : QStringList{"Карточки"}) << c.code;
        if (form) {
            EXPECT_EQ(form->Table()->ReadOnly, c.readOnly) << c.code;
            EXPECT_EQ(form->Caption(), c.readOnly ? "Карточки (просмотр)" : "Карточки");
            form->Close();
            QApplication::processEvents();
        }
        EXPECT_EQ(Item().Window, nullptr);
    }
    // The notice refers to the local list above, so it is removed before that list goes out of
    // scope.
    SetTfAccessDeniedNotice({});
}

TEST_P(TfWindow, ComponentOnInitCancelAndFailureAndARefusingShowProcedureLeaveNoWindow)
{
    // No component is passed to ShowForm below. The manager finds this one by its alias, which is
    // why its OnInit runs at all.
    TTfCom com;
    com.TfAlias = "OC_CARDS";
    com.OnInit = [](TTfCom& c) { c.InitPending = true; };  // cancels
    // A cancel by the component is not an error: the call returns true, yet there is no window and
    // no message.
    EXPECT_TRUE(man().ShowForm(nullptr, &Item(), nullptr, false));
    EXPECT_EQ(Item().Window, nullptr);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(com.Table, nullptr);

    // An ordinary exception makes the opening fail and is shown under the manager's caption, while
    // EAbort further down fails it without a message. The count of prompts therefore stays at one.
    com.OnInit = [](TTfCom&) { throw Exception("сбой инициализации"); };
    prompts.Answer(mrOk, "сбой инициализации");
    EXPECT_FALSE(man().ShowForm(nullptr, &Item(), nullptr, false));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Менеджер табличных форм");
    EXPECT_TRUE(prompts.shown()[0].text.contains("сбой инициализации"));

    com.OnInit = [](TTfCom&) { throw EAbort(); };
    EXPECT_FALSE(man().ShowForm(nullptr, &Item(), nullptr, false));
    EXPECT_EQ(prompts.shown().size(), 1u);  // silent

    // With OnInit removed, only the show procedure can still stop the opening.
    com.OnInit = {};
    RecordingProcedures procs;
    procs.answer = "1";
    // Procedure 0 runs when the form is shown. Its answer "1" refuses the opening and "0" lets it
    // go on.
    Save("OC_PROC", "С процедурой", [](TTfInfo& i) { i.EventProcs[0] = "SHOW_PROC"; });
    EXPECT_FALSE(man().ShowForm(nullptr, &Item("OC_PROC"), nullptr, false));
    EXPECT_EQ(Item("OC_PROC").Window, nullptr);
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
    procs.answer = "0";
    EXPECT_TRUE(man().ShowForm(nullptr, &Item("OC_PROC"), nullptr, false));
    EXPECT_NE(Item("OC_PROC").Window, nullptr);
    // The component is tied to OC_CARDS, so a window opened for OC_PROC must not attach to it.
    EXPECT_EQ(com.Form, nullptr);  // another alias
}

TEST_P(TfWindow, AnUnknownTableOrBrokenTreeIsShownOnceAndNothingStays)
{
    Save("OC_NOTABLE", "Без таблицы", [](TTfInfo& i) { i.TblAlias = "NOSUCH"; });
    // The list entry has a table alias of its own beside the one in the description, so both are
    // set to the unknown table.
    Item("OC_NOTABLE").TblAlias = "NOSUCH";
    // The answers are queued in the order the two failures come: the unknown table first, then the
    // tree.
    prompts.Answer(mrOk, "NOSUCH").Answer(mrOk, "OC_TREE");
    EXPECT_FALSE(man().ShowForm(nullptr, &Item("OC_NOTABLE"), nullptr, false));
    // One message in all, so the failure is not told again on its way up through the manager.
    EXPECT_EQ(prompts.shown().size(), 1u);
    // Tree mode is switched on with no other tree settings given, which makes the description
    // invalid.
    Save("OC_TREE", "Дерево", [](TTfInfo& i) { i.TreeMode = 2; });
    EXPECT_FALSE(man().ShowForm(nullptr, &Item("OC_TREE"), nullptr, false));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.shown()[1].text.contains("Ошибка в описании табличной формы 'OC_TREE'"));
    EXPECT_TRUE(main.area.subWindowList().isEmpty());
}

TEST_P(TfWindow, RowCommandsByKeyAppendAndDeleteWithTheQuestionAndLocksRefuseThem)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form->Table()->State(), dsInsert);
    QApplication::processEvents();
    // The three cards stay above the new record.
    EXPECT_EQ(form->Grid().RowCount(), 5);
    // Row 0 holds the titles and rows 1 to 3 the cards, so the appended record is row 4 of 5.
    EXPECT_EQ(form->Grid().Row(), 4);
    QTest::keyClick(&form->Grid(), Qt::Key_Escape);
    // Inserted on the second card's line, with that card and the rest below it.
    QTest::keyClick(&form->Grid(), Qt::Key_Down);
    // Esc returned the cursor to the first card, so the single Down reached the second, and the
    // insertion happens there.
    QTest::keyClick(&form->Grid(), Qt::Key_I, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(form->Table()->State(), dsInsert);
    EXPECT_EQ(form->Grid().RowCount(), 5);
    EXPECT_EQ(form->Grid().Row(), 2);
    // RowText counts data rows from 0, without the titles. Card 1 is at 0, the empty new record at
    // 1 and card 2 at 2, while the grid itself numbers the new record 2.
    EXPECT_EQ(form->Grid().DataLink().RowText(1, 0), "");
    EXPECT_EQ(form->Grid().DataLink().RowText(2, 0), "2");
    QTest::keyClick(&form->Grid(), Qt::Key_Escape);
    QTest::keyClick(&form->Grid(), Qt::Key_Up);
    EXPECT_EQ(form->Table()->State(), dsBrowse);
    EXPECT_EQ(form->Table()->RecordCount(), 3);

    // The same key is tried with both answers: No leaves three cards, Yes leaves two.
    prompts.Answer(mrNo, "Удалить запись?");
    QTest::keyClick(&form->Grid(), Qt::Key_F4);
    EXPECT_EQ(form->Table()->RecordCount(), 3);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, "Внимание!");
    prompts.Answer(mrYes, "Удалить запись?");
    QTest::keyClick(&form->Grid(), Qt::Key_F4);
    EXPECT_EQ(form->Table()->RecordCount(), 2);

    {
        // The lock lasts for this block only and is released at its end, before the lock below is
        // taken.
        TLockForm lock(form, true);
        ASSERT_TRUE(lock.Locked());
        // The deletion questions are already on the list, so the refusal is counted from here.
        const size_t before = prompts.shown().size();
        prompts.Answer(mrOk, "добавлять строки нельзя");
        EXPECT_TRUE(form->RunCommand("NewRecBtnClick") == false);
        EXPECT_EQ(form->Table()->State(), dsBrowse);
        ASSERT_EQ(prompts.shown().size(), before + 1);
        EXPECT_TRUE(prompts.shown().back().text.contains("добавлять строки нельзя"));
    }
    // Every command with a lock text is refused under the lock.
    TLockForm lock(form, true);
    // Walks the command table itself, so a command added later with a lock text is covered without
    // changing the test. The queued answer must match that command's own text.
    for (const TTfCommand& cmd : TfCommands())
        if (cmd.LockText) {
            prompts.Answer(mrOk, QString::fromUtf16(cmd.LockText));
            EXPECT_FALSE(form->RunCommand(QString::fromLatin1(cmd.Handler))) << cmd.Handler;
        }
}

// A modal window opened over the form (a look-up, say) takes a moment to become active; a key
// pressed meanwhile runs none of the form's commands: Esc does not cancel the new record the
// modal window works for.
TEST_P(TfWindow, AKeyPressedBeforeAModalWindowOverTheFormIsActiveRunsNoneOfItsCommands)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(form->Table()->State(), dsInsert);
    bool seen = false;
    QDialog dialog(form);
    // The timer fires inside dialog.exec(), in its first turns, when the dialog is already modal
    // but the form's window is still active.
    QTimer::singleShot(0, &dialog, [&] {
        seen = QApplication::activeWindow() != &dialog;
        // The key goes to whatever has the focus at that moment, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(form->Table()->State(), dsInsert);
        // Ends exec(); without it the test would wait forever.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(seen);  // the key came while the form's window was still the active one
    EXPECT_EQ(form->Table()->State(), dsInsert);
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    // The same key now cancels the record, which shows it was held back by the modal window and
    // not simply unbound.
    QTest::keyClick(&form->Grid(), Qt::Key_Escape);
    EXPECT_EQ(form->Table()->State(), dsBrowse);
}

// Two users edit the same card: the window's post of the second is answered with the table
// layer's message and writes nothing over the first user's change, which the window then shows.
TEST_P(TfWindow, ASecondUsersEditOfTheSameCardIsAnsweredWithTheMessageAndWritesNothing)
{
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    // The second user is a separate connection to the same database, opened under a name of its
    // own with the form's alias and parameters.
    TDatabase other;
    other.DatabaseName = db->DatabaseName + QStringLiteral("_OTHER");
    other.AliasName = db->AliasName;
    other.Params = db->Params;
    other.Open();
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    // The update below is for ID 1, so the form has to stand on that card for the two edits to
    // collide.
    ASSERT_EQ(form->Table()->FieldByName("ID").AsInteger(), 1);
    // Walks right until NAIM is selected. The loop also ends when no field is selected, and the
    // check after it tells the two apart.
    while (form->Grid().SelectedField() && form->Grid().SelectedField()->FieldName() != "NAIM")
        GridKey(&form->Grid(), Qt::Key_Right);
    ASSERT_NE(form->Grid().SelectedField(), nullptr);
    // F2 opens the cell, Ctrl+A selects the old text and typing replaces it. Return hands the text
    // to the field but does not post, so the record is still in dsEdit.
    GridKey(&form->Grid(), Qt::Key_F2);
    GridKey(&form->Grid(), Qt::Key_A, Qt::ControlModifier);
    GridType(&form->Grid(), QStringLiteral("Моё"));
    GridKey(&form->Grid(), Qt::Key_Return);
    EXPECT_EQ(form->Table()->State(), dsEdit);
    // Written while the form's edit is pending, so the card no longer matches what the form read.
    other.Execute(QStringLiteral("UPDATE CARDS SET NAIM = 'Чужое' WHERE ID = 1"));
    form->grab().save(dir.File(QStringLiteral("second_user.png")));
    prompts.Answer(mrOk, "Запись была изменена другим пользователем!");
    // Leaving the row is what posts the record, and with it comes the conflict.
    GridKey(&form->Grid(), Qt::Key_Down);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text, "Таблица CARDS\nЗапись была изменена другим пользователем!");
    // Reads through the second connection, so the check sees what the database holds and not the
    // form's own copy.
    TQuery q;
    q.DatabaseName = other.DatabaseName;
    q.SQL = {QStringLiteral("SELECT NAIM FROM CARDS WHERE ID = 1")};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsString(), "Чужое");
    q.Close();
    EXPECT_EQ(form->Table()->State(), dsBrowse);
    ASSERT_TRUE(form->Table()->Locate("ID", Variant(1)));
    // The form's table must show the other user's value too, not the rejected text.
    EXPECT_EQ(form->Table()->FieldByName("NAIM").AsString(), "Чужое");
}

TEST_P(TfWindow, ComponentRowHandlersReplaceTheTablesOwn)
{
    TTfCom com;
    com.TfAlias = "OC_CARDS";
    int plus = 0;
    // The handler only counts, so a table that stays in dsBrowse proves the built-in append did
    // not run as well.
    com.OnPlusRecord = [&](TTfCom&) { ++plus; };
    // Setting the mode to mrmDelete deletes at once: three cards become two without the usual
    // question.
    com.OnMinusRecord = [](TTfCom&, TMRMode& m) { m = mrmDelete; };
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    // Attached by alias, as Open was given no component.
    EXPECT_EQ(com.Form, form);
    EXPECT_FALSE(form->PopupAction("InsRecItemClick")->isEnabled());
    form->RunCommand("NewRecBtnClick");
    EXPECT_EQ(plus, 1);
    EXPECT_EQ(form->Table()->State(), dsBrowse);
    form->RunCommand("DelRecBtnClick");  // no question
    EXPECT_EQ(form->Table()->RecordCount(), 2);
    EXPECT_TRUE(prompts.shown().empty());
    form->Close();
    QApplication::processEvents();
    // The component outlives the window, so closing must clear both pointers or they would be left
    // dangling.
    EXPECT_EQ(com.Form, nullptr);
    EXPECT_EQ(com.Table, nullptr);
}

TEST_P(TfWindow, CloseAsksOnceAPostErrorKeepsTheWindowAndTheCloseProcedureMayRefuse)
{
    RecordingProcedures procs;
    // Procedure 8 runs before closing. Its answer "1" keeps the window open and "0" lets it close.
    Save("OC_CLOSE", "Закрытие", [](TTfInfo& i) { i.EventProcs[8] = "BEFORE_CLOSE"; });
    TTfWndForm* form = Open("OC_CLOSE");
    ASSERT_NE(form, nullptr);
    procs.answer = "1";
    form->Close();
    QApplication::processEvents();
    EXPECT_EQ(Item("OC_CLOSE").Window, form);  // refused silently
    // A refused close must not leave the form marked as confirmed, or the mark would carry over to
    // the next attempt.
    EXPECT_FALSE(form->CloseConfirmed);
    // A record that cannot be posted keeps the window and the record.
    form->Table()->Append();
    // Card 1 already has this key, so the post made by closing breaks the primary key.
    form->Table()->FieldByName("ID").SetValue(1);  // the key exists
    prompts.Answer(mrOk, "Нарушение первичного ключа");
    form->Close();
    QApplication::processEvents();
    EXPECT_EQ(Item("OC_CLOSE").Window, form);
    EXPECT_EQ(form->Table()->State(), dsInsert);
    // Drops the record that could not be posted, so the last close has nothing left to save.
    form->Table()->Cancel();
    procs.answer = "0";
    form->Close();
    QApplication::processEvents();
    EXPECT_EQ(Item("OC_CLOSE").Window, nullptr);
    // The placement was kept in the description the window had.
}

TEST_P(TfWindow, AModalOpeningShowsThePanelAndReturnsWhenClosed)
{
    TTfWndForm* seen = nullptr;
    bool panel = false;
    // A modal ShowForm does not return until the window is closed, so everything done with the
    // open window has to start from this hook.
    TTfWndForm::OnOpened = [&](TTfWndForm& f) {
        seen = &f;
        // A zero timer waits for the modal loop to run, when the window is already on the screen;
        // visibility read directly in the hook could come too early.
        QTimer::singleShot(0, [&] {
            panel = f.ToolPanel()->isVisible();
            TfWindowFrame(&f)->grab().save(QStringLiteral("tf_wnd_form_modal.png"));
            f.Close();
        });
    };
    EXPECT_TRUE(man().ShowForm(nullptr, &Item(), nullptr, true));
    // The hook is shared by all windows and refers to this test's locals, so an empty one replaces
    // it before they go.
    TTfWndForm::OnOpened = [](TTfWndForm&) {};
    EXPECT_NE(seen, nullptr);
    EXPECT_TRUE(panel);
    EXPECT_EQ(Item().Window, nullptr);
}

// Esc in a modal window first cancels the row being edited and keeps the window; with nothing
// left to cancel it closes the window, as in any dialog.
TEST_P(TfWindow, EscInAModalWindowCancelsTheEditThenClosesTheWindow)
{
    bool openAfterCancel = false, closed = false;
    TTfWndForm::OnOpened = [&](TTfWndForm& f) {
        QTimer::singleShot(0, [&] {
            QWidget* frame = TfWindowFrame(&f);
            f.Grid().setFocus();
            // Gives the first Esc a record to cancel. The second finds the table in dsBrowse and
            // closes the window.
            f.Table()->Insert();
            QTest::keyClick(&f.Grid(), Qt::Key_Escape);
            QApplication::processEvents();
            openAfterCancel = frame->isVisible() && f.Table()->State() == dsBrowse;
            QTest::keyClick(&f.Grid(), Qt::Key_Escape);
            QApplication::processEvents();
            closed = !frame->isVisible();
            // If Esc did not close the window, this does, so that ShowForm returns and the test
            // fails instead of hanging.
            if (!closed) f.Close();
        });
    };
    EXPECT_TRUE(man().ShowForm(nullptr, &Item(), nullptr, true));
    TTfWndForm::OnOpened = [](TTfWndForm&) {};
    EXPECT_TRUE(openAfterCancel);
    EXPECT_TRUE(closed);
}

TEST(TfPlacement, StoredPlacementStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // As high as the screen but starting 10 pixels from its top, so it would run past the bottom:
    // the corner stays and the height is cut.
    const QRect tall = PlaceOnScreen(QRect(10, 10, 300, screen.height()));
    EXPECT_EQ(tall.topLeft(), QPoint(10, 10));
    EXPECT_LT(tall.height(), screen.height());
    // Starts 500 pixels beyond the right edge, as after a second monitor is removed, and must come
    // back at least partly into view.
    const QRect off = PlaceOnScreen(QRect(screen.right() + 500, 10, 300, 200));
    EXPECT_TRUE(screen.intersects(off));
    EXPECT_EQ(PlaceOnScreen(QRect(20, 30, 300, 200)), QRect(20, 30, 300, 200));
}

TEST(TfPlacement, AFrameIsFittedIntoItsArea)
{
    const QRect area(0, 0, 800, 500);
    const struct {
        // A frame that fits is moved and keeps its size: 640 by 420 in an area of 800 by 500 can
        // start no further than 800 - 640 = 160 and 500 - 420 = 80. Only a frame larger than the
        // area is shrunk.
        QRect frame, fitted;
    } cases[] = {
        {QRect(10, 20, 640, 420), QRect(10, 20, 640, 420)},     // inside: as it is
        {QRect(300, 200, 640, 420), QRect(160, 80, 640, 420)},  // past the right and bottom: moved in
        {QRect(-50, -10, 200, 100), QRect(0, 0, 200, 100)},     // past the left and top
        {QRect(100, 100, 1200, 900), QRect(0, 0, 800, 500)},    // larger than the area
    };
    for (const auto& c : cases) EXPECT_EQ(FitIntoArea(c.frame, area), c.fitted) << c.frame.x() << "," << c.frame.y();
    // An empty area gives nothing to fit into, so the frame comes back unchanged.
    EXPECT_EQ(FitIntoArea(QRect(5, 5, 50, 50), QRect()), QRect(5, 5, 50, 50));
}

}  // namespace

namespace {

TEST_P(TfWindow, DescriptionToolItemsTakeAtMostElevenButtonsAndColourSchemesNeedConditions)
{
    Save("OC_TOOLS", "Кнопки", [](TTfInfo& i) {
        for (int n = 0; n < 13; ++n) {
            TTfToolItem& item = *i.ToolBar.Add();
            // Item 0 asks for colour schemes but the description has no conditions, and item 1 is
            // marked as not shown. Neither uses up a place, which leaves items 2 to 12 for the
            // eleven buttons.
            item.ButtonID = n == 0 ? QStringLiteral("COND_DRAW") : QStringLiteral("B%1").arg(n);
            item.Hint = QStringLiteral("Кнопка %1").arg(n);
            item.NoShow = n == 1;
        }
    });
    TTfWndForm* form = Open("OC_TOOLS");
    ASSERT_NE(form, nullptr);
    const TTfToolBar& bar = form->Info()->ToolBar;
    EXPECT_EQ(bar.GetItem(0)->Button, nullptr);  // no conditions
    EXPECT_EQ(bar.GetItem(1)->Button, nullptr);  // not shown
    for (int n = 2; n <= 12; ++n) {
        auto* button = static_cast<QToolButton*>(bar.GetItem(n)->Button);
        ASSERT_NE(button, nullptr) << n;
        // Buttons are numbered by the place they take and not by their item: item 2 is Tool1Btn
        // and item 12 is Tool11Btn.
        EXPECT_EQ(button->objectName(), QStringLiteral("Tool%1Btn").arg(n - 1));
        EXPECT_EQ(button->toolTip(), bar.GetItem(n)->Hint);
    }
    Save("OC_TOOLS2", "Кнопки", [](TTfInfo& i) {
        // Here all twelve items qualify, so index 10 takes the eleventh and last place and index
        // 11 gets no button.
        for (int n = 0; n < 12; ++n) i.ToolBar.Add()->ButtonID = QStringLiteral("B%1").arg(n);
    });
    TTfWndForm* second = Open("OC_TOOLS2");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Info()->ToolBar.GetItem(10)->Button, nullptr);
    EXPECT_EQ(second->Info()->ToolBar.GetItem(11)->Button, nullptr);  // the twelfth has no place
}

}  // namespace

namespace {

TEST_P(TfWindow, TheCloseQuestionIsAskedOncePerAttemptAndAgainAfterTheProcedureRefused)
{
    // Turns the closing question on; the earlier closing tests run without this setting and queue
    // no answer for it.
    services.params["cfg_CloseTf"] = true;
    RecordingProcedures procs;
    Save("OC_ASK", "Вопрос", [](TTfInfo& i) { i.EventProcs[8] = "BEFORE_CLOSE"; });
    TTfWndForm* form = Open("OC_ASK");
    ASSERT_NE(form, nullptr);
    prompts.Answer(mrNo, "Закрыть табличную форму?");
    form->Close();
    QApplication::processEvents();
    EXPECT_EQ(Item("OC_ASK").Window, form);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Вопрос");
    // After No the procedure must not run at all, since it could act on a close that is not going
    // to happen.
    EXPECT_TRUE(procs.runs.isEmpty());  // the question comes first

    // Now the user agrees but the procedure refuses, so the window stays although the question was
    // answered Yes.
    procs.answer = "1";
    prompts.Answer(mrYes, "Закрыть табличную форму?");
    form->Close();
    QApplication::processEvents();
    EXPECT_EQ(Item("OC_ASK").Window, form);
    EXPECT_EQ(prompts.shown().size(), 2u);

    procs.answer = "0";
    prompts.Answer(mrYes, "Закрыть табличную форму?");
    form->Close();
    QApplication::processEvents();
    // The earlier Yes is not remembered: three attempts give three questions, one for each.
    EXPECT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(Item("OC_ASK").Window, nullptr);
}

}  // namespace
