// Two users of the tests' Firebird server, each a process of his own with his own
// connections: the second meets the first's lock, is refused without the right and breaks it
// with the right; the first is then told who broke it. A holder killed with SIGKILL leaves
// rows that the next user takes over without a protocol. Two programs locking one document
// again and again, on the server and on one SQLite installation, never hold it at once.

#include "common/mdate.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "documents/lock_fixture.h"
#include "platform/db/session.h"
#include "support/child_database.h"
#include "support/child_process.h"
#include "support/sync_marks.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace {

// Each child is this same test program, started again with a filter that names one disabled test.
// What it needs of the parent's set-up goes to it in environment variables, and what it saw comes
// back as lines of its output, each with a leading word that Line looks for.
class LockUsers : public ServerSkipping<LockTest> {
protected:
    // Returns without waiting for the child to run, so a test can have two users at work at once.
    // The caller owns the process: QProcess kills a child still running when it is destroyed, so a
    // test that leaves early on a failed ASSERT leaves no user behind.
    std::unique_ptr<QProcess> StartUser(const QString& role, const QString& sync,
                                        const QString& test = QStringLiteral("LockUser.DISABLED_HoldsOrMeetsALock"))
    {
        auto child = std::make_unique<QProcess>();
        // The child's environment replaces the inherited one as a whole, so it begins as a copy of
        // this process's own. That copy also hands on TRAMIN_LOCK_CONTENTION_SECONDS, so parent
        // and children agree on the length of the run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_LOCK_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_LOCK_TBLMAN"), GetTblMan()->StoreName());
        env.insert(QStringLiteral("TRAMIN_LOCK_QUERIES"), dir.File(QStringLiteral("QUEROPL.DAT")));
        env.insert(QStringLiteral("TRAMIN_LOCK_ROLE"), role);
        env.insert(QStringLiteral("TRAMIN_LOCK_SYNC"), sync);
        // Only the contending child reads the driver; the one that holds or meets a lock always
        // opens the Firebird server.
        env.insert(QStringLiteral("TRAMIN_LOCK_DRIVER"), TestDriverName(GetParam()));
        child->setProcessEnvironment(env);
        // Errors and printed lines arrive in one text, so a failure message that quotes the output
        // shows both.
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The children's tests are disabled so that an ordinary run passes them by; without the
        // second argument the filter would name a test that does not run.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
        return child;
    }
    // A failed child is reported with EXPECT, so its output is still returned and the caller's own
    // checks can show how far it got.
    static QString Finish(QProcess& child)
    {
        const QString out = QString::fromUtf8(FinishChild(child, 600000));
        EXPECT_TRUE(ChildPassed(child, out));
        return out;
    }
    // Gives the rest of the first line that begins with the head: for "COUNTS " the line "COUNTS
    // 40 7 0" gives "40 7 0". A missing line and a line with nothing after its head both give an
    // empty string, so a caller that must tell them apart needs a second check.
    static QString Line(const QString& out, const QString& head)
    {
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(head)) return line.mid(head.size()).trimmed();
        return QString();
    }
};

}  // namespace

TEST_P(LockUsers, TheSecondIsRefusedThenBreaksAndTheFirstIsTold)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"});
    // Configure opened this process's lock connection. It is closed before the users start; Exec
    // and Rows open it again when they need it.
    CloseLockConnection();
    QTemporaryDir sync;
    // The order of the two starts does not matter. The second waits for the mark "locked" before
    // its first attempt, and the first waits for "broken" before it unlocks, both in the shared
    // directory.
    auto first = StartUser(QStringLiteral("first"), sync.path());
    auto second = StartUser(QStringLiteral("second"), sync.path());
    const QString second_out = Finish(*second);
    const QString first_out = Finish(*first);
    // The start time cannot be known beforehand, so the second reads it from the lock's row and
    // prints it as START, and it is put into the expected text here. The name FIRST is the role in
    // capitals, as the child's UserLogin gives it.
    EXPECT_EQ(Line(second_out, QStringLiteral("REFUSED ")),
              QStringLiteral("Не удалось заблокировать следующие объекты:||Объект DOC|Оператор: FIRST, старт: %1, режим: "
                             "модификация||Операция не может быть выполнена")
                  .arg(Line(second_out, QStringLiteral("START "))))
        << second_out.toStdString();
    EXPECT_TRUE(Line(second_out, QStringLiteral("BROKE ")).endsWith(QStringLiteral("При нажатии на кнопку OK блокировка будет нарушена")))
        << second_out.toStdString();
    // The last sentence is the one the first passes to Unlock; the name SECOND shows that the
    // breaker was recorded with the lock.
    EXPECT_EQ(Line(first_out, QStringLiteral("TOLD ")),
              QStringLiteral("Были нарушены блокировки следующих объектов:||Объект DOC|Оператор, первым нарушивший блокировку: "
                             "SECOND||Данные в документе могли измениться"))
        << first_out.toStdString();
}

