// Reads outside a transaction on Firebird run on the connection's shared read-only
// read-committed transaction: they read what Qt's driver reads, see what other connections
// committed, share one transaction, and give way to writes and to the program's own DDL.

#include "driver_fixture.h"
#include "platform/db/firebird_reads.h"
#include "platform/db/query.h"
#include "platform/db/sqlite_setup.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>

namespace {

class FirebirdReadsTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        if (!TFirebirdReads::Available()) GTEST_SKIP() << "built without the Firebird client";
        ASSERT_NE(Db().SharedReads(), nullptr);
    }
    TFirebirdReads& Reads() { return *Db().SharedReads(); }
};

struct TRead {
    QSqlRecord record;
    std::vector<std::vector<QVariant>> rows;
};

TRead ReadAll(QSqlQuery q, const QString& sql, const QVariantList& binds, size_t most = size_t(-1))
{
    TRead r;
    q.setForwardOnly(true);
    EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (qsizetype i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    r.record = q.record();
    // Each value as the data layer takes it from a driver's row.
    TSqliteRows values;
    while (r.rows.size() < most && q.next()) {
        std::vector<QVariant> row;
        for (int c = 0; c < r.record.count(); ++c) row.push_back(values.Value(q, c));
        r.rows.push_back(std::move(row));
    }
    EXPECT_FALSE(q.lastError().isValid()) << q.lastError().text().toStdString();
    return r;
}

}  // namespace

TEST_P(FirebirdReadsTest, RowsAndColumnsReadAsTheDriverReadsThem)
{
    const QString t = UniqueTestName(QStringLiteral("FBR"));
    Db().Execute(QStringLiteral(
        "CREATE TABLE %1 (NN INTEGER NOT NULL PRIMARY KEY, I INTEGER, S SMALLINT, B BIGINT, N2 NUMERIC(15,2), "
        "N1 NUMERIC(4,1), N3 NUMERIC(9,3), D DOUBLE PRECISION, F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, C CHAR(5), "
        "V VARCHAR(40), M BLOB SUB_TYPE TEXT, BL BLOB, BO BOOLEAN)").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(t);
    const QVariantList rows[] = {
        {1, -7, 12, qlonglong(9000000000LL), 1234.56, -12.3, 4.125, 2.5e10, 0.75, QDate(2024, 2, 29), QTime(13, 45, 7, 250),
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 990)), QStringLiteral("аб"), QStringLiteral("Основное средство"),
         QStringLiteral("длинный текст памятки"), QByteArray("\x01\x02\x00\xff", 4), true},
        {2, 0, -1, qlonglong(-1), -0.01, 0.0, -99999.999, -1.0 / 3, -2.5, QDate(1900, 1, 1), QTime(0, 0), QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
         QStringLiteral("abcde"), QString(), QString(), QByteArray(), false},
        {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    Db().StartTransaction();
    for (const QVariantList& row : rows) {
        QSqlQuery q(Db().Handle());
        ASSERT_TRUE(q.prepare(insert));
        for (qsizetype i = 0; i < row.size(); ++i) q.bindValue(int(i), row[i]);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    Db().Commit();

    struct Case {
        QString sql;
        QVariantList binds;
        size_t rows;
    };
    const Case cases[] = {
        {QStringLiteral("SELECT * FROM %1 ORDER BY NN").arg(t), {}, 3},
        {QStringLiteral("SELECT COUNT(*) AS CNT, MAX(N2), SUM(I), CAST(NULL AS INTEGER) AS X, 'текст' AS LIT, "
                        "N2 * 2 AS TWICE FROM %1 GROUP BY N2 ORDER BY N2").arg(t), {}, 3},
        {QStringLiteral("SELECT NN, V FROM %1 WHERE I = ? AND S = ? AND B = ? AND N2 = ? AND N1 = ? AND DT = ? AND TS = ? "
                        "AND TM = ? AND C = ? AND V = ? AND BO = ? AND D = ?").arg(t),
         {-7, 12, qlonglong(9000000000LL), 1234.56, -12.3, QDate(2024, 2, 29), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 990)),
          QTime(13, 45, 7, 250), QStringLiteral("аб"), QStringLiteral("Основное средство"), true, 2.5e10}, 1},
        // Values bound as texts and numbers the way the data layer binds them.
        {QStringLiteral("SELECT NN FROM %1 WHERE DT = ? OR N2 = ? OR V = ? OR I IS NULL ORDER BY NN").arg(t),
         {QStringLiteral("1900-01-01"), QStringLiteral("1234.56"), 77}, 3},
        {QStringLiteral("SELECT NN FROM %1 WHERE V = ? OR I = ?").arg(t), {QVariant(), QVariant()}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const TRead driver = ReadAll(QSqlQuery(Db().Handle()), c.sql, c.binds);
        ASSERT_TRUE(Db().ReadsShared(c.sql));
        const TRead shared = ReadAll(Db().ReadQuery(c.sql), c.sql, c.binds);
        ASSERT_EQ(driver.rows.size(), c.rows);
        ASSERT_EQ(shared.record.count(), driver.record.count());
        for (int i = 0; i < driver.record.count(); ++i) {
            const QSqlField a = shared.record.field(i), b = driver.record.field(i);
            SCOPED_TRACE(b.name().toStdString());
            EXPECT_EQ(a.name(), b.name());
            EXPECT_EQ(a.metaType().id(), b.metaType().id());
            EXPECT_EQ(a.precision(), b.precision());
            EXPECT_EQ(a.requiredStatus(), b.requiredStatus());
            // The driver reads the precision of a scaled column from the catalogue; the
            // data layer takes it from there too.
            if (b.precision() == 0) EXPECT_EQ(a.length(), b.length());
        }
        ASSERT_EQ(shared.rows.size(), driver.rows.size());
        for (size_t r = 0; r < driver.rows.size(); ++r) {
            for (size_t i = 0; i < driver.rows[r].size(); ++i) {
                const QVariant& a = shared.rows[r][i];
                const QVariant& b = driver.rows[r][i];
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << driver.record.fieldName(int(i)).toStdString());
                EXPECT_EQ(a.isNull(), b.isNull());
                EXPECT_EQ(a.typeId(), b.typeId());
                EXPECT_EQ(a, b) << a.toString().toStdString() << " / " << b.toString().toStdString();
            }
        }
    }
}

