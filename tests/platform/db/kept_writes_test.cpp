// Writes run through the statements a SQLite connection keeps by their text: the values land
// as the Qt driver stores them, the rows changed are counted, a failure is reported and the
// statement still runs after other users' rows and columns changed.

#include "driver_fixture.h"
#include "platform/db/database.h"
#include "platform/db/sqlite_setup.h"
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

// The one value a kept SELECT reads is the value the driver's row gives, kind and all: every
// storage class, a NULL, an aggregate over no rows, no row at all, and a refusal reported.
TEST_P(KeptWritesTest, AKeptReadGivesTheValueTheDriversRowGives)
{
    const QString t = MakeTable("KEPT_READS");
    const QVariant values[] = {QVariant(7), QVariant(qlonglong(1) << 40), QVariant(1.25), QVariant(-0.1),
                               QVariant(QStringLiteral("Кириллица")), QVariant(QString()), QVariant(QByteArray("a\0b", 3)),
                               QVariant()};
    int id = 0;
    for (const QVariant& v : values) EXPECT_EQ(Kept(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (?, ?)").arg(t), {QVariant(++id), v}), 1);
    std::vector<std::pair<QString, std::vector<QVariant>>> reads;
    for (int i = 1; i <= id; ++i) reads.push_back({QStringLiteral("SELECT V FROM %1 WHERE ID = ?").arg(t), {QVariant(i)}});
    reads.push_back({QStringLiteral("SELECT MAX(ID) FROM %1").arg(t), {}});
    reads.push_back({QStringLiteral("SELECT MAX(ID) FROM %1 WHERE ID > ?").arg(t), {QVariant(100)}});
    reads.push_back({QStringLiteral("SELECT V FROM %1 WHERE ID > ?").arg(t), {QVariant(100)}});
    reads.push_back({QStringLiteral("SELECT V FROM %1 WHERE ID >= ? ORDER BY ID").arg(t), {QVariant(3)}});
    reads.push_back({QStringLiteral("SELECT COUNT(*) FROM %1 WHERE V IS NULL").arg(t), {}});
    for (int round = 0; round < 2; ++round)
        for (const auto& [sql, binds] : reads) {
            QSqlQuery plain(Db().Handle());
            ASSERT_TRUE(plain.prepare(sql));
            for (size_t i = 0; i < binds.size(); ++i) plain.bindValue(int(i), binds[i]);
            ASSERT_TRUE(plain.exec());
            const QVariant driver = plain.next() ? plain.value(0) : QVariant();
            QVariant kept(QStringLiteral("unread"));
            ASSERT_TRUE(Db().ReadKept(sql, binds, sql, kept));
            const std::string what = sql.toStdString() + " " + (binds.empty() ? "" : binds[0].toString().toStdString());
            EXPECT_EQ(kept.isValid(), driver.isValid()) << what;
            EXPECT_EQ(kept.isNull(), driver.isNull()) << what;
            EXPECT_EQ(kept.metaType(), driver.metaType()) << what;
            EXPECT_EQ(kept, driver) << what;
        }
    QVariant none;
    EXPECT_THROW(Db().ReadKept(QStringLiteral("SELECT NOSUCH FROM %1").arg(t), {}, QStringLiteral("shown"), none), std::exception);
    EXPECT_THROW(Db().ReadKept(QStringLiteral("SELECT 1/0 + abs(-9223372036854775807 - 1) FROM %1").arg(t), {}, QStringLiteral("shown"), none),
                 std::exception);
}

// The rows written through the connection are counted by table, its name compared without
// case: names that begin alike, and names beyond ASCII, whose texts are of another length in
// the engine's UTF-8.
TEST_P(KeptWritesTest, TheWritesOfATableAreCountedByItsNameAlone)
{
    const QString t = UniqueTestName(QStringLiteral("KW"));
    const QStringList tables = {t + QStringLiteral("A"), t + QStringLiteral("AB"), t + QStringLiteral("ТАБ"),
                                t + QStringLiteral("ТАБЛ")};
    int n = 0;
    for (const QString& table : tables) {
        Db().Execute(QStringLiteral("CREATE TABLE \"%1\" (ID INTEGER NOT NULL PRIMARY KEY, V)").arg(table));
        ++n;
        for (int i = 0; i < n; ++i) Db().Execute(QStringLiteral("INSERT INTO \"%1\" (ID) VALUES (%2)").arg(table).arg(i));
    }
    const std::pair<QString, quint64> counts[] = {
        {t.toLower() + QStringLiteral("a"), 1},    {t + QStringLiteral("Ab"), 2},   {t + QStringLiteral("таб"), 3},
        {t + QStringLiteral("тАбЛ"), 4},           {t + QStringLiteral("ТА"), 0},   {t + QStringLiteral("ABC"), 0},
        {t, 0},
    };
    for (const auto& [name, expected] : counts) {
        quint64 writes = 99;
        ASSERT_TRUE(SqliteTableWrites(Db().Handle(), name, writes)) << name.toStdString();
        EXPECT_EQ(writes, expected) << name.toStdString();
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

TEST_P(KeptWritesTest, ARowAppendedWithoutItsNumberHoldsTheOneTheEngineGaveAndIsWrittenByIt)
{
    const QString t = UniqueTestName(QStringLiteral("KEPT_NUMBERED"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (7, 'old')").arg(t));
    TTable table;
    table.DatabaseName = Db().DatabaseName;
    table.TableName = t;
    table.Open();
    const auto append = [&](const QString& v) {
        table.Append();
        table.FieldByName(QStringLiteral("V")).SetAsString(v);
        table.Post();
        return table.FieldByName(QStringLiteral("ID")).AsInteger();
    };
    const auto rows = [&] {
        QSqlQuery q(Db().Handle());
        q.exec(QStringLiteral("SELECT group_concat(ID || ':' || V, ',') FROM (SELECT * FROM %1 ORDER BY ID)").arg(t));
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    };
    // Each new row's number is the engine's, also after a row of another statement.
    EXPECT_EQ(append(QStringLiteral("a")), 8);
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (20, 'sql')").arg(t));
    EXPECT_EQ(append(QStringLiteral("b")), 21);
    // The rows held are the ones stored: an edit and a deletion find them.
    table.Edit();
    table.FieldByName(QStringLiteral("V")).SetAsString(QStringLiteral("c"));
    table.Post();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(8)));
    table.Delete();
    EXPECT_EQ(rows(), "7:old,20:sql,21:c");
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
