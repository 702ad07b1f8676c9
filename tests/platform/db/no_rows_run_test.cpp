// A statement that gives no rows, run straight through SQLite, stores every kind of value and
// reports every refusal exactly as the Qt driver does with the same values, and stays ready
// for the next run, by either road.

#include "platform/db/sqlite_setup.h"
#include "support/test_databases.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh SQLite file in a temporary directory and a connection to it. ByDriver and
// Straight take the same statement, values and outputs, so a test can send one input down both
// roads and compare what the database holds, the row count and the error. In the loops road 0 is
// the Qt driver and road 1 is RunNoRows. The last test instead keeps one prepared query and
// alternates the two ways of running it while a second connection alters the table. Queries must
// be gone before TearDown, which takes the connections away by name.
class NoRowsRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = Connect(QStringLiteral("no_rows_main"));
    }
    void TearDown() override
    {
        // The handle is let go first: Qt warns that a connection is still in use if it is removed
        // while a QSqlDatabase copy refers to it. Only one test opens the second name; removing a
        // name that was not added does nothing.
        db_ = QSqlDatabase();
        for (const QString& name : {QStringLiteral("no_rows_main"), QStringLiteral("no_rows_other")})
            QSqlDatabase::removeDatabase(name);
    }
    // Both connection names open the same file, which is how a second connection sees, and can
    // alter, the tables made through db_.
    QSqlDatabase Connect(const QString& name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir_.filePath(QStringLiteral("t.db")));
        EXPECT_TRUE(db.open());
        return db;
    }
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    void Exec(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << qPrintable(q.lastError().text());
    }
    QString Text(const QString& sql)
    {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql) && q.next()) << qPrintable(sql);
        return q.value(0).toString();
    }
    // Runs `sql` with `binds` through the Qt driver: true when it ran.
    bool ByDriver(const QString& sql, const std::vector<QVariant>& binds, int& changed, QSqlError& error)
    {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text());
        // Positions count from 0, in the order of the question marks.
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
        if (!q.exec()) {
            error = q.lastError();
            return false;
        }
        changed = q.numRowsAffected();
        return true;
    }
    bool Straight(const QString& sql, const std::vector<QVariant>& binds, int& changed, QSqlError& error)
    {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text());
        EXPECT_NE(SqliteStatement(q), nullptr);
        // The sense is turned round here: RunNoRows gives an empty optional when the statement ran
        // and an error when it was refused, while this helper returns true for success, as
        // ByDriver does.
        const std::optional<QSqlError> refusal = RunNoRows(q, binds, changed);
        if (refusal) error = *refusal;
        return !refusal;
    }

    QTemporaryDir dir_;
    QSqlDatabase db_;
};

TEST_F(NoRowsRunTest, EveryKindOfValueIsStoredAsTheDriverStoresIt)
{
    // V has no declared type, so SQLite applies no conversion to it and typeof(V) shows the
    // storage class each road really bound.
    Exec(db_, QStringLiteral("CREATE TABLE V (ROAD INTEGER, N INTEGER, V)"));
    // The values sit at the edges of conversion: an unsigned number beyond 32-bit int, 1 << 63,
    // which is one more than a signed 64-bit integer holds, text with a zero character inside,
    // lone surrogates, and nulls both typed and untyped.
    const QVariant values[] = {
        QVariant(42),
        QVariant(qlonglong(1) << 40),
        QVariant(uint(4000000000u)),
        QVariant(qulonglong(1) << 63),
        QVariant(-0.125),
        QVariant(1.5f),
        QVariant(true),
        QVariant(false),
        QVariant(QStringLiteral("Основное средство «Ёлка»")),
        QVariant(QString(QLatin1String(""))),
        QVariant(QString::fromUtf16(u"\U0001F333 ель")),
        QVariant(QString::fromUtf16(u"a\0b", 3)),
        QVariant(QString(QChar(0xD800)) + QStringLiteral("x")),
        QVariant(QStringLiteral("x") + QChar(0xDC00)),
        QVariant(QString()),
        QVariant(QMetaType::fromType<QString>()),
        QVariant(),
        QVariant(QByteArray("\x00\x01\xff", 3)),
        QVariant(QByteArray("")),
        QVariant(QByteArray()),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QDate()),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250))),
        QVariant(QDateTime()),
        QVariant(QTime(8, 5, 3, 7)),
        QVariant(QTime()),
        QVariant(QUuid()),
        QVariant(QUuid(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))),
    };
    for (int n = 0; n < int(std::size(values)); ++n) {
        for (int road = 0; road < 2; ++road) {
            const std::vector<QVariant> binds{road, n, values[n]};
            // Starts at -1, a count no run can give, so a road that leaves it unset fails the
            // check below.
            int changed = -1;
            QSqlError error;
            const QString sql = QStringLiteral("INSERT INTO V VALUES (?, ?, ?)");
            ASSERT_TRUE(road ? Straight(sql, binds, changed, error) : ByDriver(sql, binds, changed, error))
                << n << qPrintable(error.text());
            EXPECT_EQ(changed, 1);
        }
        // The three parts cover for each other: typeof tells text from blob, quote shows the value
        // as a literal, and hex shows the bytes after a zero character, where quote stops. A NULL
        // gives "null:NULL:", not a NULL result, so it can be compared too.
        const QString stored =
            QStringLiteral("SELECT typeof(V) || ':' || quote(V) || ':' || hex(V) FROM V WHERE N = %1 AND ROAD = %2");
        EXPECT_EQ(Text(stored.arg(n).arg(1)), Text(stored.arg(n).arg(0))) << n << " " << values[n].typeName();
    }
}