TEST_P(LockUsers, AHolderKilledLeavesALockTheNextUserTakes)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"});
    CloseLockConnection();
    QTemporaryDir sync;
    auto holder = StartUser(QStringLiteral("killed"), sync.path());
    ASSERT_TRUE(WaitForMark(QDir(sync.path()), QStringLiteral("locked"))) << QString::fromUtf8(holder->readAll()).toStdString();
    // It holds the lock until it is killed: a holder that failed and ended would have let it go.
    ASSERT_NE(holder->state(), QProcess::NotRunning) << QString::fromUtf8(FinishChild(*holder, 0)).toStdString();
    holder->kill();  // SIGKILL: nothing of the holder runs any more
    // The row is read only once the process is gone, so the check below sees what a dead holder
    // leaves and not a lock still held.
    ASSERT_TRUE(holder->waitForFinished(30000));
    // Rows shows a null as "-", so the killed holder's row still has no STAT, just as the row of a
    // living holder does.
    EXPECT_EQ(Rows(QStringLiteral("SELECT USERNAME, STAT FROM LOCKSLOG")), QStringList{"KILLED|-"});
    TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    oper.Params = {"DOC@NOM=1"};
    // This process is the next user, IVANOV by the fixture's hook. The fixture leaves mayBreak
    // false, so the lock cannot have been won by the right to break.
    EXPECT_TRUE(oper.Lock());
    EXPECT_TRUE(prompts.protocols.empty()) << JoinedProtocols(prompts).toStdString();
    // The dead holder's row is kept and gets STAT 3, and the new holder has a row of its own after
    // it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT USERNAME, STAT FROM LOCKSLOG ORDER BY ID")), (QStringList{"KILLED|3", "IVANOV|-"}));
}

