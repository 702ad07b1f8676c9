// Next key values on both servers: numeric and character numbering, the check of a value the
// caller proposes, the end of a key's width, names checked against the dictionary, and two
// processes inserting into one table at once.

#include "commondb/next_keys.h"
#include "commondb_fixture.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "tables/xtable.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

namespace {

// Shared by the fixture and the child processes, so that all of them describe the table alike.
// Callers may change the names or clear the indexes afterwards, as is done for the BARE table.
// CODE also answers to the alias KOD, which the insert test uses.
void DescribeKeys(TTblInfo& info, const QString& database, int serverKind, int codeWidth)
{
    info.Alias = info.PhysicalName = QStringLiteral("KEYS");
    info.Database = database;
    info.ServerKind = static_cast<quint8>(serverKind);
    AddField(info, "ID", 0, 0, 0, {}, 11);
    AddField(info, "CODE", 1, codeWidth)->Alias = "KOD";
    AddField(info, "NAME", 1, 20);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "KEYS_PK";
    pk->Key = "ID";
    pk->Primary = pk->Unique = true;
}

// Each test fills KEYS through Make, then either proposes values in a pending row or inserts with
// a next key. The suite runs once for each driver.
class NextKeys : public CommonDbTest {
protected:
    // The table (made on the first call) holding just the rows, opened afresh.
    void Make(const std::vector<QVariantList>& rows, int codeWidth = 5)
    {
        // The table is created once per test, so codeWidth counts only in the first call; later
        // calls in the same test should pass the same width.
        if (!made) {
            TTblInfo info;
            DescribeKeys(info, "XTEST", ServerKind(), codeWidth);
            MakeTable(info, {});
            made = true;
        }
        // The old table object is closed before the rows are deleted behind its back, and a new
        // one reads the emptied table.
        if (table) table->Close();
        db->Execute("DELETE FROM KEYS");
        table = std::make_unique<TXTable>();
        table->SetTblAlias("KEYS");
        table->Open();
        for (const QVariantList& row : rows) {
            table->Append();
            // Values go in by position: ID, CODE, NAME. A shorter row leaves the remaining fields
            // unset.
            for (qsizetype i = 0; i < row.size(); ++i) table->Fields()[int(i)].SetValue(row[i]);
            table->Post();
        }
    }
    TField& Id() { return table->FieldByName("ID"); }
    TField& Code() { return table->FieldByName("CODE"); }
    // A fresh row whose fields hold the values given, for the proposals to look at.
    void Propose(const QVariant& id, const QVariant& code)
    {
        // The row stays pending and is not posted, so the tests call Cancel before the next
        // Propose or Make.
        table->Append();
        Id().SetValue(id);
        Code().SetValue(code);
    }
    std::unique_ptr<TXTable> table;
    bool made = false;
};

TEST_P(NextKeys, NumericKeysGoOnFromTheLargestOrKeepAFreeProposal)
{
    Make({});
    Propose(12, {});
    EXPECT_EQ(NextKeyValue(*table, Id(), true), 12);  // free: kept
    EXPECT_EQ(NextKeyValue(*table, Id(), false), 1);   // empty table
    EXPECT_EQ(NextKeyInRange(*table, "ID"), 1);
    table->Cancel();

    // The largest key is neither in the last row nor equal to the number of rows, so 13 can only
    // come from 12 plus one. The gap at 8 gives a free proposal below the largest.
    Make({{3, "1", "a"}, {12, "2", "b"}, {7, "3", "c"}});
    struct Case {
        QVariant proposed;
        bool check;
        qint64 expected;
    } cases[] = {
        {12, true, 13},  // taken: the largest plus one
        {8, true, 8},    // free
        {8, false, 13},  // no check
        {0, true, 13},   // no proposal
        {{}, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toString().toStdString());
        Propose(c.proposed, {});
        EXPECT_EQ(NextKeyValue(*table, Id(), c.check), c.expected);
        table->Cancel();
    }
    // No row is pending now, so these three calls, by field name or table alias, have no proposal
    // to look at and must agree on the largest plus one.
    EXPECT_EQ(NextKeyInRange(*table, "ID"), 13);
    EXPECT_EQ(NextKeyByAlias("KEYS", "ID"), 13);
    EXPECT_EQ(NextKeyValueByName(*table, "ID"), 13);
}

TEST_P(NextKeys, CharacterKeysContinueTheNumberingFound)
{
    struct Case {
        const char* name;
        std::vector<QVariantList> rows;
        QVariant proposed;
        bool check;
        QString expected;
    };
    // The numbering goes on in the form it was found: 00012 gives 00013 with its zeros, and a
    // four-character "  41" gives a four-character "  42", though the field is five wide. Codes
    // with letters are passed over. Without a numeric code the result is 1, filled with spaces on
    // the left to the field width.
    const Case cases[] = {
        {"zero padded", {{1, "00012"}, {2, "00003"}}, {}, false, "00013"},
        {"no numeric key", {{1, "ABC"}}, {}, false, "    1"},
        {"numeric below letters", {{1, "ABC"}, {2, "  41"}}, {}, false, "  42"},
        {"free proposal kept", {{1, "00012"}}, "7", true, "7"},
        {"taken proposal", {{1, "00012"}, {2, "00007"}}, "00007", true, "00013"},
        {"empty table", {}, {}, false, "    1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.rows);
        Propose(99, c.proposed);
        // A free proposal comes back as it was given: 7 is not padded to match 00012. A taken
        // 00007 is replaced by 00013, which follows the largest code, and not by the free 00008.
        EXPECT_EQ(SelectMaxValue(*table, Code(), QLatin1Char(' '), c.check), c.expected);
        table->Cancel();
    }
}

TEST_P(NextKeys, AUsedUpWidthEndsWithTheMessage)
{
    std::vector<QVariantList> rows;
    // Codes 01 to 99 use up both characters, and the next number, 100, does not fit.
    for (int i = 1; i <= 99; ++i) rows.push_back({i, QString::number(i).rightJustified(2, '0')});
    Make(rows, 2);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(MessageOf([&] { SelectMaxValueByName(*table, "CODE", QLatin1Char(' ')); }),
              "Ошибка при записи изображения в таблицу KEYS:\n не удалось подобрать свободное значение поля CODE");
    // The limit covers the first search only and guards against one that goes on trying numbers
    // without end.
    EXPECT_LT(timer.elapsed(), 10000);

    // "ABC" is the largest; every number below it taken: the search ends at the width too.
    rows.clear();
    rows.push_back({100, "AB"});
    // The numbers are padded with spaces here, from " 1" to "99". The letters in AB give nothing
    // to count on from, and 99 again has no successor of two characters.
    for (int i = 1; i <= 99; ++i) rows.push_back({i, QString::number(i).rightJustified(2, ' ')});
    Make(rows, 2);
    EXPECT_TRUE(MessageOf([&] { SelectMaxValueByName(*table, "CODE", QLatin1Char(' ')); })
                    .contains("не удалось подобрать свободное значение поля CODE"));
}

TEST_P(NextKeys, NamesOutsideTheDescriptionAreRefused)
{
    Make({{1, "1"}});
    // Only the fact that an error comes is checked, not its text, since the names are no fields of
    // the description.
    EXPECT_NE(MessageOf([&] { NextKeyByAlias("KEYS", "ID) FROM KEYS --"); }), "no error");
    EXPECT_NE(MessageOf([&] { NextKeyValueByName(*table, "ID; DELETE FROM KEYS"); }), "no error");
    // The row with key 1 is still there: had the refused text deleted it, the next key would be 1
    // and not 2.
    EXPECT_EQ(NextKeyInRange(*table, "ID"), 2);
}

TEST_P(NextKeys, InsertTakesTheKeyWhenItPosts)
{
    Make({{1, "00001"}});
    // Another user inserts 2 after this row was begun.
    table->Append();
    table->FieldByName("NAME").SetAsString("mine");
    // A key chosen when the row was begun would be 2 and would now collide with this row in the
    // unique primary index. Chosen at posting, it is 3.
    db->Execute("INSERT INTO KEYS (ID, CODE) VALUES (2, '00002')");
    EXPECT_EQ(InsertWithNextKey(*table, "ID"), "3");

    // A character key goes on with the numbering of the codes.
    db->Execute("INSERT INTO KEYS (ID, CODE) VALUES (4, '00004')");
    table->Append();
    // ID is set by hand because only the key named in the call is filled in. The call names CODE
    // by its alias, and the largest code 00004 gives 00005.
    Id().SetValue(10);
    EXPECT_EQ(InsertWithNextKey(*table, "KOD"), "00005");

    // Reads the row back through a separate query, to show that the returned key is the one
    // stored.
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT ID FROM KEYS WHERE NAME = 'mine'";
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields()[0].AsInteger(), 3);
}

TEST_P(NextKeys, InsertInsideTheCallersTransactionIsUndoneWithIt)
{
    Make({{1, "1"}});
    // The insert must join the transaction already open and not commit by itself, or the rollback
    // would leave key 2 in the table.
    db->StartTransaction();
    table->Append();
    EXPECT_EQ(InsertWithNextKey(*table, "ID"), "2");
    db->Rollback();
    // Opened again so that the table no longer shows the row undone; key 2 is then given out once
    // more.
    table->Close();
    table->Open();
    EXPECT_EQ(NextKeyInRange(*table, "ID"), 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, NextKeys, kBothServers, XTableDriverName);

}  // namespace

// Run only as a child of the test below: inserts rows with next keys.
TEST(NextKeyChild, DISABLED_InsertRows)
{
    // The parent test passes the database, the driver and the name to write through environment
    // variables.
    const QString file = qEnvironmentVariable("TRAMIN_KEYS_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_KEYS_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    TDatabase db;
    db.DatabaseName = "XTEST";
    const bool firebird = driver.startsWith("Firebird");
    if (firebird) {
        db.DriverName = "INTRBASE";
        db.Params = {"SERVER NAME=" + file, "USER NAME=SYSDBA", "PASSWORD=masterkey"};
    } else {
        db.DriverName = "STANDARD";
        // A file database takes its directory and its file name as separate parameters.
        db.Params = {"PATH=" + QFileInfo(file).absolutePath(), "DATABASE NAME=" + QFileInfo(file).fileName()};
    }
    db.Open();
    TTblInfo info;
    // The server kind and the width of 10 repeat what the parent used to make the table.
    DescribeKeys(info, "XTEST", firebird ? 4 : 0, 10);
    TXTable table;
    table.SetTblInfo(info);
    table.Open();
    for (int i = 0; i < 500; ++i) {
        table.Append();
        // NAME records which process added the row, and the parent counts the rows by it.
        table.FieldByName("NAME").SetAsString(qEnvironmentVariable("TRAMIN_KEYS_WHO"));
        // Fills in the key and posts the pending row, so the loop needs no Post of its own.
        InsertWithNextKey(table, "ID");
    }
}

// Run only as a child of the test below: adds rows holding only a new key.
TEST(NextKeyChild, DISABLED_InsertKeyRows)
{
    const QString file = qEnvironmentVariable("TRAMIN_KEYS_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_KEYS_DRIVER");
    // The prefix also covers the driver that runs on a server, which is told apart below.
    const bool firebird = driver.startsWith("Firebird");
    ASSERT_FALSE(file.isEmpty());
    TDatabase db;
    db.DatabaseName = "XTEST";
    if (firebird) {
        // On the server, the parent's server and its password.
        const bool onServer = driver == TestDriverName(TestDriver::FirebirdServer);
        const TestFirebirdServer* server = onServer ? TestFirebirdServer::Get() : nullptr;
        // Stops the child if the driver needs the server and none is to be had. After this, a null
        // server means that the database is opened without one.
        ASSERT_TRUE(!onServer || server);
        db.DriverName = "INTRBASE";
        db.Params = {"SERVER NAME=" + file, "USER NAME=SYSDBA",
                     "PASSWORD=" + (server ? server->Password() : QStringLiteral("masterkey"))};
    } else {
        db.DriverName = "STANDARD";
        db.Params = {"PATH=" + QFileInfo(file).absolutePath(), "DATABASE NAME=" + QFileInfo(file).fileName()};
    }
    db.Open();
    TTblInfo info;
    DescribeKeys(info, "XTEST", firebird ? 4 : 0, 10);
    info.Alias = info.PhysicalName = qEnvironmentVariable("TRAMIN_KEYS_TABLE");
    // BARE was made without indexes, so its description must not name any.
    if (info.PhysicalName != "KEYS") info.Indexes.Clear();
    int given = 0;
    for (int i = 0; i < 300; ++i) {
        const qint64 key = InsertRowWithNextKey(info, "ID");
        // A failed check leaves the test at once, so the closing line with the count is then not
        // printed.
        ASSERT_GT(key, 0);
        ++given;
    }
    // The parent looks for this text with 300 in it. It shows that the loop ran to its end, which
    // an exit code alone would not show if the filter had matched no test.
    printf("keys given: %d\n", given);
}

namespace {

// Two computers adding rows under new keys to one table at once, with and without a unique
// index on the key: no key is given twice, nothing is refused.
class NextKeyRowsTwoProcesses : public ServerSkipping<NextKeys> {};

TEST_P(NextKeyRowsTwoProcesses, TwoProcessesNeverKeepOneKey)
{
    TTblInfo bare;
    // BARE has the same fields but no index, so the database itself would not refuse a repeated
    // key. A duplicate would show only in the counts below.
    DescribeKeys(bare, "XTEST", ServerKind(), 10);
    bare.Alias = bare.PhysicalName = "BARE";
    bare.Indexes.Clear();
    MakeTable(bare, {});
    Make({}, 10);
    // Make is used here only to create KEYS; the parent keeps no table open while the children
    // write.
    table->Close();
    // Each table holds a row already: on Firebird the turns are taken on the row of the
    // largest key, which an empty table does not have.
    db->Execute("INSERT INTO KEYS (ID, NAME) VALUES (1, 'first')");
    db->Execute("INSERT INTO BARE (ID, NAME) VALUES (1, 'first')");
    for (const char* name : {"KEYS", "BARE"}) {
        SCOPED_TRACE(name);
        std::vector<std::unique_ptr<QProcess>> children;
        // Both children are started before either is waited for, so that their inserts overlap.
        for (int i = 0; i < 2; ++i) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TRAMIN_KEYS_DB", db->Location());
            env.insert("TRAMIN_KEYS_DRIVER", TestDriverName(GetParam()));
            env.insert("TRAMIN_KEYS_TABLE", QString::fromLatin1(name));
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->start(QCoreApplication::applicationFilePath(),
                         {"--gtest_filter=NextKeyChild.DISABLED_InsertKeyRows", "--gtest_also_run_disabled_tests"});
            children.push_back(std::move(child));
        }
        for (auto& child : children) {
            const QString out = QString::fromUtf8(FinishChild(*child, 240000));
            EXPECT_TRUE(ChildPassed(*child, out));
            EXPECT_TRUE(out.contains("keys given: 300")) << out.toStdString();
        }
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << QStringLiteral("SELECT COUNT(*) AS N, COUNT(DISTINCT ID) AS K, MIN(ID) AS LOW, MAX(ID) AS HIGH FROM ") + name;
        q.Open();
        printf("%s: %d rows, %d keys, %d to %d\n", name, q.Fields()[0].AsInteger(), q.Fields()[1].AsInteger(), q.Fields()[2].AsInteger(), q.Fields()[3].AsInteger());
        // One first row and two times 300 make 601. As many distinct keys as rows means no key was
        // given twice, and 601 distinct keys from 1 to 601 leave no gap.
        EXPECT_EQ(q.Fields()[0].AsInteger(), 601);
        EXPECT_EQ(q.Fields()[1].AsInteger(), 601);
        EXPECT_EQ(q.Fields()[2].AsInteger(), 1);
        EXPECT_EQ(q.Fields()[3].AsInteger(), 601);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, NextKeyRowsTwoProcesses,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         XTableDriverName);

// Two computers inserting into one table at once.
class NextKeyTwoProcesses : public NextKeys {};

TEST_P(NextKeyTwoProcesses, TwoProcessesNeverInsertTheSameKey)
{
    // Starts from an empty table, so the two processes also compete for the very first key.
    Make({}, 10);
    table->Close();
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TRAMIN_KEYS_DB", db->Location());
        env.insert("TRAMIN_KEYS_DRIVER", TestDriverName(GetParam()));
        // The children are named P0 and P1, the keys used for the counts per process at the end.
        env.insert("TRAMIN_KEYS_WHO", QStringLiteral("P%1").arg(i));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=NextKeyChild.DISABLED_InsertRows", "--gtest_also_run_disabled_tests"});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        EXPECT_TRUE(ChildPassed(*child, FinishChild(*child, 240000)));
    }
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT ID, NAME FROM KEYS";
    q.Open();
    // The set keeps each ID once, so its size equals the row count only if no key is repeated.
    QSet<int> ids;
    int rows = 0;
    QMap<QString, int> perProcess;
    for (; !q.Eof(); q.Next(), ++rows) {
        ids.insert(q.Fields()[0].AsInteger());
        // Spaces that pad the character field are cut off, so that the text matches P0 or P1.
        ++perProcess[q.Fields()[1].AsString().trimmed()];
    }
    // Two children with 500 rows each. The counts per process show that neither lost rows while
    // the total happened to fit.
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(ids.size(), 1000);
    EXPECT_EQ(perProcess.value("P0"), 500);
    EXPECT_EQ(perProcess.value("P1"), 500);
}

INSTANTIATE_TEST_SUITE_P(Drivers, NextKeyTwoProcesses, kBothServers, XTableDriverName);

}  // namespace
