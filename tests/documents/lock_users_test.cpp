// Two users of the tests' Firebird server, each a process of his own with his own
// connections: the second meets the first's lock, is refused without the right and breaks it
// with the right; the first is then told who broke it. A holder killed with SIGKILL leaves
// rows that the next user takes over without a protocol.

#include "common/mdate.h"
#include "config/dat_path.h"
#include "configdb/alias_man.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "documents/lock_fixture.h"
#include "platform/db/session.h"
#include "support/sync_marks.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

class LockUsers : public ServerSkipping<LockTest> {
protected:
    std::unique_ptr<QProcess> StartUser(const QString& role, const QString& sync)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_LOCK_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_LOCK_TBLMAN"), GetTblMan()->StoreName());
        env.insert(QStringLiteral("TRAMIN_LOCK_QUERIES"), dir.File(QStringLiteral("QUEROPL.DAT")));
        env.insert(QStringLiteral("TRAMIN_LOCK_ROLE"), role);
        env.insert(QStringLiteral("TRAMIN_LOCK_SYNC"), sync);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=LockUser.DISABLED_HoldsOrMeetsALock"), QStringLiteral("--gtest_also_run_disabled_tests")});
        return child;
    }
    static QString Finish(QProcess& child)
    {
        EXPECT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        return out;
    }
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
    CloseLockConnection();
    QTemporaryDir sync;
    auto first = StartUser(QStringLiteral("first"), sync.path());
    auto second = StartUser(QStringLiteral("second"), sync.path());
    const QString second_out = Finish(*second);
    const QString first_out = Finish(*first);
    EXPECT_EQ(Line(second_out, QStringLiteral("REFUSED ")),
              QStringLiteral("Не удалось заблокировать следующие объекты:||Объект DOC|Оператор: FIRST, старт: %1, режим: "
                             "модификация||Операция не может быть выполнена")
                  .arg(Line(second_out, QStringLiteral("START "))))
        << second_out.toStdString();
    EXPECT_TRUE(Line(second_out, QStringLiteral("BROKE ")).endsWith(QStringLiteral("При нажатии на кнопку OK блокировка будет нарушена")))
        << second_out.toStdString();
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
    holder->kill();  // SIGKILL: nothing of the holder runs any more
    ASSERT_TRUE(holder->waitForFinished(30000));
    EXPECT_EQ(Rows(QStringLiteral("SELECT USERNAME, STAT FROM LOCKSLOG")), QStringList{"KILLED|-"});
    TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
    oper.Params = {"DOC@NOM=1"};
    EXPECT_TRUE(oper.Lock());
    EXPECT_TRUE(prompts.protocols.empty()) << JoinedProtocols(prompts).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT USERNAME, STAT FROM LOCKSLOG ORDER BY ID")), (QStringList{"KILLED|3", "IVANOV|-"}));
}

INSTANTIATE_TEST_SUITE_P(Server, LockUsers, ::testing::Values(TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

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
    bool mayBreak = false;
    LockAdminHooks().UserLogin = [role] { return role.toUpper(); };
    LockAdminHooks().MayBreakLocks = [&mayBreak] { return mayBreak; };
    ScriptedPrompts prompts;
    const QDir sync(qEnvironmentVariable("TRAMIN_LOCK_SYNC"));
    {
        TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        oper.Params = {"DOC@NOM=1"};
        if (role == u"first" || role == u"killed") {
            ASSERT_TRUE(oper.Lock()) << JoinedProtocols(prompts).toStdString();
            Mark(sync, QStringLiteral("locked"));
            if (role == u"killed") {
                QThread::sleep(120);  // killed long before
                return;
            }
            ASSERT_TRUE(WaitForMark(sync, QStringLiteral("broken")));
            oper.Unlock(1, QStringLiteral("Данные в документе могли измениться"));
            printf("TOLD %s\n", JoinedProtocols(prompts).toUtf8().constData());
        } else {
            ASSERT_TRUE(WaitForMark(sync, QStringLiteral("locked")));
            EXPECT_FALSE(oper.Lock());
            printf("REFUSED %s\n", JoinedProtocols(prompts).toUtf8().constData());
            mayBreak = true;
            prompts.protocolViewOk = true;
            prompts.protocols.clear();
            EXPECT_TRUE(oper.Lock());
            printf("BROKE %s\n", JoinedProtocols(prompts).toUtf8().constData());
            Mark(sync, QStringLiteral("broken"));
            oper.Unlock(1, QString());
        }
    }
    // The start as the protocol shows it, read from the first's row.
    {
        TQuery q;
        q.DatabaseName = QLatin1String(kLockConnection);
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