// Only the Firebird server is listed because the child these tests start connects to that server
// whatever the parameter says.
INSTANTIATE_TEST_SUITE_P(Server, LockUsers, ::testing::Values(TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

namespace {

// How long the two programs contend: TRAMIN_LOCK_CONTENTION_SECONDS, a few seconds unless set
// (120 for the long run).
int ContentionSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TRAMIN_LOCK_CONTENTION_SECONDS", &ok);
    // An unset variable, one that is no number, zero and a negative number all give 3 seconds;
    // "120" gives 120.
    return ok && seconds > 0 ? seconds : 3;
}

// One hold in ticks of the steady clock. Holds of different processes are compared with each
// other, which relies on both reading the same clock of one machine.
struct THold {
    qint64 from = 0, to = 0;
};

// A suite of its own, because the list of drivers belongs to the suite: this one runs on SQLite as
// well, which the tests of LockUsers do not.
class LockContention : public LockUsers {};

}  // namespace

TEST_P(LockContention, TwoProgramsNeverHoldOneDocumentAtOnceAndEveryRefusalShowsItsProtocol)
{
    Configure(QStringLiteral("EDIT_DOK"), QStringLiteral("DOC"), {"DOC@NOM+"});
    CloseLockConnection();
    QTemporaryDir sync;
    std::vector<std::unique_ptr<QProcess>> users;
    for (const char* role : {"p1", "p2"})
        users.push_back(StartUser(QLatin1String(role), sync.path(), QStringLiteral("LockUser.DISABLED_ContendsForALock")));
    std::vector<std::vector<THold>> holds(users.size());
    int refused = 0;
    for (size_t u = 0; u < users.size(); ++u) {
        const QString out = Finish(*users[u]);
        for (const QString& line : out.split(u'\n')) {
            const QStringList words = line.split(u' ');
            // The count of words keeps other output out: "HOLD 100 250" has three words and
            // becomes a hold from 100 to 250.
            if (words.size() == 3 && words[0] == u"HOLD") holds[u].push_back({words[1].toLongLong(), words[2].toLongLong()});
            // COUNTS carries held, refused and bare in that order, so word 2 is the number of
            // refusals.
            if (words.size() == 4 && words[0] == u"COUNTS") refused += words[2].toInt();
        }
        EXPECT_TRUE(Line(out, QStringLiteral("BARE ")).isEmpty()) << out.toStdString();
        // Field 2 after the head is the bare count. Comparing with "0" also catches a child that
        // never printed its counts, since the missing line gives an empty string.
        EXPECT_EQ(Line(out, QStringLiteral("COUNTS ")).section(u' ', 2, 2), QStringLiteral("0")) << out.toStdString();
        EXPECT_FALSE(holds[u].empty()) << out.toStdString();
    }
    // Each program's holds in time: a hold of the one meeting any hold of the other is two
    // holders of one lock.
    int overlaps = 0;
    // Holds that only touch do not count: 100 to 200 and 200 to 300 are no overlap, while 100 to
    // 200 and 150 to 250 are one. Each pair is compared, so the order of the lines plays no part.
    for (const THold& a : holds[0])
        for (const THold& b : holds[1])
            if (a.from < b.to && b.from < a.to) ++overlaps;
    printf("%d s: %zu and %zu holds, %d refusals, %d overlapping pairs\n", ContentionSeconds(), holds[0].size(),
           holds[1].size(), refused, overlaps);
    // Zero overlaps says something only together with the refusals checked next; two programs that
    // never met would give zero as well.
    EXPECT_EQ(overlaps, 0);
    // They did meet: some attempts found the other's lock.
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, LockContention, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// One of the two programs above: locks the document, holds it up to 20 ms, unlocks, and again,
// writing the time of each hold; a refusal without its protocol is written out.
TEST(LockUser, DISABLED_ContendsForALock)
{
    const QString location = qEnvironmentVariable("TRAMIN_LOCK_DB");
    // Anyone who runs the disabled tests by hand has no parent and no database to join, so the
    // test is skipped instead of failing.
    if (location.isEmpty()) GTEST_SKIP() << "run by LockContention";
    const QString driver = qEnvironmentVariable("TRAMIN_LOCK_DRIVER");
    TestInstallation inst;
    TDatabase db;
    if (driver == TestDriverName(TestDriver::FirebirdServer)) {
        TestFirebirdServer* server = TestFirebirdServer::Get();
        ASSERT_NE(server, nullptr) << TestFirebirdServer::Reason().toStdString();
        // The alias has to be in the session before Open, because the database names it and takes
        // the server's location from it.
        Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("INTRBASE"),
                           {QStringLiteral("SERVER NAME=") + location, QStringLiteral("USER NAME=SYSDBA")});
        db.DatabaseName = QStringLiteral("TRAMIN");
        db.AliasName = QStringLiteral("TRAMIN");
        db.Params = {QStringLiteral("PASSWORD=") + server->Password()};
        db.Open();
    } else {
        ASSERT_TRUE(OpenChildDatabase(db, location, driver));
    }
    // The table descriptions and the statements are the parent's own files, so both programs work
    // with the lock configuration the parent set up.
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_LOCK_TBLMAN"));
    GetTblMan()->LoadList();
    RegisterDatPath(QLatin1String(kLockQueryStore), qEnvironmentVariable("TRAMIN_LOCK_QUERIES"));
    AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
    TLockService* previous = SetLockService(&LockEngine());
    const QString role = qEnvironmentVariable("TRAMIN_LOCK_ROLE").toUpper();
    LockAdminHooks().UserLogin = [role] { return role; };
    // Without the right to break, meeting the other's lock can only end in a refusal, which is
    // what the parent counts.
    LockAdminHooks().MayBreakLocks = [] { return false; };
    ScriptedPrompts prompts;
    const auto now = [] { return qint64(std::chrono::steady_clock::now().time_since_epoch().count()); };
    // Seeded with the process id, so that the two programs draw different hold times and do not
    // run in step.
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    int held = 0, refused = 0, bare = 0;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < ContentionSeconds() * 1000) {
        TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        oper.Params = {"DOC@NOM=1"};
        // Protocols are cleared before each attempt, but the other prompts are only counted, so
        // the check below sees what this one attempt showed.
        prompts.protocols.clear();
        const qsizetype shown = prompts.Texts().size();
        if (oper.Lock()) {
            // The time is taken after Lock has returned and again before Unlock is called. The
            // printed span thus lies inside the real hold, and an overlap of two spans cannot come
            // from the time the calls themselves take.
            const qint64 from = now();
            QThread::usleep(random.bounded(20000));
            const qint64 to = now();
            oper.Unlock(0, QString());
            printf("HOLD %lld %lld\n", from, to);
            ++held;
            continue;
        }
        ++refused;
        const QString text = JoinedProtocols(prompts);
        // A proper refusal shows exactly one protocol, with the known opening and closing, and no
        // other prompt beside it; anything else is counted as bare.
        if (prompts.protocols.size() != 1 || prompts.Texts().size() != shown || !text.startsWith(QStringLiteral("Не удалось заблокировать следующие объекты:||")) ||
            !text.endsWith(QStringLiteral("||Операция не может быть выполнена"))) {
            ++bare;
            printf("BARE %s %s\n", text.toUtf8().constData(), prompts.Texts().mid(shown).join(u'|').toUtf8().constData());
        }
    }
    printf("COUNTS %d %d %d\n", held, refused, bare);
    fflush(stdout);
    CloseLockConnection();
    SetLockService(previous);
    LockAdminHooks() = {};
}

