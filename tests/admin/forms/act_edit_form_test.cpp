// "Подготовительно-заключительные действия" on the offscreen platform, opened by built-in
// procedure 23's window over a menu file of its own: an action without a name refused, the
// automatic name, commits stamped, only the changed list rewritten, the version fields and
// the save for administrators only, and "Отменить" that asks.

#include "admin/forms/act_edit_form.h"
#include "admin/forms/menu_kind_chooser.h"
#include "admin/forms/modal_steps.h"
#include "admin/menu_admin.h"
#include "admin/rights_fixture.h"
#include "admin/sys_procs.h"
#include "common/command_services.h"
#include "support/user_kind_scope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Opens the real action editor over seeded lists, drives it by mouse and keys, then reads the menu
// file again. SetUp stores one preparatory and two final actions, all stamped "прежде", and Stored
// turns the stamps into "old" or "new", which shows the records an edit has touched. Run registers
// its handler before opening the window, because the opening call returns only once the dialog is
// closed. Expected message boxes are queued in prompts ahead of the click that raises them.
class ActEditTest : public RightsTest {
protected:
    void SetUp() override
    {
        RightsTest::SetUp();
        adm.CurrentUser.Kind = kUserAdministrator;
        // The fixture's own menu replaces the current one. TearDown puts the previous pointer
        // back, since this one would dangle once the fixture is destroyed.
        previousMenu = SetMenuAdmin(&menu);
        // The program's query and procedure stores, empty.
        MakeStore(dir.File(QStringLiteral("queries.dat")), QStringLiteral("QR"));
        MakeStore(dir.File(QStringLiteral("bp.dat")), QStringLiteral("BP"));
        // The stored lists: one preparatory action, two final ones.
        TVspActItems prep(true);
        TVspActItem* a = prep.Add();
        a->Caption = QStringLiteral("Календарь");
        a->SysProc = 20;
        // The stamp is a word rather than a date, so a stamp written by the editor cannot equal it
        // by chance.
        a->ChangedAt = QStringLiteral("прежде");
        prep.Save();
        TVspActItems final(false);
        for (const char* caption : {"Итоги", "Архив"}) {
            TVspActItem* f = final.Add();
            f->Caption = QString::fromUtf8(caption);
            // Compared as bytes of the literal. Only the second final action is marked, so its row
            // reads "Архив|0|1|old" while the first reads "Итоги|0|0|old".
            f->ExecOnce = QByteArray(caption) == "Архив";
            f->ChangedAt = QStringLiteral("прежде");
        }
        final.Save();
        // Registers the editor as a command window for the whole process; TearDown takes it out
        // again with nullptr.
        InstallActionsEditor();
    }
    void TearDown() override
    {
        SetCommandWindow(TCommandWindow::ActionsEditor, nullptr);
        SetMenuAdmin(previousMenu);
        RightsTest::TearDown();
    }
    // The lists as the next run reads them.
    static QStringList Stored(bool prep)
    {
        // A fresh list is loaded, so the result comes from the file and not from what the menu
        // object holds in memory.
        TVspActItems list(prep);
        list.Load();
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            const TVspActItem* a = list.Items(i);
            // For example, caption "Календарь", procedure 20, no mark and the seeded stamp give
            // "Календарь|20|0|old". An empty stamp gives "-", and any other text gives "new".
            out << QStringLiteral("%1|%2|%3|%4").arg(a->Caption).arg(a->SysProc).arg(a->ExecOnce).arg(a->ChangedAt.isEmpty() ? "-" : a->ChangedAt == "прежде" ? "old" : "new");
        }
        return out;
    }
    static void Pick(QListWidget* list, int row)
    {
        // Item rectangles are in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // The character travels as the event's text with an unknown key, so Cyrillic needs no key
        // code or keyboard layout. Nothing is cleared first: the text is added to what the field
        // holds.
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The editor from procedure 23, driven by `act`; left with "OK" unless `act` closed it.
    void Run(std::function<void(TActEditForm*)> act, bool byProcedure = true)
    {
        bool seen = false;
        // The flag is captured by reference, which holds because Run is still on the stack while
        // the dialog is open.
        WhenModal<TActEditForm>([&, act](TActEditForm* d) {
            seen = true;
            d->activateWindow();
            // Focus checks and key presses inside act depend on the window being active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            act(d);
            // After act has left through "OK" or "Отменить" the dialog is hidden, and a second
            // click must not follow.
            if (d->isVisible()) QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        });
        if (byProcedure)
            RunSysProc(menu, 23);
        else
            OpenCommandWindow(TCommandWindow::ActionsEditor);
        // Without this check a window that never opened would skip every expectation in act and
        // the test would pass.
        EXPECT_TRUE(seen);
    }

    TMenuAdmin menu;
    TMenuAdmin* previousMenu = nullptr;
};