// Inside the program's transaction a write query runs its statements in the driver's own
// transaction: a row it gives back reads as the driver gives it, the driver's statements see
// its changes at once, another connection only after the commit, and a rollback undoes them.
TEST_P(FirebirdReadsTest, AWriteQueryRunsInTheDriversTransactionAndGivesItsRowAsTheDriver)
{
    const QString t = UniqueTestName(QStringLiteral("FBW"));
    Db().Execute(QStringLiteral(
        "CREATE TABLE %1 (NN INTEGER NOT NULL PRIMARY KEY, I INTEGER, B BIGINT, N2 NUMERIC(15,2), N1 NUMERIC(4,1), "
        "D DOUBLE PRECISION, DT DATE, TS TIMESTAMP, C CHAR(5), V VARCHAR(40), M BLOB SUB_TYPE TEXT, BL BLOB, BO BOOLEAN)").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 VALUES (1, -7, 9000000000, 1234.56, -12.3, 2.5e10, '2024-02-29', "
                                "'1999-12-31 23:59:59.990', 'аб', 'Основное средство', 'памятка', NULL, TRUE)").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (NN) VALUES (2)").arg(t));
    auto other = OtherUser();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE V LIKE 'Новое%'").arg(t);

    Db().StartTransaction();
    ASSERT_TRUE(Reads().HasWriteTransaction());
    struct Case {
        QString sql;
        QVariantList binds;
    };
    const Case cases[] = {
        {QStringLiteral("UPDATE %1 SET V = ? WHERE NN = ? RETURNING NN, I, B, N2, N1, D, DT, TS, C, V, M, BL, BO").arg(t),
         {QStringLiteral("Новое 1"), 1}},
        {QStringLiteral("UPDATE %1 SET V = ?, N2 = ? WHERE NN = ? AND I IS NULL RETURNING NN, I, N2, DT, V, M, BO").arg(t),
         {QStringLiteral("Новое 2"), 0.5, 2}},
        {QStringLiteral("UPDATE %1 SET I = I WHERE NN = ? RETURNING NN, V").arg(t), {3}},  // no such row: NULLs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // The driver gives the row of RETURNING at every next() of a forward query: it is read once.
        const TRead ours = ReadAll(Db().WriteQuery(), c.sql, c.binds, 1);
        const TRead driver = ReadAll(QSqlQuery(Db().Handle()), c.sql, c.binds, 1);
        ASSERT_EQ(ours.rows.size(), 1u);
        ASSERT_EQ(driver.rows.size(), 1u);
        ASSERT_EQ(ours.record.count(), driver.record.count());
        for (int i = 0; i < driver.record.count(); ++i) {
            const QVariant& a = ours.rows[0][size_t(i)];
            const QVariant& b = driver.rows[0][size_t(i)];
            SCOPED_TRACE(driver.record.fieldName(i).toStdString());
            EXPECT_EQ(ours.record.fieldName(i), driver.record.fieldName(i));
            EXPECT_EQ(a.isNull(), b.isNull());
            EXPECT_EQ(a.typeId(), b.typeId());
            EXPECT_EQ(a, b) << a.toString().toStdString() << " / " << b.toString().toStdString();
        }
    }
    // The rows a statement changed, counted as the driver counts them.
    QSqlQuery all = Db().WriteQuery();
    ASSERT_TRUE(all.prepare(QStringLiteral("UPDATE %1 SET V = 'Новое ' || NN").arg(t)));
    ASSERT_TRUE(all.exec()) << all.lastError().text().toStdString();
    EXPECT_EQ(all.numRowsAffected(), 2);
    EXPECT_EQ(ScalarInt(Db(), count), 2);
    EXPECT_EQ(ScalarInt(*other, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE V LIKE 'Основное%'").arg(t)), 1);
    Db().Rollback();
    EXPECT_FALSE(Reads().HasWriteTransaction());
    EXPECT_EQ(ScalarInt(Db(), count), 0) << "the rollback left a change of the write query";

    // The next transaction is another one: its changes are committed with it.
    Db().StartTransaction();
    QSqlQuery q = Db().WriteQuery();
    ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE %1 SET V = ? WHERE NN = ? RETURNING NN").arg(t)));
    q.bindValue(0, QStringLiteral("Новое"));
    q.bindValue(1, 2);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    q.finish();
    Db().Commit();
    EXPECT_EQ(ScalarInt(*other, count), 1);
    // Outside a transaction the query is the driver's own.
    q = Db().WriteQuery();
    ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE %1 SET V = NULL").arg(t)));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_EQ(ScalarInt(*other, count), 0);
}

// Reads of a prepared query share one transaction; each sees what another connection
// committed before it, also through the statement kept from the last run.
TEST_P(FirebirdReadsTest, ReadsShareOneTransactionAndSeeWhatOthersCommitted)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("FBS"), 5);
    auto other = OtherUser();
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT V FROM %1 WHERE ID = :id").arg(t)};
    q.Prepare();
    auto read = [&](int id) {
        q.Close();
        q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        q.Open();
        return q.Eof() ? -1 : q.Fields()[0].AsInteger();
    };
    EXPECT_EQ(read(1), 1);
    const int started = Reads().TransactionsStarted();
    for (int round = 0; round < 3; ++round) {
        for (int id = 1; id <= 5; ++id) EXPECT_EQ(read(id), id + round * 100);
        other->Execute(QStringLiteral("UPDATE %1 SET V = V + 100").arg(t));
    }
    other->Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (6, 66)").arg(t));
    EXPECT_EQ(read(6), 66);
    EXPECT_EQ(read(1), 301);
    EXPECT_EQ(Reads().TransactionsStarted(), started) << "a read started a transaction of its own";
    EXPECT_TRUE(Reads().TransactionOpen());

    // A transaction of the program's own: the shared one is committed, and the reads inside
    // see the transaction's own changes.
    q.Close();
    Db().StartTransaction();
    EXPECT_FALSE(Reads().TransactionOpen());
    Db().Execute(QStringLiteral("UPDATE %1 SET V = 0 WHERE ID = 1").arg(t));
    EXPECT_EQ(read(1), 0);
    Db().Rollback();
    EXPECT_EQ(read(1), 301);
    EXPECT_EQ(Reads().TransactionsStarted(), started + 1);
}

// A cursor open on the shared transaction when a write starts reads on to its end; the
// transaction is committed once it closes. Left idle, it is committed as well.
TEST_P(FirebirdReadsTest, AWriteWaitsForTheOpenCursorAndAnIdleTransactionIsCommitted)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("FBW"), 20);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(t)};
    q.Open();
    EXPECT_TRUE(Reads().TransactionOpen());
    Db().Execute(QStringLiteral("UPDATE %1 SET V = -V WHERE ID = 1").arg(t));
    int rows = 0;
    for (; !q.Eof(); q.Next()) EXPECT_EQ(q.Fields()[0].AsInteger(), ++rows);
    EXPECT_EQ(rows, 20);
    q.Close();
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT V FROM %1 WHERE ID = 1").arg(t)), -1);
    ASSERT_TRUE(Reads().TransactionOpen());
    QElapsedTimer waited;
    waited.start();
    while (Reads().TransactionOpen() && waited.elapsed() < 3 * TFirebirdReads::kIdleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    EXPECT_FALSE(Reads().TransactionOpen()) << "the idle transaction stayed open";
}

