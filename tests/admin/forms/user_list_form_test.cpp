// "Список пользователей" on the offscreen platform over a SQLite installation: users added,
// renamed and deleted, kinds, roles and the main role, passwords, the policy fields and the
// cards that only the account table holds.

#include "admin/adm_startup.h"
#include "admin/admin_fixture.h"
#include "admin/forms/modal_steps.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/role_forms.h"
#include "admin/forms/user_list_form.h"
#include "admin/role_man.h"
#include "common/forms/control_utils.h"
#include "platform/crypto/password_hash.h"

#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the user list dialog and the card, password and role dialogs it opens against real stores:
// a users file, an account table and a roles file made for each test. A test first fills the
// stores, then queues the answers to the message boxes and the handlers of the nested dialogs, and
// only then makes the click that needs them. Open shows the list and runs the test's steps inside
// it. The results are read back through Stored, Column and FileParts, apart from what the form
// shows, and AllAnswered at the end of most tests proves that each expected box did appear.
class UserListTest : public AdminTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the steps below use its directory, its stores and
        // `adm`.
        AdminTest::SetUp();
        DescribeAccounts();
        DescribeLog();
        roleFile = dir.File(QStringLiteral("ROLES.DAT"));
        TConfigBase store;
        ASSERT_TRUE(store.Create(roleFile));
        store.SetSign(2, QStringLiteral("RO"));
        // The new roles file is closed before `roles` is pointed at it and starts adding records.
        store.Close();
        roles.FileName = roleFile;
        previousRoles = SetRoleMan(&roles);
        for (const auto& [name, description] : {std::pair{"A", "Первая"}, std::pair{"B", "Вторая"}, std::pair{"C", "Третья"}}) {
            TRoleInfo record;
            record.Item = roles.AddRole();
            record.Name = QString::fromUtf8(name);
            record.Description = QString::fromUtf8(description);
            roles.SaveRole(record);
        }
        // The same number as the card of ADMIN below, which makes ADMIN the user logged on; the
        // deletion test depends on this.
        adm.CurrentUser.UserNumber = 1;
        AddAccount(QStringLiteral("ADMIN"), HashPassword(QStringLiteral("Secret123!")));
        AddFileCard(1, QStringLiteral("ADMIN"), kUserAdministrator, QStringLiteral("Администратор"));
        InstallUserListForms();
        InstallPasswUserDialog();
    }
    // Clears the dialog hooks and puts the former role manager back before the base class tears
    // down. `roles` is a member of the fixture, so a pointer to it left behind would dangle once
    // the test object is destroyed.
    void TearDown() override
    {
        SetUserListDialog({});
        SetRoleEditDialog(nullptr);
        SetRoleListDialog(nullptr);
        SetPasswUserDialog({});
        SetRoleMan(previousRoles);
        AdminTest::TearDown();
    }
    // The list through its seam, driven by `act` and left by "Выход".
    void Open(std::function<void(TFListUser*)> act)
    {
        // Set by the handler and checked after the dialog has closed; without it a list that never
        // opened would pass with none of its steps run.
        bool seen = false;
        WhenModal<TFListUser>([&, act](TFListUser* form) {
            seen = true;
            // The focus moves only within the active window.
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            act(form);
            // `act` may have closed the form itself, and then there is nothing left to click.
            if (form->isVisible()) QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
        });
        ShowUserListDialog();
        EXPECT_TRUE(seen);
    }
    // The next card dialog gets `login` and `name` and "Сохранить".
    void NextCard(const QString& login, const QString& name, QString* caption = nullptr)
    {
        // The handler runs after this method has returned, so the login and the name are captured
        // by value. `caption` is copied as a pointer only, and what it points to must live until
        // the dialog has been handled.
        WhenModal<TFDescUser>([=, this](TFDescUser* d) {
            if (caption) *caption = d->windowTitle();
            d->EName->setText(login);
            d->EFIO->setText(name);
            // Queued before the click, because the box opens inside the click and is waited for
            // there.
            prompts.Answer(mrOk, QStringLiteral("Вы действительно хотите сохранить карточку пользователя ?"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
    }
    // Leaves the next card by its other button. No answer is queued, so cancelling is expected to
    // ask nothing.
    static void NextCardCancelled()
    {
        WhenModal<TFDescUser>([](TFDescUser* d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    }
    // The logins from column 0 in the order shown, which lets a test check the contents and the
    // order of the grid together.
    static QStringList Grid(const TFListUser* form)
    {
        QStringList out;
        for (int i = 0; i < form->SG->rowCount(); ++i) out << form->SG->item(i, 0)->text();
        return out;
    }
    static QString CurrentLogin(const TFListUser* form)
    {
        // With no current row currentRow() is -1; an empty string is returned then, so that item()
        // is not asked for a row that does not exist.
        return form->SG->currentRow() >= 0 ? form->SG->item(form->SG->currentRow(), 0)->text() : QString();
    }
    // One text for each role line, with an asterisk after a ticked one. The tick marks the main
    // role and not mere membership: "A - [Первая]*" is the main role, "B - [Вторая]" is only held.
    static QStringList RoleLines(const TFListUser* form)
    {
        QStringList out;
        for (int i = 0; i < form->clbRoles->count(); ++i)
            out << form->clbRoles->item(i)->text() + (form->clbRoles->item(i)->checkState() == Qt::Checked ? "*" : "");
        return out;
    }
    // A real click and not setCurrentCell, because it moves the focus to the grid as well. The
    // kind of a user is stored when the focus leaves its group, so tests also use this to bring
    // that about.
    static void SelectRow(TFListUser* form, int row)
    {
        QTest::mouseClick(form->SG->viewport(), Qt::LeftButton, {}, form->SG->visualItemRect(form->SG->item(row, 0)).center());
    }
    // Flips the tick through the item, which raises the list's change signal as a click on the box
    // would but leaves the focus where it is.
    void ClickLine(TFListUser* form, int line)
    {
        QListWidgetItem* item = form->clbRoles->item(line);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // What the users file and the account table hold of a login.
    TDescUser Stored(const QString& login)
    {
        // A second object loads everything afresh, so the answer does not depend on what `adm` or
        // the open form holds in memory. The card is returned by value because `other` ends with
        // the call; an unknown login gives a default card.
        TAdmUser other;
        other.UsersFileName = usersFile;
        other.LoadUserFile();
        const int at = other.IndexOfUser(login);
        return at < 0 ? TDescUser() : *other.Users[size_t(at)];
    }

    TRoleMan roles;
    // What SetRoleMan returned in SetUp, kept for TearDown to put back.
    TRoleMan* previousRoles = nullptr;
    QString roleFile;
};

// A new user starts as "Пользователь" with no role, whatever the row current when he was added
// shows: the administrator's roles stay the administrator's.
TEST_P(UserListTest, AddedUsersTakeTheFreeNumberNoRoleAndNoPassword)
{
    AddAccount(QStringLiteral("PETROV"), QStringLiteral("!"));
    AddFileCard(2, QStringLiteral("PETROV"), kUserOrdinary);
    AddAccount(QStringLiteral("SIDOROV"), QStringLiteral("!"));
    // With 1, 2 and 4 taken, number 3 is the gap that the new user is expected to fill.
    AddFileCard(4, QStringLiteral("SIDOROV"), kUserOrdinary);
    {
        adm.LoadUserFile();
        // The card is copied, changed and saved; the list in memory is then emptied so that the
        // form starts from the stores.
        TDescUser card = *adm.Users[size_t(adm.IndexOfUser(QStringLiteral("ADMIN")))];
        card.RoleList = QStringLiteral("A;B");
        card.MainRole = QStringLiteral("A");
        adm.SaveUser(card, false);
        adm.ClearUsers();
    }
    Open([&](TFListUser* form) {
        EXPECT_EQ(Grid(form), (QStringList{QStringLiteral("ADMIN"), QStringLiteral("PETROV"), QStringLiteral("SIDOROV")}));
        EXPECT_EQ(CurrentLogin(form), QStringLiteral("ADMIN"));
        EXPECT_TRUE(form->rbAdministrator->isChecked());
        EXPECT_EQ(RoleLines(form), (QStringList{QStringLiteral("A - [Первая]*"), QStringLiteral("B - [Вторая]")}));
        EXPECT_EQ(form->pcPages->currentWidget(), form->tsUsers);

        // Another's login in other letter case, and TRAMIN, are refused and asked again;
        // then "BUH" goes in.
        QString caption;
        // A refused card is opened again from within the click that tried to save it, so the
        // handlers are nested three deep. Each one registers the next before its own click;
        // registered later, the next dialog would find no handler and the click would not return.
        WhenModal<TFDescUser>([&](TFDescUser* d) {
            caption = d->windowTitle();
            EXPECT_TRUE(d->EName->text().isEmpty());
            d->EName->setText(QStringLiteral("petrov"));
            d->grab().save(QDir::current().filePath(QStringLiteral("desc_user_form.png")));
            prompts.Answer(mrOk, QStringLiteral("сохранить карточку"));
            // Answers are queued in the order the boxes appear: first the question whether to
            // save, then the refusal.
            prompts.Answer(mrOk, QStringLiteral("Пользователь с таким идентификатором уже есть"));
            WhenModal<TFDescUser>([&](TFDescUser* again) {
                EXPECT_EQ(again->EName->text(), QStringLiteral("petrov"));
                again->EName->setText(QStringLiteral("TRAMIN"));
                prompts.Answer(mrOk, QStringLiteral("сохранить карточку"));
                prompts.Answer(mrOk, QStringLiteral("Пользователь с таким идентификатором уже есть"));
                NextCard(QStringLiteral("BUH"), QStringLiteral("Иванова Мария Петровна"));
                QTest::mouseClick(again->BitBtn1, Qt::LeftButton);
            });
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(caption, QStringLiteral("Ввод нового пользователя"));
        EXPECT_EQ(CurrentLogin(form), QStringLiteral("BUH"));
        EXPECT_TRUE(form->rbUser->isChecked());
        EXPECT_TRUE(RoleLines(form).isEmpty());
        // Saved as shown: the kind group left as it stands.
        form->rbUser->setFocus();
        SelectRow(form, 0);
        SelectRow(form, 3);
        EXPECT_TRUE(form->rbUser->isChecked());
        EXPECT_TRUE(RoleLines(form).isEmpty());

        // A cancelled card adds nothing.
        NextCardCancelled();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(form->SG->rowCount(), 4);
        form->grab().save(QDir::current().filePath(QStringLiteral("user_list_form.png")));
    });
    const TDescUser buh = Stored(QStringLiteral("BUH"));
    // The numbers 1, 2 and 4 were in use, so the free 3 is taken and not 5, the one after the
    // highest.
    EXPECT_EQ(buh.UserNumber, 3);
    EXPECT_EQ(buh.Kind, kUserOrdinary);
    EXPECT_EQ(buh.RoleList, QString());
    EXPECT_EQ(buh.MainRole, QString());
    EXPECT_EQ(Stored(QStringLiteral("ADMIN")).RoleList, QStringLiteral("A;B"));
    EXPECT_EQ(buh.FullName, QStringLiteral("Иванова Мария Петровна"));
    // The same mark that the accounts without a password are given in these tests, so the new
    // account starts without one.
    EXPECT_EQ(HashOf(QStringLiteral("BUH")), QStringLiteral("!"));
    // Exactly one record: neither the two refused logins nor the cancelled card reached the log.
    EXPECT_EQ(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")), QStringList{QStringLiteral("Создание нового пользователя")});
    EXPECT_EQ(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")), QStringList{QStringLiteral("BUH")});
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(UserListTest, RenamesKeepTheAccountAndRefuseLoginsTakenInAnyCase)
{
    // A real hash and not "!", so that the end of the test can show that the password outlives the
    // renaming.
    AddAccount(QStringLiteral("PETROV"), HashPassword(QStringLiteral("Петров-1")), QDateTime::currentDateTime().addDays(5),
               QStringLiteral("Петров"));
    AddFileCard(2, QStringLiteral("PETROV"), kUserOrdinary, QStringLiteral("Петров"));
    AddAccount(QStringLiteral("KOZLOV"), QStringLiteral("!"));
    AddFileCard(3, QStringLiteral("KOZLOV"), kUserOrdinary);
    Open([&](TFListUser* form) {
        SelectRow(form, 1);
        ASSERT_EQ(CurrentLogin(form), QStringLiteral("PETROV"));
        QString caption;
        WhenModal<TFDescUser>([&](TFDescUser* d) {
            caption = d->windowTitle();
            EXPECT_EQ(d->EName->text(), QStringLiteral("PETROV"));
            EXPECT_EQ(d->EFIO->text(), QStringLiteral("Петров"));
            d->EName->setText(QStringLiteral("kozlov"));
            prompts.Answer(mrOk, QStringLiteral("сохранить карточку"));
            // The comparison ignores case: "kozlov" collides with KOZLOV, and "tramin" is refused
            // below although no such account was added.
            prompts.Answer(mrOk, QStringLiteral("Пользователь с таким идентификатором уже есть"));
            WhenModal<TFDescUser>([&](TFDescUser* again) {
                again->EName->setText(QStringLiteral("tramin"));
                prompts.Answer(mrOk, QStringLiteral("сохранить карточку"));
                prompts.Answer(mrOk, QStringLiteral("Пользователь с таким идентификатором уже есть"));
                NextCard(QStringLiteral("PETROVA"), QStringLiteral("Петрова"));
                QTest::mouseClick(again->BitBtn1, Qt::LeftButton);
            });
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->BitBtn5, Qt::LeftButton);
        EXPECT_EQ(caption, QStringLiteral("Редактирование карточки пользователя"));
        // The renamed user keeps his place in the grid, between ADMIN and KOZLOV.
        EXPECT_EQ(Grid(form), (QStringList{QStringLiteral("ADMIN"), QStringLiteral("PETROVA"), QStringLiteral("KOZLOV")}));
        // Its own login in other letter case is no other user's.
        NextCard(QStringLiteral("Petrova"), QStringLiteral("Петрова"));
        QTest::mouseClick(form->BitBtn5, Qt::LeftButton);
    });
    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS ORDER BY LOGIN")),
              (QStringList{QStringLiteral("ADMIN"), QStringLiteral("KOZLOV"), QStringLiteral("Petrova")}));
    // After two renames the old password still opens the account, so the row was renamed and not
    // deleted and made anew.
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("Petrova"), QStringLiteral("Петров-1")));
    EXPECT_EQ(Stored(QStringLiteral("Petrova")).UserNumber, 2);
    EXPECT_EQ(Stored(QStringLiteral("Petrova")).FullName, QStringLiteral("Петрова"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(UserListTest, DeletionAsksAndNeverRemovesTheUserLoggedOn)
{
    AddAccount(QStringLiteral("PETROV"), QStringLiteral("!"));
    AddFileCard(2, QStringLiteral("PETROV"), kUserOrdinary);
    Open([&](TFListUser* form) {
        prompts.Answer(mrOk, QStringLiteral("Вы действительно хотите удалить текущего пользователя ?"));
        // Row 0 is current on opening, and that is ADMIN, the user logged on. The question comes
        // first and the refusal only after it is confirmed.
        prompts.Answer(mrOk, QStringLiteral("Пользователь в настоящее время работающий в разделе не может быть удалён!!!"));
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        EXPECT_EQ(form->SG->rowCount(), 2);
        SelectRow(form, 1);
        // Cancelling leaves both rows; the same click answered with mrOk then removes PETROV.
        prompts.Answer(mrCancel, QStringLiteral("удалить текущего пользователя"));
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        EXPECT_EQ(form->SG->rowCount(), 2);
        prompts.Answer(mrOk, QStringLiteral("удалить текущего пользователя"));
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        EXPECT_EQ(Grid(form), QStringList{QStringLiteral("ADMIN")});
    });
    // Both stores are checked, because a user has an account row and a part in the users file.
    // USER1 is the part of card number 1, ADMIN.
    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS")), QStringList{QStringLiteral("ADMIN")});
    EXPECT_EQ(FileParts(), QStringList{QStringLiteral("USER1")});
    // Counted from 0, this is the title of the second box, the refusal. `value` gives an empty
    // string if there were fewer boxes, so the check fails without reading past the end.
    EXPECT_EQ(prompts.Captions().value(1), QStringLiteral("Ошибка!"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(UserListTest, KindsAreTakenOnLeavingTheGroupAndRolesAsTheyAreTicked)
{
    AddAccount(QStringLiteral("PETROV"), QStringLiteral("!"));
    AddFileCard(2, QStringLiteral("PETROV"), kUserOrdinary);
    {
        // A role that no longer exists stays stored until the card's roles are stored again.
        adm.LoadUserFile();
        TDescUser card = *adm.Users[size_t(adm.IndexOfUser(QStringLiteral("PETROV")))];
        card.RoleList = QStringLiteral("B;GONE;A");
        card.MainRole = QStringLiteral("B");
        adm.SaveUser(card, false);
        adm.ClearUsers();
    }
    Open([&](TFListUser* form) {
        SelectRow(form, 1);
        // The lines follow the order of the roles and not of the stored list "B;GONE;A", and GONE
        // has no line. The next check shows that merely displaying the card does not rewrite that
        // list.
        EXPECT_EQ(RoleLines(form), (QStringList{QStringLiteral("A - [Первая]"), QStringLiteral("B - [Вторая]*")}));
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).RoleList, QStringLiteral("B;GONE;A"));

        // The kind: chosen, then the focus goes elsewhere.
        QTest::mouseClick(form->rbAdministrator, Qt::LeftButton);
        // Choosing the button stores nothing yet. The click on the grid below takes the focus out
        // of the group, and that writes the new kind, even though the row stays the same.
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).Kind, kUserOrdinary);
        SelectRow(form, 1);
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).Kind, kUserAdministrator);

        // Ticking A unticks B; unticking A leaves no main role.
        ClickLine(form, 0);
        EXPECT_EQ(RoleLines(form), (QStringList{QStringLiteral("A - [Первая]*"), QStringLiteral("B - [Вторая]")}));
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).MainRole, QStringLiteral("A"));
        // Ticking stores the roles as they are listed, so "B;GONE;A" becomes "A;B": the order is
        // that of the lines and the missing role is dropped.
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).RoleList, QStringLiteral("A;B"));
        ClickLine(form, 0);
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).MainRole, QString());

        // A role added through the choice; one already there is not added again.
        for (const char* name : {"C", "A"}) {
            WhenModal<TSelRoleForm>([name](TSelRoleForm* sel) {
                for (int i = 0; i < sel->ListBox->topLevelItemCount(); ++i)
                    if (sel->ListBox->topLevelItem(i)->text(0) == QString::fromUtf8(name))
                        sel->ListBox->topLevelItem(i)->setSelected(true);
                QTest::mouseClick(sel->OkBtn, Qt::LeftButton);
            });
            QTest::mouseClick(form->AddRoleBtn, Qt::LeftButton);
        }
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).RoleList, QStringLiteral("A;B;C"));
        // Deleting asks.
        form->clbRoles->setCurrentRow(1);
        prompts.Answer(mrNo, QStringLiteral("Удалить роль для данного пользователя?"));
        QTest::mouseClick(form->DeleteRoleBtn, Qt::LeftButton);
        prompts.Answer(mrYes, QStringLiteral("Удалить роль для данного пользователя?"));
        QTest::mouseClick(form->DeleteRoleBtn, Qt::LeftButton);
        EXPECT_EQ(Stored(QStringLiteral("PETROV")).RoleList, QStringLiteral("A;C"));
    });
    // One message alone: the change of kind is logged, while the role changes made in between left
    // none.
    EXPECT_EQ(Column(QStringLiteral("SELECT MESSAGE FROM CFG_SYSLOG")),
              QStringList{QStringLiteral("Изменен признак пользователя PETROV")});
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(UserListTest, CardsOfTheAccountTableAloneAreWarnedOfAndClosedOnExit)
{
    AddAccount(QStringLiteral("ONLY1"), QStringLiteral("!"));
    AddAccount(QStringLiteral("ONLY2"), QStringLiteral("!"));
    const QString warning = QStringLiteral("Внимание! В списке есть пользователи, которые присутствуют только в таблице пользователей.");
    // Closed otherwise than by "Выход": left as they are.
    prompts.Answer(mrOk, warning);
    // Open is not used here because it leaves by "Выход", and this part needs the form closed by
    // Escape.
    WhenModal<TFListUser>([](TFListUser* form) { QTest::keyClick(form, Qt::Key_Escape); });
    ShowUserListDialog();
    // Still only ADMIN's part, so closing in this way wrote no cards for the two accounts.
    EXPECT_EQ(FileParts(), QStringList{QStringLiteral("USER1")});

    prompts.Answer(mrOk, warning);
    Open([&](TFListUser* form) {
        // Sorting fills the grid again, and warns again.
        prompts.Answer(mrOk, warning);
        QTest::mouseClick(form->btnFIO, Qt::LeftButton);
    });
    // Each takes a number of its own and "Доступ закрыт".
    const TDescUser one = Stored(QStringLiteral("ONLY1")), two = Stored(QStringLiteral("ONLY2"));
    EXPECT_EQ(one.Kind, kUserBarred);
    EXPECT_EQ(two.Kind, kUserBarred);
    // ADMIN has 1, so 2 and 3 are next. They are compared as a set because which of the two
    // accounts gets which number is not fixed.
    EXPECT_EQ(QSet<qint32>({one.UserNumber, two.UserNumber}), QSet<qint32>({2, 3}));
    EXPECT_EQ(FileParts().size(), 3);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(UserListTest, ThePasswordIsSetThroughTheDialogAndNotKept)
{
    AddAccount(QStringLiteral("PETROV"), QStringLiteral("!"));
    AddFileCard(2, QStringLiteral("PETROV"), kUserOrdinary);
    Open([&](TFListUser* form) {
        SelectRow(form, 1);
        // A too short one is refused in the dialog, which stays.
        adm.MinPassLenCache = 6;
        WhenModal<TFPasswUser>([&](TFPasswUser* d) {
            EXPECT_EQ(d->Euser->text(), QStringLiteral("PETROV"));
            d->Enewpassw->setText(QStringLiteral("12345"));
            d->Eoknewpassw->setText(QStringLiteral("12345"));
            prompts.Answer(mrOk, QStringLiteral("Пароль должен быть не менее 6 символов"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            // The dialog has to stay open after the refusal, since the same handler goes on to
            // fill it with the accepted password.
            EXPECT_TRUE(d->isVisible());
            d->Enewpassw->setText(QStringLiteral("Петров-2026"));
            d->Eoknewpassw->setText(QStringLiteral("Петров-2026"));
            d->deExpDate->setDate(QDate::currentDate().addDays(30));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        // Index 1 is PETROV. The card in memory must not hold the password once it has been set;
        // the account is checked after the list has closed.
        EXPECT_TRUE(adm.Users[1]->Password.isEmpty());
        // The grid shows logins and names only.
        for (int i = 0; i < form->SG->rowCount(); ++i)
            for (int c = 0; c < 2; ++c) EXPECT_NE(form->SG->item(i, c)->text(), QStringLiteral("Петров-2026"));
    });
    EXPECT_TRUE(adm.CheckPassword({}, QStringLiteral("PETROV"), QStringLiteral("Петров-2026")));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(UserListTest, PolicyFieldsTakeOnlyDigitsAndHelpOpensAtItsTopic)
{
    int helpContext = 0;
    QString helpFile;
    // Records the request in place of showing help, so that F1 can be checked by its file and
    // context.
    SetHelpViewer([&](const QString& file, int context) {
        helpFile = file;
        helpContext = context;
    });
    Open([&](TFListUser* form) {
        EXPECT_EQ(form->edMinPasswordLength->text(), QStringLiteral("0"));
        EXPECT_EQ(form->edPeriodOfValidity->text(), QStringLiteral("30"));
        form->pcPages->setCurrentWidget(form->tsOptions);
        // Letters are refused as they are typed, without a box for each; a field cleared to
        // be typed anew keeps the term until its number is there.
        form->edPeriodOfValidity->selectAll();
        // The whole text is selected, so one Backspace empties the field; "ab" is then refused and
        // it stays empty.
        QTest::keyClick(form->edPeriodOfValidity, Qt::Key_Backspace);
        QTest::keyClicks(form->edPeriodOfValidity, "ab");
        EXPECT_EQ(form->edPeriodOfValidity->text(), QString());
        QTest::keyClicks(form->edMinPasswordLength, "x");
        EXPECT_EQ(form->edMinPasswordLength->text(), QStringLiteral("0"));
        // No answers were queued, so any box would be unexpected; on failure the texts of those
        // shown are printed.
        EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
        form->grab().save(QDir::current().filePath(QStringLiteral("user_list_options.png")));
        QTest::keyClick(form, Qt::Key_F1);
    });
    // The viewer holds references to local variables of this test and has to be removed before
    // they go out of scope.
    SetHelpViewer({});
    // The field was left empty, yet the term is still the 30 it opened with and has not become 0.
    EXPECT_EQ(adm.PassValidityCache, 30);
    EXPECT_EQ(adm.MinPassLenCache, 0);
    EXPECT_EQ(helpContext, 3);
    EXPECT_TRUE(helpFile.endsWith(QStringLiteral("Tramin2.hlp"), Qt::CaseInsensitive)) << helpFile.toStdString();
    EXPECT_TRUE(prompts.AllAnswered());
}

// A store that refuses the card: its text is shown and the grid holds what is stored.
TEST_P(UserListTest, ARefusedStoreShowsItsTextAndTheListAsStored)
{
    // Only the insertion of BUH is aborted, so ADMIN stays readable and the failure comes from the
    // database itself in the middle of saving.
    db->Execute(QStringLiteral("CREATE TRIGGER NO_BUH BEFORE INSERT ON CFG_USERACCS WHEN NEW.LOGIN = 'BUH' "
                               "BEGIN SELECT RAISE(ABORT, 'refused by the server'); END"));
    Open([&](TFListUser* form) {
        WhenModal<TFDescUser>([&](TFDescUser* d) {
            d->EName->setText(QStringLiteral("BUH"));
            prompts.Answer(mrOk, QStringLiteral("сохранить карточку"));
            prompts.Answer(mrOk, QStringLiteral("refused by the server"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(Grid(form), QStringList{QStringLiteral("ADMIN")});
        // The list in memory is checked along with the grid: the refused card must not remain in
        // it as if it had been stored.
        EXPECT_EQ(adm.Users.size(), 1u);
    });
    // Nothing is left half done: no part in the users file without an account, and no log record
    // of a creation.
    EXPECT_EQ(FileParts(), QStringList{QStringLiteral("USER1")});
    EXPECT_TRUE(Column(QStringLiteral("SELECT CAPTION FROM CFG_SYSLOG")).isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(UserListTest, OnlyAnAdministratorOpensTheList)
{
    // Changed in memory only, on the user logged on, after SetUp has put everything else in place.
    adm.CurrentUser.Kind = kUserOrdinary;
    // No dialog handler is registered, so the refusal has to come before anything is shown. The
    // role list below is refused with the same text.
    EXPECT_EQ(MessageOf([] { ShowUserListDialog(); }), QStringLiteral("Команда доступна только администратору"));
    EXPECT_EQ(MessageOf([&] { roles.ShowDialog(nullptr, nullptr, false); }),
              QStringLiteral("Команда доступна только администратору"));
}

// Tests written with TEST_P run only for the values given here, so a further driver is added to
// this list and the tests themselves stay as they are.
INSTANTIATE_TEST_SUITE_P(Drivers, UserListTest, ::testing::Values(TestDriver::Sqlite), AdminDriverName);

}  // namespace
