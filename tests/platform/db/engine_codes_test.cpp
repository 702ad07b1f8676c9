// The engine codes a table layer translates by: changed and deleted rows told apart,
// read-only fields and tables, missing indexes and identity columns, on every driver.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/update_sql.h"

#include <QSqlError>

#include <functional>

// The driver's database stays open across tests, so each test takes its rows from MakeTable under
// a fresh name, and whatever it switches on the connection itself must be switched back before it
// ends.
class EngineCodesTest : public DriverTest {
protected:
    QString MakeTable()
    {
        const QString t = UniqueTestName(QStringLiteral("CODES"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))").arg(t));
        // Gives rows 1 to 3 named 'n1' to 'n3': %2 stands twice in the statement, so one arg(i)
        // fills both the ID and the name. The two-user test changes these rows from a second
        // connection, so they must be committed by the time this returns.
        for (int i = 1; i <= 3; ++i)
            Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (%2, 'n%2')").arg(t).arg(i));
        return t;
    }
};

namespace {

// The engine code of what `action` raised; 0 for a plain EDatabaseError, -1 for nothing.
int CodeOf(const std::function<void()>& action, QString* message = nullptr)
{
    // The engine error is caught first: behind the plain handler, an engine error derived from
    // EDatabaseError would come out as 0 and lose its code. Other exception types pass through and
    // fail the test.
    try {
        action();
    } catch (const EDBEngineError& e) {
        if (message) *message = e.Message();
        return e.ErrorCode();
    } catch (const EDatabaseError& e) {
        if (message) *message = e.Message();
        return 0;
    }
    // `message` is left untouched here, so a string reused between calls still holds the earlier
    // text; only the -1 tells that nothing was raised.
    return -1;
}

}  // namespace

TEST_P(EngineCodesTest, ChangedAndDeletedByAnotherUserAreToldApart)
{
    const QString t = MakeTable();
    auto other = OtherUser();
    TTable table;
    table.DatabaseName = Db().DatabaseName;
    table.TableName = t;
    table.Open();
    // The rows are read before the other user changes them: a cursor outside a transaction
    // gives each row as it was committed when the cursor reaches it.
    table.Last();
    table.First();
    other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'other' WHERE ID = 1").arg(t));
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 2").arg(t));
    QString message;
    // The cursor still shows 'n1' while the server holds 'other'. Row 1 still exists, so the
    // refusal must come out as changed, not deleted.
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("mine"));
    EXPECT_EQ(CodeOf([&] { table.Post(); }, &message), DbiErr::RecChanged);
    EXPECT_EQ(message, QStringLiteral("Запись изменена другим пользователем"));
    // Drops the refused edit, so that row 2 is reached with nothing pending.
    table.Cancel();
    table.Next();
    // Row 2 is gone on the server but still stands in the cursor. The refused delete must leave
    // the cursor there, because the edit below expects the same row to be reported deleted once
    // more, this time through Post.
    EXPECT_EQ(CodeOf([&] { table.Delete(); }, &message), DbiErr::RecDeleted);
    EXPECT_EQ(message, QStringLiteral("Запись удалена другим пользователем"));
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("mine"));
    EXPECT_EQ(CodeOf([&] { table.Post(); }), DbiErr::RecDeleted);
    table.Cancel();

    // Statements of the program's own tell the two apart the same way.
    TUpdateSQL update;
    // The WHERE compares the values as they were read. Once the other user has written 'again', ID
    // = 3 AND NAME = 'n3' matches no row, and as ID 3 still exists, that must be reported as
    // changed.
    update.ModifySQL = {QStringLiteral("UPDATE %1 SET NAME = :NAME WHERE ID = :OLD_ID AND NAME = :OLD_NAME").arg(t)};
    TTable viaUpdate;
    viaUpdate.DatabaseName = Db().DatabaseName;
    viaUpdate.TableName = t;
    viaUpdate.UpdateObject = &update;
    viaUpdate.Open();
    // A search reads the row from the server where it stands: the other user changes it after.
    ASSERT_TRUE(viaUpdate.Locate(QStringLiteral("ID"), {Variant(3)}));
    other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'again' WHERE ID = 3").arg(t));
    viaUpdate.Edit();
    viaUpdate.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("mine"));
    EXPECT_EQ(CodeOf([&] { viaUpdate.Post(); }), DbiErr::RecChanged);
    viaUpdate.Cancel();
}

