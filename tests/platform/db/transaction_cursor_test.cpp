// A cursor reads its statement again where it does not hold the rows: after a transaction
// ended before it had read all its rows (it goes on after the last row read), and when it
// walks farther than the rows it keeps in memory (it reads the chunks it let go again).

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

class TransactionCursorTest : public DriverTest {
protected:
    // A table of `rows` rows numbered 1.. with V = ID; keyed or not.
    QString MakeTable(int rows, bool keyed)
    {
        return MakeNumberedTable(Db(), keyed ? QStringLiteral("TK") : QStringLiteral("TN"), rows, keyed);
    }
    void OpenTable(TTable& table, const QString& name)
    {
        table.DatabaseName = Db().DatabaseName;
        table.TableName = name;
        table.Open();
    }
    // The IDs from the cursor's place to its end, walking on.
    static QList<int> Rest(TDataSet& ds)
    {
        QList<int> ids;
        for (; !ds.Eof(); ds.Next()) ids << ds.FieldByName(QStringLiteral("ID")).AsInteger();
        return ids;
    }
    static QList<int> Range(int from, int to)
    {
        QList<int> out;
        for (int i = from; i <= to; ++i) out << i;
        return out;
    }
};

TEST_P(TransactionCursorTest, TheEndOfATransactionLeavesTheRestUnreadAndTheWalkGoesOnWhereItStopped)
{
    const QString t = MakeTable(3000, true);
    TDatabase& db = Db();
    for (bool commit : {true, false}) {
        db.StartTransaction();
        TQuery q;
        q.DatabaseName = db.DatabaseName;
        q.SQL = {QStringLiteral("SELECT ID, V FROM %1 ORDER BY ID").arg(t)};
        q.Open();
        for (int i = 0; i < 10; ++i) q.Next();
        const qsizetype read = q.RecordsFetched();
        ASSERT_LT(read, 3000);
        commit ? db.Commit() : db.Rollback();
        EXPECT_EQ(q.RecordsFetched(), read) << "the rest was fetched at the end of the transaction";
        EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 11);
        EXPECT_EQ(Rest(q), Range(11, 3000));
        // Back again over what was read, and the count whole.
        q.First();
        EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
        EXPECT_EQ(q.RecordCount(), 3000);
    }
}

TEST_P(TransactionCursorTest, ARowDeletedOrAddedMeanwhileDoesNotShiftTheReReadOfAKeyedCursor)
{
    const QString t = MakeTable(3000, true);
    TDatabase& db = Db();
    db.StartTransaction();
    TTable table;
    OpenTable(table, t);
    for (int i = 0; i < 4; ++i) table.Next();  // on ID 5
    const qsizetype read = table.RecordsFetched();
    ASSERT_LT(read, 2000);
    // This cursor's own write, then the end of the transaction.
    table.Edit();
    table.FieldByName(QStringLiteral("V")).SetAsInteger(-5);
    table.Post();
    db.Commit();
    // Another user deletes rows the cursor has read and adds one before them.
    std::unique_ptr<TDatabase> other = OtherUser();
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID <= 3").arg(t));
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(read + 2));
    other->Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (0, 0)").arg(t));
    QList<int> expected = Range(int(read) + 1, 3000);
    expected.removeOne(int(read) + 2);
    table.Last();
    table.First();
    for (int i = 0; i < read; ++i) table.Next();
    EXPECT_EQ(Rest(table), expected);
    EXPECT_TRUE(table.Locate(QStringLiteral("ID"), Variant(5)));
    EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), -5);
}

TEST_P(TransactionCursorTest, WithoutAKeyTheReReadGoesOnByPosition)
{
    const QString t = MakeTable(3000, false);
    TDatabase& db = Db();
    db.StartTransaction();
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, V FROM %1 ORDER BY ID").arg(t)};
    q.Open();
    q.Next();
    const qsizetype read = q.RecordsFetched();
    db.Rollback();
    q.First();
    for (int i = 0; i < read; ++i) q.Next();
    EXPECT_EQ(Rest(q), Range(int(read) + 1, 3000));
}

