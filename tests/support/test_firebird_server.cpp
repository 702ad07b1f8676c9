/*
 * Runs a Firebird server for the test process on a free loopback port, with its own root folder,
 * security database and password, or adopts the one a parent process announced in two environment
 * variables. The first Get() makes that choice under a mutex and keeps the outcome, success or
 * failure. Start() lays out the files, makes the security database with isql, then forks the
 * server and polls until its port answers. Stop(), also registered to run at exit, destroys the
 * server object, whose destructor ends the process and removes the folder if this process forked
 * it.
 */
#include "test_firebird_server.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The environment through which child processes of a test find the parent's server.
const char* const kServerEnv = "TRAMIN_TEST_FB_SERVER";
const char* const kPasswordFileEnv = "TRAMIN_TEST_FB_SERVER_PASSWORD_FILE";

// In each of these lists the order is the preference: FirstExisting() takes the first path
// present, so a system package wins over an installation under /opt.
const char* const kServerBinaries[] = {"/usr/sbin/firebird", "/opt/firebird/bin/firebird"};
const char* const kIsqlBinaries[] = {"/usr/bin/isql-fb", "/opt/firebird/bin/isql"};
const char* const kSecuritySql[] = {"/usr/share/firebird/3.0/security.sql", "/opt/firebird/misc/security.sql"};
const char* const kRoots[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0", "/opt/firebird"};

template <size_t N>
QString FirstExisting(const char* const (&candidates)[N])
{
    for (const char* c : candidates) {
        if (QFileInfo::exists(QString::fromLatin1(c))) return QString::fromLatin1(c);
    }
    return {};
}

// The process-wide outcome of the single start. `tried` is set by the first Get() or by Stop() and
// is not cleared again, so a failure is not retried by every test; `server` is null after a
// failure, and `reason` then says why. The mutex guards these fields.
struct State {
    std::mutex mutex;
    bool tried = false;
    bool stopped = false;
    QString reason;
    std::unique_ptr<TestFirebirdServer> server;
};

State& Global()
{
    static State state;
    return state;
}

}  // namespace

// Binding to port 0 lets the kernel pick an unused port, which getsockname() reads back. The
// socket is closed before returning, so the port is not reserved: another process can take it
// before the server binds. Gives 0 on failure.
int FreeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

namespace {

// A completed TCP connection is the sign of readiness; nothing is sent, and the socket is closed
// at once.
bool Accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The permissions are applied while the file is still empty, ahead of the content, which matters
// for the password file. A short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.setPermissions(permissions);
    return f.write(bytes) == bytes.size();
}

QString RandomPassword()
{
    // Letters and digits only: the password goes into SQL text and ini lines as it is.
    static const char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    // sizeof counts the terminating null character, hence the minus one; bounded() excludes its
    // upper limit, so the last index drawn is that of the final '9'.
    for (int i = 0; i < 20; ++i) p += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]);
    return p;
}

QString Tail(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll().right(600)).trimmed();
}

void StopAtExit() { TestFirebirdServer::Stop(); }

}  // namespace

// The lock is held through the whole start, so a second thread waits for the first one's result
// instead of starting another server.
TestFirebirdServer* TestFirebirdServer::Get()
{
    State& g = Global();
    std::lock_guard lock(g.mutex);
    if (g.tried) return g.server.get();
    g.tried = true;
    auto server = std::unique_ptr<TestFirebirdServer>(new TestFirebirdServer);
    QString reason;
    const bool ok = qEnvironmentVariableIsSet(kServerEnv) ? server->Adopt(reason) : server->Start(reason);
    if (!ok) {
        // After a failed start of its own, pid_ is 0 and the destructor returns early, so the
        // folder has to be removed here. With the variable set, the files belong to the parent and
        // must stay.
        if (!server->pid_ && !qEnvironmentVariableIsSet(kServerEnv) && !server->folder_.isEmpty())
            QDir(server->folder_).removeRecursively();
        g.reason = reason;
        return nullptr;
    }
    g.server = std::move(server);
    // Registered after Global() has built its static State, so at exit this handler runs before
    // that object is destroyed.
    std::atexit(StopAtExit);
    return g.server.get();
}

QString TestFirebirdServer::Reason()
{
    State& g = Global();
    std::lock_guard lock(g.mutex);
    return g.reason;
}

QString TestFirebirdServer::Server() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }

