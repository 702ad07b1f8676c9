// The access dialogs of a menu item on the offscreen platform, through EditItemAccess: the
// lists of users and roles, the type of the item, the entry's own rights, the audit texts of
// every change, the vanished users and roles kept unseen, and "Отмена" that drops everything.

#include "admin/forms/access_forms.h"
#include "admin/forms/modal_steps.h"
#include "admin/rights_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A radio button is clicked on its circle: the rest of a stretched button is no click.
void ClickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }

// Gives each test a small set of users and roles, one item entry and its event log. A test fills
// entry, opens the dialog through Edit, drives it by mouse clicks and then reads entry and events
// to see what was applied.
class AccessFormsTest : public RightsTest {
protected:
    // The base must be set up first, as the users and roles go into what it prepares.
    void SetUp() override
    {
        RightsTest::SetUp();
        adm.CurrentUser.Kind = kUserAdministrator;
        adm.CurrentUser.UserNumber = 1;
        adm.CurrentUser.Login = QStringLiteral("ADMIN");
        // Users 1 and 6 are administrators, 5 and 7 ordinary. No card has number 99, which lets a
        // test use it as a user who no longer exists.
        for (const auto& [number, login, kind] :
             {std::tuple{1, "ADMIN", kUserAdministrator}, std::tuple{5, "IVANOV", kUserOrdinary},
              std::tuple{6, "PETROV", kUserAdministrator}, std::tuple{7, "SIDOROV", kUserOrdinary}}) {
            auto card = std::make_unique<TDescUser>();
            card->UserNumber = number;
            card->Login = QString::fromUtf8(login);
            card->Kind = quint8(kind);
            // The list owns the cards, so the pointer is moved into it.
            adm.Users.push_back(std::move(card));
        }
        StoreRole(QStringLiteral("BUH"), QStringLiteral("Бухгалтер"));
        StoreRole(QStringLiteral("KASSA"), QStringLiteral("Кассир"));
        entry.ItemCode = QStringLiteral("ITEM");
        // From here on EditItemAccess has real dialogs to open.
        InstallAccessForms();
    }
    void TearDown() override
    {
        // The dialog hook is taken out before the base is torn down, the reverse of the order in
        // SetUp.
        SetItemAccessDialog(nullptr);
        RightsTest::TearDown();
    }
    static QStringList Lines(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Selects a line by clicking the middle of its rectangle, so the list reacts as it does to a
    // user. A failed ASSERT leaves only this function, not the calling test.
    static void Pick(QListWidget* list, const QString& line)
    {
        const QList<QListWidgetItem*> found = list->findItems(line, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << line.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        ASSERT_EQ(list->currentItem(), found.first());
    }
    // Writes a picture of the window beside the test program; no check depends on it.
    static void Save(QWidget* w, const char* name)
    {
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }
    QStringList Texts() const
    {
        QStringList out;
        for (int i = 0; i < events.Count(); ++i) out << events.Events(i).Message;
        return out;
    }
    // The dialog of the rule in force, driven by `act`; whether it was applied.
    template <class Dialog>
    bool Edit(std::function<void(Dialog*)> act, const QStringList* access = nullptr, bool tableForm = false)
    {
        // Tells a dialog that was cancelled from one that did not open at all: EditItemAccess
        // could return false in both cases.
        bool seen = false;
        // The steps must be arranged before the dialog opens, since EditItemAccess returns only
        // once it is closed.
        WhenModal<Dialog>([&, act](Dialog* d) {
            seen = true;
            act(d);
            // If the steps leave the dialog open, for example after a failed ASSERT, this closes
            // it; otherwise the modal loop would hold the test for good. It also means that steps
            // without a click on ApplyBtn count as a cancel.
            if (d->isVisible()) QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        const bool applied = EditItemAccess(QStringLiteral("Реестр основных средств"), entry, access, tableForm, events);
        EXPECT_TRUE(seen);
        return applied;
    }
    // A user's entry has a number and no role; a role's entry has the number -1 and the role's
    // designation.
    static TAcsUser User(qint32 number, int level, const QString& role = {})
    {
        TAcsUser u;
        u.UserNumber = number;
        u.Level = quint8(level);
        u.Role = role;
        return u;
    }

    TAccessMenuIt entry;
    TDBCacheEventLog events;
};

TEST_F(AccessFormsTest, TheOlderDialogListsUsersAndRebuildsTheListWhenTheTypeChanges)
{
    entry.ItemType = kItemWhiteList;
    // Of these three only user 5 can be shown in the older dialog: 99 has no card, and this dialog
    // does not list roles.
    entry.Users = {User(5, kAccessReadOnly), User(99, kAccessFull), User(-1, kAccessFull, QStringLiteral("BUH"))};
    ASSERT_TRUE(Edit<TFAccess>([&](TFAccess* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Права доступа к пункту меню."));
        EXPECT_EQ(d->Eitem->text(), QStringLiteral("Реестр основных средств"));
        EXPECT_TRUE(d->RBwhite->isChecked());
        EXPECT_EQ(d->Lspis->text(), QStringLiteral("\"Белый\" список"));
        EXPECT_FALSE(d->GBactiv->isVisible());
        // The vanished user 99 is not shown.
        EXPECT_EQ(Lines(d->LBalluser), (QStringList{"ADMIN", "PETROV", "SIDOROV"}));
        EXPECT_EQ(Lines(d->LBseluser), QStringList{"IVANOV"});
        // The picture is taken before the first change.
        Save(d, "access_dialog");
        // A mover with no line selected does nothing.
        d->LBalluser->setCurrentRow(-1);
        QTest::mouseClick(d->SBAdd, Qt::LeftButton);
        EXPECT_EQ(Lines(d->LBseluser), QStringList{"IVANOV"});
        Pick(d->LBalluser, QStringLiteral("ADMIN"));
        QTest::mouseClick(d->SBAdd, Qt::LeftButton);
        EXPECT_EQ(Lines(d->LBseluser), (QStringList{"IVANOV", "ADMIN"}));
        // The dialog works on its own copy: the entry still has its three users although the shown
        // list has changed.
        EXPECT_EQ(entry.Users.size(), 3u);  // the item's own entry is untouched meanwhile
        // A system item: the administrators but user 1, each with full access.
        ClickRadio(d->RBsystem);
        EXPECT_EQ(d->Lspis->text(), QStringLiteral("Администраторы"));
        EXPECT_EQ(Lines(d->LBseluser), QStringList{"PETROV"});
        EXPECT_EQ(Lines(d->LBalluser), (QStringList{"IVANOV", "SIDOROV"}));
        EXPECT_FALSE(d->SBAdd->isEnabled());
        EXPECT_FALSE(d->SBremuv->isEnabled());
        // Back to a list type: the access list is empty; a black list's new user is closed.
        ClickRadio(d->RBblack);
        EXPECT_TRUE(Lines(d->LBseluser).isEmpty());
        Pick(d->LBalluser, QStringLiteral("SIDOROV"));
        QTest::mouseClick(d->SBAdd, Qt::LeftButton);
        QTest::mouseClick(d->ApplyBtn, Qt::LeftButton);
    }));
    // The type changed twice in the dialog, and the last choice is what counts.
    EXPECT_EQ(entry.ItemType, kItemBlackList);
    // The role's entry, unseen here, stays through the changes of type.
    ASSERT_EQ(entry.Users.size(), 2u);
    EXPECT_EQ(entry.Users[0].Role, QStringLiteral("BUH"));
    EXPECT_EQ(entry.Users[1].UserNumber, 7);
    EXPECT_EQ(entry.Users[1].Level, kAccessNone);
    // Each step leaves its own line in the order of the clicks. ADMIN's line stays although the
    // change of type dropped him again, and a change of type writes one line, not one for each
    // user it removes.
    EXPECT_EQ(Texts(), (QStringList{"Изменен доступ пользователя ADMIN к объекту ITEM.",
                                    "Изменен тип пункта ITEM: Системный пункт",
                                    "Изменен тип пункта ITEM: \"Черный\" список",
                                    "Изменен доступ пользователя SIDOROV к объекту ITEM."}));
}

TEST_F(AccessFormsTest, ASystemItemKeepsItsListAndCancelDropsEveryChange)
{
    entry.ItemType = kItemSystem;
    // IVANOV is no administrator, so finding him in the list shows that opening the dialog keeps
    // the stored list. It is rebuilt only when the type is changed.
    entry.Users = {User(5, kAccessFull)};
    // An event written before the dialog has to outlive the cancel, which may drop only what the
    // dialog itself has added.
    const TChangeUserEvent earlier(QStringLiteral("earlier"));
    events.Write(&earlier);
    EXPECT_FALSE(Edit<TFAccess>([&](TFAccess* d) {
        EXPECT_EQ(Lines(d->LBseluser), QStringList{"IVANOV"});
        EXPECT_FALSE(d->SBAdd->isEnabled());
        EXPECT_FALSE(d->SBremuv->isEnabled());
        // Choosing another type empties the list, so the cancel has both a type and a list to
        // undo.
        ClickRadio(d->RBwhite);
        EXPECT_TRUE(Lines(d->LBseluser).isEmpty());
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(entry.ItemType, kItemSystem);
    ASSERT_EQ(entry.Users.size(), 1u);
    EXPECT_EQ(Texts(), QStringList{"earlier"});
}

// A white list that leaves out the administrator applying it shuts him out of the item as
// well: he is asked first, and "Нет" keeps him in the dialog to add himself.
TEST_F(AccessFormsTest, AWhiteListWithoutTheAdministratorAsksBeforeItShutsHimOut)
{
    const QString question = QStringLiteral("Вас нет в \"белом\" списке: пункт станет недоступен и Вам. Применить права?");
    entry.ItemType = kItemWhiteList;
    entry.Users = {User(5, kAccessFull)};
    ASSERT_TRUE(Edit<TFAccess>([&](TFAccess* d) {
        // The answer is queued before ApplyBtn is clicked because the question comes up inside
        // that click.
        prompts.Answer(mrNo, question);
        QTest::mouseClick(d->ApplyBtn, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // After "Нет" the dialog must still be open, or the clicks that follow would go to a
        // closed window.
        ASSERT_TRUE(d->isVisible());
        Pick(d->LBalluser, QStringLiteral("ADMIN"));
        QTest::mouseClick(d->SBAdd, Qt::LeftButton);
        // With ADMIN in the list the second click has to close the dialog without a question, so
        // no new answer is queued.
        QTest::mouseClick(d->ApplyBtn, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_EQ(prompts.Texts(), QStringList{question});
    ASSERT_EQ(entry.Users.size(), 2u);
    // The administrator is added behind the user who was already there.
    EXPECT_EQ(entry.Users[1].UserNumber, 1);

    // Answered "Да", the list is applied as it stands; a black list asks nothing.
    const struct { const char* what; int type; bool asked; } cases[] = {
        {"white list without ADMIN", kItemWhiteList, true},
        {"black list", kItemBlackList, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The questions add up over the whole test, so each row looks at the difference. One was
        // asked above: the white list raises the count from 1 to 2, and the black list leaves it
        // at 2.
        const qsizetype before = prompts.Texts().size();
        // The entry is set again in each pass because the pass before has applied its changes to
        // it.
        entry.ItemType = quint8(c.type);
        entry.Users = {User(5, kAccessFull)};
        if (c.asked) prompts.Answer(mrYes, question);
        EXPECT_TRUE(Edit<TFAccess>([&](TFAccess* d) { QTest::mouseClick(d->ApplyBtn, Qt::LeftButton); }));
        EXPECT_EQ(prompts.Texts().size() - before, c.asked ? 1 : 0);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

TEST_F(AccessFormsTest, AnActivatorsUserIsClosedAndGivenAParameterInTheUsersRights)
{
    entry.ItemType = kItemBlackList;
    // This default is not among P1 and P2. The dialog shows P1 instead, and applying stores that
    // in the entry.
    entry.DefaultParameter = QStringLiteral("нет такого");
    const QStringList access{QStringLiteral("P1"), QStringLiteral("P2")};
    ASSERT_TRUE(Edit<TFAccess>(
        [&](TFAccess* d) {
            // The activator's group is shown because a list of access texts was passed; the first
            // test passes none and finds it hidden.
            EXPECT_TRUE(d->GBactiv->isVisible());
            // A default that the activator does not offer becomes its first line.
            EXPECT_EQ(d->CBactacs->currentText(), QStringLiteral("P1"));
            Pick(d->LBalluser, QStringLiteral("IVANOV"));
            QTest::mouseClick(d->SBAdd, Qt::LeftButton);
            // Serves the inner dialog as seen in Edit serves the outer one: the checks below would
            // be skipped without notice if it did not open.
            bool rightsSeen = false;
            WhenModal<TFAcsUser>([&](TFAcsUser* u) {
                rightsSeen = true;
                EXPECT_EQ(u->windowTitle(), QStringLiteral("Права пользователя."));
                EXPECT_EQ(u->Euser->text(), QStringLiteral("IVANOV"));
                EXPECT_TRUE(u->GBactiv->isVisible());
                EXPECT_FALSE(u->RBhalf->isVisible());
                EXPECT_TRUE(u->RBfull->isVisible());
                EXPECT_EQ(u->RBfull->text(), QStringLiteral("Открыт"));
                // An activator's new user starts open even in a black list, whereas the first
                // test's black list, without access texts, starts its user closed.
                EXPECT_TRUE(u->RBfull->isChecked());
                EXPECT_FALSE(u->cbAutoriz->isEnabled());
                ClickRadio(u->RBveto);
                // The box needs the focus for the key to reach it. One step down leads from P1 to
                // P2.
                u->CBparactiv->setFocus();
                QTest::keyClick(u->CBparactiv, Qt::Key_Down);
                EXPECT_EQ(u->CBparactiv->currentText(), QStringLiteral("P2"));
                Save(u, "access_user_rights");
                QTest::mouseClick(u->ApplyBtn, Qt::LeftButton);
            });
            // No line is picked first: the rights open for the user just added, as the name
            // checked above shows.
            QTest::mouseClick(d->BBacsuser, Qt::LeftButton);
            EXPECT_TRUE(rightsSeen);
            QTest::mouseClick(d->ApplyBtn, Qt::LeftButton);
        },
        &access));
    EXPECT_EQ(entry.DefaultParameter, QStringLiteral("P1"));
    ASSERT_EQ(entry.Users.size(), 1u);
    EXPECT_EQ(entry.Users[0].Level, kAccessNone);
    EXPECT_EQ(entry.Users[0].Parameter, QStringLiteral("P2"));
    // One line for adding the user and one for his rights. The second names the new level but not
    // the new parameter.
    EXPECT_EQ(Texts(), (QStringList{"Изменен доступ пользователя IVANOV к объекту ITEM.",
                                    "Изменен доступ пользователя IVANOV к объекту ITEM. Уровень доступа: Пункт недоступен"}));
}

// What "Права пользователя." offers by the item.
TEST_F(AccessFormsTest, TheUsersRightsOfferTheLevelsOfTheItem)
{
    // With no flag set only "Открыт" is offered. The first and fourth together give three levels,
    // the second alone gives two.
    struct Case {
        const char* what;
        TFAcsUser::TFlags flags;
        int level;
        const char* shown;  // the radio buttons shown, by their captions
        bool authorise;
    };
    const Case cases[] = {
        {"plain white-list item", {false, false, false, false}, kAccessFull, "Открыт", false},
        {"table-form black-list item", {true, false, false, true}, kAccessFull, "Полный|Только чтение |Закрыт", true},
        {"table-form black-list item, closed", {true, false, false, true}, kAccessNone, "Полный|Только чтение |Закрыт", false},
        {"plain system item", {false, true, false, false}, kAccessFull, "Открыт|Закрыт", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog changes this entry directly: the checks below read the new values from u with
        // no click on ApplyBtn.
        TAcsUser u = User(5, c.level);
        TFAcsUser d(u, QStringLiteral("IVANOV"), QStringLiteral("Пункт"), c.flags, {});
        // show() does not wait as a modal call would, so the test can work on the dialog in the
        // same function. Until then isVisible() would be false for each button.
        d.show();
        QStringList shown;
        // The order here fixes the order of the captions in the joined text.
        for (QRadioButton* r : {d.RBfull, d.RBhalf, d.RBveto})
            if (r->isVisible()) shown << r->text();
        EXPECT_EQ(shown.join(u'|'), QString::fromUtf8(c.shown));
        // The second and third rows differ only in the level, so it is the closed level that takes
        // the box away.
        EXPECT_EQ(d.cbAutoriz->isEnabled(), c.authorise);
        if (c.authorise) {
            // The label ticks the box; "Закрыт" takes the box away.
            QTest::mouseClick(d.laAutoriz, Qt::LeftButton);
            EXPECT_TRUE(u.RecordAuth);
            ClickRadio(d.RBveto);
            EXPECT_FALSE(d.cbAutoriz->isEnabled());
            EXPECT_EQ(u.Level, kAccessNone);
            Save(&d, "access_user_rights_table_form");
        }
        d.close();
    }
}

TEST_F(AccessFormsTest, TheNewerDialogGivesAndBansUsersAndRoles)
{
    // This setting makes EditItemAccess open TFAccessNew in place of TFAccess, so it must be set
    // before the call.
    adm.NewRights = 1;
    entry.ItemType = kItemWhiteList;
    entry.ExtraNumber = 2;  // no decision reads it, and neither does the audit
    // The four entries are a user, a role that exists, a role that does not, and "buh", which
    // differs from the stored BUH by case. Because case counts, BUH is still offered as a role not
    // yet in the list.
    entry.Users = {User(5, kAccessReadOnly), User(-1, kAccessFull, QStringLiteral("KASSA")),
                   User(-1, kAccessFull, QStringLiteral("GONE")), User(-1, kAccessFull, QStringLiteral("buh"))};
    ASSERT_TRUE(Edit<TFAccessNew>([&](TFAccessNew* d) {
        EXPECT_FALSE(d->RGtype->isVisible());
        EXPECT_EQ(d->Lall->text(), QStringLiteral("Пользователи и роли"));
        // Vanished roles and a designation in other letters stay unseen.
        EXPECT_EQ(Lines(d->LBseluser), (QStringList{"IVANOV", "Роль:KASSA"}));
        EXPECT_EQ(Lines(d->LBalluser), (QStringList{"ADMIN", "PETROV", "SIDOROV", "Роль:BUH"}));
        Save(d, "access_dialog_roles");
        Pick(d->LBalluser, QStringLiteral("Роль:BUH"));
        QTest::mouseClick(d->SBAddBan, Qt::LeftButton);
        EXPECT_EQ(Lines(d->LBbanuser), QStringList{"Роль:BUH"});
        // A banned role leaves the list of those who can be chosen, so it cannot be added to the
        // access list as well.
        EXPECT_FALSE(Lines(d->LBalluser).contains(QStringLiteral("Роль:BUH")));
        Pick(d->LBseluser, QStringLiteral("Роль:KASSA"));
        QTest::mouseClick(d->SBremuv, Qt::LeftButton);
        // What is taken out of a list returns to the end of the available ones, not to its former
        // place.
        EXPECT_EQ(Lines(d->LBalluser).last(), QStringLiteral("Роль:KASSA"));
        // No line is picked in the ban list; the role just banned is the one removed.
        QTest::mouseClick(d->SBRemoveBan, Qt::LeftButton);
        EXPECT_EQ(Lines(d->LBalluser).last(), QStringLiteral("Роль:BUH"));
        Pick(d->LBalluser, QStringLiteral("Роль:BUH"));
        QTest::mouseClick(d->SBAddBan, Qt::LeftButton);
        Pick(d->LBalluser, QStringLiteral("SIDOROV"));
        QTest::mouseClick(d->SBAdd, Qt::LeftButton);
        Pick(d->LBseluser, QStringLiteral("IVANOV"));
        // Arranged before BBacsuser is clicked, since that click returns only when the rights
        // dialog is closed.
        WhenModal<TFAcsUser>([&](TFAcsUser* u) {
            ClickRadio(u->RBfull);
            QTest::mouseClick(u->ApplyBtn, Qt::LeftButton);
        });
        QTest::mouseClick(d->BBacsuser, Qt::LeftButton);
        QTest::mouseClick(d->ApplyBtn, Qt::LeftButton);
    }));
    // Four entries came in, KASSA was removed and SIDOROV added, which makes four again. The two
    // unseen roles keep their places between IVANOV and SIDOROV.
    ASSERT_EQ(entry.Users.size(), 4u);
    EXPECT_EQ(entry.Users[0].Level, kAccessFull);
    EXPECT_EQ(entry.Users[1].Role, QStringLiteral("GONE"));
    EXPECT_EQ(entry.Users[2].Role, QStringLiteral("buh"));
    EXPECT_EQ(entry.Users[3].UserNumber, 7);
    // BUH was banned, released and banned again, and must end up in the list once.
    ASSERT_EQ(entry.Bans.size(), 1u);
    EXPECT_EQ(entry.Bans[0].UserNumber, -1);
    EXPECT_EQ(entry.Bans[0].Role, QStringLiteral("BUH"));
    // Six lines for six steps: ban and release of BUH are not set off against each other. A role's
    // lines say "роли" with its designation, a user's "пользователя" with the login.
    EXPECT_EQ(Texts(), (QStringList{"Изменен доступ роли BUH к объекту ITEM. Добавлен в список запрета",
                                    "Изменен доступ роли KASSA к объекту ITEM. Удален из списка: Полный доступ",
                                    "Изменен доступ роли BUH к объекту ITEM. Удален из списка запрета",
                                    "Изменен доступ роли BUH к объекту ITEM. Добавлен в список запрета",
                                    "Изменен доступ пользователя SIDOROV к объекту ITEM. Добавлен в список: Полный доступ",
                                    "Изменен доступ пользователя IVANOV к объекту ITEM. Уровень доступа: Полный доступ"}));
}

}  // namespace
