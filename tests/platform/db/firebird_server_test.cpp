// Firebird between computers: two processes that read and then write one row, and the
// attach to a server that is down, silent or refuses the login, told in Russian with the
// server named, never waited for without end.

#include "driver_fixture.h"
#include "platform/db/db_messages.h"
#include "platform/db/firebird_connect.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kRwDatabase = "TRAMIN_TEST_RW_DATABASE";
const char* const kRwPassword = "TRAMIN_TEST_RW_PASSWORD_FROM_SERVER";
const char* const kRwTable = "TRAMIN_TEST_RW_TABLE";
const char* const kRwMarker = "TRAMIN_TEST_RW_MARKER";
const char* const kRwResult = "TRAMIN_TEST_RW_RESULT";

// A socket on 127.0.0.1 that takes connections and never answers: a server that hangs.
class SilentListener {
public:
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

QString OpenError(const QString& alias, const QStringList& aliasParams, const QStringList& params, qint64* elapsed = nullptr)
{
    Session().AddAlias(alias, QStringLiteral("INTRBASE"), aliasParams);
    TDatabase db;
    db.DatabaseName = alias;
    db.Params = params;
    QElapsedTimer timer;
    timer.start();
    try {
        db.Open();
    } catch (const EDBEngineError& e) {
        if (elapsed) *elapsed = timer.elapsed();
        return e.Message();
    }
    return QStringLiteral("connected");
}

}  // namespace

// Run only as the second process of the test below: reads the counter, says so, then writes
// the value it read plus one; after the refusal it reads again and writes again.
TEST(FirebirdTwoProcesses, DISABLED_IncrementAsAnotherProcess)
{
    const QString database = qEnvironmentVariable(kRwDatabase);
    ASSERT_FALSE(database.isEmpty());
    QString password = QStringLiteral("masterkey");
    if (qEnvironmentVariableIsSet(kRwPassword)) {
        ASSERT_NE(TestFirebirdServer::Get(), nullptr) << TestFirebirdServer::Reason().toStdString();
        password = TestFirebirdServer::Get()->Password();
    }
    const QString table = qEnvironmentVariable(kRwTable);
    Session().AddAlias(QStringLiteral("RW2"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + database, QStringLiteral("USER NAME=SYSDBA"),
                        QStringLiteral("BUSY TIMEOUT=60000")});
    TDatabase db;
    db.DatabaseName = QStringLiteral("RW2");
    db.Params = {QStringLiteral("PASSWORD=") + password};
    db.Open();
    QString result;
    auto increment = [&] {
        db.StartTransaction();
        const int n = ScalarInt(db, QStringLiteral("SELECT N FROM %1 WHERE ID = 1").arg(table));
        QFile marker(qEnvironmentVariable(kRwMarker));
        if (!marker.exists()) {
            marker.open(QIODevice::WriteOnly);
            marker.close();
        }
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("N"), ptInput).SetAsInteger(n + 1);
        db.Execute(QStringLiteral("UPDATE %1 SET N = :N WHERE ID = 1").arg(table), &p);
        db.Commit();
    };
    try {
        increment();
        result = QStringLiteral("written over the other process's change");
    } catch (const EDBEngineError& e) {
        result = e.Message();
        db.Rollback();
        increment();
    }
    QFile out(qEnvironmentVariable(kRwResult));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(result.toUtf8());
}

class FirebirdTwoProcessesTest : public DriverTest {};

