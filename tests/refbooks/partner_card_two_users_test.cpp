// Two users saving new partners in their cards at once, on SQLite, embedded Firebird and the
// tests' Firebird server: every partner is stored under a code of its own, and each path
// carries its own partner's code.

#include "spr_fixture.h"

#include "config/store_environment.h"
#include "config/config_base.h"
#include "refbooks/partner_card.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_firebird_server.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Starts the test program twice as child processes that add partners to one PARTNERS table at the
// same time, then checks the codes and paths they stored. The parent creates the table with one
// row and a store describing the partner book, and hands their locations to the children in
// environment variables. Each child opens its own connection, replaces the card's window with a
// function that fills and saves it, and prints how many partners it stored. Table and store must
// be complete before the first child starts.
void DescribePartners(TTblInfo& info, int serverKind)
{
    info.Alias = info.PhysicalName = QStringLiteral("PARTNERS");
    info.Database = QStringLiteral("XTEST");
    info.ServerKind = static_cast<quint8>(serverKind);
    info.TableType = QStringLiteral("SPR");
    AddField(info, "COD1", 0, 0, 0, {}, 11);
    AddField(info, "PATH", 1, 40);
    AddField(info, "PYR3", 1, 40);
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = "PARTNERS_PK";
    pk->Key = "COD1";
    pk->Primary = pk->Unique = true;
}

}  // namespace

// Run only as a child of the test below: saves new partners in cards that store at once.
TEST(PartnerCardChild, DISABLED_AddPartners)
{
    // The parent passes everything through the environment. Started by hand without these
    // variables, the child stops at the assertion below.
    const QString file = qEnvironmentVariable("TRAMIN_SPR_DB");
    const QString driver = qEnvironmentVariable("TRAMIN_SPR_DRIVER");
    ASSERT_FALSE(file.isEmpty());
    // The prefix covers both the embedded and the server driver; they differ below in where the
    // password comes from.
    const bool firebird = driver.startsWith(QStringLiteral("Firebird"));
    TDatabase db;
    db.DatabaseName = QStringLiteral("XTEST");
    if (firebird) {
        const bool onServer = driver == TestDriverName(TestDriver::FirebirdServer);
        // The server is asked for just when its driver is chosen, so the embedded run does not
        // depend on it.
        const TestFirebirdServer* server = onServer ? TestFirebirdServer::Get() : nullptr;
        ASSERT_TRUE(!onServer || server);
        db.DriverName = QStringLiteral("INTRBASE");
        db.Params = {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=SYSDBA"),
                     QStringLiteral("PASSWORD=") + (server ? server->Password() : QStringLiteral("masterkey"))};
    } else {
        db.DriverName = QStringLiteral("STANDARD");
        // SQLite lets one connection write at a time; the timeout makes a child wait for the
        // other's lock instead of failing at once.
        db.Params = {QStringLiteral("PATH=") + QFileInfo(file).absolutePath(),
                     QStringLiteral("DATABASE NAME=") + QFileInfo(file).fileName(), QStringLiteral("BUSY TIMEOUT=60000")};
    }
    db.Open();
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_SPR_TBLMAN"));
    GetTfMan()->StoreName = qEnvironmentVariable("TRAMIN_SPR_TFMAN");
    // Marks the list as not loaded, so that it is read from the store named above.
    GetTfMan()->ListLoaded = false;
    InitSprHandlers();
    // Any message the cards show fails the child.
    ScriptedPrompts prompts;
    const QString who = qEnvironmentVariable("TRAMIN_SPR_WHO");
    // Stands in for the card's window: it signs the partner with the user's name in PYR3 and
    // stores it straight away, returning 1 when stored and 2 when not. The lambda holds who by
    // reference, so the steps are reset before this test returns.
    PartnerCardSteps().ShowCard = [&who](TXTable& card, TTfInfo&, TSaveCod1& save, bool) {
        card.FieldByName(QStringLiteral("PYR3")).SetAsString(who);
        TMasOb places;
        places.LoadSmart(&card, 0);
        return PartnerCardStore(save, places) ? 1 : 2;
    };
    int stored = 0;
    for (int i = 0; i < 30; ++i) {
        qint32 code = 0;
        // A partner counts when the card was accepted and a positive code came back.
        if (OpenPartnerCard(code) && code > 0) ++stored;
    }
    PartnerCardSteps() = {};
    FreeSprHandlers();
    // A failed save does not fail the child by itself; the parent looks for this line with the
    // full count of 30.
    printf("partners stored: %d\n", stored);
}

