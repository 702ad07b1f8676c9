// The role store and the role manager.

#include "admin/admin_messages.h"
#include "config/store_environment.h"
#include "rights_fixture.h"
#include "support/error_text.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// Checks the role file and the manager that keeps a list of its roles in memory. Names and
// FindRole show the manager's list, while Entries opens the file separately, so a test can compare
// the two after each step. Changes travel in a TRoleInfo record: ReadRole or LoadForEdit fills it,
// the test alters it, and SaveRole brings it into the file and the list. Writing needs an
// administrator or a living TProgramSetUp, which is why the set-up raises the current user's kind
// and the tests of refusals lower it again.
class RolesTest : public RightsTest {
protected:
    // The store's own tests work as an administrator.
    void SetUp() override
    {
        // The base set-up runs first, so that nothing it gives the current user can undo the kind
        // set below.
        RightsTest::SetUp();
        adm.CurrentUser.Kind = kUserAdministrator;
    }
    // The entries of "Roles": a part as its name, a collection of the older layout marked
    // (the store keeps a part and a collection whose names differ in letter case only as one
    // entry).
    QStringList Entries()
    {
        // A store object of its own shows what is really in the file, whatever the manager has in
        // its list.
        TConfigBase s;
        EXPECT_TRUE(s.Open(roleFile, false, QString()));
        QStringList names;
        // Opened with false, so looking does not create the part. A missing part gives an empty
        // list, just as a part without roles does.
        const int roles = s.OpenPart(-1, QStringLiteral("Roles"), false);
        if (roles >= 1) {
            QString name;
            TConfigBaseFindRec rec;
            for (bool more = s.FindFirst(roles, name, rec); more; more = s.FindNext(roles, name, rec))
                names << name + (!rec.hasPart ? QStringLiteral("(old)")
                                 : rec.hasCollection ? QStringLiteral("(+old)")
                                                     : QString());
            s.ClosePart(roles);
        }
        s.Close();
        return names;
    }
    // Writes a role in the older layout, as a collection directly under "Roles". The role is
    // disabled and has notes of two lines, so that a conversion losing either would be noticed.
    void StoreOldRole(const QString& name, const QString& description)
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(roleFile, false, QString()));
        const int roles = s.OpenPart(-1, QStringLiteral("Roles"), true);
        TRoleInfo record;
        record.Name = name;
        record.Description = description;
        record.Enabled = false;
        record.Notes = QStringLiteral("строка 1\nстрока 2");
        // The manager is bypassed: its list does not know this role until the next Load.
        record.Save(s, roles);
        s.ClosePart(roles);
        s.Close();
    }
    QStringList Names(bool withDescriptions = false)
    {
        QStringList names;
        roles.GetRoleNames(&names, withDescriptions);
        return names;
    }
};

TEST_F(RolesTest, AnEmptyStoreGivesNoRolesAndARolesPart)
{
    // No explicit Load is needed: the first request for the roles reads the file.
    EXPECT_TRUE(roles.GetRoles().empty());
    EXPECT_TRUE(roles.Loaded);
    EXPECT_TRUE(Entries().isEmpty());
    TConfigBase s;
    ASSERT_TRUE(s.Open(roleFile, false, QString()));
    // Entries is empty with or without the part, so the part itself has to be opened to prove that
    // reading created it.
    EXPECT_GE(s.OpenPart(-1, QStringLiteral("Roles"), false), 1);
    s.Close();
}

