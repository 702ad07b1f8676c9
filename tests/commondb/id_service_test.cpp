// The new-identifier service on both servers: the counter arithmetic, the range and its end,
// a counter held by another connection, the bad inputs, the field assignment, and two
// processes drawing identifiers from one database at once.

#include "commondb/commondb_seams.h"
#include "common/wait_window.h"
#include "commondb/id_service.h"
#include "commondb_fixture.h"
#include "main_database_scope.h"
#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "tables/xtable.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <map>
#include <QProcessEnvironment>
#include <QSet>

namespace {

// Answers the service's settings from a map for as long as the object lives, and puts the former
// source back when it goes. As a member of the fixture it is in place before SetUp runs.
class IntParams final : public ConfigParamSource {
public:
    IntParams() { previous_ = SetConfigParamSource(this); }
    ~IntParams() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString& code) override
    {
        // A code that is not in the map counts as not stored, which leaves the service to its own
        // default.
        if (!values.contains(code)) return std::nullopt;
        return values.value(code);
    }
    QMap<QString, int> values;

private:
    ConfigParamSource* previous_;
};

// The table has no key, so two rows for one counter would be possible here and would show up in
// Stored().
const char* const kCounterDdl = "CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40), ID_VALUE INTEGER)";

// The counters' database: the service's own file beside the main one on SQLite, the main
// database on Firebird.
std::unique_ptr<TDatabase> OpenCounterDatabase(TestDriver driver, TDatabase& main)
{
    auto db = std::make_unique<TDatabase>();
    db->DatabaseName = "COUNTERS";
    if (driver == TestDriver::Sqlite) {
        db->DriverName = "STANDARD";
        db->Params = {"PATH=" + QFileInfo(main.Location()).absolutePath(),
                      QStringLiteral("DATABASE NAME=") + kIdServiceFile, "CREATE=TRUE"};
    } else {
        // Without an alias the database's own name serves, so this second connection reaches the
        // same Firebird database.
        db->AliasName = main.AliasName.isEmpty() ? main.DatabaseName : main.AliasName;
        db->Params = main.Params;
    }
    db->Open();
    return db;
}

// Gives every test a main database with an empty table G_X, a separate connection to the counters,
// settings held in a map and scripted prompts. The separate connection lets a test prepare,
// inspect or lock the counters independently of the service.
class IdOnServer : public CommonDbTest {
protected:
    void SetUp() override
    {
        CommonDbTest::SetUp();
        // A connection kept by the service would still lead to the previous test's database, so it
        // is dropped before the new main database is set.
        CloseIdService();
        main = std::make_unique<MainIs>(db.get());
        counters = OpenCounterDatabase(GetParam(), *db);
        counters->Execute(kCounterDdl);
        TTblInfo info;
        Describe(info, "G_X");
        AddField(info, "ID", 0);
        AddField(info, "NAME", 1, 10);
        MakeTable(info, {});
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp: the service lets go of its connection first, then the
        // counters' own connection and the main database setting go, and the base class closes the
        // database they were built on.
        CloseIdService();
        counters.reset();
        main.reset();
        CommonDbTest::TearDown();
    }
    // The stored counters of the key, in no order; empty when there is no row.
    QList<int> Stored(const QString& key = "cidG_X")
    {
        TQuery q;
        q.DatabaseName = "COUNTERS";
        q.SQL << "SELECT ID_VALUE FROM ID_SRVC WHERE TABLENAME = '" + key + "'";
        q.Open();
        QList<int> values;
        for (; !q.Eof(); q.Next()) values << q.Fields()[0].AsInteger();
        // The whole list is returned, so comparing it with a one-element list proves both the
        // value and that the key has exactly one row.
        return values;
    }
    // Without a value the row is only removed, so the next request has to make the counter itself.
    void SetCounter(std::optional<int> value)
    {
        counters->Execute("DELETE FROM ID_SRVC");
        if (value) counters->Execute(QStringLiteral("INSERT INTO ID_SRVC VALUES (0, 'cidG_X', %1)").arg(*value));
    }
    void SetRows(const QList<int>& ids)
    {
        db->Execute("DELETE FROM G_X");
        for (int id : ids) db->Execute(QStringLiteral("INSERT INTO G_X (ID) VALUES (%1)").arg(id));
    }
    void SetRange(int begin, int end)
    {
        params.values["cid_DBEGIN"] = begin;
        params.values["cid_DEND"] = end;
        // The reset comes after both values are set, so that the next request works with the new
        // range.
        ResetIdService();
    }