// A selectable procedure that writes runs in a transaction of its own, committed.
TEST_P(FirebirdReadsTest, ASelectThatWritesRunsInATransactionOfItsOwn)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("FBP"), 1);
    const QString proc = UniqueTestName(QStringLiteral("FBPROC"));
    Db().Execute(QStringLiteral("CREATE PROCEDURE %1 RETURNS (X INTEGER) AS BEGIN "
                                "INSERT INTO %2 (ID, V) VALUES (2, 22); X = 7; SUSPEND; END").arg(proc, t));
    const QString sql = QStringLiteral("SELECT X FROM %1").arg(proc);
    ASSERT_TRUE(Db().ReadsShared(sql));
    EXPECT_EQ(ScalarInt(Db(), sql), 7);
    auto other = OtherUser();
    EXPECT_EQ(ScalarInt(*other, QStringLiteral("SELECT V FROM %1 WHERE ID = 2").arg(t)), 22);
}

// The program's own change of a table's structure lets go of the statements a prepared query
// keeps on it, so Firebird makes the change, and the query reads the new column.
TEST_P(FirebirdReadsTest, TheProgramsOwnStructureChangeLetsGoOfKeptStatements)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("FBD"), 3);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT * FROM %1 WHERE ID = :id").arg(t)};
    q.Prepare();
    q.ParamByName(QStringLiteral("id")).SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.Fields().Count(), 2);
    q.Close();
    Db().Execute(QStringLiteral("ALTER TABLE %1 ADD W VARCHAR(10)").arg(t));
    Db().Execute(QStringLiteral("UPDATE %1 SET W = 'новое' WHERE ID = 2").arg(t));
    q.Open();
    ASSERT_EQ(q.Fields().Count(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("W")).AsString(), QStringLiteral("новое"));
    q.Close();
    q.Unprepare();
    Db().Execute(QStringLiteral("DROP TABLE %1").arg(t));
}

