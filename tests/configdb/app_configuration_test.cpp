/*
 * Tests how a computer, module and user lead to a stored configuration, and how that
 * configuration's stores become database paths. Each test starts from tables created in SetUp and
 * fills them through Row and Store. FindConfiguration is checked against CFG_APPLICATION alone,
 * MapConfigurationDatFiles against the two configuration tables, and MapAppConfiguration joins
 * both steps as the logon does. The path list and StorePlaces outlive a single call, so the tests
 * that fill them clear or restore them at the end.
 */
#include "config_db_fixture.h"
#include "store_paths_fixture.h"

#include "configdb/app_configuration.h"
#include "configdb/store_paths_messages.h"

namespace {

// CFG_APPLICATION and the configuration tables as the installation describes them.
class StoreDbTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        // CFG_ID stays outside the unique key, so one computer, module and user can hold only one
        // assignment, whatever configuration it names.
        Exec("CREATE TABLE CFG_APPLICATION (ID INTEGER NOT NULL PRIMARY KEY, COMPUTER VARCHAR(64) NOT NULL, "
             "MODULE VARCHAR(16) NOT NULL, CFG_ID INTEGER NOT NULL, USER_NAME VARCHAR(64) NOT NULL, "
             "CONSTRAINT CFG_APPLICATION_UK UNIQUE (COMPUTER, MODULE, USER_NAME))");
        Exec("CREATE TABLE CFG_CONFIGURATION (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(64))");
        // ID here is the configuration's ID, not a row key: it repeats for every store the
        // configuration holds.
        Exec("CREATE TABLE CFG_CONFIGDATA (ID INTEGER NOT NULL, NAME VARCHAR(64) NOT NULL)");
    }
    void Row(const QString& computer, const QString& user, int cfg, const QString& module = "osn")
    {
        TParams p;
        // The counter is never reset, not even when a test empties the table, so a refused insert
        // can't be blamed on the primary key.
        p.CreateParam(ftInteger, "i", ptInput).SetAsInteger(++rowId);
        p.CreateParam(ftString, "c", ptInput).SetAsString(computer);
        p.CreateParam(ftString, "m", ptInput).SetAsString(module);
        p.CreateParam(ftInteger, "g", ptInput).SetAsInteger(cfg);
        p.CreateParam(ftString, "u", ptInput).SetAsString(user);
        db->Execute("INSERT INTO CFG_APPLICATION (ID, COMPUTER, MODULE, CFG_ID, USER_NAME) VALUES (:i, :c, :m, :g, :u)",
                    &p);
    }
    void Store(int id, const QString& name)
    {
        TParams p;
        p.CreateParam(ftInteger, "i", ptInput).SetAsInteger(id);
        p.CreateParam(ftString, "n", ptInput).SetAsString(name);
        db->Execute("INSERT INTO CFG_CONFIGDATA (ID, NAME) VALUES (:i, :n)", &p);
    }
    int rowId = 0;
};

const QString kAny = QString::fromUtf16(StorePathText::AnyOne);
QString Role(const char* name) { return QString::fromUtf16(StorePathText::RolePrefix) + QString::fromUtf8(name); }