// One user of the tests above, in a process of his own: his connection to the parent's
// database, the parent's dictionary and statements. "first" holds a lock until the second has
// broken it and then unlocks; "second" is refused, then breaks; "killed" holds and waits to
// be killed.
TEST(LockUser, DISABLED_HoldsOrMeetsALock)
{
    const QString location = qEnvironmentVariable("TRAMIN_LOCK_DB");
    if (location.isEmpty()) GTEST_SKIP() << "run by LockUsers";
    TestFirebirdServer* server = TestFirebirdServer::Get();
    ASSERT_NE(server, nullptr) << TestFirebirdServer::Reason().toStdString();
    TestInstallation inst;
    Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + location, QStringLiteral("USER NAME=SYSDBA")});
    TDatabase db;
    db.DatabaseName = QStringLiteral("TRAMIN");
    db.AliasName = QStringLiteral("TRAMIN");
    db.Params = {QStringLiteral("PASSWORD=") + server->Password()};
    db.Open();
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_LOCK_TBLMAN"));
    GetTblMan()->LoadList();
    RegisterDatPath(QLatin1String(kLockQueryStore), qEnvironmentVariable("TRAMIN_LOCK_QUERIES"));
    AliasMan().LoadFromIni(inst.File(QLatin1String(kAliasIniFileName)));
    TLockService* previous = SetLockService(&LockEngine());
    const QString role = qEnvironmentVariable("TRAMIN_LOCK_ROLE");
    // The hook reads this variable by reference, so the same user gains the right between his two
    // attempts.
    bool mayBreak = false;
    LockAdminHooks().UserLogin = [role] { return role.toUpper(); };
    LockAdminHooks().MayBreakLocks = [&mayBreak] { return mayBreak; };
    ScriptedPrompts prompts;
    const QDir sync(qEnvironmentVariable("TRAMIN_LOCK_SYNC"));
    {
        // The block ends the operation's life before the lock connection is closed further down.
        TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        oper.Params = {"DOC@NOM=1"};
        if (role == u"first" || role == u"killed") {
            ASSERT_TRUE(oper.Lock()) << JoinedProtocols(prompts).toStdString();
            // Set only after Lock has succeeded: both the second user and the parent that kills
            // the holder take the mark as proof of a held lock.
            Mark(sync, QStringLiteral("locked"));
            if (role == u"killed") {
                QThread::sleep(120);  // killed long before
                return;
            }
            ASSERT_TRUE(WaitForMark(sync, QStringLiteral("broken")));
            // The lock was broken meanwhile, so unlocking shows the holder a protocol; the text
            // given here becomes its last sentence.
            oper.Unlock(1, QStringLiteral("Данные в документе могли измениться"));
            printf("TOLD %s\n", JoinedProtocols(prompts).toUtf8().constData());
        } else {
            ASSERT_TRUE(WaitForMark(sync, QStringLiteral("locked")));
            EXPECT_FALSE(oper.Lock());
            printf("REFUSED %s\n", JoinedProtocols(prompts).toUtf8().constData());
            mayBreak = true;
            // The break happens only when the protocol is confirmed with OK, and this is the
            // scripted answer. Clearing the protocols afterwards keeps the refusal out of the
            // BROKE line.
            prompts.protocolViewOk = true;
            prompts.protocols.clear();
            EXPECT_TRUE(oper.Lock());
            printf("BROKE %s\n", JoinedProtocols(prompts).toUtf8().constData());
            // Set after the break: were it set earlier, the first could unlock a lock not yet
            // broken and would have nothing to be told.
            Mark(sync, QStringLiteral("broken"));
            oper.Unlock(1, QString());
        }
    }
    // The start as the protocol shows it, read from the first's row.
    {
        TQuery q;
        q.DatabaseName = QLatin1String(kLockConnection);
        // Without such a row no START line is printed, and the parent's comparison of the refusal
        // fails on the empty start.
        q.SQL = QStringList{QStringLiteral("SELECT DBEG, TBEG FROM LOCKSLOG WHERE USERNAME = 'FIRST'")};
        q.Open();
        if (!q.Eof())
            printf("START %s %s\n", TMDate(q.Fields()[0].AsDateTime(), false).AsText().toUtf8().constData(),
                   q.Fields()[1].AsString().trimmed().toUtf8().constData());
    }
    fflush(stdout);
    CloseLockConnection();
    SetLockService(previous);
    LockAdminHooks() = {};
}
