// Two programs on one local Firebird file: the second process opens the database the first
// holds open, writes, and the first sees the row.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QStandardPaths>

namespace {

const char* const kSharedFile = "TRAMIN_TEST_SHARED_FDB";

}  // namespace

// Run only as the second process of the test below.
TEST(FirebirdSharing, DISABLED_SecondProcessWritesARow)
{
    const QString file = qEnvironmentVariable(kSharedFile);
    ASSERT_FALSE(file.isEmpty());
    Session().AddAlias(QStringLiteral("SHARED2"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=SYSDBA")});
    TDatabase db;
    db.DatabaseName = QStringLiteral("SHARED2");
    db.Params = {QStringLiteral("PASSWORD=masterkey")};
    db.Open();
    db.Execute(QStringLiteral("INSERT INTO SHARED (ID) VALUES (2)"));
    EXPECT_EQ(ScalarInt(db, QStringLiteral("SELECT COUNT(*) FROM SHARED")), 2);
}

TEST(FirebirdSharing, ASecondProcessWorksOnAFileTheFirstHoldsOpen)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Firebird, inst.Path(), QStringLiteral("SHARED1"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE SHARED (ID INTEGER NOT NULL PRIMARY KEY)"));
    db->Execute(QStringLiteral("INSERT INTO SHARED (ID) VALUES (1)"));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kSharedFile), db->Location());
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=FirebirdSharing.DISABLED_SecondProcessWritesARow"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    EXPECT_TRUE(ChildPassed(second, FinishChild(second, 60000)));
    EXPECT_EQ(ScalarInt(*db, QStringLiteral("SELECT COUNT(*) FROM SHARED")), 2);
}

TEST(FirebirdSharing, AFileHeldAloneByAnotherProgramIsSaidSo)
{
    const QSqlError error(QString(),
                          QStringLiteral("I/O error during \"lock\" operation for file \"/data/a.fdb\" - Database "
                                         "already opened with engine instance, incompatible with current"),
                          QSqlError::ConnectionError, QStringLiteral("-902"));
    try {
        RaiseSqlError(error, QStringLiteral("/data/a.fdb"), skInterBase);
        ADD_FAILURE();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), DbiErr::Locked);
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("База данных открыта в другой программе")));
    }
}

// The shared mode gives each attachment a cache of its own; the program's configuration sizes
// it as the Super server's, so that a table and its indexes are not read and written through
// the file at every change once they outgrow 256 pages.
TEST(FirebirdSharing, AnAttachmentToALocalFileKeepsTheSuperServersCacheOfPages)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Firebird, inst.Path(), QStringLiteral("CACHED"));
    db->Open();
    const QString programRoot =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tramin/firebird3");
    if (qEnvironmentVariable("FIREBIRD") != programRoot) GTEST_SKIP() << "the engine's configuration is the administrator's";
    EXPECT_EQ(ScalarInt(*db, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")), 2048);
}