TEST_P(StoreDbTest, ChoosesTheConfigurationByPriorityAndRoles)
{
    struct R {
        QString computer, user;
        int cfg;
    };
    struct Case {
        const char* what;
        std::vector<R> rows;
        const char* roles;
        const char* main;
        int expected;
    };
    // The object below is built with "pc1" and must report "PC1", which is why only upper-case
    // rows match. The local user hides the fixture's member of the same name.
    const QString me = "PC1", user = "IVANOV";
    // Expected is the CFG_ID of the winning row, or -1 when nothing matches. In the first case
    // three rows fit: the user's own (5), any user anywhere (9) and role A on this computer (7);
    // the own row wins, so 5 is returned.
    const std::vector<Case> cases = {
        {"own row wins, roles untried", {{me, user, 5}, {kAny, kAny, 9}, {me, Role("A"), 7}}, "A", "A", 5},
        {"role row on this computer beats any user", {{kAny, kAny, 9}, {me, Role("A"), 7}}, "A", "", 7},
        {"any-computer role row counts without other rows", {{kAny, Role("A"), 7}}, "A", "", 7},
        {"any-computer role row of the main role", {{kAny, Role("A"), 7}}, "A", "A", 7},
        {"any-computer role row counts beside any-user rows", {{kAny, kAny, 9}, {kAny, Role("A"), 7}}, "A", "", 7},
        {"role names are trimmed", {{kAny, Role("B"), 6}, {kAny, Role("A"), 7}}, "  A ; B  ", "B", 6},
        {"priority 0 wins whatever the order",
         {{kAny, kAny, 9}, {kAny, Role("A"), 1}, {me, Role("B"), 2}}, "A;B", "", 2},
        {"equal priority keeps the earlier role",
         {{kAny, kAny, 9}, {kAny, Role("B"), 3}, {kAny, Role("A"), 4}}, "B;A", "", 3},
        {"user's any-computer row beats role on any computer", {{kAny, user, 8}, {kAny, Role("A"), 7}}, "A", "", 8},
        {"this computer any user", {{me, kAny, 4}, {kAny, kAny, 9}}, "", "", 4},
        {"a role without rows of its own", {{kAny, kAny, 9}}, "A", "A", 9},
        {"another module never matches", {}, "", "", -1},
        {"lower-case computer never matches", {{"pc1", user, 5}}, "", "", -1},
    };
    for (const Case& c : cases) {
        // Without this, rows of earlier cases would compete, and a repeated identity would break
        // the unique key.
        Exec("DELETE FROM CFG_APPLICATION");
        for (const R& r : c.rows) Row(r.computer, r.user, r.cfg);
        // A decoy in every case: 77 would come back only if the search ignored the module.
        Row(me, user, 77, "other");
        TAppConfiguration app("pc1", "osn", user);
        EXPECT_EQ(app.Computer(), me);
        EXPECT_EQ(app.FindConfiguration(QString::fromUtf8(c.roles), QString::fromUtf8(c.main)), c.expected)
            << c.what;
    }
}

TEST_P(StoreDbTest, SavingOneAssignmentTwiceUpdatesTheRow)
{
    TAppConfiguration app("pc1", "osn", "IVANOV");
    const qint32 id = app.SaveConfiguration(5);
    EXPECT_EQ(id, services.lastId);
    EXPECT_EQ(services.idRequests, QStringList{"CFG_APPLICATION|TRAMIN|ID"});
    // An insert returns the new row's ID, while an update of the existing row returns -1.
    EXPECT_EQ(app.SaveConfiguration(6), -1);
    EXPECT_EQ(app.FindConfiguration("", ""), 6);
    EXPECT_EQ(TAppConfiguration("PC2", "osn", "IVANOV").SaveConfiguration(6), services.lastId);
    TQuery q;
    q.DatabaseName = "TRAMIN";
    q.SQL << "SELECT COUNT(*) FROM CFG_APPLICATION";
    q.Open();
    // Two rows: PC1's, saved twice, and PC2's.
    EXPECT_EQ(q.Fields()[0].AsInteger(), 2);
}

TEST_P(StoreDbTest, TheUniqueKeyRefusesASecondRowOfOneIdentity)
{
    Row("PC1", "IVANOV", 5);
    EXPECT_ANY_THROW(Row("PC1", "IVANOV", 6));
}

TEST_P(StoreDbTest, IdentityOfTheRunningProgram)
{
    user.code = "PETROV";
    user.module = "osn";
    TAppConfiguration app;
    EXPECT_EQ(app.User(), "PETROV");
    EXPECT_EQ(app.Module(), "osn");
    // The real computer name varies by machine, so only its presence and upper case can be
    // checked.
    EXPECT_FALSE(app.Computer().isEmpty());
    EXPECT_EQ(app.Computer(), app.Computer().toUpper());
}

