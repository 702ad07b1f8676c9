// Transactions: a SQLite writer waits for another instead of failing on a stale snapshot;
// every end of a transaction is an event; isolation levels the driver lacks are refused.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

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

INSTANTIATE_TEST_SUITE_P(Drivers, TransactionTest, kBothDrivers, DriverTestName);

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
