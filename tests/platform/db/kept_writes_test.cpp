// Writes run through the statements a SQLite connection keeps by their text: the values land
// as the Qt driver stores them, the rows changed are counted, a failure is reported and the
// statement still runs after other users' rows and columns changed.

#include "driver_fixture.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

#include <QDateTime>
#include <QSqlError>

#include <functional>
#include <QSqlQuery>

class KeptWritesTest : public DriverTest {
protected:
    // A table of its own: a key and one column without a declared type, so that each value
    // keeps the storage class it was bound with.
    QString MakeTable(const char* prefix)
    {
        const QString t = UniqueTestName(QString::fromLatin1(prefix));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V)").arg(t));
        return t;
    }
    int Kept(const QString& sql, const std::vector<QVariant>& binds)
    {
        int rows = -1;
        EXPECT_TRUE(Db().ExecuteKept(sql, binds, sql, rows)) << sql.toStdString();
        return rows;
    }
    // The stored class and literal of the row's value.
    std::string Stored(const QString& table, int id)
    {
        QSqlQuery q(Db().Handle());
        q.exec(QStringLiteral("SELECT typeof(V) || ' ' || quote(V) FROM %1 WHERE ID = %2").arg(table).arg(id));
        return q.next() ? q.value(0).toString().toStdString() : std::string("none");
    }
};

TEST_P(KeptWritesTest, ValuesAreStoredAsTheDriverStoresThem)
{
    const QString t = MakeTable("KEPT_VALUES");
    const QString insert = QStringLiteral("INSERT INTO %1 (ID, V) VALUES (?, ?)").arg(t);
    const QVariant values[] = {
        QVariant(),
        QVariant(QString()),
        QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("Кириллица 'и' кавычки")),
        QVariant(7),
        QVariant(true),
        QVariant(1.25),
        QVariant(qlonglong(1) << 40),
        QVariant(uint(4000000000u)),
        QVariant(QDate(2024, 3, 1)),
        QVariant(QDate()),
        QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 30, 5, 120))),
        QVariant(QTime(23, 59, 1, 5)),
        QVariant(QByteArray("a\0b", 3)),
        QVariant(QByteArray()),
    };
    int id = 0;
    for (const QVariant& v : values) {
        // The same value through the driver's own binding and through the kept statement.
        QSqlQuery plain(Db().Handle());
        ASSERT_TRUE(plain.prepare(insert));
        plain.bindValue(0, ++id);
        plain.bindValue(1, v);
        ASSERT_TRUE(plain.exec());
        EXPECT_EQ(Kept(insert, {QVariant(++id), v}), 1);
        EXPECT_EQ(Stored(t, id), Stored(t, id - 1)) << v.typeName() << " " << v.toString().toStdString();
    }
}

TEST_P(KeptWritesTest, RowsChangedFailuresAndOtherUsersChanges)
{
    const QString t = MakeTable("KEPT_ROWS");
    const QString insert = QStringLiteral("INSERT INTO %1 (ID, V) VALUES (?, ?)").arg(t);
    const QString update = QStringLiteral("UPDATE %1 SET V = ? WHERE V = ?").arg(t);
    for (int id : {1, 2, 3}) Kept(insert, {id, id == 3 ? QStringLiteral("b") : QStringLiteral("a")});
    EXPECT_EQ(Kept(update, {QStringLiteral("c"), QStringLiteral("a")}), 2);
    EXPECT_EQ(Kept(update, {QStringLiteral("c"), QStringLiteral("none")}), 0);

    // A key taken twice: the database's own words, nothing written, and the text runs again.
    try {
        Kept(insert, {1, QStringLiteral("x")});
        ADD_FAILURE() << "a duplicate key was written";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("UNIQUE"))) << e.what();
    }
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), 3);
    EXPECT_EQ(Kept(insert, {4, QStringLiteral("c")}), 1);

    // Another user adds rows and a column: the kept statements count and write what is there now.
    std::unique_ptr<TDatabase> other = OtherUser();
    other->Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (5, 'c')").arg(t));
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN W INTEGER DEFAULT 9").arg(t));
    other->Close();
    EXPECT_EQ(Kept(update, {QStringLiteral("d"), QStringLiteral("c")}), 4);
    EXPECT_EQ(Kept(insert, {6, QStringLiteral("e")}), 1);
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT SUM(W) FROM %1 WHERE ID = 6").arg(t)), 9);
}