// The server is moved out under the lock but destroyed after its release, so the wait for the
// process to end does not hold up Get() or Reason() on other threads. Setting `tried` makes a
// later Get() return null instead of starting anew.
void TestFirebirdServer::Stop()
{
    State& g = Global();
    std::unique_ptr<TestFirebirdServer> server;
    {
        std::lock_guard lock(g.mutex);
        g.tried = true;
        if (g.reason.isEmpty()) g.reason = QStringLiteral("the server was stopped");
        server = std::move(g.server);
    }
}

TestFirebirdServer::~TestFirebirdServer()
{
    // A forked child of a test leaves its parent's server alone.
    if (pid_ <= 0 || ownerPid_ != long(::getpid())) return;
    ::kill(pid_t(pid_), SIGTERM);
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    // Zero means the child still runs. Its exit or an error ends the loop, and after five seconds
    // SIGKILL follows. The folder goes last, since the server's databases and locks live there.
    while (::waitpid(pid_t(pid_), &status, WNOHANG) == 0) {
        if (timer.elapsed() > 5000) {
            ::kill(pid_t(pid_), SIGKILL);
            ::waitpid(pid_t(pid_), &status, 0);
            break;
        }
        QThread::msleep(20);
    }
    QDir(folder_).removeRecursively();
}

bool TestFirebirdServer::Adopt(QString& reason)
{
    const QString server = qEnvironmentVariable(kServerEnv);
    passwordFile_ = qEnvironmentVariable(kPasswordFileEnv);
    port_ = server.section(QLatin1Char('/'), 1).toInt();
    QFile f(passwordFile_);
    if (port_ <= 0 || !f.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("the parent's server is not at hand: ") + server;
        return false;
    }
    password_ = QString::fromLatin1(f.readAll()).trimmed();
    folder_ = QFileInfo(passwordFile_).absolutePath();
    return true;
}