TEST_F(RolesTest, RolesAreWrittenAndReadBack)
{
    // AddRole puts an item into the list only. IsNew stays set until SaveRole has written the
    // role.
    TRoleItem* item = roles.AddRole();
    EXPECT_TRUE(item->Info.IsNew);
    TRoleInfo record;
    roles.LoadForEdit(*item, record);
    EXPECT_TRUE(record.IsNew);
    // The record is a copy with a pointer back to its list item; through it the save below updates
    // that item's name and clears its IsNew.
    EXPECT_EQ(record.Item, item);
    record.Name = QStringLiteral("Admin");
    record.Description = QStringLiteral("Администраторы");
    record.Enabled = false;
    record.VersionFrom = QStringLiteral("2.1");
    record.VersionTo = QStringLiteral("3.0");
    record.Notes = QStringLiteral("первая\nвторая");
    record.ChangedBy = QStringLiteral("petrov");
    record.ChangedAt = QStringLiteral("27.12.2026 10:00");
    roles.SaveRole(record);
    EXPECT_FALSE(item->Info.IsNew);
    EXPECT_EQ(item->Info.Name, QStringLiteral("Admin"));
    StoreRole(QStringLiteral("Empty"), QString());

    // A second manager on the same file has to read everything from there, so the values below
    // cannot come from the first one's list.
    TRoleMan other;
    other.FileName = roleFile;
    SetRoleMan(&other);
    // Role names are found in any letter case.
    ASSERT_NE(other.FindRole(QStringLiteral("ADMIN")), nullptr);
    TRoleInfo read;
    other.ReadRole(QStringLiteral("admin"), read);
    EXPECT_FALSE(read.IsNew);
    EXPECT_EQ(read.Item, other.FindRole(QStringLiteral("Admin")));
    EXPECT_EQ(read.Description, QStringLiteral("Администраторы"));
    EXPECT_FALSE(read.Enabled);
    EXPECT_EQ(read.VersionFrom, QStringLiteral("2.1"));
    EXPECT_EQ(read.VersionTo, QStringLiteral("3.0"));
    EXPECT_EQ(read.Notes, QStringLiteral("первая\nвторая"));
    EXPECT_EQ(read.ChangedBy, QStringLiteral("petrov"));
    EXPECT_EQ(read.ChangedAt, QStringLiteral("27.12.2026 10:00"));
    QStringList names;
    std::vector<TRoleItem*> items;
    other.GetRoleNames(&names, true, &items);
    // The brackets appear even when the description is empty, as in "Empty - []".
    EXPECT_EQ(names, (QStringList{QStringLiteral("Admin - [Администраторы]"), QStringLiteral("Empty - []")}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->Info.Name, QStringLiteral("Empty"));
    // The list of names may be null.
    other.GetRoleNames(nullptr, false);
    // The current manager is set by pointer, so it must be put back before the local one goes out
    // of scope.
    SetRoleMan(&roles);
}

// One Load turns collections of the older layout into parts. A role that already has a part keeps
// it, and its collection is ignored.
TEST_F(RolesTest, OldRolesMoveIntoPartsInOnePass)
{
    StoreRole(QStringLiteral("Part"), QStringLiteral("в части"));
    StoreOldRole(QStringLiteral("Old1"), QStringLiteral("старая 1"));
    // PART differs from Part in letter case only, so the store holds both under one entry. The
    // part wins, and this description must not appear in the list.
    StoreOldRole(QStringLiteral("PART"), QStringLiteral("тень"));
    StoreOldRole(QStringLiteral("Old2"), QStringLiteral("старая 2"));
    roles.Load();
    EXPECT_EQ(Names(true), (QStringList{QStringLiteral("Part - [в части]"), QStringLiteral("Old1 - [старая 1]"),
                                        QStringLiteral("Old2 - [старая 2]")}));
    // Old1 and Old2 have lost their collections, while the shadowed one stays beside its part and
    // gives the mark "(+old)".
    EXPECT_EQ(Entries(),
              (QStringList{QStringLiteral("Part(+old)"), QStringLiteral("Old1"), QStringLiteral("Old2")}));
    const TRoleItem* old = roles.FindRole(QStringLiteral("old1"));
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(old->Info.Enabled);
    EXPECT_EQ(old->Info.Notes, QStringLiteral("строка 1\nстрока 2"));
    // Read again, the converted roles come from their parts.
    roles.Load();
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Part"), QStringLiteral("Old1"), QStringLiteral("Old2")}));
}

TEST_F(RolesTest, RenamesAndDeletions)
{
    StoreRole(QStringLiteral("Kassa"), QStringLiteral("Касса"));
    TRoleInfo record;
    roles.ReadRole(QStringLiteral("Kassa"), record);
    // Only the letter case changes, so the old and the new name are the same entry to the store.
    // Removing the old name after writing the new one would delete the role itself.
    record.Name = QStringLiteral("KASSA");
    roles.SaveRole(record);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("KASSA")});
    // The same record serves for a second rename, so after a save it must still stand for the role
    // just stored.
    record.Name = QStringLiteral("Cash");
    roles.SaveRole(record);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Cash")});
    EXPECT_EQ(roles.FindRole(QStringLiteral("KASSA")), nullptr);
    EXPECT_EQ(roles.FindRole(QStringLiteral("cash"))->Info.Description, QStringLiteral("Касса"));

    // A role never saved leaves the store alone.
    TRoleItem* fresh = roles.AddRole();
    // The unsaved item has the name of a stored role. A deletion that went by the name alone would
    // remove the stored role from the file.
    fresh->Info.Name = QStringLiteral("Cash");
    roles.DeleteRole(fresh);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Cash")});
    EXPECT_EQ(roles.GetRoles().size(), 1u);

    roles.DeleteRole(roles.FindRole(QStringLiteral("Cash")));
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_TRUE(roles.GetRoles().empty());
}

