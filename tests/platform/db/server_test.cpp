// What only some servers do, and connections meeting each other: procedures, locks, logins,
// cursors across the end of a transaction.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/stored_proc.h"
#include "platform/db/table.h"

#include <QSqlQuery>
#include <QThread>

// Drives the database classes through transactions, stored procedures, logins, a background thread
// and table creation. The parameterized tests take their connection from Db() and run once per
// driver in kBothDrivers; where the drivers differ, a test branches on ServerKind(), which is 0
// for the local one. Tables and queries reach a connection by its DatabaseName and not by a
// pointer, so that name is set before Open. The lock test stands outside the fixture: it registers
// its own SQLite alias and sets a second, raw connection against the same file.
class ServerTest : public DriverTest {};

TEST_P(ServerTest, CursorsSurviveTheEndOfATransaction)
{
    TDatabase& db = Db();
    const QString t = MakeNumberedTable(db, QStringLiteral("TX"), 500);

    TTable outside;
    outside.DatabaseName = db.DatabaseName;
    outside.TableName = t;
    outside.Open();
    db.StartTransaction();
    TTable inside;
    inside.DatabaseName = db.DatabaseName;
    inside.TableName = t;
    inside.Open();
    // Fewer than 500 rows fetched means the cursor is still partly read when Commit comes, which
    // is the case under test.
    EXPECT_LT(inside.RecordsFetched(), 500);
    inside.Edit();
    inside.FieldByName(QStringLiteral("V")).SetAsInteger(-1);
    inside.Post();
    db.Commit();
    int rows = 0;
    // The walk starts again from First and must reach all 500 rows, though the transaction the
    // cursor was opened in has ended.
    for (inside.First(); !inside.Eof(); inside.Next()) ++rows;
    EXPECT_EQ(rows, 500);
    rows = 0;
    for (outside.First(); !outside.Eof(); outside.Next()) ++rows;
    EXPECT_EQ(rows, 500);
    EXPECT_LT(outside.RecordsFetched(), 501);

    // A rolled-back write is gone from the database.
    db.StartTransaction();
    // The loop above left the cursor at the end, so it goes back to the first row before editing;
    // the query below looks for that row as ID 1.
    inside.First();
    inside.Edit();
    inside.FieldByName(QStringLiteral("V")).SetAsInteger(-2);
    inside.Post();
    db.Rollback();
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT V FROM %1 WHERE ID = 1").arg(t)};
    q.Open();
    // V was committed as -1 and then set to -2 in the second transaction, so -1 proves both that
    // the commit held and that the rollback took effect.
    EXPECT_EQ(q.Fields()[0].AsInteger(), -1);
}

TEST_P(ServerTest, StoredProceduresWhereTheServerHasThem)
{
    TDatabase& db = Db();
    TStoredProc proc;
    proc.DatabaseName = db.DatabaseName;
    // The local driver has no procedures: ExecProc must throw whatever the name, and the rest of
    // the test is left out.
    if (db.ServerKind() == 0) {
        proc.StoredProcName = QStringLiteral("ANY");
        try {
            proc.ExecProc();
            FAIL();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Сервер базы данных")));
        }
        return;
    }
    const QString name = UniqueTestName(QStringLiteral("P_SUM"));
    // SUSPEND hands S out as a row, so the same procedure can be both executed and opened as a
    // result set.
    db.Execute(QStringLiteral("CREATE PROCEDURE %1 (A INTEGER, B INTEGER) RETURNS (S INTEGER) AS "
                              "BEGIN S = A + B; SUSPEND; END").arg(name));
    proc.StoredProcName = name;
    proc.Prepare();
    // The test adds no parameters itself: Prepare has to fill in the inputs A and B and the output
    // S, hence 3.
    ASSERT_EQ(proc.Params().Count(), 3);
    proc.ParamByName(QStringLiteral("A")).SetAsInteger(2);
    proc.ParamByName(QStringLiteral("B")).SetAsInteger(40);
    proc.ExecProc();
    EXPECT_EQ(proc.ParamByName(QStringLiteral("S")).AsInteger(), 42);
    // Open uses the values already set, so the row it returns holds 2 + 40 = 42 as well.
    proc.Open();
    EXPECT_EQ(proc.FieldByName(QStringLiteral("S")).AsInteger(), 42);
}

