// The role list, the role editor and the role choice on the offscreen platform, over a role
// store in a fresh folder: created, edited, deleted and imported roles, the read-only import
// list, the administrators' fields and the choice's sorting.

#include "admin/forms/modal_steps.h"
#include "admin/forms/role_forms.h"
#include "admin/rights_fixture.h"
#include "common/forms/control_utils.h"
#include "config/dat_path.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Modal dialogs block the call that opens them, so the tests queue their steps first, with
// WhenModal or NextEditor, and only then make the click or call that opens the dialog. Message
// boxes work the same way: an answer is queued in the inherited prompts before the action that
// raises the question. What the dialogs did is then checked twice, on the visible rows and through
// Stored, which reads the file again.
class RoleFormsTest : public RightsTest {
protected:
    void SetUp() override
    {
        RightsTest::SetUp();
        // Set after the base set-up, so that nothing there can override it. Tests start as an
        // administrator; the test of the version fields lowers the kind half-way.
        adm.CurrentUser.Kind = kUserAdministrator;
        InstallRoleForms();
    }
    void TearDown() override
    {
        SetRoleEditDialog(nullptr);
        SetRoleListDialog(nullptr);
        // The choosers are lambdas that capture locals of a test by reference. The setter is
        // static, so a chooser left in place would outlive those locals and reach the next test.
        TRoleListForm::SetFileChooser({});
        RightsTest::TearDown();
    }
    // The roles as a fresh manager reads them from the store: designation and flag.
    QStringList Stored(const QString& file = {})
    {
        // A manager of its own, not the roles object the dialogs worked on, so a change that was
        // made in memory but never written shows up as a difference.
        TRoleMan other;
        other.FileName = file.isEmpty() ? roleFile : file;
        QStringList out;
        // The name BUH with the description " Бухгалтер " and the flag off gives "BUH| Бухгалтер
        // |off"; an enabled role has no third part. Spaces are kept, so trimming can be checked.
        for (const auto& item : other.GetRoles())
            out << item->Info.Name + u'|' + item->Info.Description + (item->Info.Enabled ? QString() : QStringLiteral("|off"));
        // Sorted, so expectations do not depend on the order in the file. ADMIN2 comes before
        // ADMINISTRATOR here, because '2' sorts before 'I'.
        out.sort();
        return out;
    }
    // Gives the rows in their displayed order, unsorted, so a test can check the order itself; one
    // that does not care sorts its copy.
    static QStringList Rows(QTreeWidget* tree, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(column);
        return out;
    }
    // With no current row the result is an empty string, so a comparison fails plainly instead of
    // following a null pointer.
    static QString Current(QTreeWidget* tree) { return tree->currentItem() ? tree->currentItem()->text(0) : QString(); }
    // The management dialog, driven by `act` and left by "Выход".
    void Manage(std::function<void(TRoleListForm*)> act)
    {
        // Without this flag a dialog that never opened would let the test pass, since none of the
        // checks inside act would have run.
        bool seen = false;
        WhenModal<TRoleListForm>([&, act](TRoleListForm* form) {
            seen = true;
            act(form);
            // Comes after act, so act has to close whatever it opened on top. A failed ASSERT
            // inside act returns from act alone; this click still follows and ShowDialog can
            // return.
            QTest::mouseClick(form->ExitBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(roles.ShowDialog(nullptr, nullptr, false));
        EXPECT_TRUE(seen);
    }
    // The next editor: `act` types into it and closes it.
    static void NextEditor(std::function<void(TRoleEditForm*)> act) { WhenModal<TRoleEditForm>(act); }
    // Insert and Delete carry no text, which the test library's key clicks want.
    static void Press(QWidget* w, Qt::Key key)
    {
        // sendEvent delivers straight to the widget, whatever has the focus, and returns after the
        // handling, so the event may live on the stack and a dialog opened by the key is finished
        // when Press returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        // With the old text selected the first character typed replaces it; otherwise "ADMIN2"
        // would be added to the "ADMINISTRATOR" already in the field.
        edit->selectAll();
        SendTextAsChars(edit, text);
    }
};

TEST_F(RoleFormsTest, NewRolesAreSavedTrimmedOrLeaveNothingWhenCancelled)
{
    Manage([&](TRoleListForm* form) {
        // Nothing is stored yet, so there is no current row for the edit and delete buttons to
        // work on.
        EXPECT_EQ(form->NumItemsLabel->text(), QStringLiteral("0 шаблон(а,ов)"));
        EXPECT_FALSE(form->ChngBtn->isEnabled());
        EXPECT_FALSE(form->DelBtn->isEnabled());

        // Cancelled: the question, "Нет", and neither a row nor a stored role.
        NextEditor([&](TRoleEditForm* ed) {
            EXPECT_EQ(ed->windowTitle(), QStringLiteral("Роль:  ???"));
            EXPECT_TRUE(ed->SaveBtn->isEnabled());
            // Queued before the key, because the question comes up while the key click is still
            // being handled.
            prompts.Answer(mrNo, QStringLiteral("Сохранить описание роли?"));
            QTest::keyClick(ed, Qt::Key_Escape);
        });
        // Returns when the editor has closed, so the checks below see the list as the cancelled
        // editor left it.
        QTest::mouseClick(form->NewBtn, Qt::LeftButton);
        EXPECT_EQ(form->RoleList->topLevelItemCount(), 0);
        EXPECT_FALSE(form->ChngBtn->isEnabled());

        // A blank designation is refused and the editor stays; then the trimmed one is kept,
        // the description as typed, the flag unticked.
        NextEditor([&](TRoleEditForm* ed) {
            prompts.Answer(mrOk, QStringLiteral("Не задано имя роли"));
            // Three spaces trim to nothing and count as no designation, although the field is not
            // empty.
            Type(ed->RoleNameEdit, QStringLiteral("   "));
            QTest::mouseClick(ed->OkBtn, Qt::LeftButton);
            EXPECT_TRUE(ed->isVisible());
            Type(ed->RoleNameEdit, QStringLiteral("  BUH  "));
            Type(ed->RoleDescEdit, QStringLiteral(" Бухгалтер "));
            // The caption is "Роль:  " with two spaces plus the description as typed; its own
            // leading space makes the third.
            EXPECT_EQ(ed->windowTitle(), QStringLiteral("Роль:   Бухгалтер "));
            // Space toggles the box. A new role starts ticked, so one press switches it off, which
            // Stored later shows as "|off".
            QTest::keyClick(ed->RoleEnabledCheckBox, Qt::Key_Space);
            // The picture is for looking at: it goes to the current directory and nothing compares
            // it.
            ed->grab().save(QDir::current().filePath(QStringLiteral("role_edit_form.png")));
            QTest::mouseClick(ed->OkBtn, Qt::LeftButton);
        });
        // The Insert key on the list takes the same way as the button used for the cancelled
        // editor above, so both ways of creating are covered.
        Press(form->RoleList, Qt::Key_Insert);
        EXPECT_EQ(Rows(form->RoleList), QStringList{QStringLiteral("BUH")});
        EXPECT_EQ(form->NumItemsLabel->text(), QStringLiteral("1 шаблон(а,ов)"));
        EXPECT_TRUE(form->ChngBtn->isEnabled());
        form->grab().save(QDir::current().filePath(QStringLiteral("role_list_form.png")));
    });
    EXPECT_EQ(prompts.Captions().value(0), QStringLiteral("Внимание!"));
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("BUH| Бухгалтер |off")});
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(RoleFormsTest, ANewRoleFromTheCurrentOneNeedsAnotherDesignation)
{
    // The name differs from the one typed below in case only, which shows that designations are
    // compared without regard to case.
    StoreRole(QStringLiteral("ADMINISTRATOR"), QStringLiteral("Администраторы"));
    Manage([&](TRoleListForm* form) {
        NextEditor([&](TRoleEditForm* ed) {
            EXPECT_EQ(ed->RoleNameEdit->text(), QStringLiteral("ADMINISTRATOR"));
            EXPECT_EQ(ed->RoleDescEdit->text(), QStringLiteral("Администраторы"));
            // The message quotes the name as typed, in lower case, not as the stored role spells
            // it.
            prompts.Answer(mrOk, QStringLiteral("Имя 'administrator' уже используется.\nВведите другое имя!"));
            Type(ed->RoleNameEdit, QStringLiteral("administrator"));
            QTest::mouseClick(ed->OkBtn, Qt::LeftButton);
            EXPECT_TRUE(ed->isVisible());
            Type(ed->RoleNameEdit, QStringLiteral("ADMIN2"));
            QTest::mouseClick(ed->SaveBtn, Qt::LeftButton);
            // After saving there is nothing left to save. The editor stays open, and the later
            // "OK" adds no second role, as the two rows at the end show.
            EXPECT_FALSE(ed->SaveBtn->isEnabled());
            // Saved: the list behind shows the new designation at once.
            auto* list = qobject_cast<TRoleListForm*>(ed->parentWidget());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(Current(list->RoleList), QStringLiteral("ADMIN2"));
            QTest::mouseClick(ed->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(form->NewFromBtn, Qt::LeftButton);
        // The new role stands after its source here, while Stored below sorts the two the other
        // way round. The extra parentheses keep the macro from taking the comma inside the braces
        // for an argument separator.
        EXPECT_EQ(Rows(form->RoleList), (QStringList{QStringLiteral("ADMINISTRATOR"), QStringLiteral("ADMIN2")}));
    });
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("ADMIN2|Администраторы"), QStringLiteral("ADMINISTRATOR|Администраторы")}));
}

TEST_F(RoleFormsTest, DeletingSelectsTheNeighbourAndAsksFirst)
{
    for (const char* name : {"A", "B", "C"}) StoreRole(QString::fromUtf8(name), {});
    Manage([&](TRoleListForm* form) {
        // The first row is current as soon as the dialog opens, so the delete button has a target
        // without a click.
        EXPECT_EQ(Current(form->RoleList), QStringLiteral("A"));
        prompts.Answer(mrNo, QStringLiteral("Удалить роль?"));
        QTest::mouseClick(form->DelBtn, Qt::LeftButton);
        EXPECT_EQ(form->RoleList->topLevelItemCount(), 3);

        // The last row has no successor, so the selection must go back: deleting C at index 2
        // leaves A and B with B current, and deleting B leaves A.
        form->RoleList->setCurrentItem(form->RoleList->topLevelItem(2));
        prompts.Answer(mrYes, QStringLiteral("Удалить роль?"));
        Press(form->RoleList, Qt::Key_Delete);
        EXPECT_EQ(Current(form->RoleList), QStringLiteral("B"));
        prompts.Answer(mrYes, QStringLiteral("Удалить роль?"));
        QTest::mouseClick(form->DelBtn, Qt::LeftButton);
        EXPECT_EQ(Current(form->RoleList), QStringLiteral("A"));
        prompts.Answer(mrYes, QStringLiteral("Удалить роль?"));
        QTest::mouseClick(form->DelBtn, Qt::LeftButton);
        EXPECT_EQ(form->RoleList->topLevelItemCount(), 0);
        // With the last row gone, the three buttons that need a current role are off again.
        EXPECT_FALSE(form->DelBtn->isEnabled());
        EXPECT_FALSE(form->ChngBtn->isEnabled());
        EXPECT_FALSE(form->NewFromBtn->isEnabled());
        EXPECT_EQ(form->NumItemsLabel->text(), QStringLiteral("0 шаблон(а,ов)"));
    });
    // Read from the file, this proves that the deletions were stored and not just taken out of the
    // list.
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(RoleFormsTest, ImportStoresNewRolesAndEditsTakenOnes)
{
    StoreRole(QStringLiteral("BUH"), QStringLiteral("Бухгалтер"));
    // Another roles file with two roles, one of them named as ours.
    const QString otherFile = dir.File(QStringLiteral("OTHER.DAT"));
    // The sign "RO" makes this a roles file; the next test uses "ME" and gets an empty choice.
    MakeStore(otherFile, QStringLiteral("RO"));
    {
        // The inner block ends this manager before the import opens the same file.
        TRoleMan other;
        other.FileName = otherFile;
        // "buh" collides with the stored BUH despite its case, while KASSA is free, so one import
        // goes through both branches.
        for (const char* name : {"buh", "KASSA"}) {
            TRoleInfo record;
            // The record is tied to the newly added item before SaveRole, which gets nothing but
            // the record.
            record.Item = other.AddRole();
            record.Name = QString::fromUtf8(name);
            record.Description = QStringLiteral("Из другого файла");
            other.SaveRole(record);
        }
    }
    QString folder;
    // Takes the place of the file dialog. The start folder it is offered is kept in folder and
    // checked after the dialog has closed.
    TRoleListForm::SetFileChooser([&](QWidget*, const QString& start) {
        folder = start;
        return otherFile;
    });
    Manage([&](TRoleListForm* form) {
        // The read-only choice of the other file: both rows chosen, nothing creatable, and
        // "Просмотр..." opens the editor read-only.
        WhenModal<TRoleListForm>([&](TRoleListForm* choice) {
            EXPECT_EQ(choice->windowTitle(), QStringLiteral("Импорт описания роли  (Файл: %1)").arg(QFileInfo(otherFile).fileName()));
            EXPECT_TRUE(choice->PanelExit->isHidden());
            EXPECT_FALSE(choice->PanelOk->isHidden());
            EXPECT_EQ(choice->ChngBtn->text(), QStringLiteral("Просмотр..."));
            EXPECT_FALSE(choice->NewBtn->isEnabled());
            EXPECT_FALSE(choice->ImportBtn->isEnabled());
            // "OK" stays off until rows are selected; the current row alone is not enough. After
            // selectAll below it is on.
            EXPECT_FALSE(choice->OkBtn->isEnabled());
            Press(choice->RoleList, Qt::Key_Insert);
            // Insert does nothing in the read-only list: no editor opens and the two rows remain.
            EXPECT_EQ(choice->RoleList->topLevelItemCount(), 2);
            NextEditor([&](TRoleEditForm* ed) {
                EXPECT_FALSE(ed->RoleSheet->isEnabled());
                EXPECT_FALSE(ed->OkBtn->isEnabled());
                EXPECT_FALSE(ed->SaveBtn->isEnabled());
                // No answer is queued here, as a read-only editor has nothing to save and closes
                // without a question.
                QTest::mouseClick(ed->CancelBtn, Qt::LeftButton);
            });
            QTest::mouseClick(choice->ChngBtn, Qt::LeftButton);
            choice->RoleList->selectAll();
            EXPECT_TRUE(choice->NumItemsLabel->text().endsWith(QStringLiteral("     Выделено: 2")))
                << choice->NumItemsLabel->text().toStdString();
            EXPECT_TRUE(choice->OkBtn->isEnabled());
            choice->grab().save(QDir::current().filePath(QStringLiteral("role_import_list.png")));
            // "buh" is taken: told, then its editor, cancelled.
            prompts.Answer(mrOk, QStringLiteral("Имя 'buh' уже используется."));
            NextEditor([&](TRoleEditForm* ed) {
                EXPECT_EQ(ed->RoleNameEdit->text(), QStringLiteral("buh"));
                // The editor opens with unsaved contents, so cancelling asks at once. "Нет" drops
                // the imported "buh" and leaves our BUH as it was.
                prompts.Answer(mrNo, QStringLiteral("Сохранить описание роли?"));
                QTest::mouseClick(ed->CancelBtn, Qt::LeftButton);
            });
            // This one click runs through the warning about "buh", its editor and the question, so
            // all three had to be prepared above.
            QTest::mouseClick(choice->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(form->ImportBtn, Qt::LeftButton);
        QStringList rows = Rows(form->RoleList);
        rows.sort();
        EXPECT_EQ(rows, (QStringList{QStringLiteral("BUH"), QStringLiteral("KASSA")}));

        // The manager's own file is refused.
        TRoleListForm::SetFileChooser([&](QWidget*, const QString&) { return roleFile; });
        // The refusal comes before any list is shown, which is why no steps for a second choice
        // dialog are queued.
        prompts.Answer(mrOk, QStringLiteral("Файл '%1' уже используется").arg(roleFile));
        QTest::mouseClick(form->ImportBtn, Qt::LeftButton);
    });
    // The first import starts in the start directory; afterwards the folder of the chosen file is
    // kept in ImportDir.
    EXPECT_EQ(folder, StartDirectory());
    EXPECT_EQ(roles.ImportDir, QFileInfo(otherFile).absolutePath());
    // BUH keeps its old description, and KASSA arrives enabled, without "|off", because the record
    // left the flag at its default.
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("BUH|Бухгалтер"), QStringLiteral("KASSA|Из другого файла")}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(RoleFormsTest, AFileThatIsNoRolesFileGivesAnEmptyChoice)
{
    const QString foreign = dir.File(QStringLiteral("MENU2.DAT"));
    MakeStore(foreign, QStringLiteral("ME"));
    TRoleListForm::SetFileChooser([&](QWidget*, const QString&) { return foreign; });
    Manage([&](TRoleListForm* form) {
        prompts.Answer(mrOk);  // the store tells what the file is
        WhenModal<TRoleListForm>([&](TRoleListForm* choice) {
            // The choice still opens after the message, but without rows; "OK" then has nothing to
            // take and only cancelling is left.
            EXPECT_EQ(choice->RoleList->topLevelItemCount(), 0);
            EXPECT_FALSE(choice->OkBtn->isEnabled());
            QTest::mouseClick(choice->CancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(form->ImportBtn, Qt::LeftButton);
        EXPECT_EQ(form->RoleList->topLevelItemCount(), 0);
    });
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(RoleFormsTest, TheVersionFieldsAreTheAdministratorsAndTheEditorAsksBeforeClosing)
{
    StoreRole(QStringLiteral("BUH"), QStringLiteral("Бухгалтер"));
    // The same item serves both EditRole calls below, first for the administrator and then for the
    // ordinary user.
    TRoleItem* item = roles.FindRole(QStringLiteral("BUH"));
    // A stored role, unchanged: closes at once; changed: asks "Сохранить изменения роли?",
    // and Cancel keeps the editor open.
    NextEditor([&](TRoleEditForm* ed) {
        EXPECT_TRUE(ed->edVerBeg->isEnabled());
        EXPECT_TRUE(ed->meOpis->isEnabled());
        EXPECT_FALSE(ed->SaveBtn->isEnabled());
        // The spaces here and the line break at the end of the notes are there to be trimmed: the
        // role read back has "10.85" and "Создана".
        Type(ed->edVerBeg, QStringLiteral(" 10.85 "));
        ed->meOpis->setPlainText(QStringLiteral("Создана\n"));
        // Each attempt to close asks anew. The first answer keeps the editor with its changes; the
        // second saves them and lets it close.
        prompts.Answer(mrCancel, QStringLiteral("Сохранить изменения роли?"));
        QTest::mouseClick(ed->CancelBtn, Qt::LeftButton);
        EXPECT_TRUE(ed->isVisible());
        prompts.Answer(mrYes, QStringLiteral("Сохранить изменения роли?"));
        QTest::mouseClick(ed->CancelBtn, Qt::LeftButton);
    });
    // True means that the role was saved; the later call, closed by Escape without a change,
    // returns false.
    EXPECT_TRUE(roles.EditRole(item, false));
    TRoleInfo record;
    roles.ReadRole(QStringLiteral("BUH"), record);
    EXPECT_EQ(record.VersionFrom, QStringLiteral("10.85"));
    EXPECT_EQ(record.Notes, QStringLiteral("Создана"));
    EXPECT_FALSE(record.ChangedAt.isEmpty());

    // Anyone else sees the role but the administrators' fields stay shut.
    adm.CurrentUser.Kind = kUserOrdinary;
    NextEditor([&](TRoleEditForm* ed) {
        EXPECT_FALSE(ed->edVerBeg->isEnabled());
        EXPECT_FALSE(ed->edVerEnd->isEnabled());
        EXPECT_FALSE(ed->meOpis->isEnabled());
        QTest::keyClick(ed, Qt::Key_Escape);
    });
    EXPECT_FALSE(roles.EditRole(item, true));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(RoleFormsTest, TheChoiceSortsByAHeaderClickAndKeepsItsSelection)
{
    // The two columns sort in opposite ways: by designation A, B, but by description "Альфа" (B)
    // comes before "Бета" (A). A click on either header therefore shows in the rows.
    StoreRole(QStringLiteral("B"), QStringLiteral("Альфа"));
    StoreRole(QStringLiteral("A"), QStringLiteral("Бета"));
    // Shown without a modal loop, so the test can drive this form directly and needs no queued
    // steps.
    TSelRoleForm form(roles);
    form.show();
    // The header has to be laid out before its section positions can serve as click targets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QHeaderView* header = form.ListBox->header();
    auto clickSection = [&](int section) {
        // A header takes its mouse events on its viewport. Five pixels past the start of the
        // section keep the click off the very edge.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(section) + 5, 5));
    };
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("2 шаблон(а,ов)"));
    EXPECT_EQ(Rows(form.ListBox), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(form.ListBox->selectedItems().isEmpty());
    // With no row selected only the order changes.
    clickSection(1);
    EXPECT_EQ(Rows(form.ListBox), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_TRUE(form.ListBox->selectedItems().isEmpty());
    // The selection follows its row.
    form.ListBox->topLevelItem(1)->setSelected(true);
    // After the sort by description A stands at index 1. Sorting by designation moves it to index
    // 0, and it must still be the selected row, not B, which takes over index 1.
    clickSection(0);
    EXPECT_EQ(Rows(form.ListBox), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(form.ListBox->selectedItems().size(), 1);
    EXPECT_EQ(form.ListBox->selectedItems().first()->text(0), QStringLiteral("A"));
    form.grab().save(QDir::current().filePath(QStringLiteral("sel_role_form.png")));
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    // ASSERT rather than EXPECT, because the next line follows the pointer.
    ASSERT_NE(form.Chosen(), nullptr);
    EXPECT_EQ(form.Chosen()->Info.Name, QStringLiteral("A"));
}

}  // namespace