TEST_P(StoreDbTest, MapsTheStoresOfAConfigurationToTheDatabase)
{
    StoreReceivers receivers;
    Exec("INSERT INTO CFG_CONFIGURATION (ID, NAME) VALUES (3, 'BASE')");
    Exec("INSERT INTO CFG_CONFIGURATION (ID, NAME) VALUES (4, 'OTHER')");
    Store(3, "TBLMAN.DAT");
    Store(3, "ROLES.DAT");
    Store(3, "ADMIN.DAT");
    Store(4, "TFMAN.DAT");
    // A copy, because the mapping changes the shared places, which are put back at the end.
    const TStorePlaces saved = StorePlaces();
    StorePlaces().MenuFile = StorePlaces().UsersFile = "Brixtal.dat";
    MapConfigurationDatFiles(3);
    // The path is built from the configuration's name and the store's: ID 3 is BASE, so TBLMAN.DAT
    // lies under BASE. TFMAN.DAT belongs to configuration 4 and stays unmapped.
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), "~TRAMIN:BASE\\TBLMAN.DAT");
    EXPECT_EQ(FindDatPath("ADMIN.DAT"), "~TRAMIN:BASE\\ADMIN.DAT");
    EXPECT_EQ(FindDatPath("TFMAN.DAT"), QString());
    EXPECT_EQ(receivers.told["TBLMAN.DAT"], QStringList{"~TRAMIN:BASE\\TBLMAN.DAT"});
    EXPECT_EQ(receivers.told["ROLES.DAT"], QStringList{"~TRAMIN:BASE\\ROLES.DAT"});
    // ADMIN.DAT holds both the menu and the users, so one store row redirects both places.
    EXPECT_EQ(StorePlaces().MenuFile, "~TRAMIN:BASE\\ADMIN.DAT");
    EXPECT_EQ(StorePlaces().UsersFile, "~TRAMIN:BASE\\ADMIN.DAT");

    // A manager that cannot open its store: the error reaches the caller, the mapping stays.
    ClearDatPathList();
    RegisterDatPath("TBLMAN.DAT", "/files/");
    receivers.failing << "~TRAMIN:BASE\\ROLES.DAT";
    EXPECT_ANY_THROW(MapConfigurationDatFiles(3));
    // TBLMAN.DAT would have mapped without trouble, yet it keeps its old path: one failing store
    // cancels the whole set.
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), "/files/");
    EXPECT_EQ(FindDatPath("ROLES.DAT"), QString());
    StorePlaces() = saved;
    ClearDatPathList();
}

TEST_P(StoreDbTest, AFailingConfigurationQueryRaisesAndMapsNothing)
{
    Exec("DROP TABLE CFG_CONFIGDATA");
    RegisterDatPath("TBLMAN.DAT", "/files/");
    EXPECT_ANY_THROW(MapConfigurationDatFiles(3));
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), "/files/");
    ClearDatPathList();
}

TEST_P(StoreDbTest, TheLogonMapsTheConfigurationFound)
{
    StoreReceivers receivers;
    TAppConfiguration app("PC1", "osn", "IVANOV");
    EXPECT_EQ(MapAppConfiguration(app, "", ""), -1);
    EXPECT_TRUE(DatPathList().isEmpty());

    Exec("INSERT INTO CFG_CONFIGURATION (ID, NAME) VALUES (3, 'BASE')");
    Store(3, "TFMAN.DAT");
    // The object was created before this row existed, so the search must read the table on each
    // call.
    Row(kAny, kAny, 3);
    EXPECT_EQ(MapAppConfiguration(app, "", ""), 3);
    EXPECT_EQ(FindDatPath("TFMAN.DAT"), "~TRAMIN:BASE\\TFMAN.DAT");

    ClearDatPathList();
    receivers.failing << "~TRAMIN:BASE\\TFMAN.DAT";
    // Here the mapping error becomes a message instead of an exception. The configuration found is
    // still returned, but no path is left mapped.
    prompts.Answer(mrOk, "Ошибка при считывании путей к метаданным:\nОшибка открытия");
    EXPECT_EQ(MapAppConfiguration(app, "", ""), 3);
    EXPECT_TRUE(DatPathList().isEmpty());
    EXPECT_TRUE(prompts.AllAnswered());

    // A search that fails leaves the stores as files, without a word.
    Exec("DROP TABLE CFG_APPLICATION");
    EXPECT_EQ(MapAppConfiguration(app, "", ""), -1);
    ClearDatPathList();
}

INSTANTIATE_TEST_SUITE_P(Drivers, StoreDbTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