// Two processes each read a counter and write it back increased: the second, which read
// before the first committed, is refused as another user's change, never writes its stale
// value over it, and its second try counts on from what is stored.
TEST_P(FirebirdTwoProcessesTest, AReadThenWriteOfTwoProcessesLosesNoIncrement)
{
    TempFolder files;
    const QString t = UniqueTestName(QStringLiteral("CNT"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, N) VALUES (1, 0)").arg(t));

    Db().StartTransaction();
    const int n = ScalarInt(Db(), QStringLiteral("SELECT N FROM %1 WHERE ID = 1").arg(t));
    TParams p;
    p.CreateParam(ftInteger, QStringLiteral("N"), ptInput).SetAsInteger(n + 1);
    Db().Execute(QStringLiteral("UPDATE %1 SET N = :N WHERE ID = 1").arg(t), &p);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kRwDatabase), Db().Location());
    if (GetParam() == TestDriver::FirebirdServer) env.insert(QLatin1String(kRwPassword), QStringLiteral("1"));
    env.insert(QLatin1String(kRwTable), t);
    env.insert(QLatin1String(kRwMarker), files.File(QStringLiteral("read")));
    env.insert(QLatin1String(kRwResult), files.File(QStringLiteral("result")));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=FirebirdTwoProcesses.DISABLED_IncrementAsAnotherProcess"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(files.File(QStringLiteral("read"))) && second.state() == QProcess::Running &&
           timer.elapsed() < 60000)
        QThread::msleep(20);
    // The second process now waits for this one's pending change of the row.
    QThread::msleep(500);
    Db().Commit();
    EXPECT_TRUE(ChildPassed(second, FinishChild(second, 90000)));
    QFile result(files.File(QStringLiteral("result")));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QString told = QString::fromUtf8(result.readAll());
    EXPECT_TRUE(told.startsWith(QStringLiteral("Запись изменена другим пользователем"))) << told.toStdString();
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT N FROM %1 WHERE ID = 1").arg(t)), 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FirebirdTwoProcessesTest,
                         ::testing::Values(TestDriver::Firebird, TestDriver::FirebirdServer), DriverTestName);

// A server that is down, one that takes the connection and never answers, and a refused
// login: each is the engine's error naming the server, and none waits past the alias's
// CONNECT TIMEOUT.
TEST(FirebirdServerAttach, ADownSilentOrRefusingServerIsToldWithItsName)
{
    TestInstallation inst;
    {
        const QString server = QStringLiteral("127.0.0.1/%1").arg(FreeLoopbackPort());
        qint64 elapsed = 0;
        const QString message = OpenError(QStringLiteral("FB_DOWN"),
                                          {QStringLiteral("SERVER NAME=") + server + QStringLiteral(":/data/tramin.fdb")},
                                          {QStringLiteral("PASSWORD=x")}, &elapsed);
        EXPECT_TRUE(message.startsWith(DbMessage(DbText::ServerUnavailable).arg(server) + QLatin1Char('\n')))
            << message.toStdString();
        EXPECT_LT(elapsed, 10000);
    }
    {
        SilentListener silent;
        ASSERT_GT(silent.Port(), 0);
        const QString server = QStringLiteral("127.0.0.1/%1").arg(silent.Port());
        qint64 elapsed = 0;
        const QString message = OpenError(QStringLiteral("FB_SILENT"),
                                          {QStringLiteral("SERVER NAME=") + server + QStringLiteral(":/data/tramin.fdb"),
                                           QStringLiteral("CONNECT TIMEOUT=1")},
                                          {QStringLiteral("PASSWORD=x")}, &elapsed);
        EXPECT_TRUE(message.startsWith(DbMessage(DbText::ServerNotAnswering).arg(server).arg(1))) << message.toStdString();
        EXPECT_GE(elapsed, 500);
        EXPECT_LT(elapsed, 8000);
    }
    TestFirebirdServer* server = TestFirebirdServer::Get();
    if (!server) GTEST_SKIP() << "Firebird server: " << TestFirebirdServer::Reason().toStdString();
    auto db = MakeTestDatabase(TestDriver::FirebirdServer, inst.Path(), QStringLiteral("FB_LOGIN"));
    const QString message = OpenError(QStringLiteral("FB_LOGIN"), Session().AliasDef(QStringLiteral("FB_LOGIN")).Params,
                                      {QStringLiteral("PASSWORD=") + server->Password() + QStringLiteral("x")});
    EXPECT_TRUE(message.startsWith(DbMessage(DbText::ServerLoginRefused).arg(server->Server()) + QLatin1Char('\n')))
        << message.toStdString();
    // The right password connects through the same alias.
    db->Open();
    EXPECT_TRUE(db->Connected());
}

TEST(FirebirdServerAttach, TheServerPartOfADatabaseName)
{
    EXPECT_EQ(FirebirdServerOf(QStringLiteral("127.0.0.1/3051:/data/a.fdb")), QStringLiteral("127.0.0.1/3051"));
    EXPECT_EQ(FirebirdServerOf(QStringLiteral("server:/data/a.fdb")), QStringLiteral("server"));
    EXPECT_EQ(FirebirdServerOf(QStringLiteral("/data/a.fdb")), QString());
    EXPECT_EQ(FirebirdServerOf(QStringLiteral("C:\\data\\a.fdb")), QString());
    EXPECT_EQ(FirebirdServerOf(QStringLiteral("a.fdb")), QString());
}