TEST_P(KeptWritesTest, ATableInsertsIntoItsOwnTableWithTheColumnsItWasGiven)
{
    const QString a = MakeTable("KEPT_INTO_A");
    const QString b = MakeTable("KEPT_INTO_B");
    TTable t;
    t.DatabaseName = Db().DatabaseName;
    auto append = [&](int id, const QVariant& v) {
        t.Append();
        t.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        if (v.isValid()) t.FieldByName(QStringLiteral("V")).SetAsString(v.toString());
        t.Post();
    };
    auto rows = [&](const QString& table) {
        QSqlQuery q(Db().Handle());
        q.exec(QStringLiteral("SELECT group_concat(ID || ':' || ifnull(V, '-'), ',') FROM (SELECT * FROM %1 ORDER BY ID)").arg(table));
        return q.next() ? q.value(0).toString() : QString();
    };
    for (const QString& table : {a, b}) {
        // The same data set opened on another table, then writing another set of columns.
        t.Close();
        t.TableName = table;
        t.Open();
        append(1, QStringLiteral("x"));
        append(2, QVariant());
        append(3, QStringLiteral("y"));
    }
    EXPECT_EQ(rows(a), QStringLiteral("1:x,2:-,3:y"));
    EXPECT_EQ(rows(b), QStringLiteral("1:x,2:-,3:y"));
}

TEST_P(KeptWritesTest, ATableOpenedAgainEditsAndAppendsAfterEachChangeOfTheTable)
{
    // A typed column: the old-value check compares it.
    const QString t = UniqueTestName(QStringLiteral("KEPT_EDIT"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))").arg(t));
    for (int id : {1, 2, 3, 4, 5}) Kept(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (?, 'a')").arg(t), {id});
    TTable table;
    table.DatabaseName = Db().DatabaseName;
    table.TableName = t;
    auto values = [&] {
        QSqlQuery q(Db().Handle());
        q.exec(QStringLiteral("SELECT group_concat(ID || ':' || V, ',') FROM (SELECT * FROM %1 WHERE ID < 100 ORDER BY ID)").arg(t));
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    };
    // Each edit in a data set opened anew, as a temporary table is for each operation.
    auto edit = [&](int id, const QString& value) {
        table.Close();
        table.Open();
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
        table.Edit();
        table.FieldByName(QStringLiteral("V")).SetAsString(value);
        table.Post();
    };
    // A row appended by the same data set, through the connection's kept insert.
    auto appended = [&](int id) {
        table.Append();
        table.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        table.FieldByName(QStringLiteral("V")).SetAsString(QStringLiteral("n%1").arg(id));
        table.Post();
        QSqlQuery q(Db().Handle());
        q.exec(QStringLiteral("SELECT V FROM %1 WHERE ID = %2").arg(t).arg(id));
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    };
    std::unique_ptr<TDatabase> other = OtherUser();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string after;
    };
    const Case cases[] = {
        {"the same table", [] {}, "1:b,2:a,3:a,4:a,5:a"},
        {"another user's new column",
         [&] { other->Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN W INTEGER DEFAULT 9").arg(t)); },
         "1:b,2:b,3:a,4:a,5:a"},
        {"the program's own new column", [&] { Db().Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN X").arg(t)); },
         "1:b,2:b,3:b,4:a,5:a"},
        {"the table made again by another user, its columns in another order",
         [&] {
             other->Execute(QStringLiteral("CREATE TABLE %1_N (X, V VARCHAR(10), W INTEGER, ID INTEGER NOT NULL PRIMARY KEY)").arg(t));
             other->Execute(QStringLiteral("INSERT INTO %1_N (X, V, W, ID) SELECT X, V, W, ID FROM %1").arg(t));
             other->Execute(QStringLiteral("DROP TABLE %1").arg(t));
             other->Execute(QStringLiteral("ALTER TABLE %1_N RENAME TO %1").arg(t));
         },
         "1:b,2:b,3:b,4:b,5:a"},
    };
    int id = 0;
    for (const Case& c : cases) {
        c.change();
        edit(++id, QStringLiteral("b"));
        EXPECT_EQ(values(), c.after) << c.what;
        EXPECT_EQ(appended(100 + id), "n" + std::to_string(100 + id)) << c.what;
    }

    // The row another user changed since it was read is not written over.
    table.Close();
    table.Open();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(5)));
    other->Execute(QStringLiteral("UPDATE %1 SET V = 'z' WHERE ID = 5").arg(t));
    table.Edit();
    table.FieldByName(QStringLiteral("V")).SetAsString(QStringLiteral("b"));
    EXPECT_THROW(table.Post(), EDatabaseError);
    table.Cancel();
    EXPECT_EQ(values(), "1:b,2:b,3:b,4:b,5:z");
    other->Close();
}

INSTANTIATE_TEST_SUITE_P(Drivers, KeptWritesTest, ::testing::Values(TestDriver::Sqlite), DriverTestName);
