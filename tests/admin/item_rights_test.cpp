// The rights of a menu item given through the access dialogs' entry point and saved with their
// audit events, on each server and with the menu file as a DAT file and on the database store:
// what the user reads at his next logon, the audit rows, the refusal of a non-administrator and
// a log that cannot be written.

#include "admin/item_access.h"
#include "admin/menu_admin.h"
#include "config/config_base_file.h"
#include "common/app_exception.h"
#include "admin/role_man.h"
#include "admin_fixture.h"
#include "config/cfg_tables.h"
#include "config/config_base_db.h"
#include "config/store_environment.h"
#include "support/quiet_prompts.h"
#include "support/user_kind_scope.h"

#include <QFile>

#include <functional>

namespace {

// These tests edit, save and reread the rights of menu items and the menu tree, comparing what
// comes back with what was given. The fixture builds on AdminTest and installs its own role
// manager and id source, and TearDown puts back the previous ones. A case gets a new menu file,
// changes the administrator's adm and saves through it. A second TAdmUser or TMenuAdmin then reads
// the same file, so the checks see what was stored and not what is still in memory. Where a dialog
// is involved, its callback must be set before EditItemAccess, which fills the event cache that
// SaveItemRights then writes out.
class ItemRightsTest : public AdminTest {
protected:
    void SetUp() override
    {
        // The base comes first because the steps below already use its database, folder and
        // administration object.
        AdminTest::SetUp();
        CreateCfgTables(*db, Firebird());
        // Ids come from a counter, so the first one handed out is 1001. The lambda holds a pointer
        // to this fixture, so the previous hook is kept and must be back in place before the
        // fixture is gone.
        previousIds = SetConfigNewIdHook([this](const QString&, const QString&, const QString&) { return ++lastId; });
        previousRoles = SetRoleMan(&roles);
        // The role manager needs its file name before AddRole below, and the file itself must
        // already exist as a closed store signed "RO".
        roles.FileName = dir.File(QStringLiteral("ROLES.DAT"));
        TConfigBase store;
        // A fatal failure here ends SetUp and the test body is skipped, but TearDown still runs.
        // The previous hook and role manager are therefore saved before this point.
        ASSERT_TRUE(store.Create(roles.FileName));
        store.SetSign(2, QStringLiteral("RO"));
        store.Close();
        AddRole(QStringLiteral("BUH"));
        AddRole(QStringLiteral("KASSA"));
        DescribeAccounts();
        DescribeWideLog();
        AddFileCard(1, QStringLiteral("ADMIN"), kUserAdministrator);
        AddFileCard(2, QStringLiteral("BUH"), kUserOrdinary);
        // This is the number of ADMIN's card above. BUH's card has number 2, the number that the
        // user rights in the cases below refer to.
        adm.CurrentUser.UserNumber = 1;
    }
    void TearDown() override
    {
        // The dialog callback can hold references to locals of the test body that has just ended,
        // so it is dropped before anything else is undone.
        SetItemAccessDialog(nullptr);
        SetRoleMan(previousRoles);
        SetConfigNewIdHook(std::move(previousIds));
        AdminTest::TearDown();
    }
    void AddRole(const QString& name)
    {
        // The manager supplies the item number through its own AddRole, and only SaveRole stores
        // the name and the enabled mark under that number.
        TRoleInfo record;
        record.Item = roles.AddRole();
        record.Name = name;
        record.Enabled = true;
        roles.SaveRole(record);
    }
    // CFG_SYSLOG as the installation describes it: messages of 250 characters.
    void DescribeWideLog()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("CFG_SYSLOG"));
        AddField(info, "CAPTION", TblKind::Character, 40);
        AddField(info, "USER_NAME", TblKind::Character, 20);
        AddField(info, "TIME_EVENT", TblKind::Special, 0, 0, {}, TblSubtype::TimeStamp);
        AddField(info, "MODUL", TblKind::Character, 60);
        AddField(info, "USER_ROLE", TblKind::Character, 60);
        AddField(info, "WORKSTATION", TblKind::Character, 100);
        AddField(info, "EXE_FILE", TblKind::Character, 250);
        // The audit text compared in the first test has 78 characters, so it fits here whole.
        AddField(info, "MESSAGE", TblKind::Character, 250);
        Create(info);
    }
    // The menu file of the case: a DAT file, or a store of the database.
    QString MakeMenuFile(bool onDatabase)
    {
        // One branch runs per call, so the counter goes up once and names run MENU1.DAT, MENU2.DAT
        // and so on. A case in a loop therefore starts from an empty store and cannot read rights
        // left by the case before it.
        const QString name = onDatabase ? QStringLiteral("~TRAMIN:MAIN\\MENU%1.DAT").arg(++menus)
                                        : dir.File(QStringLiteral("MENU%1.DAT").arg(++menus));
        TConfigBase store;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(store.Create(name));
        store.SetSign(2, QStringLiteral("ME"));
        store.Close();
        return name;
    }
    // The dialog as the user drives it: `act` changes the copy and tells its events.
    void Dialog(std::function<bool(TItemAccessArgs&)> act) { SetItemAccessDialog(std::move(act)); }
    static void Event(TItemAccessArgs& a, const QString& text)
    {
        // The event lives only until this call returns, while the cache is read later by the save.
        // The cache must therefore keep the content and not the pointer.
        const TChangeUserEvent e(text);
        a.Events->Write(&e);
    }

    TRoleMan roles;
    TRoleMan* previousRoles = nullptr;
    TConfigNewIdHook previousIds;
    qint32 lastId = 1000;
    int menus = 0;
};

