// Transactions: a SQLite writer waits for another instead of failing on a stale snapshot;
// every end of a transaction is an event; isolation levels the driver lacks are refused.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

#include "platform/db/db_error.h"
#include "platform/db/table_catalog.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

TEST(SqliteTransactions, ASecondReadThenWriteTransactionWaitsAndSucceeds)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("IMMED"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE COUNTER (ID INT PRIMARY KEY, N INT)"));
    db->Execute(QStringLiteral("INSERT INTO COUNTER VALUES (1, 0)"));

    db->StartTransaction();
    db->Execute(QStringLiteral("UPDATE COUNTER SET N = N + 1 WHERE ID = 1"));
    std::atomic<bool> started{false};
    QString error;
    QThread* other = QThread::create([&] {
        try {
            TDatabase own;
            own.DatabaseName = QStringLiteral("IMMED_OTHER");
            own.AliasName = QStringLiteral("IMMED");
            own.Open();
            started = true;
            own.StartTransaction();
            // Read, then write what was read: a lost update unless the read saw the commit.
            const int n = ScalarInt(own, QStringLiteral("SELECT N FROM COUNTER WHERE ID = 1"));
            TParams p;
            p.CreateParam(ftInteger, QStringLiteral("N"), ptInput).SetAsInteger(n + 1);
            own.Execute(QStringLiteral("UPDATE COUNTER SET N = :N WHERE ID = 1"), &p);
            own.Commit();
        } catch (const Exception& e) {
            error = e.Message();
        }
    });
    other->start();
    while (!started) QThread::msleep(5);
    QThread::msleep(300);
    db->Commit();
    other->wait();
    delete other;
    EXPECT_EQ(error, QString());
    EXPECT_EQ(ScalarInt(*db, QStringLiteral("SELECT N FROM COUNTER WHERE ID = 1")), 2);
}

TEST(SqliteTransactions, ARollbackAfterSqliteEndedTheTransactionItselfSucceeds)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("AUTOROLL"));
    db->Open();
    int rollbacks = 0;
    db->AfterRollback = [&](TDatabase&) { ++rollbacks; };
    db->StartTransaction();
    db->Execute(QStringLiteral("ROLLBACK"));  // as SQLite does on a full disk
    db->Rollback();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(rollbacks, 1);
    db->StartTransaction();
    db->Commit();
}

// The start and end statements are kept on the connection: a refused one is reported with the
// engine's words and made anew, and a connection opened again (after a disconnect that rolled
// back) gets statements of its own.
TEST(SqliteTransactions, KeptStartAndEndStatementsAfterARefusalAndANewConnection)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("KEPTTX"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY)"));
    for (int round = 0; round < 2; ++round) {
        db->StartTransaction();
        db->Execute(QStringLiteral("ROLLBACK"));
        QString refused;
        try {
            db->Commit();
        } catch (const Exception& e) {
            refused = e.Message();
        }
        EXPECT_TRUE(refused.contains(QStringLiteral("no transaction is active"))) << refused.toStdString();
        EXPECT_TRUE(db->InTransaction());
        db->Rollback();
        EXPECT_FALSE(db->InTransaction());
        db->StartTransaction();
        db->Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(round));
        db->Commit();
        // A disconnect in the middle of a transaction rolls it back with a statement of the
        // connection that goes.
        db->StartTransaction();
        db->Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(round + 10));
        db->Close();
        db->Open();
    }
    EXPECT_EQ(ScalarInt(*db, QStringLiteral("SELECT COUNT(*) FROM T")), 2);
    db->StartTransaction();
    db->Execute(QStringLiteral("INSERT INTO T VALUES (5)"));
    db->Rollback();
    EXPECT_EQ(ScalarInt(*db, QStringLiteral("SELECT COUNT(*) FROM T")), 2);
}

class TransactionTest : public DriverTest {};

TEST_P(TransactionTest, EveryEndOfATransactionIsAnEvent)
{
    TDatabase& db = Db();
    int commits = 0, rollbacks = 0;
    db.AfterCommit = [&](TDatabase&) { ++commits; };
    db.AfterRollback = [&](TDatabase&) { ++rollbacks; };
    db.StartTransaction();
    db.Commit();
    db.StartTransaction();
    db.Rollback();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(rollbacks, 1);
    // A disconnect rolls back an open transaction, and says so.
    db.StartTransaction();
    db.Close();
    EXPECT_EQ(rollbacks, 2);
    db.Open();
    db.AfterCommit = nullptr;
    db.AfterRollback = nullptr;
}

