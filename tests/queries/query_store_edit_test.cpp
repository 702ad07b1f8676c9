// An edited description stored: written whole before the old name's part goes, both as one
// unit of the store (a DAT file and the parameter database, failing at every change in
// turn), a name another description holds refused, and a stored procedure's parameters
// learnt from Firebird with their full names.

#include "config/config_base_db.h"
#include "config/config_base_file.h"
#include "config/config_db_fixture.h"
#include "config/failing_db_store.h"
#include "platform/db/database.h"
#include "platform/db/stored_proc.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/query_proc_params.h"
#include "query_store_fixture.h"
#include "support/error_text.h"
#include "support/quiet_prompts.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// The keys of a store in store order.
QStringList Keys(const QString& path)
{
    TConfigBase store;
    EXPECT_TRUE(store.Open(path, false, QString()));
    QStringList keys;
    ForEachQueryKey(store, [&](const QString& key) { keys << key; });
    store.Close();
    return keys;
}

TQueryInfo Loaded(const QString& path, const QString& key)
{
    TConfigBase store;
    EXPECT_TRUE(store.Open(path, false, QString()));
    TQueryInfo info;
    info.Load(store, key);
    store.Close();
    return info;
}

// What a store holds, description by description, in store order.
QString StoreText(const QString& path)
{
    QString text;
    for (const QString& key : Keys(path)) {
        const TQueryInfo info = Loaded(path, key);
        text += key + u'|' + info.Description + u'|' + info.SQL + u'|';
        for (int i = 0; i < info.Params.Count(); ++i) text += info.Params.GetItem(i)->Name + u';';
        text += u'\n';
    }
    return text;
}

void Store(const QString& path, const TQueryInfo& info, const QString& oldKey)
{
    TConfigBase store;
    ASSERT_TRUE(store.Open(path, false, QString()));
    try {
        StoreQueryDescription(store, info, oldKey);
    } catch (...) {
        store.Close();
        throw;
    }
    store.Close();
}

// Two descriptions: ACCOUNTS in the group "Счета" with a parameter, and OTHER at the root.
void FillStore(QueryStoreTest& test, const QString& path)
{
    auto accounts = SimpleQuery(QStringLiteral("ACCOUNTS"), QStringLiteral("SELECT * FROM ACC WHERE ID = :ID"));
    accounts->Group = QStringLiteral("Счета");
    accounts->Description = QStringLiteral("Счета");
    AddParam(*accounts, QStringLiteral("ID"), qvtInteger, QStringLiteral("1"));
    auto other = SimpleQuery(QStringLiteral("OTHER"), QStringLiteral("SELECT 1"));
    TConfigBase store;
    ASSERT_TRUE(store.Open(path, false, QString()));
    accounts->Save(store);
    other->Save(store);
    store.Close();
    (void)test;
}

}  // namespace

class QueryStoreEditTest : public QueryStoreTest {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        MakeStore(File("queries.dat"), {});
        FillStore(*this, File("queries.dat"));
    }
};

// A rename into another group: the new part, the old one and its emptied group gone; a
// failure at any change leaves the file byte for byte as it was.
TEST_F(QueryStoreEditTest, ARenameIsWrittenWholeBeforeTheOldPartGoesAndFailsAsOneUnit)
{
    TQueryInfo info = Loaded(File("queries.dat"), QStringLiteral("Счета.ACCOUNTS"));
    info.Name = QStringLiteral("ACC_LIST");
    info.Group = QString();
    info.Description = QStringLiteral("Список счетов");
    const QByteArray original = FileBytes(File("queries.dat"));
    QuietPrompts prompts;
    int failures = 0;
    for (int n = 1;; ++n) {
        TConfigBaseFile::SetFailChangeAt(n);
        bool failed = false;
        try {
            Store(File("queries.dat"), info, QStringLiteral("Счета.ACCOUNTS"));
        } catch (const std::exception&) {
            failed = true;
        }
        TConfigBaseFile::SetFailChangeAt(0);
        if (!failed) break;
        ++failures;
        ASSERT_EQ(FileBytes(File("queries.dat")), original) << "failure at change " << n;
    }
    EXPECT_GT(failures, 3);
    EXPECT_EQ(Keys(File("queries.dat")), (QStringList{"OTHER", "ACC_LIST"}));
    const TQueryInfo stored = Loaded(File("queries.dat"), QStringLiteral("ACC_LIST"));
    EXPECT_EQ(stored.Description, QStringLiteral("Список счетов"));
    ASSERT_EQ(stored.Params.Count(), 1);
    EXPECT_EQ(stored.Params.GetItem(0)->Name, QStringLiteral("ID"));
}