// Each case goes the whole way: an entry in adm, a change in the dialog's copy, the save, and a
// logon by BUH that reads the file. The expected level is what GetItemAccess gives BUH, with 0 for
// full access, 1 for read only and 2 for none.
TEST_P(ItemRightsTest, RightsGivenInTheDialogTakeEffectAtTheUsersNextLogon)
{
    struct Case {
        const char* what;
        int rule;       // kfg_NewRights
        int itemType;   // the stored entry's type (the rule of roles reads every item as a white list)
        int itemKind;   // 2 an activator
        std::function<void(TAccessMenuIt&)> give;
        int level;
        const char* parameter;
    };
    // Returns a function that adds a right for one user number. It is called long after this
    // lambda has returned, so the arguments are captured by value.
    auto user = [](qint32 number, int level, const char* parameter = "") {
        return [=](TAccessMenuIt& e) {
            TAcsUser u;
            u.UserNumber = number;
            u.Level = quint8(level);
            u.Parameter = QString::fromUtf8(parameter);
            e.Users.push_back(u);
        };
    };
    auto role = [](const char* name, int level, const char* parameter = "") {
        return [=](TAccessMenuIt& e) {
            TAcsUser u;
            // A number of -1 marks a right that belongs to a role, which is then found by its name
            // and not by a user number.
            u.UserNumber = -1;
            u.Role = QString::fromUtf8(name);
            u.Level = quint8(level);
            u.Parameter = QString::fromUtf8(parameter);
            e.Users.push_back(u);
        };
    };
    // Rule 0 follows the entry's own type, so a black list that names only user 3 leaves BUH at
    // level 0 with the default parameter "DEF". Rule 1 takes no notice of that type: the same kind
    // of black list, with a permission for KASSA alone, closes the item to BUH with level 2.
    const Case cases[] = {
        {"item types: white list, BUH read only", 0, kItemWhiteList, 0, user(2, kAccessReadOnly), 1, ""},
        {"item types: white list, BUH full", 0, kItemWhiteList, 0, user(2, kAccessFull), 0, ""},
        {"item types: black list, BUH closed", 0, kItemBlackList, 2, user(2, kAccessNone, "A"), 2, "A"},
        {"item types: black list activator, another user named", 0, kItemBlackList, 2, user(3, kAccessNone), 0, "DEF"},
        {"item types: white list, nobody named", 0, kItemWhiteList, 0, [](TAccessMenuIt&) {}, 2, ""},
        {"roles: the role's permission read only", 1, kItemBlackList, 0, role("BUH", kAccessReadOnly), 1, ""},
        {"roles: the activator's parameter of his role", 1, kItemBlackList, 2, role("BUH", kAccessFull, "P1"), 0, "P1"},
        {"roles: another role's permission", 1, kItemBlackList, 0, role("KASSA", kAccessFull), 2, ""},
        {"roles: a ban of his role beats his own permission",
         1, kItemBlackList, 0,
         [](TAccessMenuIt& e) {
             // BUH gets full access under his own number and a ban through his role. The expected
             // level is 2, so the ban must win although the permission is the more personal of the
             // two.
             TAcsUser u;
             u.UserNumber = 2;
             u.Level = kAccessFull;
             e.Users.push_back(u);
             TBanUser b;
             b.UserNumber = -1;
             b.Role = QStringLiteral("BUH");
             e.Bans.push_back(b);
         },
         2, ""},
    };
    for (const bool onDatabase : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onDatabase ? " (database store)" : " (DAT file)"));
            // adm is shared by all the cases, so the ITEM entry of the previous case has to go
            // before a new one is added.
            adm.ClearRights();
            adm.NewRights = c.rule;
            adm.MenuFileName = MakeMenuFile(onDatabase);
            adm.LoadUserFile();
            // The pointer is still used after OTHER is added below, so the list of rights must
            // keep its entries in place when it grows.
            TAccessMenuIt* entry = adm.AddItemRights(QStringLiteral("ITEM"));
            entry->ItemType = quint8(c.itemType);
            entry->DefaultParameter = QStringLiteral("DEF");
            adm.AddItemRights(QStringLiteral("OTHER"));
            Dialog([&](TItemAccessArgs& a) {
                EXPECT_EQ(a.Entry->ItemCode, QStringLiteral("ITEM"));
                EXPECT_NE(a.Entry, entry);  // a copy
                c.give(*a.Entry);
                // The text is the same whatever right the case gives, which lets the check of the
                // audit rows at the end compare every row with one string.
                Event(a, QStringLiteral("Изменен доступ пользователя BUH к объекту ITEM. Уровень доступа: Только чтение"));
                return true;
            });
            TDBCacheEventLog events;
            // The parameters an activator offers. They are passed for kind 2 only; for the other
            // cases the dialog gets a null pointer.
            const QStringList access{QStringLiteral("A"), QStringLiteral("P1")};
            ASSERT_TRUE(EditItemAccess(QStringLiteral("Пункт"), *entry, c.itemKind == 2 ? &access : nullptr, false, events));
            EXPECT_EQ(events.Count(), 1);
            ASSERT_TRUE(SaveItemRights(events));
            // A complete save empties the cache. Events left behind would be written a second time
            // by the next save.
            EXPECT_EQ(events.Count(), 0);

            // BUH's next logon reads the menu file afresh.
            TAdmUser next;
            next.MenuFileName = adm.MenuFileName;
            // The rule is a setting of the TAdmUser and has to be repeated here, otherwise the
            // same stored entry could be judged differently from what the case expects.
            next.NewRights = c.rule;
            next.CurrentUser.Login = QStringLiteral("BUH");
            next.CurrentUser.UserNumber = 2;
            next.CurrentUser.Kind = kUserOrdinary;
            // Rule 1 matches permissions and bans against this list, so BUH needs his role here as
            // well as his number.
            next.CurrentUser.RoleList = QStringLiteral("BUH");
            next.LoadRights();
            TAcsUser r;
            next.GetItemAccess(QStringLiteral("ITEM"), c.itemKind, r);
            EXPECT_EQ(r.Level, c.level);
            EXPECT_EQ(r.Parameter, QString::fromUtf8(c.parameter));
        }
    }
    // One row per change, in the administrator's name, the text whole.
    const QStringList rows = Column(QStringLiteral("SELECT CAPTION || '|' || USER_NAME || '|' || MESSAGE FROM CFG_SYSLOG"));
    // Nine cases on two kinds of store give 18 rows. A lost event or one written twice changes the
    // count.
    EXPECT_EQ(rows.size(), 2 * int(std::size(cases)));
    for (const QString& row : rows)
        EXPECT_EQ(row, QStringLiteral("Изменение прав пользователя|ADMIN|Изменен доступ пользователя BUH к объекту ITEM. "
                                      "Уровень доступа: Только чтение"));
}