// More rows than a cursor keeps in memory.
constexpr int kManyRows = int(TRowStore::kChunkRows) * (TRowStore::kMaxLoadedChunks + 4);

TEST_P(TransactionCursorTest, AWalkKeepsABoundedWindowAndReadsWhatItLetGoAgain)
{
    const QString t = MakeTable(kManyRows, true);
    TTable table;
    OpenTable(table, t);
    // An edit in the first chunk and a bookmark in the second keep working across the walk.
    table.Edit();
    table.FieldByName(QStringLiteral("V")).SetAsInteger(-1);
    table.Post();
    table.MoveBy(5000);
    const TBookmark mark = table.GetBookmark();
    ASSERT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 5001);
    qint64 sum = 0;
    int rows = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        sum += table.FieldByName(QStringLiteral("V")).AsInteger();
        ++rows;
    }
    EXPECT_EQ(rows, kManyRows);
    EXPECT_EQ(sum, qint64(kManyRows) * (kManyRows + 1) / 2 - 2);
    table.GotoBookmark(mark);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 5001);
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), -1);
    // Back from the end, across chunks read again.
    table.Last();
    for (int i = 0; i < 3 * int(TRowStore::kChunkRows); ++i) table.Prior();
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), kManyRows - 3 * int(TRowStore::kChunkRows));
    EXPECT_EQ(table.RecNo(), kManyRows - 3 * int(TRowStore::kChunkRows));
    EXPECT_TRUE(table.Locate(QStringLiteral("ID"), Variant(7)));
    EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), 7);
    EXPECT_LE(table.LoadedRowChunks(), TRowStore::kMaxLoadedChunks + 2);
}

TEST_P(TransactionCursorTest, RowsDeletedByAnotherUserAreReportedWhenTheirChunkIsReadAgain)
{
    const QString t = MakeTable(kManyRows, true);
    TDatabase& db = Db();
    TTable table;
    OpenTable(table, t);
    table.Last();
    std::unique_ptr<TDatabase> other = OtherUser();
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID <= 10").arg(t));
    // The move to the top reads the first chunk again (the end's rows are numbered apart
    // from it), or the first read of its row does.
    EXPECT_THROW(
        {
            table.First();
            table.FieldByName(QStringLiteral("ID")).AsInteger();
        },
        EDatabaseError);
    // Nothing stored changed by the re-read; a refresh shows the rows as they are.
    table.Refresh();
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID")).AsInteger(), 11);
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT COUNT(*), SUM(V) FROM %1").arg(t)};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), kManyRows - 10);
}

TEST_P(TransactionCursorTest, ClonesAndCachedUpdatesKeepTheirRowsAcrossTheWindow)
{
    const QString t = MakeTable(kManyRows, true);
    TTable table;
    table.SetCachedUpdates(true);
    OpenTable(table, t);
    table.MoveBy(2);
    table.Edit();
    table.FieldByName(QStringLiteral("V")).SetAsInteger(-3);
    table.Post();
    TTable clone;
    clone.CloneCursor(table);
    clone.First();
    clone.MoveBy(5000);
    table.Last();
    // The clone's row was let go with its chunk and is read again; the cached edit stayed.
    EXPECT_EQ(clone.FieldByName(QStringLiteral("ID")).AsInteger(), 5001);
    clone.First();
    clone.MoveBy(2);
    EXPECT_EQ(clone.FieldByName(QStringLiteral("V")).AsInteger(), -3);
    table.ApplyUpdates();
    table.CommitUpdates();
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT V FROM %1 WHERE ID = 3").arg(t)};
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), -3);
}

TEST_P(TransactionCursorTest, WithoutAKeyTheWindowIsReadAgainByPosition)
{
    const QString t = MakeTable(kManyRows, false);
    TDatabase& db = Db();
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, V FROM %1 ORDER BY ID").arg(t)};
    q.Open();
    q.Last();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), kManyRows);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    q.MoveBy(4500);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 4501);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TransactionCursorTest, kBothDrivers, DriverTestName);