namespace {

class PartnerCardTwoUsers : public ServerSkipping<spr_fixture::SprTest> {};

TEST_P(PartnerCardTwoUsers, TwoCardsOfNewPartnersSavedAtOnceGetCodesAndPathsOfTheirOwn)
{
    {
        // The table starts with partner 1, whose path is "1", so new codes have to be found beside
        // an existing one.
        TTblInfo info;
        DescribePartners(info, ServerKind());
        MakeTable(info, {{1, QStringLiteral("1"), QStringLiteral("первый")}});
    }
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TempFolder folder;
    TConfigBase store;
    ASSERT_TRUE(store.Create(folder.File(QStringLiteral("TFMAN.DAT"))));
    store.SetSign(2, QStringLiteral("TF"));
    // The store is closed here, before the manager is pointed at the same file.
    store.Close();
    GetTfMan()->StoreName = folder.File(QStringLiteral("TFMAN.DAT"));
    GetTfMan()->ListLoaded = false;
    TTfInfo tf;
    tf.Item = GetTfMan()->GetList().Add();
    tf.TfAlias = QStringLiteral("PL_TR");
    tf.TblAlias = QStringLiteral("PARTNERS");
    tf.Title = QStringLiteral("Партнеры");
    tf.ScrForm = QStringLiteral("PL_TR");
    // The children read this description from the file, as nothing in the parent's memory reaches
    // them.
    GetTfMan()->SaveInfo(tf, true);
    std::vector<std::unique_ptr<QProcess>> children;
    // Each user works in a folder of his own: the configuration of the folder the tests run in
    // may be held by other tests meanwhile.
    std::vector<std::unique_ptr<TempFolder>> workFolders;
    // Both children are started in this loop and waited for in the next one; waiting here would
    // run them one after the other and nothing would compete.
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        workFolders.push_back(std::make_unique<TempFolder>());
        child->setWorkingDirectory(workFolders.back()->Path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_SPR_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_SPR_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_SPR_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
        env.insert(QStringLiteral("TRAMIN_SPR_TFMAN"), folder.File(QStringLiteral("TFMAN.DAT")));
        // The names user0 and user1 end up in PYR3 and tell whose partner a row is.
        env.insert(QStringLiteral("TRAMIN_SPR_WHO"), QStringLiteral("user%1").arg(i));
        child->setProcessEnvironment(env);
        // Error output is merged in, so a failing child's messages appear in the text checked
        // below.
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The child test is disabled to keep it out of ordinary runs, so it needs the second
        // argument besides its name in the filter.
        child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PartnerCardChild.DISABLED_AddPartners"),
                                                               QStringLiteral("--gtest_also_run_disabled_tests")});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        const QString out = QString::fromUtf8(FinishChild(*child, 240000));
        EXPECT_TRUE(ChildPassed(*child, out));
        EXPECT_TRUE(out.contains(QStringLiteral("partners stored: 30"))) << out.toStdString();
    }
    // One row from the start and 30 from each of two users make 61. As many distinct codes means
    // that no code was given twice, and 30 rows of user0 leave 30 for user1.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PARTNERS")), 61);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT COD1) FROM PARTNERS")), 61);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PARTNERS WHERE PYR3 = 'user0'")), 30);
    // Each path is its own partner's code.
    TQuery q;
    q.DatabaseName = QStringLiteral("XTEST");
    q.SQL << QStringLiteral("SELECT COD1, PATH FROM PARTNERS");
    q.Open();
    for (; !q.Eof(); q.Next())
        EXPECT_EQ(q.Fields()[1].AsString().trimmed(), q.Fields()[0].AsString().trimmed());
    q.Close();
    // The manager and the user kind are shared by the whole process, so they are put back for the
    // tests that follow.
    GetTfMan()->GetList().Clear();
    GetTfMan()->ListLoaded = false;
    GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
    SetCurrentUserKindProvider({});
}

INSTANTIATE_TEST_SUITE_P(Servers, PartnerCardTwoUsers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         XTableDriverName);

}  // namespace