// Saving under its own name (whatever the case of the group) writes over its contents; a
// name another description holds is refused before anything is written, wherever the
// editor was opened from.
TEST_F(QueryStoreEditTest, ASaveReplacesItsOwnDescriptionAndNeverAnothers)
{
    TQueryInfo info = Loaded(File("queries.dat"), QStringLiteral("Счета.ACCOUNTS"));
    info.Description = QStringLiteral("Изменено");
    info.Params.GetItem(0)->Deleted = true;
    Store(File("queries.dat"), info, QStringLiteral("СЧЕТА.accounts"));
    const TQueryInfo stored = Loaded(File("queries.dat"), QStringLiteral("Счета.ACCOUNTS"));
    EXPECT_EQ(stored.Description, QStringLiteral("Изменено"));
    EXPECT_EQ(stored.Params.Count(), 0);
    EXPECT_EQ(Keys(File("queries.dat")), (QStringList{"Счета.ACCOUNTS", "OTHER"}));
    // A change of the group's letter case alone keeps one description.
    info.Group = QStringLiteral("СЧЕТА");
    Store(File("queries.dat"), info, QStringLiteral("Счета.ACCOUNTS"));
    EXPECT_EQ(Keys(File("queries.dat")), (QStringList{"OTHER", "СЧЕТА.ACCOUNTS"}));
    info.Group = QStringLiteral("Счета");
    Store(File("queries.dat"), info, QStringLiteral("СЧЕТА.ACCOUNTS"));

    const QByteArray before = FileBytes(File("queries.dat"));
    struct Case {
        const char* why;
        QString name, group, oldKey;
    };
    const Case cases[] = {
        {"a rename onto another description", QStringLiteral("other"), QString(), QStringLiteral("Счета.ACCOUNTS")},
        {"a new description of a stored name", QStringLiteral("OTHER"), QStringLiteral("Основная"), QString()},
        {"a new one in a group", QStringLiteral("ACCOUNTS"), QStringLiteral("счета"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TQueryInfo moved(info);
        moved.Name = c.name;
        moved.Group = c.group;
        EXPECT_EQ(ErrorOf([&] { Store(File("queries.dat"), moved, c.oldKey); }), Q(QueryMsg::QueryExists));
        EXPECT_EQ(FileBytes(File("queries.dat")), before);
    }
}

// The manager's store: the list read again after the save.
TEST_F(QueryStoreEditTest, TheManagerStoresTheEditAndReadsItsListAgain)
{
    TQueryMan man;
    man.Path = QStringLiteral("queries.dat");
    man.Load();
    TQueryInfo info(*man.FindQuery(QStringLiteral("OTHER")));
    info.Name = QStringLiteral("SECOND");
    man.StoreEditedQuery(info, QStringLiteral("Основная.OTHER"));
    EXPECT_EQ(man.FindQuery(QStringLiteral("OTHER")), nullptr);
    ASSERT_NE(man.FindQuery(QStringLiteral("SECOND")), nullptr);
    EXPECT_EQ(man.FindQuery(QStringLiteral("SECOND"))->SQL, QStringLiteral("SELECT 1"));
}

// The same on the parameter database: a failure at any change leaves its tables as they were.
class QueryDbStoreEditTest : public QueryStoreTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        database = std::make_unique<ConfigDbDatabase>(GetParam(), dir.Path());
        RegisterConfigBaseDBFactory([] { return std::make_unique<FailingDbStore>(); });
        FailingDbStore::failAt = 0;
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(2, QStringLiteral("QR"));
        store.Close();
        FillStore(*this, path);
    }
    void TearDown() override
    {
        FailingDbStore::failAt = 0;
        RegisterConfigBaseDBFactory({});
        database.reset();
        QueryStoreTest::TearDown();
    }
    const QString path = QStringLiteral("~CFGTEST:MAIN\\QUERIES.DAT");
    std::unique_ptr<ConfigDbDatabase> database;
};
INSTANTIATE_TEST_SUITE_P(Drivers, QueryDbStoreEditTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST_P(QueryDbStoreEditTest, ARenameFailingAtAnyChangeLeavesTheDatabaseAsItWas)
{
    TQueryInfo info = Loaded(path, QStringLiteral("Счета.ACCOUNTS"));
    info.Name = QStringLiteral("ACC_LIST");
    info.Group = QStringLiteral("Справочники");
    const QString before = StoreText(path);
    const QString tables = database->Snapshot();
    QuietPrompts prompts;
    int failures = 0;
    for (int n = 1;; ++n) {
        FailingDbStore::steps = 0;
        FailingDbStore::failAt = n;
        bool failed = false;
        try {
            Store(path, info, QStringLiteral("Счета.ACCOUNTS"));
        } catch (const std::exception&) {
            failed = true;
        }
        FailingDbStore::failAt = 0;
        if (!failed) break;
        ++failures;
        ASSERT_EQ(StoreText(path), before) << "failure at change " << n;
        ASSERT_EQ(database->Snapshot(), tables) << "failure at change " << n;
    }
    EXPECT_GT(failures, 3);
    EXPECT_EQ(Keys(path), (QStringList{"OTHER", "Справочники.ACC_LIST"}));
    EXPECT_EQ(Loaded(path, QStringLiteral("Справочники.ACC_LIST")).SQL, QStringLiteral("SELECT * FROM ACC WHERE ID = :ID"));
}

// The parameters of a Firebird procedure whose two names agree in their first 15 characters:
// both kept with their full names and types, and both bound by name when it runs.
TEST(QueryProcParams, AProceduresParametersAreLearntWithTheirFullNames)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Firebird, inst.Path(), QStringLiteral("QPROC"));
    db->Open();
    db->Execute(QStringLiteral("CREATE PROCEDURE ADD_TWO (AMOUNT_OF_FIRST_ITEM INTEGER, AMOUNT_OF_FIRST_ITEM_2 "
                               "DOUBLE PRECISION) RETURNS (TOTAL_OF_THE_ITEMS DOUBLE PRECISION) AS BEGIN "
                               "TOTAL_OF_THE_ITEMS = AMOUNT_OF_FIRST_ITEM + AMOUNT_OF_FIRST_ITEM_2; SUSPEND; END"));
    EXPECT_TRUE(StoredProcedureNames(QStringLiteral("QPROC")).contains(QStringLiteral("ADD_TWO")));
    EXPECT_TRUE(HasStoredProcedure(QStringLiteral("QPROC"), QStringLiteral("add_two")));
    std::vector<TQueryParam> params;
    ASSERT_TRUE(ReadProcedureParams(QStringLiteral("QPROC"), QStringLiteral("add_two"), params));
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].Name, QStringLiteral("AMOUNT_OF_FIRST_ITEM"));
    EXPECT_EQ(params[0].TypeCode, qvtInteger);
    EXPECT_EQ(params[0].Kind, 0);
    EXPECT_EQ(params[1].Name, QStringLiteral("AMOUNT_OF_FIRST_ITEM_2"));
    EXPECT_EQ(params[1].TypeCode, qvtNumber);
    EXPECT_EQ(params[2].Name, QStringLiteral("TOTAL_OF_THE_ITEMS"));
    EXPECT_EQ(params[2].Kind, 1);

    TStoredProc proc;
    proc.DatabaseName = QStringLiteral("QPROC");
    proc.StoredProcName = QStringLiteral("ADD_TWO");
    proc.Prepare();
    proc.ParamByName(params[0].Name).SetAsInteger(2);
    proc.ParamByName(params[1].Name).SetAsFloat(0.5);
    proc.ExecProc();
    EXPECT_DOUBLE_EQ(proc.ParamByName(params[2].Name).AsFloat(), 2.5);

    EXPECT_FALSE(ReadProcedureParams(QStringLiteral("QPROC"), QStringLiteral("NO_SUCH"), params));
    EXPECT_EQ(params.size(), 3u);
    proc.Close();
    db->Close();
}