TEST_P(EngineCodesTest, ReadOnlyFieldsTablesAndMissingIndexesHaveCodes)
{
    const QString t = MakeTable();
    TTable table;
    table.DatabaseName = Db().DatabaseName;
    table.TableName = t;
    table.Open();
    table.FieldByName(QStringLiteral("NAME")).ReadOnly = true;
    // The table is put into edit first, so that the refusal below can only come from the field's
    // own flag; it comes at the assignment, before any Post.
    table.Edit();
    EXPECT_EQ(CodeOf([&] { table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x")); }),
              DbiErr::ReadOnlyField);
    table.Cancel();
    EXPECT_EQ(CodeOf([&] { table.SetIndexName(QStringLiteral("NO_SUCH_INDEX")); }), DbiErr::NoSuchIndex);
    table.Close();

    // The flag is set between Close and Open, so the cursor tested below is one opened read-only.
    // Edit and Insert must refuse at once, not at a later Post.
    table.ReadOnly = true;
    table.Open();
    EXPECT_EQ(CodeOf([&] { table.Edit(); }), DbiErr::TableReadOnly);
    EXPECT_EQ(CodeOf([&] { table.Insert(); }), DbiErr::TableReadOnly);
    EXPECT_EQ(CodeOf([&] { table.Delete(); }), DbiErr::TableReadOnly);
    table.Close();

    // What the server refuses as read-only: a computed column, a database open for reading.
    if (Db().ServerKind() == skInterBase) {
        const QString c = UniqueTestName(QStringLiteral("CALC"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, TWICE COMPUTED BY (ID * 2))").arg(c));
        EXPECT_EQ(CodeOf([&] { Db().Execute(QStringLiteral("UPDATE %1 SET TWICE = 1").arg(c)); }), DbiErr::ReadOnlyField);
        const QString v = UniqueTestName(QStringLiteral("VCOUNT"));
        // A view over an aggregate has no rows of its own to delete, which is how a Firebird
        // statement meets a read-only table without the database being switched.
        Db().Execute(QStringLiteral("CREATE VIEW %1 (N) AS SELECT COUNT(*) FROM %2").arg(v, t));
        EXPECT_EQ(CodeOf([&] { Db().Execute(QStringLiteral("DELETE FROM %1").arg(v)); }), DbiErr::TableReadOnly);
    } else {
        const QString c = UniqueTestName(QStringLiteral("CALC"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, TWICE INTEGER GENERATED ALWAYS AS (ID * 2))").arg(c));
        EXPECT_EQ(CodeOf([&] { Db().Execute(QStringLiteral("UPDATE %1 SET TWICE = 1").arg(c)); }), DbiErr::ReadOnlyField);
        Db().Execute(QStringLiteral("PRAGMA query_only = ON"));
        EXPECT_EQ(CodeOf([&] { Db().Execute(QStringLiteral("DELETE FROM %1").arg(t)); }), DbiErr::TableReadOnly);
        Db().Execute(QStringLiteral("PRAGMA query_only = OFF"));
    }
}

// The TEST_P cases above run through this line, once per driver; the plain TEST cases below build
// their errors by hand and open no database.
INSTANTIATE_TEST_SUITE_P(Drivers, EngineCodesTest, kBothDrivers, DriverTestName);

TEST(EngineCodes, ServerTextsOfIdentityAndReadOnlyErrorsAreClassified)
{
    struct Case {
        int kind;
        const char* native;
        const char* text;
        int code;
    };
    // The kind goes with the number and text, as each server has its own numbering. The Sybase row
    // has native code 0, so its text has to decide.
    const Case cases[] = {
        {skMSSQL, "8102", "Cannot update identity column 'ID'.", DbiErr::IdentityField},
        {skMSSQL, "544", "Cannot insert explicit value for identity column in table 'T'", DbiErr::IdentityField},
        {skSybase, "0", "Failed to update database because the database is read-only.", DbiErr::TableReadOnly},
        {skInterBase, "-151", "attempted update of read-only column", DbiErr::ReadOnlyField},
        {skInterBase, "-607", "Cannot update identity column", DbiErr::IdentityField},
        {skInterBase, "-817", "attempted update during read-only transaction", DbiErr::TableReadOnly},
        {skLocal, "8", "attempt to write a readonly database", DbiErr::TableReadOnly},
        {skLocal, "1", "cannot UPDATE generated column \"TWICE\"", DbiErr::ReadOnlyField},
    };
    for (const Case& c : cases) {
        // The server's text goes in as the database text and the number as the native code, with
        // the driver text left empty.
        const QSqlError error(QString(), QString::fromUtf8(c.text), QSqlError::StatementError,
                              QString::fromUtf8(c.native));
        EXPECT_EQ(CodeOf([&] { RaiseSqlError(error, QStringLiteral("UPDATE T SET ID = 1"), c.kind); }), c.code)
            << c.text;
    }
}

// Firebird's update conflict says that another user changed the record; a lock held by
// another process still says so.
TEST(EngineCodes, AFirebirdUpdateConflictIsAChangedRecord)
{
    QString message;
    const QSqlError conflict(QString(), QStringLiteral("deadlock update conflicts with concurrent update"),
                             QSqlError::StatementError, QStringLiteral("-913"));
    // Both errors here keep the code Locked, so a caller can tell them apart only by the first
    // line of the message. The line break that ends each expected prefix pins that whole line;
    // what follows is not checked.
    EXPECT_EQ(CodeOf([&] { RaiseSqlError(conflict, QStringLiteral("UPDATE T SET ID = 1"), skInterBase); }, &message),
              DbiErr::Locked);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Запись изменена другим пользователем\n"))) << message.toStdString();
    const QSqlError lock(QString(), QStringLiteral("lock conflict on no wait transaction"), QSqlError::StatementError,
                         QStringLiteral("-901"));
    EXPECT_EQ(CodeOf([&] { RaiseSqlError(lock, QStringLiteral("UPDATE T SET ID = 1"), skInterBase); }, &message),
              DbiErr::Locked);
    EXPECT_TRUE(message.startsWith(QStringLiteral("База данных занята другим процессом\n"))) << message.toStdString();
}