// A run writes each card in a transaction of its own: the statements of its queries and data
// sets stay prepared from one transaction to the next, and every run of them belongs to the
// transaction open at that moment (committed with it, undone by its rollback), counts the
// rows it changed, and lets go of the table when the program changes its structure.
TEST_P(FirebirdReadsTest, StatementsKeptAcrossTransactionsRunInTheTransactionOfTheMoment)
{
    const QString keyed = MakeNumberedTable(Db(), QStringLiteral("FBK"), 4);
    const QString bare = MakeNumberedTable(Db(), QStringLiteral("FBB"), 4, false);
    auto other = OtherUser();
    auto query = [&](const QString& sql) {
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = Db().DatabaseName;
        q->SQL = {sql};
        return q;
    };
    auto del = query(QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(keyed));
    auto bump = query(QStringLiteral("UPDATE %1 SET V = V + :d WHERE ID >= :id").arg(bare));
    auto read = query(QStringLiteral("SELECT V FROM %1 WHERE ID = :id").arg(keyed));
    read->Prepare();
    auto value = [&](int id) {
        read->Close();
        read->ParamByName(QStringLiteral("id")).SetAsInteger(id);
        read->Open();
        const int v = read->Eof() ? -1 : read->Fields()[0].AsInteger();
        read->Close();
        return v;
    };
    // Live data sets on no rows, kept open across the transactions: one on a keyed table (its
    // row comes back through RETURNING), one on a table without a key.
    auto live = [&](const QString& table) {
        auto q = query(QStringLiteral("SELECT * FROM %1 WHERE ID = -1").arg(table));
        q->RequestLive = true;
        q->Open();
        return q;
    };
    auto addKeyed = live(keyed), addBare = live(bare);
    auto add = [&](TQuery& q, int id, int v) {
        q.Append();
        q.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        q.FieldByName(QStringLiteral("V")).SetAsInteger(v);
        q.Post();
    };
    struct Round {
        int id;
        bool commit;
    };
    for (const Round& r : {Round{1, true}, Round{2, false}, Round{3, true}, Round{4, false}}) {
        SCOPED_TRACE(r.id);
        Db().StartTransaction();
        del->ParamByName(QStringLiteral("id")).SetAsInteger(r.id);
        del->ExecSQL();
        EXPECT_EQ(del->RowsAffected(), 1);
        EXPECT_EQ(value(r.id), -1) << "the read does not see the transaction's own delete";
        add(*addKeyed, r.id, 10 * r.id);
        EXPECT_EQ(value(r.id), 10 * r.id);
        {
            // A query made anew for the card, not prepared: its statement is the one the last
            // such query gave back.
            auto once = query(QStringLiteral("SELECT V, ID FROM %1 WHERE ID <= :id ORDER BY ID DESC").arg(keyed));
            once->ParamByName(QStringLiteral("id")).SetAsInteger(r.id);
            once->Open();
            ASSERT_FALSE(once->Eof());
            EXPECT_EQ(once->Fields()[0].AsInteger(), 10 * r.id);
            once->Close();
            // So is a write made anew for the card: it counts its rows and belongs to the
            // transaction of the moment.
            auto mark = query(QStringLiteral("UPDATE %1 SET V = V + :d WHERE ID = :id").arg(keyed));
            mark->ParamByName(QStringLiteral("d")).SetAsInteger(1000);
            mark->ParamByName(QStringLiteral("id")).SetAsInteger(r.id);
            mark->ExecSQL();
            EXPECT_EQ(mark->RowsAffected(), 1);
            mark->ParamByName(QStringLiteral("d")).SetAsInteger(-1000);
            mark->ExecSQL();
            EXPECT_EQ(mark->RowsAffected(), 1);
            mark->ParamByName(QStringLiteral("id")).SetAsInteger(-5);
            mark->ExecSQL();
            EXPECT_EQ(mark->RowsAffected(), 0);
        }
        add(*addBare, 10 + r.id, r.id);
        bump->ParamByName(QStringLiteral("d")).SetAsInteger(100);
        bump->ParamByName(QStringLiteral("id")).SetAsInteger(r.id);
        bump->ExecSQL();
        // The rows of 1..4 from `id` on, and the rows added so far that were kept.
        const int kept = r.id == 1 ? 1 : r.id == 2 ? 2 : r.id == 3 ? 2 : 3;
        EXPECT_EQ(bump->RowsAffected(), 4 - r.id + 1 + kept);
        // Another user sees nothing of it before the commit.
        EXPECT_EQ(ScalarInt(*other, QStringLiteral("SELECT V FROM %1 WHERE ID = %2").arg(keyed).arg(r.id)), r.id);
        r.commit ? Db().Commit() : Db().Rollback();
    }
    // Rounds 1 and 3 stayed, 2 and 4 were undone whole.
    auto rows = [&](const QString& table) {
        QSqlQuery q(other->Handle());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID, V FROM %1 ORDER BY ID").arg(table)));
        QStringList out;
        while (q.next()) out << q.value(0).toString() + u'=' + q.value(1).toString();
        return out.join(u' ');
    };
    EXPECT_EQ(rows(keyed), QStringLiteral("1=10 2=2 3=30 4=4"));
    EXPECT_EQ(rows(bare), QStringLiteral("1=101 2=102 3=203 4=204 11=201 13=103"));
    // Outside a transaction the same queries run as before, each write committed by itself.
    del->ParamByName(QStringLiteral("id")).SetAsInteger(2);
    del->ExecSQL();
    EXPECT_EQ(del->RowsAffected(), 1);
    EXPECT_EQ(value(3), 30);
    EXPECT_EQ(rows(keyed), QStringLiteral("1=10 3=30 4=4"));
    // The program's own change of the tables' structure lets go of every kept statement.
    Db().StartTransaction();
    del->ParamByName(QStringLiteral("id")).SetAsInteger(4);
    del->ExecSQL();
    add(*addBare, 20, 20);
    EXPECT_EQ(value(1), 10);
    Db().Commit();
    addKeyed->Close();
    addBare->Close();
    other.reset();
    Db().Execute(QStringLiteral("DROP TABLE %1").arg(keyed));
    Db().Execute(QStringLiteral("DROP TABLE %1").arg(bare));

    // A statement kept for later cursors and writes is let go of once idle: then another
    // connection can drop its table.
    const QString read_ = MakeNumberedTable(Db(), QStringLiteral("FBI"), 2);
    Db().StartTransaction();
    {
        auto once = query(QStringLiteral("SELECT V FROM %1 WHERE ID = :id").arg(read_));
        once->ParamByName(QStringLiteral("id")).SetAsInteger(2);
        once->Open();
        EXPECT_EQ(once->Fields()[0].AsInteger(), 2);
        once->Close();
        auto write = query(QStringLiteral("UPDATE %1 SET V = V + 1 WHERE ID = :id").arg(read_));
        write->ParamByName(QStringLiteral("id")).SetAsInteger(2);
        write->ExecSQL();
        EXPECT_EQ(write->RowsAffected(), 1);
    }
    Db().Commit();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2 * TFirebirdReads::kIdleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    other = OtherUser();
    other->Execute(QStringLiteral("DROP TABLE %1").arg(read_));
}

