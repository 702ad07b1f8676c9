// Two users adding rows to one code book at once, on SQLite, embedded Firebird and the tests'
// Firebird server: every row is stored, each under a code of its own.

#include "spr_fixture.h"

#include "support/child_process.h"
#include "support/test_firebird_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The description is built in memory instead of being read from a store, so a child needs nothing
// from the parent but the database itself. The alias and the physical name are the same, and the
// caller passes the server kind: 4 for both Firebird drivers, 0 for SQLite.
void DescribeCodes(TTblInfo& info, int serverKind)
{
    info.Alias = info.PhysicalName = QStringLiteral("SPR_COD");
    info.Database = QStringLiteral("XTEST");
    info.ServerKind = static_cast<quint8>(serverKind);
    info.TableType = QStringLiteral("SPR");
    AddField(info, "COD", 1, 5);
    AddField(info, "NAIM", 1, 20);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "SPR_COD_PK";
    pk->Key = "COD";
    pk->Primary = pk->Unique = true;
}

}  // namespace

// Run only as a child of the test below: stores rows under the codes the book gives.
TEST(SprCodesChild, DISABLED_AddRows)
{
    // The parent test passes these through the environment. Started without them, the test stops
    // at the assertion below, before a database is opened.
    const QString file = qEnvironmentVariable("TRAMIN_SPR_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_SPR_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    const bool firebird = driver.startsWith(QStringLiteral("Firebird"));
    TDatabase db;
    db.DatabaseName = QStringLiteral("XTEST");
    if (firebird) {
        // The prefix test above accepts both Firebird drivers; the full name tells the server from
        // the embedded engine. Embedded runs leave the pointer null, which is why the password
        // below depends on it.
        const bool onServer = driver == TestDriverName(TestDriver::FirebirdServer);
        const TestFirebirdServer* server = onServer ? TestFirebirdServer::Get() : nullptr;
        ASSERT_TRUE(!onServer || server);
        db.DriverName = QStringLiteral("INTRBASE");
        db.Params = {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=SYSDBA"),
                     QStringLiteral("PASSWORD=") + (server ? server->Password() : QStringLiteral("masterkey"))};
    } else {
        db.DriverName = QStringLiteral("STANDARD");
        // SQLite admits one writer at a time and both children write to this file, so the
        // connection is given a busy timeout for waiting on the other's lock.
        db.Params = {QStringLiteral("PATH=") + QFileInfo(file).absolutePath(),
                     QStringLiteral("DATABASE NAME=") + QFileInfo(file).fileName(), QStringLiteral("BUSY TIMEOUT=60000")};
    }
    db.Open();
    InitSprHandlers();
    TTblInfo info;
    DescribeCodes(info, firebird ? 4 : 0);
    TXTable table;
    table.SetTblInfo(info);
    TTfCom com;
    com.Table = &table;
    // The handlers are assigned before HookTable, and the table is opened after it. DoNewRecord
    // proposes a code on Append, and DoBeforePost looks at it again when the row is saved.
    com.BeforePost = [](TDataSet& t) { GetTfSPR()->DoBeforePost(t); };
    com.OnNewRecord = [](TDataSet& t) { GetTfSPR()->DoNewRecord(t); };
    com.HookTable(table);
    table.Open();
    int stored = 0;
    // Only NAIM is set here, so each code comes from the handlers. An exception from Post leaves
    // the loop and the count is not printed.
    for (int i = 0; i < 100; ++i) {
        table.Append();
        table.FieldByName(QStringLiteral("NAIM")).SetAsString(qEnvironmentVariable("TRAMIN_SPR_WHO"));
        table.Post();
        ++stored;
    }
    table.Close();
    FreeSprHandlers();
    printf("rows stored: %d\n", stored);
}

namespace {

class SprTwoUsers : public ServerSkipping<spr_fixture::SprTest> {};

TEST_P(SprTwoUsers, TwoUsersAddingRowsAtOnceGetCodesOfTheirOwn)
{
    // Separate processes stand for the users, so each has its own connection and its own handlers.
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_SPR_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_SPR_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_SPR_WHO"), QStringLiteral("user%1").arg(i));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        // Both children are started before either is awaited, so that their work overlaps. The
        // DISABLED_ prefix keeps the child test out of ordinary runs, hence the second switch.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=SprCodesChild.DISABLED_AddRows"), QStringLiteral("--gtest_also_run_disabled_tests")});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        const QString out = QString::fromUtf8(FinishChild(*child, 240000));
        EXPECT_TRUE(ChildPassed(*child, out));
        // A filter that matches no test can also end with success, so the printed count proves
        // that the rows were really added. The text must agree with the child's printf.
        EXPECT_TRUE(out.contains(QStringLiteral("rows stored: 100"))) << out.toStdString();
    }
    // Two rows are in the book at the start and each child adds 100: 2 + 2 * 100 = 202. The
    // distinct count below must be the same, or two rows share a code.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_COD")), 202);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT COD) FROM SPR_COD")), 202);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_COD WHERE NAIM = 'user0'")), 100);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SPR_COD WHERE NAIM = 'user1'")), 100);
}

INSTANTIATE_TEST_SUITE_P(Servers, SprTwoUsers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         XTableDriverName);

}  // namespace