// A role counts as in use when a user's card or an item's rights name it. Renaming or deleting it
// then would leave those names pointing at nothing, so both are refused.
TEST_F(RolesTest, ARoleNamedByUsersOrRightsIsNeitherRenamedNorDeleted)
{
    StoreRole(QStringLiteral("Kassa"), QString());
    auto card = std::make_unique<TDescUser>();
    card->Login = QStringLiteral("SIDOROV");
    // The match here is wider than in the access decision: the blank after the semicolon and the
    // different letter case still count as a use of Kassa.
    card->RoleList = QStringLiteral("Buh; kassa");
    adm.Users.push_back(std::move(card));
    // Rights not yet read are read from the menu file.
    TAccessMenuIt* e = adm.AddItemRights(QStringLiteral("M.7"));
    AddBan(e, -1, QStringLiteral("Kassa"));
    adm.SaveRights();
    // The ban is now in the file only, so the check has to load the rights before it can find M.7.
    adm.ClearRights();

    TRoleInfo record;
    roles.ReadRole(QStringLiteral("Kassa"), record);
    record.Name = QStringLiteral("Cash");
    // The message lists all the places that name the role, joined by a comma: first the user, then
    // the menu item.
    const QString message = AdmMessage(AdmText::RoleInUse)
                                .arg(QStringLiteral("Kassa"),
                                     QStringLiteral("пользователь SIDOROV, права пункта меню M.7"));
    try {
        roles.SaveRole(record);
        FAIL() << "the rename went through";
    } catch (const EXRoleError& error) {
        EXPECT_EQ(error.Message(), message);
    }
    EXPECT_THROW(roles.DeleteRole(roles.FindRole(QStringLiteral("Kassa"))), EXRoleError);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Kassa")});
    // The new name was set in the record, which is a copy, so the refusal leaves the list item
    // under its old name.
    EXPECT_EQ(roles.FindRole(QStringLiteral("Kassa"))->Info.Name, QStringLiteral("Kassa"));

    // A save under the same designation is no rename.
    record.Name = QStringLiteral("Kassa");
    record.Description = QStringLiteral("Касса");
    // Both uses still exist at this point; the check applies to a changed name and not to every
    // save.
    roles.SaveRole(record);
    EXPECT_EQ(roles.FindRole(QStringLiteral("Kassa"))->Info.Description, QStringLiteral("Касса"));

    // Once nobody names it, the rename goes through.
    adm.Users.clear();
    adm.LoadRights();
    // Clearing the list directly leaves the rights marked as loaded. ClearRights would cause
    // another read, and the ban still stored in the file would block the rename again.
    adm.Rights.clear();
    record.Name = QStringLiteral("Cash");
    roles.SaveRole(record);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Cash")});
}

// A rename writes a new entry and drops the old one, so a name the store cannot take must fail
// before the old entry is touched.
TEST_F(RolesTest, AFailedRenameKeepsTheStoredRole)
{
    StoreRole(QStringLiteral("Kassa"), QStringLiteral("Касса"));
    TRoleInfo record;
    roles.ReadRole(QStringLiteral("Kassa"), record);
    record.Name = QString(300, u'K');
    // Refused before anything is written, with a message naming the role.
    try {
        roles.SaveRole(record);
        ADD_FAILURE() << "a name past the store's limit was saved";
    } catch (const EConfigBase& e) {
        EXPECT_TRUE(e.Message().contains(record.Name)) << e.Message().toStdString();
    }
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Kassa")});
    EXPECT_EQ(roles.FindRole(QStringLiteral("Kassa"))->Info.Description, QStringLiteral("Касса"));
    // Reading the file again shows that the role is whole there, description included, and not
    // only in the list.
    roles.Load();
    EXPECT_EQ(Names(true), QStringList{QStringLiteral("Kassa - [Касса]")});
}