// On the server too: there the other connection is another computer's.
INSTANTIATE_TEST_SUITE_P(Drivers, FirebirdReadsTest, ::testing::Values(TestDriver::Firebird, TestDriver::FirebirdServer),
                         DriverTestName);

namespace {

// Whether a SELECT's columns follow its tables' structure: a "*" in its list of columns, found
// outside quotes and brackets before the FROM of the list; any text not read through is taken
// to. Asked again (a statement of every card), a text gives the answer it gave first, also
// after other texts were asked meanwhile.
TEST(FirebirdColumnsFollowTables, AStarInTheListOfColumnsAndNothingElse)
{
    struct Case {
        const char16_t* sql;
        bool follows;
    };
    const Case cases[] = {
        {u"SELECT * FROM T", true},
        {u"select t.* from T t", true},
        {u"SELECT A, B FROM T WHERE C = 1", false},
        {u"select a\nfrom t", false},
        {u"SELECT COUNT(*) FROM T", false},
        {u"SELECT A, (SELECT * FROM X) AS S FROM T", false},
        {u"SELECT '*' AS S, \"*\" FROM T", false},
        {u"SELECT 'FROM *' AS S FROM T", false},
        {u"SELECT FROMAGE, * FROM T", true},
        {u"SELECT AFROM FROM T", false},
        {u"SELECT A_FROM, * FROM T", true},
        {u"SELECT \u0424FROM, * FROM T", true},
        {u"SELECT A \u0424ROM, * FROM T", true},
        {u"SELECT A, B", true},
        {u"SELECT 'A FROM T", true},
        {u"SELECT A FROM T WHERE B = '*'", false},
        {u"UPDATE T SET A = 1", true},
        {u"  SELECT A FROM T", false},
    };
    for (int pass = 0; pass < 3; ++pass)
        for (const Case& c : cases) {
            const QString sql = QString::fromUtf16(c.sql);
            SCOPED_TRACE(sql.toStdString());
            EXPECT_EQ(TFirebirdReads::ColumnsFollowTables(sql), c.follows);
            EXPECT_EQ(TFirebirdReads::ColumnsFollowTables(QString(sql)), c.follows);
        }
}

}  // namespace