TEST_F(ActEditTest, ANewActionIsNamedThenSavedAndOnlyItsListIsRewritten)
{
    Run([&](TActEditForm* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Подготовительно-заключительные действия"));
        // Page 0 holds the preparatory actions and page 1 the final ones.
        TActEditForm::TPage& prep = d->Page(0);
        EXPECT_EQ(prep.List->count(), 1);
        EXPECT_EQ(prep.NameEdit->text(), QStringLiteral("Календарь"));
        EXPECT_EQ(prep.Kind->SysProcCmb->currentText(), QStringLiteral("Календарь"));
        EXPECT_TRUE(prep.Kind->rbNone->isChecked());
        EXPECT_EQ(prep.ExecOnce, nullptr);  // no "Выполняется один раз" before the work
        EXPECT_TRUE(prep.VerFrom->isEnabled());
        EXPECT_FALSE(d->SaveBtn->isEnabled());
        // A new action without a name cannot be left.
        QTest::mouseClick(prep.AddBtn, Qt::LeftButton);
        EXPECT_EQ(prep.List->count(), 2);
        EXPECT_TRUE(prep.NameEdit->hasFocus());
        // The answer is queued first because the box appears inside the click on row 0, before
        // Pick returns.
        prompts.Answer(mrOk, QStringLiteral("Наименование операции не может быть пустым !!!"));
        Pick(prep.List, 0);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // Pending events run before the row is checked, so a selection corrected after the click
        // is seen in its final state.
        QApplication::processEvents();
        EXPECT_EQ(prep.List->currentRow(), 1);
        EXPECT_TRUE(prep.List->item(1)->isSelected());
        EXPECT_FALSE(prep.List->item(0)->isSelected());
        // Its built-in procedure names it while nothing was typed.
        prep.Kind->SysProcCmb->setFocus();
        // One step down from no procedure reaches the entry stored as procedure 1, as the row
        // "Администратор меню|1|0|new" confirms below.
        QTest::keyClick(prep.Kind->SysProcCmb, Qt::Key_Down);
        EXPECT_EQ(prep.NameEdit->text(), QStringLiteral("Администратор меню"));
        EXPECT_EQ(prep.List->item(1)->text(), QStringLiteral("Администратор меню"));
        prep.Pages->setCurrentWidget(prep.DescSheet);
        d->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("actions_editor.png")));
        // Only the final page has the mark.
        QTest::mouseClick(d->pgAction->tabBar(), Qt::LeftButton, {}, d->pgAction->tabBar()->tabRect(1).center());
        // A failed ASSERT leaves only this lambda; Run then still closes the dialog.
        ASSERT_EQ(d->pgAction->currentIndex(), 1);
        ASSERT_NE(d->Page(1).ExecOnce, nullptr);
        EXPECT_FALSE(d->Page(1).ExecOnce->isChecked());
        Pick(d->Page(1).List, 1);
        EXPECT_TRUE(d->Page(1).ExecOnce->isChecked());
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
    });
    // Only the added action carries a new stamp. The untouched one keeps its old stamp although
    // its list was saved again.
    EXPECT_EQ(Stored(true), (QStringList{"Календарь|20|0|old", "Администратор меню|1|0|new"}));
    // Selecting a final action and looking at its mark is no change, so both stamps stay old.
    EXPECT_EQ(Stored(false), (QStringList{"Итоги|0|0|old", "Архив|0|1|old"}));
    // The menu object in memory must also have the saved action, not just the file. The count is
    // asserted because the next line indexes the second item.
    ASSERT_EQ(menu.PrepActions.Count(), 2);
    EXPECT_FALSE(menu.PrepActions.Items(1)->ChangedBy.isEmpty());
}