TEST_P(ServerTest, LoginPromptAsksTheHandler)
{
    TDatabase other;
    other.DatabaseName = UniqueTestName(QStringLiteral("LOGIN"));
    other.AliasName = Db().AliasName;
    other.LoginPrompt = true;
    int asked = 0;
    // The handler fills the login list by key, and the counter it captures shows how often it was
    // called.
    other.OnLogin = [&](TDatabase&, QStringList& login) {
        ++asked;
        SetParamValue(login, QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
        SetParamValue(login, QStringLiteral("PASSWORD"), QStringLiteral("masterkey"));
    };
    other.Open();
    EXPECT_TRUE(other.Connected());
    // Local databases have no login.
    EXPECT_EQ(asked, Db().ServerKind() == 0 ? 0 : 1);
}

TEST_P(ServerTest, ABackgroundReaderOpensItsOwnConnection)
{
    TDatabase& db = Db();
    const QString t = UniqueTestName(QStringLiteral("BG"));
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)").arg(t));
    db.Execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
    db.Execute(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t));
    // Starting at -1 tells a thread that never stored a count from one that found an empty table.
    int rows = -1;
    QString error;
    // Alias and parameters are copied before the thread starts, because a connection refuses calls
    // from a thread other than its own.
    const QString alias = db.AliasName;
    const QStringList params = db.Params;
    // An exception must not leave the thread function, so its text is carried out in error and
    // checked after the wait.
    QThread* thread = QThread::create([&] {
        try {
            // The connection is made inside the thread and declared before the query, so the query
            // is destroyed first and both end on the thread that uses them.
            TDatabase own;
            own.DatabaseName = UniqueTestName(QStringLiteral("READER"));
            own.AliasName = alias;
            own.Params = params;
            TQuery q;
            q.DatabaseName = own.DatabaseName;
            q.SQL = {QStringLiteral("SELECT ID FROM %1").arg(t)};
            q.Open();
            rows = q.RecordCount();
        } catch (const Exception& e) {
            error = e.Message();
        }
    });
    thread->start();
    // The lambda captures locals by reference; waiting keeps them alive while it runs and makes
    // rows and error ready to read.
    thread->wait();
    delete thread;
    EXPECT_EQ(error, QString());
    EXPECT_EQ(rows, 2);
}

// A derived fixture needs its own instantiation; the one for DriverTest does not run these tests.
INSTANTIATE_TEST_SUITE_P(Drivers, ServerTest, kBothDrivers, DriverTestName);

TEST(SqliteLocks, ALockedDatabaseGivesAClearErrorAndKeepsData)
{
    TestInstallation inst;
    Session().AddAlias(QStringLiteral("LOCKED"), QStringLiteral("STANDARD"),
                       {QStringLiteral("PATH=") + inst.Path(), QStringLiteral("DATABASE NAME=locked.db"),
                        QStringLiteral("CREATE=TRUE"), QStringLiteral("BUSY TIMEOUT=50")});
    TDatabase db;
    db.DatabaseName = QStringLiteral("LOCKED");
    db.Open();
    db.Execute(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY)"));
    db.Execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        raw.setDatabaseName(inst.File(QStringLiteral("locked.db")));
        ASSERT_TRUE(raw.open());
        QSqlQuery lock(raw);
        // BEGIN EXCLUSIVE takes the lock at once, while a plain BEGIN would wait until the first
        // statement that needs one.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        try {
            db.Execute(QStringLiteral("INSERT INTO T VALUES (2)"));
            // ADD_FAILURE, unlike FAIL, does not return, so the lock is still released and the raw
            // connection closed.
            ADD_FAILURE();
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), DbiErr::Locked);
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("База данных занята другим процессом")));
        }
        lock.exec(QStringLiteral("ROLLBACK"));
        raw.close();
    }
    // The block above has ended by now: Qt wants the connection's QSqlDatabase and QSqlQuery
    // objects gone before its name is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    TQuery q;
    q.DatabaseName = QStringLiteral("LOCKED");
    q.SQL = {QStringLiteral("SELECT COUNT(*) FROM T")};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 1);
}

TEST_P(ServerTest, TablesAreMadeEmptiedAndDroppedWithTheirNumberedKeys)
{
    TDatabase& db = Db();
    const QString name = UniqueTestName(QStringLiteral("AUTO"));
    TTable table;
    table.DatabaseName = db.DatabaseName;
    table.TableName = name;
    EXPECT_FALSE(table.Exists());
    table.FieldDefs().Add(QStringLiteral("ID"), ftAutoInc);
    table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 30, true);
    table.IndexDefs().Add(QStringLiteral("PK_") + name, QStringLiteral("ID"), ixPrimary | ixUnique);
    table.IndexDefs().Add(QStringLiteral("UX_") + name, QStringLiteral("NAME"), ixUnique);
    table.CreateTable();
    EXPECT_TRUE(table.Exists());
    QStringList names;
    Session().GetTableNames(db.DatabaseName, QStringLiteral("auto*"), false, names);
    EXPECT_TRUE(names.contains(name, Qt::CaseInsensitive));

    table.Open();
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).DataType(), ftAutoInc);
    EXPECT_TRUE(table.FieldByName(QStringLiteral("NAME")).Required);
    for (const char* n : {"первый", "второй"}) {
        table.Append();
        table.FieldByName(QStringLiteral("NAME")).SetAsString(QString::fromUtf8(n));
        table.Post();
        // The test never sets ID, so a positive value here must have come back from the server
        // after Post.
        EXPECT_GT(table.FieldByName(QStringLiteral("ID")).AsInteger(), 0);
    }
    const int second = table.FieldByName(QStringLiteral("ID")).AsInteger();
    // The row just added is written by the key the server gave it.
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("третий"));
    table.Post();
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT NAME FROM %1 WHERE ID = :ID").arg(name)};
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(second);
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsString(), QStringLiteral("третий"));
    q.Close();
    // The unique index is the engine's key violation.
    table.Append();
    // The first row still has this name, since only the second was renamed, so this Post breaks
    // the unique index on NAME.
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("первый"));
    try {
        table.Post();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), DbiErr::KeyViol);
    }
    // The refused row is still being edited after the failed Post, and Cancel drops it before the
    // table is emptied.
    table.Cancel();

    table.EmptyTable();
    EXPECT_TRUE(table.IsEmpty());
    table.Close();
    table.DeleteTable();
    EXPECT_FALSE(table.Exists());
}