TEST_F(RolesTest, ARoleMissingFromTheListIsNotRead)
{
    // The list is read before Ghost is written, so this manager does not know the role although
    // the file has it.
    roles.GetRoles();
    // Written behind the manager's back.
    TRoleMan writer;
    writer.FileName = roleFile;
    TRoleInfo record;
    record.Name = QStringLiteral("Ghost");
    writer.SaveRole(record);
    TRoleInfo read;
    try {
        // The role has to be in the manager's list; its presence in the file is not enough.
        roles.ReadRole(QStringLiteral("Ghost"), read);
        FAIL() << "no error";
    } catch (const EXRoleError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Нет описания роли с именем 'Ghost'"));
    }
    // The exception puts its argument in place of the %s of the numbered text, while RoleText
    // returns the text with the %s still in it.
    EXPECT_EQ(EXRoleError(15042, {QStringLiteral("R.DAT")}).Message(), QStringLiteral("Роли  (Файл: R.DAT)"));
    EXPECT_EQ(RoleText(15041), QStringLiteral("Импорт описания роли  (Файл: %s)"));
}

// Changing the store sets the new path first and then reads. If the read fails, the path stays
// changed, but the roles listed before are kept.
TEST_F(RolesTest, AForeignStoreStopsSilentlyAndKeepsTheList)
{
    StoreRole(QStringLiteral("A"), QString());
    const QString foreign = dir.File(QStringLiteral("OTHER.DAT"));
    // This is a valid store file of another kind, so it opens but is not accepted as a role store.
    MakeStore(foreign, QStringLiteral("ME"));
    prompts.Answer(mrOk, QStringLiteral("OTHER.DAT"));
    EXPECT_THROW(roles.SetStorePath(foreign), EAbort);
    EXPECT_EQ(roles.FileName, foreign);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Names(), QStringList{QStringLiteral("A")});

    // A folder gets the store's own name.
    roles.SetStorePath(dir.Path());
    EXPECT_EQ(roles.FileName, QDir(dir.Path()).filePath(QStringLiteral("ROLES.DAT")));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("A")});
}