// A database with no procedures (SQLite) and one that cannot be opened answer none.
TEST(QueryProcParams, ADatabaseWithoutProceduresOrUnreachableHasNone)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("QLITE"));
    db->Open();
    EXPECT_TRUE(StoredProcedureNames(QStringLiteral("QLITE")).isEmpty());
    EXPECT_TRUE(StoredProcedureNames(QStringLiteral("NO_SUCH_ALIAS")).isEmpty());
    std::vector<TQueryParam> params;
    EXPECT_FALSE(ReadProcedureParams(QStringLiteral("NO_SUCH_ALIAS"), QStringLiteral("P"), params));
    db->Close();
}

// The text's parameters and placeholders as the editor reads them.
TEST(QueryProcParams, TheTextsParametersAndPlaceholdersAreCounted)
{
    EXPECT_EQ(SqlParamNames(QStringLiteral("SELECT * FROM T WHERE A = :a AND B = :B OR A = :A")),
              (QStringList{"A", "B"}));
    struct Case {
        const char* text;
        int count;
    };
    for (const Case& c : {Case{"SELECT %s FROM %S", 2}, Case{"WHERE X LIKE '%%s'", 1}, Case{"100 %", 0},
                          Case{"%s%s%s", 3}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountMacroPlaceholders(QString::fromLatin1(c.text)), c.count);
    }
    TQueryInfo info;
    info.SQL = QStringLiteral("SELECT %s FROM T WHERE ID = :ID");
    for (int i = 0; i < 3; ++i) info.MacroParams.Add();
    AddParam(info, QStringLiteral("OLD"), qvtString, QString());
    SyncSqlParams(info);
    SyncMacroParams(info);
    ASSERT_EQ(info.Params.Count(), 2);
    EXPECT_TRUE(info.Params.GetItem(0)->Deleted);
    EXPECT_EQ(info.Params.GetItem(1)->Name, QStringLiteral("ID"));
    EXPECT_EQ(info.Params.GetItem(1)->TypeCode, qvtUnknown);
    EXPECT_FALSE(info.MacroParams.GetItem(0)->Excess);
    EXPECT_TRUE(info.MacroParams.GetItem(1)->Excess);
    EXPECT_TRUE(info.MacroParams.GetItem(2)->Excess);
}