bool TestFirebirdServer::Start(QString& reason)
{
    const QString binary = FirstExisting(kServerBinaries);
    const QString isql = FirstExisting(kIsqlBinaries);
    const QString securitySql = FirstExisting(kSecuritySql);
    const QString system = FirstExisting(kRoots);
    if (binary.isEmpty() || isql.isEmpty() || securitySql.isEmpty() || system.isEmpty()) {
        reason = QStringLiteral("no Firebird server installed (Debian package firebird3.0-server)");
        return false;
    }
    // mkdtemp() overwrites the X characters in place, so it needs a writable buffer, which then
    // holds the real folder name.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tramin-fbserver-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        reason = QStringLiteral("no temporary folder");
        return false;
    }
    folder_ = QFile::decodeName(pattern);
    const QDir dir(folder_);
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString lockDir = dir.filePath(QStringLiteral("lock"));
    const QString tmpDir = dir.filePath(QStringLiteral("tmp"));
    const QString security = dir.filePath(QStringLiteral("security3.fdb"));
    for (const QString& d : {root, lockDir, tmpDir}) QDir().mkpath(d);
    // The server's root: everything of the system's but its configuration and aliases.
    for (const QFileInfo& entry : QDir(system).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const QString name = entry.fileName();
        // Both files are written in this root as files of its own; writing through a link would
        // change the system's configuration instead.
        if (name == QLatin1String("firebird.conf") || name == QLatin1String("databases.conf")) continue;
        QFile::link(entry.absoluteFilePath(), QDir(root).filePath(name));
    }
    WriteFile(QDir(root).filePath(QStringLiteral("databases.conf")), {}, QFile::ReadOwner | QFile::WriteOwner);

    password_ = RandomPassword();
    passwordFile_ = dir.filePath(QStringLiteral("SYSDBA.password"));
    if (!WriteFile(passwordFile_, password_.toLatin1() + '\n', QFile::ReadOwner | QFile::WriteOwner)) {
        reason = QStringLiteral("the password file cannot be written");
        return false;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
    env.insert(QStringLiteral("FIREBIRD_TMP"), tmpDir);
    // Inherited values would otherwise supply default login data to the Firebird programs started
    // with this environment.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));

    // The security database with SYSDBA alone, made by the embedded engine.
    {
        // This configuration serves only the isql run; each start attempt below replaces it.
        const QString conf = QStringLiteral("ServerMode = Super\nSecurityDatabase = %1\n").arg(security);
        WriteFile(QDir(root).filePath(QStringLiteral("firebird.conf")), conf.toUtf8(), QFile::ReadOwner | QFile::WriteOwner);
        QProcess make;
        make.setProcessEnvironment(env);
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
        if (!make.waitForStarted(10000)) {
            reason = QStringLiteral("isql does not start");
            return false;
        }
        // SET BAIL ON makes isql stop at the first failing statement. Quotes in the paths are
        // doubled for the SQL literals, so o'x becomes o''x. Passing the three values to one arg()
        // call replaces them in a single pass, so a "%2" inside a path stays as it is.
        make.write(QStringLiteral("SET BAIL ON;\nCREATE DATABASE '%1';\nINPUT '%2';\n"
                                  "CREATE OR ALTER USER SYSDBA PASSWORD '%3' USING PLUGIN Srp;\nCOMMIT;\nQUIT;\n")
                       .arg(QString(security).replace(QLatin1Char('\''), QStringLiteral("''")),
                            QString(securitySql).replace(QLatin1Char('\''), QStringLiteral("''")), password_)
                       .toUtf8());
        make.closeWriteChannel();
        if (!make.waitForFinished(60000) || make.exitCode() != 0 || !QFileInfo::exists(security)) {
            reason = QStringLiteral("the security database cannot be made: ") + QString::fromLocal8Bit(make.readAll());
            return false;
        }
    }

    const QString log = dir.filePath(QStringLiteral("server.log"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt takes a new port and rewrites the configuration, so losing a port to
        // another process costs one attempt rather than the whole start.
        port_ = FreeLoopbackPort();
        if (port_ <= 0) {
            reason = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
        // SuperClassic, as the program's own embedded set-up: Firebird 3's Super server stops
        // with an internal error (bugcheck 167) when a connection reads a table it has just
        // recreated.
        const QString conf = QStringLiteral(
                                 "ServerMode = SuperClassic\n"
                                 "RemoteBindAddress = 127.0.0.1\n"
                                 "RemoteServicePort = %1\n"
                                 "SecurityDatabase = %2\n"
                                 "AuthServer = Srp\n"
                                 "UserManager = Srp\n"
                                 "UdfAccess = None\n")
                                 .arg(port_)
                                 .arg(security);
        WriteFile(QDir(root).filePath(QStringLiteral("firebird.conf")), conf.toUtf8(), QFile::ReadOwner | QFile::WriteOwner);

        // Made before the fork: the child only calls what is safe there.
        const QByteArray path = QFile::encodeName(binary);
        const QByteArray logPath = QFile::encodeName(log);
        std::vector<QByteArray> envBytes;
        for (const QString& e : env.toStringList()) envBytes.push_back(e.toLocal8Bit());
        std::vector<char*> envp;
        // These pointers lead into envBytes, which must stay alive and unchanged until execve()
        // has used them.
        for (QByteArray& e : envBytes) envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(path.constData()), nullptr};
        const pid_t parent = ::getpid();
        const bool mainThread = ::gettid() == parent;
        const pid_t child = ::fork();
        if (child < 0) {
            reason = QStringLiteral("fork failed");
            return false;
        }
        if (child == 0) {
            // The server dies with the test executable, whatever way that ends.
            // (The signal follows the thread that forked: only the main thread's lasts.)
            if (mainThread) ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent ended before prctl() took effect, no signal would come; a changed
            // parent pid reveals that, and the child leaves.
            if (::getppid() != parent) ::_exit(127);
            const int out = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            const int in = ::open("/dev/null", O_RDONLY);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            if (in >= 0) ::dup2(in, 0);
            ::setpgid(0, 0);
            ::execve(path.constData(), argv, envp.data());
            ::_exit(127);
        }
        pid_ = child;
        ownerPid_ = parent;
        QElapsedTimer timer;
        timer.start();
        bool exited = false;
        while (timer.elapsed() < 20000) {
            int status = 0;
            // The exit is checked before the port, so that a server that has already quit is not
            // taken for running because something else answers there.
            if (::waitpid(child, &status, WNOHANG) == child) {
                exited = true;
                break;
            }
            if (Accepts(port_)) {
                // Published once the port answers, so that processes started from here on inherit
                // both values and their Get() adopts this server.
                qputenv(kServerEnv, Server().toLatin1());
                qputenv(kPasswordFileEnv, QFile::encodeName(passwordFile_));
                return true;
            }
            QThread::msleep(25);
        }
        if (!exited) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        // The child is reaped by now. Zero keeps the destructor from signalling a pid the system
        // may have reused, and lets Get() remove the folder.
        pid_ = 0;
        reason = QStringLiteral("the server did not start on port %1: %2").arg(port_).arg(Tail(log));
    }
    return false;
}