// A failed read also counts as done. Otherwise each later look-up would show the same message
// again.
TEST_F(RolesTest, AMissingStoreIsToldOnceThenTheListStaysEmpty)
{
    ASSERT_TRUE(QFile::remove(roleFile));
    prompts.Answer(mrOk, QStringLiteral("ROLES.DAT"));
    // The look-up starts the first read, which reports the missing file and then stops with
    // EAbort.
    EXPECT_THROW(roles.FindRole(QStringLiteral("A")), EAbort);
    EXPECT_TRUE(prompts.AllAnswered());
    // Later look-ups do not read again.
    EXPECT_EQ(roles.FindRole(QStringLiteral("A")), nullptr);
    EXPECT_TRUE(roles.GetRoles().empty());
    // Three requests were made, and one message was shown.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(RolesTest, OnlyAnAdministratorOrTheProgramsSetUpWritesRoles)
{
    StoreRole(QStringLiteral("A"), QStringLiteral("Роль"));
    // The entries are taken before the refused calls, for comparison with the file after them.
    const QStringList stored = Entries();
    // The engine refuses an ordinary user whatever window or procedure calls it.
    adm.CurrentUser.Kind = kUserOrdinary;
    const QString adminOnly = QStringLiteral("Команда доступна только администратору");
    TRoleItem* item = roles.FindRole(QStringLiteral("A"));
    TRoleInfo record;
    // Finding a role and loading it for editing are open to an ordinary user; the refusal comes
    // with the writing.
    roles.LoadForEdit(*item, record);
    record.Description = QStringLiteral("Все права");
    const size_t listed = roles.RoleItems.size();
    EXPECT_EQ(ErrorOf([&] { roles.SaveRole(record); }), adminOnly);
    EXPECT_EQ(ErrorOf([&] { roles.AddRole(); }), adminOnly);
    EXPECT_EQ(ErrorOf([&] { roles.DeleteRole(item); }), adminOnly);
    // AddRole must refuse before it adds its item, or an empty role would remain in the list.
    EXPECT_EQ(roles.RoleItems.size(), listed);
    EXPECT_EQ(Entries(), stored);
    EXPECT_EQ(Names(true), QStringList{QStringLiteral("A - [Роль]")});
    {
        // The permission lasts as long as this object lives. The user is still an ordinary one, so
        // the save below succeeds only because of it; an unnamed temporary would be gone before
        // the call.
        const TProgramSetUp own;
        roles.SaveRole(record);
    }
    EXPECT_EQ(Names(true), QStringList{QStringLiteral("A - [Все права]")});
}

TEST_F(RolesTest, TheDialogsAreReachedThroughTheirSeams)
{
    StoreRole(QStringLiteral("A"), QStringLiteral("Роль"));
    // The management and the editor for writing are the administrators' however they are
    // reached; viewing and choosing are open to all.
    const QString adminOnly = QStringLiteral("Команда доступна только администратору");
    adm.CurrentUser.Kind = kUserOrdinary;
    // No dialog is set yet, so the error comes from the rights check and not from a window.
    EXPECT_EQ(ErrorOf([&] { roles.EditRole(roles.FindRole(QStringLiteral("A")), false); }), adminOnly);
    EXPECT_EQ(ErrorOf([&] { roles.ShowDialog(nullptr, nullptr, false); }), adminOnly);
    // Viewing is permitted, but without a dialog there is nothing to show and the result is false,
    // with no error.
    EXPECT_FALSE(roles.EditRole(roles.FindRole(QStringLiteral("A")), true));
    adm.CurrentUser.Kind = kUserAdministrator;
    EXPECT_FALSE(roles.EditRole(roles.FindRole(QStringLiteral("A")), false));
    QString caption;
    QString seen;
    // The functions set here and below capture local variables by reference, so they must be taken
    // out again before the test ends.
    SetRoleEditDialog([&](TRoleMan&, TRoleInfo& record, bool readOnly) {
        seen = record.Description + (readOnly ? QStringLiteral(" ro") : QString());
        return true;
    });
    SetRoleListDialog([&](TRoleMan& man, TRoleListArgs& args) {
        caption = args.Caption;
        // ListForm is set while the list dialog runs and is null again after it, as checked at the
        // end.
        EXPECT_NE(man.ListForm, nullptr);
        args.Chosen = QStringList{QStringLiteral("A"), QStringLiteral("B")};
        return args.ChoiceMode;
    });
    EXPECT_TRUE(roles.EditRole(roles.FindRole(QStringLiteral("A")), true));
    EXPECT_EQ(seen, QStringLiteral("Роль ro"));
    TRoleInfo templ;
    templ.Description = QStringLiteral("Шаблон");
    // With a template the editor starts from the template's values and not from those of the role,
    // so it sees "Шаблон" instead of "Роль".
    EXPECT_TRUE(roles.EditRole(roles.FindRole(QStringLiteral("A")), false, &templ));
    EXPECT_EQ(seen, QStringLiteral("Шаблон"));

    EXPECT_TRUE(roles.ShowDialog(nullptr, nullptr, false));
    // The caption names the file, not its whole path.
    EXPECT_EQ(caption, QStringLiteral("Роли  (Файл: %1)").arg(QFileInfo(roleFile).fileName()));
    QString chosen;
    // The last argument selects the import caption. The dialog chooses A and B, but a single
    // string receives only the first.
    EXPECT_TRUE(roles.ShowDialog(&chosen, nullptr, true));
    EXPECT_EQ(caption, QStringLiteral("Импорт описания роли  (Файл: %1)").arg(QFileInfo(roleFile).fileName()));
    EXPECT_EQ(chosen, QStringLiteral("A"));
    QStringList list;
    // Given a list, the call hands over all the chosen names.
    EXPECT_TRUE(roles.ShowDialog(&chosen, &list, false));
    EXPECT_EQ(list, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(roles.ListForm, nullptr);
    // Left in place, these functions would refer to variables of a finished test.
    SetRoleEditDialog(nullptr);
    SetRoleListDialog(nullptr);
}

}  // namespace