// Steps that wait for the commit run after it in their order, a failing one not stopping the
// rest; a rollback or a disconnect drops them; outside a transaction a step runs at once.
TEST_P(TransactionTest, StepsAfterACommitRunOnceAndARollbackDropsThem)
{
    TDatabase& db = Db();
    QStringList ran;
    db.StartTransaction();
    db.RunAfterCommit([&] { ran << QStringLiteral("a"); });
    db.RunAfterCommit([&] {
        ran << QStringLiteral("b");
        throw Exception(QStringLiteral("сбой"));
    });
    db.RunAfterCommit([&] { ran << QStringLiteral("c"); });
    EXPECT_EQ(db.PendingAfterCommit(), 3);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_THROW(db.Commit(), Exception);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(ran, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(db.PendingAfterCommit(), 0);

    ran.clear();
    db.StartTransaction();
    db.RunAfterCommit([&] { ran << QStringLiteral("rolled back"); });
    db.Rollback();
    db.StartTransaction();
    db.RunAfterCommit([&] { ran << QStringLiteral("disconnected"); });
    db.Close();
    db.Open();
    db.StartTransaction();
    db.Commit();
    EXPECT_TRUE(ran.isEmpty());

    db.RunAfterCommit([&] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran, QStringList{"at once"});
}

TEST_P(TransactionTest, IsolationLevelsTheDriverLacksAreRefused)
{
    TDatabase& db = Db();
    for (TTransIsolation level : {tiDirtyRead, tiReadCommitted, tiRepeatableRead}) {
        db.TransIsolation = level;
        db.StartTransaction();
        db.Rollback();
    }
    // The enumeration holds 0 to 3: a larger number would be no value of it at all.
    db.TransIsolation = TTransIsolation(3);
    try {
        db.StartTransaction();
        ADD_FAILURE() << "started";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Уровень изоляции транзакций 3 не поддерживается драйвером базы "
                                              "данных ") + db.DatabaseName);
    }
    EXPECT_FALSE(db.InTransaction());
    db.TransIsolation = tiReadCommitted;
}

// A row another connection holds locked: a write waits for it at most the alias's BUSY
// TIMEOUT, inside a transaction and outside one, and then fails with the lock error; nothing
// is written, and once the lock is gone the same write goes through.
TEST_P(TransactionTest, AWriteWaitsForAnotherUsersLockAtMostTheBusyTimeout)
{
    // Firebird counts the wait in whole seconds and looks at its waits about once a second,
    // so a wait of one second may end at once: two seconds wait at least one.
    constexpr int kBusyMs = 2000;
    const QString t = MakeNumberedTable(Db(), QStringLiteral("LK"), 3);
    auto connect = [&](const char* name) {
        auto db = std::make_unique<TDatabase>();
        db->DatabaseName = Db().DatabaseName + QLatin1String(name);
        db->AliasName = Db().AliasName;
        db->Params = Db().Params;
        db->Params << QStringLiteral("BUSY TIMEOUT=%1").arg(kBusyMs);
        db->Open();
        return db;
    };
    auto holder = connect("_HOLDER");
    auto writer = connect("_WRITER");
    EXPECT_EQ(writer->BusyTimeoutMs(), kBusyMs);
    holder->StartTransaction();
    holder->Execute(QStringLiteral("UPDATE %1 SET V = 10 WHERE ID = 2").arg(t));
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        QElapsedTimer timer;
        timer.start();
        try {
            if (inTransaction) writer->StartTransaction();
            writer->Execute(QStringLiteral("UPDATE %1 SET V = 20 WHERE ID = 2").arg(t));
            ADD_FAILURE() << "written past the lock";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), DbiErr::Locked) << e.Message().toStdString();
            // SQLite locks the whole database; on Firebird the row is held by another user's
            // pending change of it, which the message names.
            EXPECT_TRUE(e.Message().startsWith(Db().ServerKind() == skInterBase
                                                   ? QStringLiteral("Запись изменена другим пользователем")
                                                   : QStringLiteral("База данных занята другим процессом")))
                << e.Message().toStdString();
        }
        if (writer->InTransaction()) writer->Rollback();
        EXPECT_GE(timer.elapsed(), kBusyMs / 4);
        EXPECT_LT(timer.elapsed(), 4 * kBusyMs);
    }
    holder->Rollback();
    EXPECT_EQ(writer->Execute(QStringLiteral("UPDATE %1 SET V = 20 WHERE ID = 2").arg(t)), 1);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT V FROM %1 WHERE ID = 2").arg(t)};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 20);
}

// Firebird checks a NOT NULL laid on a column only when the statement's transaction commits:
// run outside a transaction, the refused commit is the statement's error, and the table is
// left as it was.
TEST_P(TransactionTest, AStructureChangeRefusedAtItsCommitIsReported)
{
    if (Db().ServerKind() != skInterBase) GTEST_SKIP() << "SQLite checks the statement when it runs";
    const QString t = UniqueTestName(QStringLiteral("DDL"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, NAME VARCHAR(10))").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(t));
    try {
        Db().Execute(QStringLiteral("ALTER TABLE %1 ALTER NAME SET NOT NULL").arg(t));
        ADD_FAILURE() << "the refused commit passed as a success";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NULLs present"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(Db().InTransaction());
    // The same through a query's statement.
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("ALTER TABLE %1 ALTER NAME SET NOT NULL").arg(t)};
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    // The column still takes NULLs (seen by another connection: the server keeps the refused
    // change in this attachment's own picture of the table until it reads it again), and the
    // table can be dropped: no transaction of the refused change holds it.
    EXPECT_EQ(OtherUser()->Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (2)").arg(t)), 1);
    Db().Execute(QStringLiteral("DROP TABLE %1").arg(t));
    EXPECT_FALSE(TableExists(Db(), t));
}

INSTANTIATE_TEST_SUITE_P(Drivers, TransactionTest, kServerDrivers, DriverTestName);

TEST(OdbcTransactions, RepeatableReadIsRefusedThroughOdbc)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::OdbcSqlite, inst.Path(), QStringLiteral("ODBC_ISO"));
    db->Open();
    db->TransIsolation = tiRepeatableRead;
    EXPECT_THROW(db->StartTransaction(), EDatabaseError);
    EXPECT_FALSE(db->InTransaction());
    db->TransIsolation = tiReadCommitted;
    db->StartTransaction();
    db->Rollback();
}