// The callback changes the type, adds a user and writes an event, then returns false. None of the
// three may reach the entry or the caller's cache.
TEST_P(ItemRightsTest, CancelLeavesTheEntryAndTheCacheAsTheyWere)
{
    adm.MenuFileName = MakeMenuFile(false);
    TAccessMenuIt* entry = adm.AddItemRights(QStringLiteral("ITEM"));
    entry->ItemType = kItemWhiteList;
    TDBCacheEventLog events;
    const TChangeUserEvent earlier(QStringLiteral("earlier"));
    // An event is already waiting before the dialog opens. This tells a cancel that drops only the
    // dialog's own event from one that clears the cache altogether.
    events.Write(&earlier);
    Dialog([&](TItemAccessArgs& a) {
        a.Entry->ItemType = kItemSystem;
        a.Entry->Users.emplace_back();
        Event(a, QStringLiteral("dropped"));
        return false;
    });
    EXPECT_FALSE(EditItemAccess(QStringLiteral("Пункт"), *entry, nullptr, true, events));
    EXPECT_EQ(entry->ItemType, kItemWhiteList);
    EXPECT_TRUE(entry->Users.empty());
    // Fatal, because the next line reads the first event and needs it to be there.
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Events(0).Message, QStringLiteral("earlier"));
}