TEST_F(ActEditTest, ANonAdministratorGetsNoVersionFieldsAndNoSave)
{
    adm.CurrentUser.Kind = kUserOrdinary;
    // The kind is lowered both in adm and through this scope, as SetUp made the user an
    // administrator.
    const UserKindScope kind(ukOrdinary);
    // Procedure 23 refuses him; the window reached another way still guards itself.
    EXPECT_THROW(RunSysProc(menu, 23), Exception);
    Run([&](TActEditForm* d) {
        TActEditForm::TPage& prep = d->Page(0);
        EXPECT_FALSE(prep.VerFrom->isEnabled());
        EXPECT_FALSE(prep.Notes->isEnabled());
        Type(prep.NameEdit, QStringLiteral(" сегодня"));
        EXPECT_TRUE(d->SaveBtn->isEnabled());
        prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
        QTest::mouseClick(d->SaveBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // The refused save keeps the edit pending, which is why leaving asks next.
        EXPECT_TRUE(d->SaveBtn->isEnabled());
        // "Отменить" asks; "Нет" leaves without saving.
        prompts.Answer(mrNo, QStringLiteral("Сохранить изменения?"));
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    }, false);
    // Checked again after the dialog is gone, so an answer still waiting in the queue fails the
    // test.
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Stored(true), QStringList{"Календарь|20|0|old"});
}

TEST_F(ActEditTest, DeletingAndMovingMarkTheListForSaving)
{
    Run([&](TActEditForm* d) {
        QTest::mouseClick(d->pgAction->tabBar(), Qt::LeftButton, {}, d->pgAction->tabBar()->tabRect(1).center());
        TActEditForm::TPage& final = d->Page(1);
        Pick(final.List, 1);
        QTest::mouseClick(final.UpBtn, Qt::LeftButton);
        EXPECT_EQ(final.List->item(0)->text(), QStringLiteral("Архив"));
        // The selection follows the moved action from row 1 to row 0, so the deletion below hits
        // "Архив" and leaves "Итоги".
        EXPECT_EQ(final.List->currentRow(), 0);
        prompts.Answer(mrYes, QStringLiteral("Удалить операцию?"));
        final.List->setFocus();
        QTest::keyClick(final.List, Qt::Key_Delete);
        EXPECT_EQ(final.List->count(), 1);
        EXPECT_EQ(final.NameEdit->text(), QStringLiteral("Итоги"));
        // Saved here by the button, so the "OK" that Run clicks afterwards finds nothing left to
        // write.
        QTest::mouseClick(d->SaveBtn, Qt::LeftButton);
        EXPECT_FALSE(d->SaveBtn->isEnabled());
    });
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Stored(false), QStringList{"Итоги|0|0|old"});
    EXPECT_EQ(Stored(true), QStringList{"Календарь|20|0|old"});
}

TEST_F(ActEditTest, AMenuFileGoneMeanwhileIsToldAndTheChangesStay)
{
    Run([&](TActEditForm* d) {
        TActEditForm::TPage& prep = d->Page(0);
        Type(prep.NameEdit, QStringLiteral("!"));
        // The file disappears after the edit and before the save, so the failure comes at the
        // moment of writing.
        ASSERT_TRUE(QFile::remove(menuFile));
        prompts.Answer(mrOk, QStringLiteral("Не могу открыть файл меню "));
        QTest::mouseClick(d->SaveBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(d->SaveBtn->isEnabled());
        // The menu object keeps the old caption: a save that fails must not change the list in
        // memory.
        EXPECT_EQ(menu.PrepActions.Items(0)->Caption, QStringLiteral("Календарь"));
        // "Нет" is needed to get out, because saving would meet the missing file again.
        prompts.Answer(mrNo, QStringLiteral("Сохранить изменения?"));
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