    IntParams params;
    ScriptedPrompts prompts;
    std::unique_ptr<MainIs> main;
    std::unique_ptr<TDatabase> counters;
};

TEST_P(IdOnServer, CountersMoveByTheRulesOfTheRange)
{
    struct Case {
        const char* what;
        int begin, end;
        std::optional<int> counter;
        QList<int> rows;
        int count;
        int expected;  // 0: the range message
        int stored;
    };
    // The counter stores the last identifier given. A request starts from the largest of the
    // counter, the range beginning and the rows within the range, then adds the count: counter 10
    // with rows 5 and 50 gives 51. A block returns its last number, so 100 and a count of five
    // give 105, which stands for 101 to 105. The end is not given out: with an end of 100, 98
    // moves to 99, but 99 is refused and stays.
    const Case cases[] = {
        {"a new counter starts one above the range beginning", 0, 2147483647, {}, {}, 1, 1, 1},
        {"a new counter in a raised range", 1000, 2147483647, {}, {}, 1, 1001, 1001},
        {"rows above the counter count", 0, 2147483647, 10, {5, 50}, 1, 51, 51},
        {"rows outside the range do not", 0, 1000, 10, {5000}, 1, 11, 11},
        {"a block of five", 0, 2147483647, 100, {}, 5, 105, 105},
        {"a counter below a raised beginning", 500, 2147483647, 10, {}, 1, 501, 501},
        {"one below the end is still given", 0, 100, 98, {}, 1, 99, 99},
        {"the end itself is refused, the counter stays", 0, 100, 99, {}, 1, 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRange(c.begin, c.end);
        SetCounter(c.counter);
        SetRows(c.rows);
        if (c.expected) {
            EXPECT_EQ(GetNewId("G_X", "XTEST", "ID", c.count), c.expected);
        } else {
            EXPECT_EQ(MessageOf([] { GetNewId("G_X", "XTEST", "ID"); }),
                      "Значение нового ID вышло за пределы диапазона. Обратитесь к системному администратору.");
        }
        EXPECT_EQ(Stored(), QList<int>{c.stored});
    }
    // Table names that differ in case share one counter.
    SetRange(0, 2147483647);
    SetCounter(7);
    SetRows({});
    EXPECT_EQ(GetNewId("g_x", "XTEST", "ID"), 8);
    EXPECT_EQ(GetNewId("G_X", "XTEST", "ID", 1, false), 9);
    // Both start with a value that is not expected, so a call that left them alone would fail the
    // checks.
    quint32 begin = 1, end = 1;
    GetIdRange(begin, end);
    EXPECT_EQ(begin, 0u);
    EXPECT_EQ(end, 2147483647u);
}

TEST_P(IdOnServer, TheCounterIsCommittedOutsideTheCallersTransaction)
{
    SetCounter(40);
    db->StartTransaction();
    db->Execute("INSERT INTO G_X (ID) VALUES (3)");
    // The service moves the counter from 40 to 41 on its own connection, so the rollback below
    // takes back the inserted row but not the counter.
    EXPECT_EQ(GetNewId("G_X", "XTEST", "ID", 1, false), 41);
    db->Rollback();
    EXPECT_EQ(Stored(), QList<int>{41});  // drawn identifiers are lost, never given twice
}

TEST_P(IdOnServer, NamesFromOutsideAreCheckedAgainstTheDictionary)
{
    SetCounter(1);
    // Table and field names cannot be bound as parameters and become part of the statement's text,
    // so a name must be found in the dictionary before it is used.
    EXPECT_EQ(MessageOf([] { MaxIdInRange("G_X; DELETE FROM G_X", "XTEST", "ID"); }),
              "Таблица 'G_X; DELETE FROM G_X' базы данных 'XTEST' не описана в словаре таблиц");
    EXPECT_EQ(MessageOf([] { GetNewId("G_X", "XTEST", "ID) FROM G_X --"); }),
              "В описании таблицы 'G_X' нет поля 'ID) FROM G_X --'");
    // A stored description whose physical name is no identifier is not spliced either.
    TTblInfo bad;
    // Here the look-up succeeds, because the description itself carries the odd name. The refusal
    // has to come from a check of the name's form.
    Describe(bad, "BAD");
    bad.PhysicalName = "G_X WHERE 1=1";
    AddField(bad, "ID", 0);
    GetTblMan()->SaveTblInfo(bad, false);
    EXPECT_TRUE(MessageOf([] { MaxIdInRange("G_X WHERE 1=1", "XTEST", "ID"); }).contains("G_X WHERE 1=1"));
    EXPECT_EQ(Stored(), QList<int>{1});
    SetRows({7, 9});
    EXPECT_EQ(MaxIdInRange("g_x", "XTEST", "id"), 9);
    // Quoted names are case-sensitive on Firebird, so there they must be put in upper case; SQLite
    // finds them in either case. The bounds of the range are bound as parameters.
    EXPECT_EQ(MaxIdInRangeStatement("g_x", "XTEST", "id"),
              GetParam() == TestDriver::Firebird ? R"(SELECT MAX("ID") FROM "G_X" WHERE "ID" BETWEEN ? AND ?)"
                                                 : R"(SELECT MAX("id") FROM "g_x" WHERE "id" BETWEEN ? AND ?)");
}

TEST_P(IdOnServer, BrokenCounterTablesAndServersAreSaidAndChangeNothing)
{
    counters->Execute("DROP TABLE ID_SRVC");
    // On SQLite a missing table is an error, and the request does not make one.
    if (GetParam() == TestDriver::Sqlite) {
        EXPECT_NE(MessageOf([] { GetNewId("G_X", "XTEST", "ID"); }), "no error");
    } else {
        // On a server the counters live in the shared database: a missing table is made by
        // the first request of a fresh connection.
        CloseIdService();
        EXPECT_EQ(MessageOf([] { GetNewId("G_X", "XTEST", "ID"); }), "no error");
        EXPECT_EQ(Stored().size(), 1);
        CloseIdService();
        counters->Execute("DROP TABLE ID_SRVC");
    }
    // This table has the counter's row but lacks the ID_VALUE column, so the request must fail
    // with a message on both servers.
    counters->Execute("CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40))");
    counters->Execute("INSERT INTO ID_SRVC VALUES (0, 'cidG_X')");
    EXPECT_NE(MessageOf([] { GetNewId("G_X", "XTEST", "ID"); }), "no error");
    EXPECT_FALSE(counters->InTransaction());

    TDatabase odbc;
    odbc.DatabaseName = "OTHER";
    odbc.DriverName = "ODBC";
    MainIs other(&odbc);
    ResetIdService();
    // Two rounds show that a failed start is not remembered: the second request meets the same
    // message, not a half-made service.
    for (int i = 0; i < 2; ++i)  // tried again each time
        EXPECT_EQ(MessageOf([] { GetNewId("G_X", "XTEST", "ID"); }), "Неизвестный сервер БД!");
}

TEST_P(IdOnServer, TheQueryGeneratorIsCheckedOnMsSqlOnly)
{
    // No answer is scripted at this point, so the check passes on the test servers without asking
    // anything.
    EXPECT_TRUE(CheckIdService("MOVIES"));
    TDatabase mssql;
    mssql.DatabaseName = "OTHER";
    mssql.DriverName = "MSSQL";
    MainIs other(&mssql);
    ResetIdService();
    prompts.Answer(mrOk, "Корректировка документа будет невозможна");
    // The ending of the message depends on the table: for MOVIES, in either case of letters, it
    // speaks of correcting documents, and for NAKLAD of adding them.
    EXPECT_FALSE(CheckIdService("movies"));
    prompts.Answer(mrOk, "Добавление документов будет невозможно");
    {
        // A running operation's wait window steps aside for the message and comes back.
        TWaitBox wait(QStringLiteral("Загрузка документов"));
        ASSERT_TRUE(IsWaitWindowVisible());
        EXPECT_FALSE(CheckIdService("NAKLAD"));
        EXPECT_TRUE(IsWaitWindowVisible());
    }
    ASSERT_EQ(prompts.shown().size(), 2u);
    // The prompts noted whether the wait window was visible while the message was up. It was not,
    // though it was visible both before and after the call.
    EXPECT_FALSE(prompts.shown()[1].waitVisible);
    EXPECT_EQ(prompts.Texts().front(),
              "Нет запроса с псевдонимом GET_AND_INC.\nКорректировка документа будет невозможна");
}

// The service's settings are described by the service itself and take their defaults from
// that description; a stored value wins.
TEST_P(IdOnServer, TheSettingsCarryTheirDefaults)
{
    const std::vector<TParamDef>& params = IdServiceParams();
    ASSERT_EQ(params.size(), 3u);
    const char* codes[] = {"cid_DBEGIN", "cid_DEND", "cfg_ID_TimeOut"};
    const char* defaults[] = {"0", "2147483647", "60"};
    for (size_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(params[i].code, QLatin1String(codes[i]));
        EXPECT_EQ(params[i].defaultText, QLatin1String(defaults[i]));
        EXPECT_EQ(params[i].kind, 0);
        EXPECT_FALSE(params[i].caption.isEmpty());
    }
    // Nothing is stored in the map in this test, so the range below can come only from the
    // described defaults.
    ResetIdService();
    quint32 begin = 1, end = 0;
    GetIdRange(begin, end);
    EXPECT_EQ(begin, 0u);
    EXPECT_EQ(end, 2147483647u);
}

TEST_P(IdOnServer, FieldsGetIdentifiersOnlyWhenTheyHoldNone)
{
    SetCounter(20);
    TXTable t;
    t.LoadTblAlias("G_X");
    t.Open();
    EXPECT_TRUE(NeedsNewId(t, "ID"));
    // 17 is kept and the counter does not move. An empty field and a zero both count as holding no
    // identifier and draw 21 and 22, which leaves the counter at 22.
    for (const QVariant& held : {QVariant(17), QVariant(), QVariant(0)}) {
        t.Append();
        t.FieldByName("ID").SetValue(held);
        AssignNewId(t, "ID");
        EXPECT_EQ(t.FieldByName("ID").AsInteger(), held == QVariant(17) ? 17 : Stored().front());
        t.Post();
    }
    EXPECT_EQ(Stored(), QList<int>{22});

    db->Execute("INSERT INTO G_X (NAME) VALUES ('a')");
    db->Execute("INSERT INTO G_X (NAME) VALUES ('b')");
    // The two rows were inserted past the open table, so it is opened again to see them.
    t.Close();
    t.Open();
    EXPECT_EQ(CountNullValues(t, "ID"), 2);
    // The variable holds the next number to use: the two rows take 100 and 101, and it comes back
    // as 102.
    int next = 100;
    NumberNullIds(t, "ID", next);
    EXPECT_EQ(next, 102);
    EXPECT_EQ(CountNullValues(t, "ID"), 0);
    CopyFieldValues(t, "NAME", "ID");
    t.First();
    EXPECT_EQ(t.FieldByName("NAME").AsString(), t.FieldByName("ID").AsString());
}

TEST_P(IdOnServer, TheTableLayerDrawsItsIdentifiersHere)
{
    SetCounter(30);
    services.user = "IVANOV";
    InstallIdServiceForTables();
    // The second call shows that installing twice does no harm: the next request still moves the
    // counter by its count only, from 30 to 32.
    InstallIdServiceForTables();
    EXPECT_EQ(GetTblServices().NewId("G_X", "XTEST", "ID", 2), 32);
    EXPECT_EQ(GetTblServices().LogonUserName(), "IVANOV");  // the other services stay
    // The table services are shared by the process, so the fixture's own are put back for the
    // tests that follow.
    SetTblServices(&services);
}

// Run only as a child of the test below: draws identifiers and writes them down.
TEST(IdServiceChild, DISABLED_DrawIdentifiers)
{
    // The parent passes the database, the driver, the tables and the output file through the
    // environment, since the child is a separate run of the same program and shares no memory with
    // it.
    const QString file = qEnvironmentVariable("TRAMIN_ID_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_ID_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    TDatabase db;
    db.DatabaseName = "XTEST";
    if (driver.startsWith("Firebird")) {
        QString password = "masterkey";
        if (driver == TestDriverName(TestDriver::FirebirdServer)) {
            ASSERT_NE(TestFirebirdServer::Get(), nullptr) << TestFirebirdServer::Reason().toStdString();
            password = TestFirebirdServer::Get()->Password();
        }
        db.DriverName = "INTRBASE";
        db.Params = {"SERVER NAME=" + file, "USER NAME=SYSDBA", "PASSWORD=" + password};
    } else {
        db.DriverName = "STANDARD";
        // There is no CREATE here: the child must join the parent's file, not make a new one.
        db.Params = {"PATH=" + QFileInfo(file).absolutePath(), "DATABASE NAME=" + QFileInfo(file).fileName()};
    }
    db.Open();
    MainIs main(&db);
    CloseIdService();
    QStringList drawn;
    // The tables whose counters are drawn from, in turn.
    const QStringList tables = qEnvironmentVariable("TRAMIN_ID_TABLES", QStringLiteral("G_X")).split(u',');
    // With two tables the draws alternate, so one child takes 75 identifiers from each. Each line
    // holds the table's name and the identifier, parted by a blank.
    for (int i = 0; i < 150; ++i)
        drawn << tables[i % tables.size()] + u' ' + QString::number(GetNewId(tables[i % tables.size()], "XTEST", "ID", 1, false));
    CloseIdService();
    // The file is written only after the last draw, so a child that fails on the way leaves no
    // list that could pass for a full one.
    QFile out(qEnvironmentVariable("TRAMIN_ID_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(drawn.join('\n').toUtf8());
}

// Two computers drawing identifiers at once: on the server too.
class IdTwoProcesses : public ServerSkipping<IdOnServer> {};

TEST_P(IdTwoProcesses, TwoProcessesNeverDrawTheSameIdentifier)
{
    SetCounter(0);
    std::vector<std::unique_ptr<QProcess>> children;
    // Both children are started before either is waited for, so that their draws overlap. Waiting
    // inside this loop would run them one after the other and prove nothing.
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TRAMIN_ID_DB", db->Location());
        env.insert("TRAMIN_ID_DRIVER", TestDriverName(GetParam()));
        env.insert("TRAMIN_ID_OUT", dir.File(QStringLiteral("ids%1.txt").arg(i)));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The child test is disabled to keep it out of ordinary runs, so both the filter and the
        // switch for disabled tests are needed to run it.
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=IdServiceChild.DISABLED_DrawIdentifiers", "--gtest_also_run_disabled_tests"});
        children.push_back(std::move(child));
    }
    QSet<int> all;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ChildPassed(*children[size_t(i)], FinishChild(*children[size_t(i)], 240000)));
        QFile in(dir.File(QStringLiteral("ids%1.txt").arg(i)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QStringList ids = QString::fromUtf8(in.readAll()).split('\n');
        ASSERT_EQ(ids.size(), 150);
        // Only the number after the blank is kept. The set drops repeats, so a number given twice
        // would leave fewer than 2 x 150 = 300 entries.
        for (const QString& id : ids) all.insert(id.section(u' ', 1).toInt());
    }
    EXPECT_EQ(all.size(), 300);  // no identifier was given twice
    // The counter started at 0 and ends at exactly 300, so no number was skipped either.
    EXPECT_EQ(Stored(), QList<int>{300});
}

// Two workstations entering movements and revaluation coefficients at once on a fresh counter
// table keyed as the installation keys it: both make their tables' counters at the same
// instant, and no identifier of either table is given twice.
TEST_P(IdTwoProcesses, TwoProcessesMakingTheCountersOfTwoTablesNeverCollide)
{
    counters->Execute("DROP TABLE ID_SRVC");
    // With ID as the key, the rows of two counters cannot share an ID. Two processes that add
    // their first counters at the same moment must therefore end up with different ones.
    counters->Execute("CREATE TABLE ID_SRVC (ID INTEGER NOT NULL PRIMARY KEY, TABLENAME VARCHAR(40), ID_VALUE INTEGER)");
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TRAMIN_ID_DB", db->Location());
        env.insert("TRAMIN_ID_DRIVER", TestDriverName(GetParam()));
        // The orders are opposite, so each child begins with the table that the other takes
        // second, and two different counters are being made at the start.
        env.insert("TRAMIN_ID_TABLES", i == 0 ? "OC_MOVE,OC_POCK" : "OC_POCK,OC_MOVE");
        env.insert("TRAMIN_ID_OUT", dir.File(QStringLiteral("ids%1.txt").arg(i)));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=IdServiceChild.DISABLED_DrawIdentifiers", "--gtest_also_run_disabled_tests"});
        children.push_back(std::move(child));
    }
    std::map<QString, QSet<int>> drawn;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ChildPassed(*children[size_t(i)], FinishChild(*children[size_t(i)], 240000)));
        QFile in(dir.File(QStringLiteral("ids%1.txt").arg(i)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(in.readAll()).split('\n')) {
            const int id = line.section(u' ', 1).toInt();
            EXPECT_GT(id, 0) << line.toStdString();
            // Repeats are looked for within one table only, since each table counts for itself and
            // the same number may occur in both.
            EXPECT_FALSE(drawn[line.section(u' ', 0, 0)].contains(id)) << line.toStdString();
            drawn[line.section(u' ', 0, 0)].insert(id);
        }
    }
    EXPECT_EQ(drawn["OC_MOVE"].size(), 150u);
    EXPECT_EQ(drawn["OC_POCK"].size(), 150u);
    // Each child draws 75 from each table, which makes 150. The one-element list also shows that
    // the table got a single counter row, although both processes could have made it.
    EXPECT_EQ(Stored("cidOC_MOVE"), QList<int>{150});
    EXPECT_EQ(Stored("cidOC_POCK"), QList<int>{150});
}

INSTANTIATE_TEST_SUITE_P(Drivers, IdOnServer, kBothServers, XTableDriverName);
// This suite also runs on the Firebird server.
INSTANTIATE_TEST_SUITE_P(Drivers, IdTwoProcesses,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         XTableDriverName);

// A counter held by another user on SQLite: the service waits in growing pauses and gives up
// after cfg_ID_TimeOut with the counter as it was; released in time, the request goes through.
class HeldCounter : public IdOnServer {};

TEST_P(HeldCounter, TheWaitIsBoundedByTheTimeOut)
{
    SetCounter(5);
    // The wait is cut to one second for the test; the reset makes the service take the new value.
    params.values["cfg_ID_TimeOut"] = 1;
    ResetIdService();
    counters->StartTransaction();  // BEGIN IMMEDIATE: the counters' file is held
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(MessageOf([] { GetNewId("G_X", "XTEST", "ID"); }), "Истекло время ожидания освобождения ресурса.");
    // The lower bound shows that the service really waited about the second it was given. The
    // upper one leaves room for the last pause and a slow machine, but not for an endless wait.
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 5000);
    counters->Rollback();
    EXPECT_EQ(Stored(), QList<int>{5});
    // Once the lock is gone the same service goes on from the unchanged 5, so the time-out left
    // nothing behind that needs a reset.
    EXPECT_EQ(GetNewId("G_X", "XTEST", "ID"), 6);

    // The caller's own write transaction on the main file does not hold the counters.
    db->StartTransaction();
    EXPECT_EQ(GetNewId("G_X", "XTEST", "ID"), 7);
    db->Commit();
}

