// The rights of menu items: their names, both decision rules, and the rights part of the
// menu file written and read back.

#include "admin/admin_messages.h"
#include "config/cfg_base_open.h"
#include "rights_fixture.h"

#include <QFileInfo>
#include <QStringList>

#include <functional>

namespace {

// Checks how a user's access to a menu item is decided and how the rights survive being written to
// the menu file and read again. The decision tests fill adm.Rights in memory through
// AddItemRights, AddUser and AddBan, pick the rule with NewRights, and ask Access for the answer
// for the current user, who starts as number 5. The file tests call SaveRights and LoadRights and
// open the same menuFile through TConfigBase, to inspect its parts or to plant damaged ones. Rows
// of a table share one adm, so each row clears the rights before it builds its own.
TEST(RightsNames, KindsAndLevelsHaveTheirNames)
{
    // The same number goes through both functions, so each row shows where the two ranges differ:
    // 0 is a level but no kind, 3 is a kind but no level, and 7 is neither. A number without a
    // name gives "<>".
    const struct { int value; const char* kind; const char* level; } cases[] = {
        {0, "<>", "Полный доступ"},
        {1, "Администратор", "Только чтение"},
        {2, "Простой пользователь", "Пункт недоступен"},
        {3, "Пользователь временно лишенный доступа", "<>"},
        {7, "<>", "<>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserKindName(c.value), QString::fromUtf8(c.kind)) << c.value;
        EXPECT_EQ(AccessLevelName(c.value), QString::fromUtf8(c.level)) << c.value;
    }
}

// The rule of item types (kfg_NewRights 0).
TEST_F(RightsTest, FirstRuleDecidesByEntryAndItemType)
{
    struct Case {
        const char* what;
        int type;           // -1: no rights entry
        int ownLevel;       // -1: no entry of the user
        int userKind;
        bool unlistedOpen;
        int itemKind;
        int level;
        const char* parameter;
    };
    // Level 0 is full access and 2 is none. DEF comes back only for item kind 2 with access
    // granted by the type: the same black-list entry gives DEF for kind 2 and an empty parameter
    // for kind 3. An own entry brings its own parameter instead, even for kind 0.
    const Case cases[] = {
        {"no entry, the installation denies", -1, -1, kUserOrdinary, false, 0, 2, ""},
        {"no entry, the installation opens", -1, -1, kUserOrdinary, true, 0, 0, ""},
        {"black list without entry", 0, -1, kUserOrdinary, false, 0, 0, ""},
        {"black list activator takes the default parameter", 0, -1, kUserOrdinary, false, 2, 0, "DEF"},
        {"black list, other kind keeps the prepared parameter", 0, -1, kUserOrdinary, false, 3, 0, ""},
        {"white list without entry", 1, -1, kUserOrdinary, false, 2, 2, ""},
        {"white list with entry of level 1", 1, 1, kUserOrdinary, false, 2, 1, "OWN"},
        {"system item, administrator", 2, -1, kUserAdministrator, false, 2, 0, "DEF"},
        {"system item, simple user", 2, -1, kUserOrdinary, false, 2, 2, ""},
        {"system item, own entry of level 0", 2, 0, kUserOrdinary, false, 0, 0, "OWN"},
        {"unknown type denies", 9, -1, kUserAdministrator, false, 2, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the ITEM entry of an earlier row would still be found, because the look-up
        // stops at the first entry with the code.
        adm.ClearRights();
        adm.NewRights = 0;
        adm.UnlistedItemsOpen = c.unlistedOpen;
        adm.CurrentUser.Kind = quint8(c.userKind);
        // Another item's entry of the user must not count.
        AddUser(adm.AddItemRights(QStringLiteral("OTHER")), 5, 0, {}, QStringLiteral("X"));
        // Type -1 leaves ITEM out of the list, and then UnlistedItemsOpen alone decides: true
        // gives level 0, false gives level 2.
        if (c.type >= 0) {
            TAccessMenuIt* e = adm.AddItemRights(QStringLiteral("ITEM"));
            e->ItemType = quint8(c.type);
            e->DefaultParameter = QStringLiteral("DEF");
            // User 6 stands before user 5 in the list, so SIX would show up in the result if
            // entries were taken by position and not by user number.
            AddUser(e, 6, 0, {}, QStringLiteral("SIX"));
            if (c.ownLevel >= 0) AddUser(e, 5, c.ownLevel, {}, QStringLiteral("OWN"));
        }
        const TAcsUser r = Access(QStringLiteral("ITEM"), c.itemKind);
        EXPECT_EQ(r.Level, c.level);
        EXPECT_EQ(r.Parameter, QString::fromUtf8(c.parameter));
        // The result carries the user's number even when access is denied or the item has no
        // entry.
        EXPECT_EQ(r.UserNumber, 5);
        EXPECT_FALSE(r.RecordAuth);
    }
}

// Duplicates are possible at two depths: two entries of user 5 within one item, and two items with
// one code. In both lists the first match decides, so the result is level 1 with FIRST although
// later entries would grant level 0.
TEST_F(RightsTest, FirstRuleTakesTheFirstEntryOfTheUserAndOfTheCode)
{
    TAccessMenuIt* e = adm.AddItemRights(QStringLiteral("ITEM"));
    e->ItemType = kItemWhiteList;
    AddUser(e, 5, 1, {}, QStringLiteral("FIRST"), true);
    AddUser(e, 5, 0, {}, QStringLiteral("SECOND"));
    // AddItemRights does not merge equal codes: this second ITEM is a separate entry at index 1,
    // which the renaming below relies on.
    TAccessMenuIt* later = adm.AddItemRights(QStringLiteral("ITEM"));
    AddUser(later, 5, 0);
    const TAcsUser r = Access(QStringLiteral("ITEM"), 2);
    EXPECT_EQ(r.Level, 1);
    EXPECT_EQ(r.Parameter, QStringLiteral("FIRST"));
    EXPECT_TRUE(r.RecordAuth);
    EXPECT_EQ(adm.IndexOfItemRights(QStringLiteral("ITEM")), 0);
    // Item codes are compared with letter case, and -1 means not found.
    EXPECT_EQ(adm.IndexOfItemRights(QStringLiteral("item")), -1);
    // An entry renamed in place: its old code finds the next entry, its new one itself.
    adm.Rights[0]->ItemCode = QStringLiteral("RENAMED");
    // The code was changed directly in the object, with no call to announce it. A position
    // remembered from the look-ups above would still answer 0 here.
    EXPECT_EQ(adm.IndexOfItemRights(QStringLiteral("ITEM")), 1);
    EXPECT_EQ(adm.IndexOfItemRights(QStringLiteral("RENAMED")), 0);
}

// The rule of roles (kfg_NewRights not 0): roles A and B enabled, C disabled.
TEST_F(RightsTest, SecondRuleWeighsUserRolesAndBans)
{
    // The roles are stored once, before the loop, because ClearRights empties the item rights and
    // leaves the roles alone.
    StoreRole(QStringLiteral("A"), QStringLiteral("Роль А"));
    StoreRole(QStringLiteral("B"), QStringLiteral("Роль Б"));
    StoreRole(QStringLiteral("C"), QStringLiteral("Роль В"), false);
    using Setup = std::function<void(TAccessMenuIt*)>;
    // roleList holds the user's roles separated by semicolons, and their order matters. The last
    // four fields are the expected result; role is filled from an own entry that names one, or
    // from the role whose ban decided.
    struct Case {
        const char* what;
        const char* roleList;
        Setup setup;  // null: no rights entry
        int level;
        const char* parameter;
        bool auth;
        const char* role;
    };
    // Nobody has access until an entry grants it, so the starting level is 2. Grants then combine
    // to the lowest level, and a ban that applies sets the level back to 2 and empties the
    // parameter.
    const Case cases[] = {
        {"no entry", "A", nullptr, 2, "", false, ""},
        {"entry naming nobody", "A", [](TAccessMenuIt* e) { AddUser(e, 6, 0); }, 2, "", false, ""},
        {"two own entries: the last wins",
         "",
         [](TAccessMenuIt* e) {
             // The later own entry replaces the earlier one as a whole: level 0, P1 and the set
             // flag give way to level 1, P2, a cleared flag and role R. This is the reverse of the
             // first rule, where the first entry wins.
             AddUser(e, 5, 0, {}, QStringLiteral("P1"), true);
             AddUser(e, 5, 1, QStringLiteral("R"), QStringLiteral("P2"));
         },
         1, "P2", false, "R"},
        {"a role of level 0 lowers an own level 1",
         "A",
         [](TAccessMenuIt* e) {
             // Level and parameter may come from different entries. The role lowers 1 to 0 and
             // switches RecordAuth on, but the parameter stays OWN because the user's own entry
             // already supplied it.
             AddUser(e, 5, 1, {}, QStringLiteral("OWN"));
             AddUser(e, -1, 0, QStringLiteral("A"), QStringLiteral("ROLE"), true);
         },
         0, "OWN", true, ""},
        {"a ban of the user beats everything",
         "A",
         [](TAccessMenuIt* e) {
             // The own level 0 would give full access; the ban drops it together with its
             // parameter, and Role stays empty because no role caused the refusal.
             AddUser(e, 5, 0, {}, QStringLiteral("OWN"));
             AddBan(e, 5);
         },
         2, "", false, ""},
        {"a ban of a role beats an own level 0",
         "B;A",
         [](TAccessMenuIt* e) {
             // The banned role stands second in the list, after B, which has no entry here. The
             // search therefore has to go through the whole list, and the result names A as the
             // cause.
             AddUser(e, 5, 0, {}, QStringLiteral("OWN"));
             AddBan(e, -1, QStringLiteral("A"));
         },
         2, "", false, "A"},
        {"a ban of a disabled role is ignored",
         "C;A",
         [](TAccessMenuIt* e) {
             // C comes first in the list but is disabled, so its ban is passed over and the level
             // 1 of A remains.
             AddUser(e, -1, 1, QStringLiteral("A"));
             AddBan(e, -1, QStringLiteral("C"));
         },
         1, "", false, ""},
        {"the permission of a disabled role is ignored",
         "C",
         [](TAccessMenuIt* e) { AddUser(e, -1, 0, QStringLiteral("C")); },
         2, "", false, ""},
        {"A then B: the best level and the parameter of A",
         "A;B",
         [](TAccessMenuIt* e) {
             // The entries are stored B first, but the user's list says A first. The parameter
             // follows the user's list and is OF_A, while the level is the lower of 1 and 0, which
             // comes from B.
             AddUser(e, -1, 0, QStringLiteral("B"), QStringLiteral("OF_B"));
             AddUser(e, -1, 1, QStringLiteral("A"), QStringLiteral("OF_A"));
         },
         0, "OF_A", false, ""},
        {"a leading blank matches no role",
         " A",
         [](TAccessMenuIt* e) { AddUser(e, -1, 0, QStringLiteral("A")); },
         2, "", false, ""},
        {"letter case finds the role but no entry",
         "a",
         [](TAccessMenuIt* e) { AddUser(e, -1, 0, QStringLiteral("A")); },
         2, "", false, ""},
        {"an unknown role and blanks in the list are skipped",
         ";X;;B;",
         [](TAccessMenuIt* e) {
             // X has an entry of level 0 but is not a stored role, so it grants nothing. The empty
             // pieces between the semicolons are dropped, and B alone gives level 1.
             AddUser(e, -1, 0, QStringLiteral("X"));
             AddUser(e, -1, 1, QStringLiteral("B"), QStringLiteral("OF_B"));
         },
         1, "OF_B", false, ""},
        {"the item type plays no part",
         "",
         [](TAccessMenuIt* e) { e->ItemType = kItemBlackList; },
         2, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        adm.ClearRights();
        adm.NewRights = 1;
        adm.UnlistedItemsOpen = true;  // no part in this rule
        // Being an administrator grants nothing under this rule: the rows without a matching entry
        // still expect level 2.
        adm.CurrentUser.Kind = kUserAdministrator;
        adm.CurrentUser.RoleList = QString::fromUtf8(c.roleList);
        // A ban on another item must not spill over to ITEM.
        AddBan(adm.AddItemRights(QStringLiteral("OTHER")), 5);
        // An empty std::function tests as false, so the first row adds no ITEM entry at all.
        if (c.setup) c.setup(adm.AddItemRights(QStringLiteral("ITEM")));
        const TAcsUser r = Access(QStringLiteral("ITEM"), 2);
        EXPECT_EQ(r.Level, c.level);
        EXPECT_EQ(r.Parameter, QString::fromUtf8(c.parameter));
        EXPECT_EQ(r.RecordAuth, c.auth);
        EXPECT_EQ(r.Role, QString::fromUtf8(c.role));
        EXPECT_EQ(r.UserNumber, 5);
    }
}

// The rights entry stays the same between the two calls of Access. Only the stored role changes,
// so the decision has to ask for the role's state each time and may not keep it with the rights.
TEST_F(RightsTest, SecondRuleFollowsARoleSwitchedOff)
{
    StoreRole(QStringLiteral("A"), QString());
    adm.NewRights = 1;
    adm.CurrentUser.RoleList = QStringLiteral("A");
    AddUser(adm.AddItemRights(QStringLiteral("ITEM")), -1, 0, QStringLiteral("A"));
    EXPECT_EQ(Access(QStringLiteral("ITEM")).Level, 0);
    TRoleInfo record;
    roles.LoadForEdit(*roles.FindRole(QStringLiteral("A")), record);
    record.Enabled = false;
    // An administrator switches the role off.
    adm.CurrentUser.Kind = kUserAdministrator;
    // The switch takes effect with the save; changing the working record alone would leave the
    // role enabled.
    roles.SaveRole(record);
    adm.CurrentUser.Kind = kUserOrdinary;
    EXPECT_EQ(Access(QStringLiteral("ITEM")).Level, 2);
}

// Covers user and role entries, both kinds of bans and an item with empty lists, first through
// LoadRights and then by looking at the parts in the file.
TEST_F(RightsTest, RightsAreWrittenAndReadBack)
{
    TAccessMenuIt* e = adm.AddItemRights(QStringLiteral("M.1"));
    e->ItemType = kItemSystem;
    e->DefaultParameter = QStringLiteral("по умолчанию");
    e->ExtraNumber = 2;
    AddUser(e, 5, 1, {}, QStringLiteral("П"), true);
    AddUser(e, -1, 0, QStringLiteral("Бухгалтер"));
    AddBan(e, 7);
    AddBan(e, -1, QStringLiteral("Кассир"));
    adm.AddItemRights(QStringLiteral("EMPTY"));  // lost all its entries
    adm.SaveRights();
    adm.SaveRights();  // over the stored part

    // Loading replaces the list in memory: two entries were there before, and two, not four, are
    // expected after.
    adm.LoadRights();
    ASSERT_EQ(adm.Rights.size(), 2u);
    // The reference points into the list that the later LoadRights rebuilds, so it is used only
    // before that call.
    const TAccessMenuIt& r = *adm.Rights[0];
    EXPECT_EQ(r.ItemCode, QStringLiteral("M.1"));
    EXPECT_EQ(r.ItemType, kItemSystem);
    EXPECT_EQ(r.DefaultParameter, QStringLiteral("по умолчанию"));
    EXPECT_EQ(r.ExtraNumber, 2);
    ASSERT_EQ(r.Users.size(), 2u);
    EXPECT_EQ(r.Users[0].UserNumber, 5);
    EXPECT_EQ(r.Users[0].Level, 1);
    EXPECT_EQ(r.Users[0].Parameter, QStringLiteral("П"));
    EXPECT_TRUE(r.Users[0].RecordAuth);
    EXPECT_EQ(r.Users[1].UserNumber, -1);
    EXPECT_EQ(r.Users[1].Role, QStringLiteral("Бухгалтер"));
    ASSERT_EQ(r.Bans.size(), 2u);
    EXPECT_EQ(r.Bans[0].UserNumber, 7);
    EXPECT_EQ(r.Bans[1].Role, QStringLiteral("Кассир"));
    EXPECT_EQ(adm.Rights[1]->ItemCode, QStringLiteral("EMPTY"));

    // The file is read here without the rights engine. Parts are opened with false, which does not
    // create them, so a handle of 1 or more proves that SaveRights wrote them.
    TConfigBase s;
    ASSERT_TRUE(s.Open(menuFile, false, QString()));
    const int root = s.OpenPart(-1, QStringLiteral("MNUUSER"), false);
    ASSERT_GE(root, 1);
    // An item with no users still gets its LSTUSER part.
    const int empty = s.OpenPart(root, QStringLiteral("EMPTY"), false);
    ASSERT_GE(empty, 1);
    const int users = s.OpenPart(empty, QStringLiteral("LSTUSER"), false);
    EXPECT_GE(users, 1);
    s.ClosePart(users);
    s.ClosePart(empty);
    const int part = s.OpenPart(root, QStringLiteral("M.1"), false);
    const int lst = s.OpenPart(part, QStringLiteral("LSTUSER"), false);
    // A user's entry is stored under USER and the number, a role's entry under ROLE and the role's
    // name.
    for (const char* name : {"USER5", "ROLEБухгалтер"}) {
        const int c = s.OpenCollection(lst, QString::fromUtf8(name), false);
        EXPECT_GE(c, 1) << name;
        if (c >= 1) s.CloseCollection(c);
    }
    s.ClosePart(lst);
    s.ClosePart(part);
    // No spare part is left beside the rights.
    QStringList names;
    QString name;
    TConfigBaseFindRec rec;
    // Parent -1 lists the top level of the file. After two saves MNUUSER must be the only name
    // there.
    for (bool more = s.FindFirst(-1, name, rec); more; more = s.FindNext(-1, name, rec)) names << name;
    EXPECT_EQ(names, QStringList{QStringLiteral("MNUUSER")});
    s.ClosePart(root);
    s.Close();

    // Under the rule of roles every item reads as a white-list item.
    adm.NewRights = 1;
    adm.LoadRights();
    // M.1 is stored as a system item, so the white-list type can only come from the load under the
    // other rule.
    EXPECT_EQ(adm.Rights[0]->ItemType, kItemWhiteList);
}

// The faults are planted directly in the file. A level that is out of range or absent must end as
// no access, for an administrator too.
TEST_F(RightsTest, DamagedRightsNeverGrant)
{
    {
        TConfigBase s;
        ASSERT_TRUE(s.Open(menuFile, false, QString()));
        const int root = s.OpenPart(-1, QStringLiteral("MNUUSER"), true);
        // An entry with a type out of range, and one without its properties.
        int part = s.OpenPart(root, QStringLiteral("ODD"), true);
        int c = s.OpenCollection(part, QStringLiteral("MNUITEMPROP"), true);
        // Key 10 holds the item type and key 30 the extra number. In the user entries below, key
        // 10 is the user number and key 20 the level.
        s.WriteInteger(c, 10, 7);
        s.WriteInteger(c, 30, 9);
        s.CloseCollection(c);
        const int users = s.OpenPart(part, QStringLiteral("LSTUSER"), true);
        c = s.OpenCollection(users, QStringLiteral("USER5"), true);
        s.WriteInteger(c, 10, 5);
        s.WriteInteger(c, 20, 3);
        s.CloseCollection(c);
        c = s.OpenCollection(users, QStringLiteral("USER6"), true);  // no level at all
        s.WriteInteger(c, 10, 6);
        s.CloseCollection(c);
        s.ClosePart(users);
        s.ClosePart(part);
        part = s.OpenPart(root, QStringLiteral("BARE"), true);
        s.ClosePart(part);
        s.ClosePart(root);
        s.Close();
    }
    adm.LoadRights();
    ASSERT_EQ(adm.Rights.size(), 2u);
    const TAccessMenuIt& odd = *adm.Rights[0];
    // The two bad values are treated differently: the unknown type 7 is kept, while the extra
    // number 9 becomes 0.
    EXPECT_EQ(odd.ItemType, 7);
    EXPECT_EQ(odd.ExtraNumber, 0);
    ASSERT_EQ(odd.Users.size(), 2u);
    EXPECT_EQ(odd.Users[0].Level, kAccessNone);
    EXPECT_EQ(odd.Users[1].Level, kAccessNone);
    EXPECT_EQ(Access(QStringLiteral("ODD")).Level, kAccessNone);
    // User 8 has no entry in ODD, so the item type decides. Type 7 is unknown and denies even an
    // administrator, whom a system item would let in.
    adm.CurrentUser.UserNumber = 8;
    adm.CurrentUser.Kind = kUserAdministrator;
    EXPECT_EQ(Access(QStringLiteral("ODD")).Level, kAccessNone);
    EXPECT_EQ(Access(QStringLiteral("BARE")).Level, kAccessNone);

    // The unknown type goes back to the file as it came.
    adm.SaveRights();
    adm.LoadRights();
    EXPECT_EQ(adm.Rights[0]->ItemType, 7);
}

// LoadRights adds the missing part to an existing menu file but does not create the file itself.
TEST_F(RightsTest, AMissingRightsPartIsCreatedEmpty)
{
    adm.LoadRights();
    EXPECT_TRUE(adm.Rights.empty());
    // An empty list counts as loaded, so the flag and not the size tells whether the rights have
    // been read.
    EXPECT_TRUE(adm.RightsLoaded);
    TConfigBase s;
    ASSERT_TRUE(s.Open(menuFile, false, QString()));
    const int root = s.OpenPart(-1, QStringLiteral("MNUUSER"), false);
    EXPECT_GE(root, 1);
    s.ClosePart(root);
    s.Close();

    adm.MenuFileName = dir.File(QStringLiteral("NONE.DAT"));
    EXPECT_THROW(adm.LoadRights(), Exception);
    EXPECT_FALSE(QFileInfo::exists(adm.MenuFileName));
}

// A save replaces the stored rights as a whole or not at all. KEEP and NEW both come before the
// code that fails, yet NEW must not be in the file afterwards.
TEST_F(RightsTest, AFailedSaveLeavesTheOldRights)
{
    AddUser(adm.AddItemRights(QStringLiteral("KEEP")), 5, 1);
    adm.SaveRights();
    AddUser(adm.AddItemRights(QStringLiteral("NEW")), 5, 0);
    // A code longer than the store takes fails the write halfway.
    adm.AddItemRights(QString(300, u'Z'));
    // The failure is shown in a message before EAbort is thrown, so the answer has to be ready
    // before the call.
    prompts.Answer(mrOk);
    EXPECT_THROW(adm.SaveRights(), EAbort);

    // Reading again drops the three entries in memory, so the checks below see only what the file
    // holds.
    adm.LoadRights();
    ASSERT_EQ(adm.Rights.size(), 1u);
    EXPECT_EQ(adm.Rights[0]->ItemCode, QStringLiteral("KEEP"));
    ASSERT_EQ(adm.Rights[0]->Users.size(), 1u);
    EXPECT_EQ(adm.Rights[0]->Users[0].Level, 1);
}

// A menu tree for the menu editor's deletions.
class TestItem final : public TRightsMenuItem {
public:
    explicit TestItem(QString c, std::vector<TestItem> s = {}) : code(std::move(c)), subs(std::move(s)) {}
    QString RightsCode() const override { return code; }
    int RightsSubCount() const override { return int(subs.size()); }
    // The reference is valid as long as the tree lives. The index is not checked and must be from
    // 0 to RightsSubCount() - 1.
    const TRightsMenuItem& RightsSub(int i) const override { return subs[size_t(i)]; }
    QString code;
    // The sub-items are held by value, so the root owns the whole tree. A vector may name its own,
    // still incomplete class here since C++17.
    std::vector<TestItem> subs;
};

// The removal goes down through all levels of the tree and takes every entry with a matching code:
// A1 is listed twice, and both entries must go.
TEST_F(RightsTest, RemovingAnItemRemovesTheRightsBelowIt)
{
    for (const char* code : {"TOP", "A", "A1", "B", "OTHER", "A1"}) adm.AddItemRights(QString::fromLatin1(code));
    const TestItem tree(QStringLiteral("TOP"),
                        {TestItem(QStringLiteral("A"), {TestItem(QStringLiteral("A1"))}), TestItem(QStringLiteral("B"))});
    adm.RemoveItemRights(tree);
    ASSERT_EQ(adm.Rights.size(), 1u);
    EXPECT_EQ(adm.Rights[0]->ItemCode, QStringLiteral("OTHER"));
    EXPECT_EQ(adm.IndexOfItemRights(QStringLiteral("A1")), -1);
    // OTHER moves from index 4 to index 0, so look-ups after the removal must not use old
    // positions.
    EXPECT_EQ(adm.IndexOfItemRights(QStringLiteral("OTHER")), 0);
}

// Leaving the scope closes the store, and the same TConfigBase can then be opened again, even
// after a failed opening.
TEST_F(RightsTest, TheScopedOpenerClosesTheStore)
{
    TConfigBase s;
    {
        TCfgBaseOpen open(s, menuFile, false, QString());
        ASSERT_TRUE(open.Opened());
        const int p = s.OpenPart(-1, QStringLiteral("X"), true);
        s.ClosePart(p);
    }
    // A null Impl is the sign that the store is closed.
    EXPECT_EQ(s.Impl(), nullptr);
    TCfgBaseOpen missing(s, dir.File(QStringLiteral("NONE.DAT")), false, QString());
    EXPECT_FALSE(missing.Opened());
    ASSERT_TRUE(s.Open(menuFile, false, QString()));
    // Opened with false, the part is found only if the scoped opener kept what was written before
    // it closed the file.
    EXPECT_GE(s.OpenPart(-1, QStringLiteral("X"), false), 1);
    s.Close();
}

}  // namespace