TEST_F(NoRowsRunTest, RefusalsAreWordedAsTheDriverWordsThem)
{
    // W carries no constraint, so the counting part below can update it freely.
    Exec(db_, QStringLiteral("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) NOT NULL UNIQUE, "
                             "N INTEGER CHECK (N >= 0), W INTEGER)"));
    Exec(db_, QStringLiteral("INSERT INTO K VALUES (1, 'один', 1, 0), (2, 'два', 2, 0)"));
    struct Case {
        const char* what;
        QString sql;
        std::vector<QVariant> binds;
    };
    // Each case breaks one rule against the two rows above: key 1 and the name of row 2 are
    // already taken, and "x" cannot become an INTEGER PRIMARY KEY.
    const Case cases[] = {
        {"a key twice", QStringLiteral("INSERT INTO K (ID, NAME) VALUES (?, ?)"), {1, QStringLiteral("три")}},
        {"a unique value twice", QStringLiteral("UPDATE K SET NAME = ? WHERE ID = ?"), {QStringLiteral("два"), 1}},
        {"a required value missing", QStringLiteral("UPDATE K SET NAME = ? WHERE ID = ?"), {QVariant(), 1}},
        {"a check failing", QStringLiteral("UPDATE K SET N = ? WHERE ID = ?"), {-5, 2}},
        {"a text for a whole number key", QStringLiteral("INSERT INTO K (ID, NAME) VALUES (?, ?)"),
         {QStringLiteral("x"), QStringLiteral("икс")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int changed[2] = {-1, -1};
        QSqlError errors[2];
        EXPECT_FALSE(ByDriver(c.sql, c.binds, changed[0], errors[0]));
        EXPECT_FALSE(Straight(c.sql, c.binds, changed[1], errors[1]));
        EXPECT_EQ(errors[1].text(), errors[0].text());
        EXPECT_EQ(errors[1].nativeErrorCode(), errors[0].nativeErrorCode());
        EXPECT_EQ(errors[1].type(), errors[0].type());
        // Two default errors would also compare equal, so the equality checks alone would not
        // prove that an error was reported.
        EXPECT_TRUE(errors[1].isValid());
    }
    // Both rows stand as inserted: no refused run, by either road, left a partial change.
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat(ID || NAME || N, ',') FROM K")), QStringLiteral("1один1,2два2"));

    // Rows changed are counted as the driver counts them, none included.
    for (int road = 0; road < 2; ++road) {
        for (const auto& [where, rows] : {std::pair{QStringLiteral("ID > 0"), 2}, std::pair{QStringLiteral("ID > 5"), 0}}) {
            int changed = -1;
            QSqlError error;
            const QString sql = QStringLiteral("UPDATE K SET W = W + ? WHERE ") + where;
            ASSERT_TRUE(road ? Straight(sql, {1}, changed, error) : ByDriver(sql, {1}, changed, error));
            EXPECT_EQ(changed, rows) << road << qPrintable(where);
        }
    }
    // Two roads each add 1 to two rows, which makes 4; the runs with ID > 5 add nothing.
    EXPECT_EQ(Text(QStringLiteral("SELECT SUM(W) FROM K")), QStringLiteral("4"));
}

TEST_F(NoRowsRunTest, AStatementKeptRunsAgainAfterARefusalAnotherConnectionsChangeAndByTheDriver)
{
    Exec(db_, QStringLiteral("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) NOT NULL)"));
    Exec(db_, QStringLiteral("INSERT INTO R VALUES (1, 'a'), (2, 'b')"));
    // Prepared once for the whole test; every later run must work on this same statement.
    QSqlQuery q(db_);
    ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE R SET NAME = ? WHERE ID = ?")));
    int changed = -1;
    // A returned value means refusal, so EXPECT_TRUE expects the NULL name to be rejected and the
    // ASSERT_FALSE lines expect success.
    EXPECT_TRUE(RunNoRows(q, {QVariant(), 1}, changed));
    ASSERT_FALSE(RunNoRows(q, {QStringLiteral("c"), 1}, changed));
    EXPECT_EQ(changed, 1);

    // Another connection changes the table's schema: the statement is made anew as it runs.
    QSqlDatabase other = Connect(QStringLiteral("no_rows_other"));
    Exec(other, QStringLiteral("ALTER TABLE R ADD W INTEGER"));
    Exec(other, QStringLiteral("UPDATE R SET NAME = 'd' WHERE ID = 2"));
    ASSERT_FALSE(RunNoRows(q, {QStringLiteral("e"), 2}, changed));
    EXPECT_EQ(changed, 1);
    // Nothing stays bound from the last run: the driver binds every value again.
    q.bindValue(0, QStringLiteral("f"));
    q.bindValue(1, 1);
    ASSERT_TRUE(q.exec()) << qPrintable(q.lastError().text());
    EXPECT_EQ(q.numRowsAffected(), 1);
    ASSERT_FALSE(RunNoRows(q, {QStringLiteral("g"), 2}, changed));
    // Row 1 went a, c, f and row 2 went b, d, e, g, so the last write of each road is what
    // remains.
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat(NAME, ',') FROM R")), QStringLiteral("f,g"));

    // A column the statement writes is gone: refused as the driver refuses it.
    Exec(other, QStringLiteral("ALTER TABLE R DROP COLUMN NAME"));
    // The query was prepared while NAME existed, so the error can only come up at the run itself.
    const std::optional<QSqlError> refusal = RunNoRows(q, {QStringLiteral("h"), 2}, changed);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->text().contains(QLatin1String("no such column"))) << qPrintable(refusal->text());
    // Released here for the same reason as db_ in TearDown, which removes this connection next.
    other = QSqlDatabase();
}

}  // namespace