// The refusal is an exception raised before the rights or the log are touched. The event stays in
// the cache, and a reader of the file finds no rights although adm still holds one in memory.
TEST_P(ItemRightsTest, ANonAdministratorsSaveIsRefusedWithNothingWritten)
{
    for (const bool onDatabase : {false, true}) {
        SCOPED_TRACE(onDatabase ? "database store" : "DAT file");
        adm.ClearRights();
        adm.MenuFileName = MakeMenuFile(onDatabase);
        adm.AddItemRights(QStringLiteral("ITEM"))->ItemType = kItemWhiteList;
        TDBCacheEventLog events;
        const TChangeUserEvent e(QStringLiteral("x"));
        events.Write(&e);
        // Declared after the preparation, so the entry and the event are set up before the user
        // becomes an ordinary one.
        const UserKindScope kind(ukOrdinary);
        EXPECT_EQ(MessageOf([&] { SaveItemRights(events); }), QStringLiteral("Команда доступна только администратору"));
        EXPECT_EQ(events.Count(), 1);
        TAdmUser reader;
        reader.MenuFileName = adm.MenuFileName;
        reader.LoadRights();
        EXPECT_TRUE(reader.Rights.empty());
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG")).value(0).toInt(), 0);
}

// The rights are stored even though the log is not, so a false result from SaveItemRights does not
// mean that nothing was saved. It says that the events are still in the cache.
TEST_P(ItemRightsTest, ALogThatCannotBeWrittenLeavesTheRightsSavedAndTheEventsKept)
{
    db->Execute(QStringLiteral("DROP TABLE CFG_SYSLOG"));
    adm.MenuFileName = MakeMenuFile(false);
    adm.AddItemRights(QStringLiteral("ITEM"))->ItemType = kItemWhiteList;
    TDBCacheEventLog events;
    const TChangeUserEvent e(QStringLiteral("Изменен тип пункта ITEM: \"Белый\" список"));
    events.Write(&e);
    // The answer must be queued before the save, which shows its message while it runs.
    // AllAnswered below then proves that the message did appear.
    prompts.Answer(mrOk, QStringLiteral("журнал аудита не записан"));
    EXPECT_FALSE(SaveItemRights(events));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(events.Count(), 1);
    TAdmUser reader;
    reader.MenuFileName = adm.MenuFileName;
    reader.LoadRights();
    ASSERT_EQ(reader.Rights.size(), 1u);
    EXPECT_EQ(reader.Rights[0]->ItemType, kItemWhiteList);
}

// A tree with a submenu, every kind, a picture and a tool button, and the rights of two items.
void FillMenu(TCustMenuItems& tree, TAdmUser& adm)
{
    // Besides filling the tree, this adds two entries to the rights of the given adm, so a caller
    // that runs it in a loop has to clear the rights first.
    TCustMenuItem* reports = tree.Add();
    reports->Code = QStringLiteral("REPORTS");
    reports->Caption = QStringLiteral("О&тчеты");
    reports->SubItems = std::make_unique<TCustMenuItems>(reports);
    const struct {
        const char* code;
        quint8 kind;
        // A pointer to a member picks the text field that belongs to the kind, so one loop can
        // fill a different field for each leaf.
        QString TCustMenuItem::* text;
        const char* value;
    } leaves[] = {
        {"REP_AM", mikReport, &TCustMenuItem::ReportAlias, "AMORT"},
        {"Q_OC", mikQuery, &TCustMenuItem::QueryRef, "Q_OC [Список ОС]"},
        {"BP_CALC", mikProcedure, &TCustMenuItem::ProcRef, "BP_CALC [Расчет]"},
        {"TF_OC", mikTableForm, &TCustMenuItem::TfAlias, "OC_CARD"},
    };
    for (const auto& l : leaves) {
        TCustMenuItem* it = reports->SubItems->Add();
        it->Code = QLatin1String(l.code);
        it->Caption = QLatin1String(l.code) + QStringLiteral(" пункт");
        it->Kind = l.kind;
        it->*l.text = QString::fromUtf8(l.value);
    }
    TCustMenuItem* tool = reports->SubItems->Items(0);
    tool->ToolPanel = 1;
    tool->ToolPos = 0;
    // The length is given because the picture has a zero byte after "BM". Without it the array
    // would end there and the test would not notice a picture cut at a zero.
    tool->Glyph = std::make_unique<QByteArray>(QByteArray("BM\x00\x01\xfe raw", 9));
    tool->NumGlyphs = 2;
    tool->ShortCut = QStringLiteral("Ctrl+R");
    TAccessMenuIt* a = adm.AddItemRights(QStringLiteral("REPORTS"));
    a->ItemType = kItemWhiteList;
    TAccessMenuIt* b = adm.AddItemRights(QStringLiteral("REP_AM"));
    b->ItemType = kItemBlackList;
}

std::string Shape(const TCustMenuItems& level);
// Turns a level into one text per item, followed by a bracketed text for its submenu, made by the
// same function. An empty submenu gives "[]" and an item without one gives nothing, so the two can
// be told apart. Pictures go in as hex, with "-" for none.
QStringList ShapeList(const TCustMenuItems& level)
{
    QStringList out;
    for (int i = 0; i < level.Count(); ++i) {
        const TCustMenuItem& it = *level.Items(i);
        QStringList texts;
        for (QString TCustMenuItem::* t : TCustMenuItem::CommandTexts) texts << it.*t;
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(it.Code, it.Caption, QString::number(it.Kind), texts.join(u','), it.ShortCut)
                   .arg(it.ToolPanel)
                   .arg(it.Glyph ? QString::fromLatin1(it.Glyph->toHex()) : QStringLiteral("-"))
                   .arg(it.Glyph ? it.NumGlyphs : 0);
        if (it.SubItems) out << u'[' + ShapeList(*it.SubItems).join(u';') + u']';
    }
    return out;
}

std::string Shape(const TCustMenuItems& level) { return ShapeList(level).join(u'\n').toStdString(); }

QStringList RightsShape(const TAdmUser& adm)
{
    QStringList out;
    for (const auto& e : adm.Rights) out << e->ItemCode + u':' + QString::number(e->ItemType);
    return out;
}

// SetItems takes only the tree as its argument, yet the rights held by adm must arrive in the file
// too. The reader gets both from one load and must find the two entries in the order they were
// added.
TEST_P(ItemRightsTest, TheEditorsSaveKeepsTheTreeAndTheRightsInOneUnit)
{
    for (const bool onDatabase : {false, true}) {
        SCOPED_TRACE(onDatabase ? "database store" : "DAT file");
        adm.ClearRights();
        adm.MenuFileName = MakeMenuFile(onDatabase);
        TCustMenuItems tree;
        FillMenu(tree, adm);
        TMenuAdmin menu;
        menu.SetItems(tree);
        EXPECT_EQ(Shape(menu.Items()), Shape(tree));

        TAdmUser reader;
        reader.MenuFileName = adm.MenuFileName;
        // LoadItems(true) puts the rights into the current TAdmUser. The reader stands in for adm
        // during the load, otherwise the check would find the entries that adm had all along.
        TAdmUser* previous = SetAdmUser(&reader);
        TMenuAdmin read;
        read.LoadItems(true);
        SetAdmUser(previous);
        EXPECT_EQ(Shape(read.Items()), Shape(tree));
        EXPECT_EQ(RightsShape(reader), QStringList({QStringLiteral("REPORTS:%1").arg(kItemWhiteList),
                                                    QStringLiteral("REP_AM:%1").arg(kItemBlackList)}));
    }
}

// The save is repeated with the first change failing, then the second, and so on, until a round
// gets through. After each failed round the file must match its earlier content byte for byte and
// the menu must still show the first tree.
TEST_P(ItemRightsTest, AFailureAtAnyChangeOfTheSaveLeavesTheMenuFileAndTheMenuAsTheyWere)
{
    adm.MenuFileName = MakeMenuFile(false);
    TCustMenuItems first;
    FillMenu(first, adm);
    TMenuAdmin menu;
    menu.SetItems(first);
    QFile file(adm.MenuFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TCustMenuItems second;
    second.Assign(first);
    second.Items(0)->SubItems->Delete(1);
    second.Items(0)->Caption = QStringLiteral("Новые отчеты");
    // This third entry is added to adm once, before the loop, so every round tries to save the
    // same tree and the same rights.
    adm.AddItemRights(QStringLiteral("TF_OC"))->ItemType = kItemWhiteList;
    int failed = 0;
    QuietPrompts quiet;
    // There is no upper bound because the number of changes in a save is not known here. The loop
    // ends when n lies beyond the last change and SetItems returns normally.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        TConfigBaseFile::SetFailChangeAt(n);
        bool threw = false;
        try {
            menu.SetItems(second);
        } catch (const EAbort&) {
            threw = true;
        } catch (const Exception&) {
            threw = true;
        }
        // Switched off before anything else happens, so that the failure cannot hit an operation
        // outside the save under test.
        TConfigBaseFile::SetFailChangeAt(0);
        if (!threw) break;
        ++failed;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_EQ(file.readAll(), before);
        // The same QFile is opened again in the next round, and opening one that is still open
        // fails.
        file.close();
        ASSERT_EQ(Shape(menu.Items()), Shape(first));
    }
    // Both the tree and the rights are written: a failure can fall in either.
    EXPECT_GT(failed, 2);
    EXPECT_EQ(Shape(menu.Items()), Shape(second));
    TAdmUser reader;
    reader.MenuFileName = adm.MenuFileName;
    reader.LoadRights();
    // Two entries from FillMenu and the one for TF_OC make three, so the round that got through
    // saved the new right together with the new tree.
    EXPECT_EQ(RightsShape(reader).size(), 3);
}

TEST_P(ItemRightsTest, ANonAdministratorCannotSaveTheMenuNorOpenItsEditor)
{
    for (const bool onDatabase : {false, true}) {
        SCOPED_TRACE(onDatabase ? "database store" : "DAT file");
        adm.ClearRights();
        adm.MenuFileName = MakeMenuFile(onDatabase);
        TCustMenuItems tree;
        FillMenu(tree, adm);
        TMenuAdmin menu;
        bool opened = false;
        // The callback refers to a local of this iteration, so it is removed again below before
        // that variable goes out of scope.
        SetMenuEditor([&](TCustMenuItems&) { opened = true; });
        {
            const UserKindScope kind(ukOrdinary);
            EXPECT_EQ(MessageOf([&] { menu.SetItems(tree); }), QStringLiteral("Команда доступна только администратору"));
            EXPECT_EQ(MessageOf([&] { menu.EditMainMenu(); }), QStringLiteral("Команда доступна только администратору"));
        }
        SetMenuEditor(nullptr);
        EXPECT_FALSE(opened);
        // The refused tree must not stay in memory either, or the menu would show items that the
        // file does not have.
        EXPECT_EQ(menu.Items().Count(), 0);
        TAdmUser reader;
        reader.MenuFileName = adm.MenuFileName;
        TAdmUser* previous = SetAdmUser(&reader);
        TMenuAdmin read;
        read.LoadItems(true);
        SetAdmUser(previous);
        EXPECT_EQ(read.Items().Count(), 0);
        EXPECT_TRUE(reader.Rights.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ItemRightsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         AdminDriverName);

}  // namespace

namespace {

using ItemRightsServerTest = ServerSkipping<ItemRightsTest>;

// On a server the menu file lives in the database: the administrator's save is read by a
// user's logon on a connection of its own.
TEST_P(ItemRightsServerTest, ASaveIsSeenByALogonOnASecondConnection)
{
    adm.NewRights = 0;
    adm.MenuFileName = MakeMenuFile(true);
    adm.LoadUserFile();
    TAccessMenuIt* entry = adm.AddItemRights(QStringLiteral("ITEM"));
    entry->ItemType = kItemWhiteList;
    Dialog([](TItemAccessArgs& a) {
        TAcsUser u;
        u.UserNumber = 2;
        u.Level = kAccessReadOnly;
        a.Entry->Users.push_back(u);
        Event(a, QStringLiteral("Изменен доступ пользователя BUH к объекту ITEM."));
        return true;
    });
    TDBCacheEventLog events;
    ASSERT_TRUE(EditItemAccess(QStringLiteral("Пункт"), *entry, nullptr, false, events));
    ASSERT_TRUE(SaveItemRights(events));

    TDatabase second;
    second.DatabaseName = QStringLiteral("SECOND");
    second.AliasName = QStringLiteral("TRAMIN");
    // The same parameters lead to the same database, but under the name SECOND and on a connection
    // of its own. The logon can therefore see only what the first connection has committed.
    second.Params = db->Params;
    second.Open();
    TAdmUser next;
    // The prefix of the file name selects the connection: "~TRAMIN:MAIN\MENU1.DAT" becomes
    // "~SECOND:MAIN\MENU1.DAT". replace changes the string it is called on, hence the copy.
    next.MenuFileName = QString(adm.MenuFileName).replace(QStringLiteral("~TRAMIN:"), QStringLiteral("~SECOND:"));
    next.CurrentUser.UserNumber = 2;
    next.CurrentUser.Kind = kUserOrdinary;
    next.LoadRights();
    TAcsUser r;
    next.GetItemAccess(QStringLiteral("ITEM"), 0, r);
    EXPECT_EQ(r.Level, kAccessReadOnly);
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG")).value(0), QStringLiteral("1"));
    second.Close();
}

INSTANTIATE_TEST_SUITE_P(Server, ItemRightsServerTest, ::testing::Values(TestDriver::FirebirdServer), AdminDriverName);

}  // namespace
