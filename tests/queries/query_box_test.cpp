// The grouped list of a query store: filled from a store made in the test, twins of one text
// in two groups removed by identity, groups removed and moved into, a move failing at every
// change of the parameter database leaving it as it was, and query texts compared.

#include "config/config_base_db.h"
#include "config/config_db_fixture.h"
#include "config/failing_db_store.h"
#include "config/store_environment.h"
#include "queries/query_box.h"
#include "query_store_fixture.h"
#include "support/error_text.h"
#include "support/quiet_prompts.h"
#include "support/test_databases.h"
#include "support/user_kind_scope.h"

#include <gtest/gtest.h>

namespace {

// The keys of a store, sorted.
QStringList Keys(const QString& path)
{
    TConfigBase store;
    EXPECT_TRUE(store.Open(path, false, QString()));
    QStringList keys;
    ForEachQueryKey(store, [&](const QString& key) { keys << key; });
    store.Close();
    keys.sort();
    return keys;
}

std::unique_ptr<TQueryInfo> Query(const char* group, const char* name, const char* description)
{
    auto info = SimpleQuery(QString::fromUtf8(name), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    if (*group) info->Group = QString::fromUtf8(group);
    info->Description = QString::fromUtf8(description);
    return info;
}

QStringList Texts(const std::vector<std::pair<QString, TQueryInfo*>>& rows)
{
    QStringList texts;
    for (const auto& row : rows) texts << row.first;
    return texts;
}

// The box over a store it opens for each step, as the list window holds it.
class QueryBoxTest : public QueryStoreTest {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        const auto a = Query("Счета", "ACC", "Счета");
        const auto b = Query("счета", "SUB", "Субсчета");
        const auto main = Query("", "ROOT", "Корень");
        const auto twin1 = Query("Первая", "TWIN", "Близнец");
        const auto twin2 = Query("Вторая", "TWIN", "Близнец");
        MakeStore(path, {a.get(), b.get(), main.get(), twin1.get(), twin2.get()});
        Run([&] { box.Fill(); });
    }
    void Run(const std::function<void()>& step)
    {
        ASSERT_TRUE(store.Open(path, false, QString()));
        try {
            step();
        } catch (...) {
            store.Close();
            throw;
        }
        store.Close();
    }
    TQueryInfo* Entry(const char* group, const char* name)
    {
        for (int i = 0; i < box.Count(); ++i)
            if (box.Item(i)->Group == QString::fromUtf8(group) && box.Item(i)->Name == QString::fromUtf8(name))
                return box.Item(i);
        return nullptr;
    }

    QString path = File(QStringLiteral("queries.dat"));
    TConfigBase store;
    TQueryBox box{store};
};

TEST_F(QueryBoxTest, TheStoreIsListedByGroupsEachNamedOnce)
{
    // Groups that differ in letter case are one; the root's descriptions are of "Основная".
    EXPECT_EQ(box.Get(), (QStringList{"Вторая", "Основная", "Первая", "Счета"}));
    EXPECT_TRUE(box.FindGroup(QStringLiteral("СЧЕТА")));
    EXPECT_EQ(Entry("Основная", "ROOT")->Description, QStringLiteral("Корень"));
    // An empty group lists every entry in reading order; a group is matched without case.
    EXPECT_EQ(box.ListGroup(QString(), 0).size(), size_t(5));
    EXPECT_EQ(Texts(box.ListGroup(QStringLiteral("СЧЕТА"), 0)), (QStringList{"ACC", "SUB"}));
    EXPECT_EQ(Texts(box.ListGroup(QStringLiteral("Счета"), 1)), (QStringList{"Счета", "Субсчета"}));
    EXPECT_EQ(Texts(box.ListGroup(QStringLiteral("Счета"), 2)), (QStringList{"ACC (Счета)", "SUB (Субсчета)"}));
    TQueryInfo probe;
    probe.Name = QStringLiteral("twin");
    probe.Group = QStringLiteral("ВТОРАЯ");
    EXPECT_TRUE(box.Contains(probe));
    probe.Group = QStringLiteral("Счета");
    EXPECT_FALSE(box.Contains(probe));
}

// Twins of one name and description in two groups: the one removed is the one given, in the
// store as in the box; its emptied group part leaves the store, its name stays in the box.
TEST_F(QueryBoxTest, ATwinIsRemovedByIdentity)
{
    TQueryInfo* first = Entry("Первая", "TWIN");
    TQueryInfo* second = Entry("Вторая", "TWIN");
    Run([&] { box.Remove(second); });
    EXPECT_FALSE(box.Holds(second));
    EXPECT_TRUE(box.Holds(first));
    EXPECT_EQ(Keys(path), (QStringList{"ROOT", "Первая.TWIN", "Счета.ACC", "счета.SUB"}));
    EXPECT_TRUE(box.FindGroup(QStringLiteral("Вторая")));
    Run([&] { box.RemoveGroup(QStringLiteral("СЧЕТА")); });
    EXPECT_EQ(Keys(path), (QStringList{"ROOT", "Первая.TWIN"}));
    EXPECT_EQ(box.Count(), 2);
    EXPECT_FALSE(box.FindGroup(QStringLiteral("Счета")));
}

TEST_F(QueryBoxTest, AMoveIntoAGroupHoldingTheNameIsRefusedAndChangesNothing)
{
    TQueryInfo* first = Entry("Первая", "TWIN");
    EXPECT_EQ(ErrorOf([&] { Run([&] { box.MoveToGroup(first, QStringLiteral("вторая")); }); }),
              QStringLiteral("В группе \"вторая\" уже есть запрос TWIN !"));
    EXPECT_TRUE(box.Holds(first));
    EXPECT_EQ(box.Count(), 5);
    TQueryInfo* moved = nullptr;
    Run([&] { moved = box.MoveToGroup(Entry("Основная", "ROOT"), QStringLiteral("Новая")); });
    EXPECT_EQ(moved->FullName(), QStringLiteral("Новая.ROOT"));
    EXPECT_EQ(Keys(path), (QStringList{"Вторая.TWIN", "Новая.ROOT", "Первая.TWIN", "Счета.ACC", "счета.SUB"}));
    EXPECT_TRUE(box.FindGroup(QStringLiteral("Новая")));
    EXPECT_EQ(box.Count(), 5);
}

// Deleting from the store is the administrator's.
TEST_F(QueryBoxTest, AnOrdinaryUserRemovesNothing)
{
    UserKindScope user(ukOrdinary);
    const QString refused = QString::fromUtf16(kAdminOnlyCommand);
    EXPECT_EQ(ErrorOf([&] { Run([&] { box.Remove(Entry("Первая", "TWIN")); }); }), refused);
    EXPECT_EQ(ErrorOf([&] { Run([&] { box.RemoveGroup(QStringLiteral("Счета")); }); }), refused);
    EXPECT_EQ(Keys(path).size(), 5);
    EXPECT_EQ(box.Count(), 5);
}

TEST(SameQueryText, LayoutIsIgnoredAndEveryCharacterOfTheTextCounts)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"SELECT * FROM T", "  SELECT * FROM T \n", true},
        {"SELECT  *   FROM T", "SELECT * FROM T", true},
        {"SELECT *\r\nFROM T\r\nWHERE A = 1", "SELECT *\nFROM T\nWHERE A = 1", true},
        {"SELECT *\tFROM T", "SELECT * FROM T", true},
        {"SELECT * FROM T WHERE ID = 23", "SELECT * FROM T WHERE ID = ", false},
        {"SELECT 123", "SELECT 1 3", false},
        {"select * from t", "SELECT * FROM T", false},
        {"SELECT 'a  b'", "SELECT 'a b'", true},
        {"", "  ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameQueryText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " | " << c.b;
}