// Only on SQLite do the counters have a file of their own that a transaction can hold as a whole.
INSTANTIATE_TEST_SUITE_P(Drivers, HeldCounter, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

TEST(CollectFilter, TheFilterFormulaDecidesAndItsErrorsAreSaid)
{
    TEvaluate evaluator;
    TEvDBFilter state{&evaluator, "1 < 2"};
    // The formulas name no fields, so a table that was never opened is enough.
    TTable unused;
    // Starting from false makes the first check prove that the call set it.
    bool accept = false;
    CheckCollectFilter(state, unused, accept);
    EXPECT_TRUE(accept);
    state.FilterText = "1 > 2";
    CheckCollectFilter(state, unused, accept);
    EXPECT_FALSE(accept);
    // A formula that computes but gives a number is refused, not read as true because it is not
    // zero.
    state.FilterText = "1 + 2";
    EXPECT_EQ(MessageOf([&] { CheckCollectFilter(state, unused, accept); }),
              "Условие фильтра в функции сбора имеет не логический тип");
    // An error in the formula itself is passed on behind a prefix that says where the formula was
    // used.
    state.FilterText = "(1";
    EXPECT_TRUE(MessageOf([&] { CheckCollectFilter(state, unused, accept); })
                    .startsWith("Ошибка в условии фильтра функции сбора: "));
}

}  // namespace
