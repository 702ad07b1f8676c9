/*
 * Runs short transaction scripts against a one-table database and judges them by the rows that
 * survive. Each script is a lambda that opens guards, writes ids and ends the guards in some
 * order; a shared loop then checks that the database holds no open transaction and counts the
 * rows. Separate tests cover a guard destroyed while its transaction is still open, and begins and
 * commits that the engine refuses. Writes go straight through the connection, so a row's fate
 * depends on whichever transaction is open there, whether or not a guard began it.
 */
#include "tables/xtransaction.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tables/tbl_errors.h"
#include "xtable_fixture.h"

#include <QSqlQuery>

namespace {

class XTransactionTest : public XTableTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the next line already uses db.
        XTableTest::SetUp();
        db->Execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
    }
    void Write(int id) { db->Execute(QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(id)); }
    // Reads through a query that finds its database by the name XTEST, while Write uses the
    // connection object directly.
    int Rows()
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT COUNT(*) FROM T";
        q.Open();
        return q.Fields()[0].AsInteger();
    }
};
INSTANTIATE_TEST_SUITE_P(Drivers, XTransactionTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XTransactionTest, CommitKeepsRollbackDropsAndTheOuterOwnerDecides)
{
    // rows is the count left in T once run has returned and every guard inside it has been
    // destroyed.
    struct Case {
        const char* name;
        std::function<void()> run;
        int rows;
    };
    const std::vector<Case> cases = {
        {"commit", [&] {
             TXTransaction tr(db.get());
             tr.Start();
             EXPECT_TRUE(tr.IsStarted());
             EXPECT_TRUE(tr.InTransaction());
             Write(1);
             tr.Commit();
             EXPECT_FALSE(tr.IsStarted());
             tr.Commit();    // nothing left to end
             tr.Rollback();  // nor here
         },
         1},
        {"rollback", [&] {
             TXTransaction tr("xtest");  // by name, letter case ignored
             tr.Start();
             Write(1);
             tr.Rollback();
             EXPECT_FALSE(tr.InTransaction());
         },
         0},
        {"inner guard joins the outer one", [&] {
             TXTransaction outer(db.get());
             outer.Start();
             {
                 TXTransaction inner(db.get());
                 inner.Start();
                 // IsStarted tells whether this guard owns a transaction, InTransaction whether
                 // the database is in one. A joined guard therefore answers false and true.
                 EXPECT_FALSE(inner.IsStarted());
                 EXPECT_TRUE(inner.InTransaction());
                 Write(1);
                 // The joined guard's commit ends nothing: the transaction is still open below,
                 // and row 1 goes with row 2 when the outer guard rolls back.
                 inner.Commit();
             }
             EXPECT_TRUE(db->InTransaction());
             Write(2);
             outer.Rollback();
         },
         0},
        {"inside the database's own transaction", [&] {
             db->StartTransaction();
             TXTransaction tr(db.get());
             tr.Start();
             EXPECT_FALSE(tr.IsStarted());
             Write(1);
             // The guard did not begin this transaction, so its rollback leaves row 1 in place for
             // the database's own commit.
             tr.Rollback();
             EXPECT_TRUE(db->InTransaction());
             db->Commit();
         },
         1},
        {"a nesting guard outside a transaction begins one of its own", [&] {
             TXTransaction tr(db.get(), TXTransaction::TNesting::Savepoint);
             tr.Start();
             EXPECT_TRUE(tr.IsStarted());
             Write(1);
             tr.Rollback();
         },
         0},
        {"a nesting guard undoes its own part alone", [&] {
             // Rows 1 and 3 survive: 2 is undone by its part's rollback and 4 by the destructor of
             // a part that was never ended, which gives the expected 2.
             TXTransaction outer(db.get());
             outer.Start();
             Write(1);
             {
                 TXTransaction part(db.get(), TXTransaction::TNesting::Savepoint);
                 part.Start();
                 EXPECT_TRUE(part.IsStarted());
                 Write(2);
                 part.Rollback();
                 EXPECT_FALSE(part.IsStarted());
             }
             {
                 TXTransaction part(db.get(), TXTransaction::TNesting::Savepoint);
                 part.Start();
                 Write(3);
                 part.Commit();
             }
             {
                 // Left without an end: its part goes, the outer one goes on.
                 TXTransaction part(db.get(), TXTransaction::TNesting::Savepoint);
                 part.Start();
                 Write(4);
             }
             EXPECT_TRUE(db->InTransaction());
             outer.Commit();
         },
         2},
        {"parts nested in one another end only their own", [&] {
             TXTransaction outer(db.get());
             outer.Start();
             TXTransaction first(db.get(), TXTransaction::TNesting::Savepoint);
             first.Start();
             Write(1);
             TXTransaction second(db.get(), TXTransaction::TNesting::Savepoint);
             second.Start();
             Write(2);
             // Undoes row 2 only. Row 1 was written before this part began and belongs to the
             // first one, so it reaches the outer commit.
             second.Rollback();
             first.Commit();
             outer.Commit();
         },
         1},
        {"a part kept is dropped with the outer transaction", [&] {
             TXTransaction outer(db.get());
             outer.Start();
             TXTransaction part(db.get(), TXTransaction::TNesting::Savepoint);
             part.Start();
             Write(1);
             // Committing a part only hands its rows to the outer transaction; nothing is final
             // until that one commits.
             part.Commit();
             outer.Rollback();
         },
         0},
        {"a name no database bears", [&] {
             TXTransaction tr("NO_SUCH_DB");
             tr.Start();
             EXPECT_FALSE(tr.InTransaction());
             EXPECT_FALSE(tr.IsStarted());
             // Goes through db and not through the guard, so with no transaction open the row
             // stays and the rollback after it has nothing to undo.
             Write(1);
             tr.Rollback();
         },
         1},
        {"a database connected only after the start", [&] {
             db->Close();
             TXTransaction tr(db.get());
             tr.Start();
             // Opening the database later does not revive the earlier Start: the guard stays idle,
             // and row 1 is kept despite the rollback.
             db->Open();
             EXPECT_FALSE(tr.IsStarted());
             Write(1);
             tr.Rollback();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table and reuse the same ids, so a row left by one case would break
        // the primary key in the next.
        db->Execute("DELETE FROM T");
        c.run();
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_P(XTransactionTest, AGuardLeftOpenByAnExceptionRollsBackAndSaysSo)
{
    ScriptedPrompts prompts;
    // Queued before the guard exists, since the message comes from its destructor, which runs
    // during unwinding, before the handler is entered.
    prompts.Answer(mrOk, "Нет завершения транзакции.");
    try {
        TXTransaction tr(db.get());
        tr.Start();
        Write(1);
        Write(2);
        throw Exception("сбой посреди записи");
    } catch (const Exception&) {
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Нет завершения транзакции.")});
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Rows(), 0);

    {
        TXTransaction idle(db.get());  // destroyed without a transaction: silent
    }
    // Still the one message from the guard above; the idle guard added none.
    EXPECT_EQ(prompts.Texts().size(), 1);
}

// SQLite lets a begin and a commit fail on demand: a transaction begun behind the
// connection's back, and a foreign key checked only at the commit.
TEST(XTransactionFailures, AFailedBeginOrCommitRaisesAndLosesNothing)
{
    // Declared before db, so it is destroyed after it and the installation outlasts the
    // connection.
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("XFAIL"));
    db->Open();
    db->Execute("PRAGMA foreign_keys = ON");
    db->Execute("CREATE TABLE P (ID INTEGER PRIMARY KEY)");
    db->Execute("CREATE TABLE C (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES P (ID) "
                "DEFERRABLE INITIALLY DEFERRED)");
    // Gives -1 when the query yields no row, so a failed count cannot pass for an empty table.
    auto rows = [&] {
        QSqlQuery q(db->Handle());
        q.exec("SELECT COUNT(*) FROM C");
        return q.next() ? q.value(0).toInt() : -1;
    };

    // SQLite refuses a BEGIN inside a transaction, so the guard's own begin fails. The raw
    // ROLLBACK further down clears the way for the second guard.
    QSqlQuery(db->Handle()).exec("BEGIN");
    {
        TXTransaction tr(db.get());
        EXPECT_THROW(tr.Start(), EDatabaseError);
        EXPECT_FALSE(tr.IsStarted());
    }
    QSqlQuery(db->Handle()).exec("ROLLBACK");

    ScriptedPrompts prompts;
    TXTransaction tr(db.get());
    tr.Start();
    // P is empty, so 99 has no parent row. The deferred key accepts the insert, and SQLite refuses
    // the commit but keeps the transaction open.
    db->Execute("INSERT INTO C (ID, P_ID) VALUES (1, 99)");
    EXPECT_THROW(tr.Commit(), EDatabaseError);
    EXPECT_TRUE(tr.IsStarted());  // still held, so the rollback can end it
    tr.Rollback();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

}  // namespace