// A move in the parameter database failing at any of its changes leaves the store as it was.
class QueryBoxDbTest : public QueryStoreTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        database = std::make_unique<ConfigDbDatabase>(GetParam(), dir.Path());
        RegisterConfigBaseDBFactory([] { return std::make_unique<FailingDbStore>(); });
        FailingDbStore::failAt = 0;
        const auto a = Query("Счета", "ACC", "Счета");
        const auto b = Query("Прочие", "OTHER", "Прочие");
        MakeStore(path, {a.get(), b.get()});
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
INSTANTIATE_TEST_SUITE_P(Drivers, QueryBoxDbTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST_P(QueryBoxDbTest, AMoveFailingAtAnyChangeLeavesTheStoreAsItWas)
{
    const QString tables = database->Snapshot();
    QuietPrompts prompts;
    int failures = 0;
    for (int n = 1;; ++n) {
        TConfigBase store;
        TQueryBox box(store);
        ASSERT_TRUE(store.Open(path, false, QString()));
        box.Fill();
        TQueryInfo* acc = box.Item(0)->Name == QStringLiteral("ACC") ? box.Item(0) : box.Item(1);
        FailingDbStore::steps = 0;
        FailingDbStore::failAt = n;
        bool failed = false;
        try {
            box.MoveToGroup(acc, QStringLiteral("Прочие"));
        } catch (const std::exception&) {
            failed = true;
        }
        FailingDbStore::failAt = 0;
        store.Close();
        if (!failed) break;
        ++failures;
        ASSERT_EQ(database->Snapshot(), tables) << "failure at change " << n;
        // The box still holds the description where it was.
        ASSERT_TRUE(box.Holds(acc)) << "failure at change " << n;
    }
    EXPECT_GT(failures, 2);
    EXPECT_EQ(Keys(path), (QStringList{"Прочие.ACC", "Прочие.OTHER"}));
}

}  // namespace
