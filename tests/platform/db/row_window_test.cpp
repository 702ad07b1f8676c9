// A keyed table moves its window of rows to where it goes instead of reading every row on the
// way: to the end (the last rows read backwards), to the row the server found for a key, and
// back to the top; rows before the window are read backwards as the cursor goes back.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr int kChunk = int(TRowStore::kChunkRows);
// Far more rows than one chunk, fewer than the chunks a store keeps.
constexpr int kRows = kChunk * 6;

int Id(TDataSet& ds) { return ds.FieldByName(QStringLiteral("ID")).AsInteger(); }

}  // namespace

class RowWindowTest : public DriverTest {
protected:
    QString MakeTable(int rows, int step = 1) { return MakeNumberedTable(Db(), QStringLiteral("RW"), rows, true, step); }
    void OpenTable(TTable& table, const QString& name)
    {
        table.DatabaseName = Db().DatabaseName;
        table.TableName = name;
        table.Open();
    }
    int StoredV(const QString& table, int id)
    {
        return ScalarInt(Db(), QStringLiteral("SELECT V FROM %1 WHERE ID = %2").arg(table).arg(id));
    }
};

TEST_P(RowWindowTest, LastReadsTheLastRowsAndTheWalkBackCrossesIntoRowsReadBackwards)
{
    const QString t = MakeTable(kRows);
    TTable table;
    OpenTable(table, t);
    table.Last();
    EXPECT_EQ(Id(table), kRows);
    EXPECT_EQ(table.RecNo(), kRows);
    EXPECT_TRUE(table.Eof());
    EXPECT_LE(table.LoadedRowChunks(), 1) << "the rows before the last ones were read";
    // Back over the edge of the rows read backwards, then forward to the end again.
    const int back = kChunk + 10;
    EXPECT_EQ(table.MoveBy(-back), -back);
    EXPECT_EQ(Id(table), kRows - back);
    EXPECT_EQ(table.RecNo(), kRows - back);
    int id = Id(table);
    bool inOrder = true;
    for (table.Next(); !table.Eof(); table.Next()) inOrder = inOrder && Id(table) == ++id;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(id, kRows);
    // The top again, and the count of rows whole.
    table.First();
    EXPECT_EQ(Id(table), 1);
    EXPECT_EQ(table.RecNo(), 1);
    table.Next();
    EXPECT_EQ(Id(table), 2);
    EXPECT_EQ(table.RecordCount(), kRows);
}

TEST_P(RowWindowTest, KeySearchesPositionOnTheServersAnswerWithoutReadingTheRowsBefore)
{
    // IDs 2, 4, ...: the nearest search has keys to miss.
    const QString t = MakeTable(kRows, 2);
    const int last = 2 * kRows;
    TTable table;
    OpenTable(table, t);
    struct Case {
        const char* what;
        std::function<void(TTable&)> search;
        int id;
    };
    const Case cases[] = {
        {"FindKey", [&](TTable& x) { EXPECT_TRUE(x.FindKey({Variant(last - 10)})); }, last - 10},
        {"Locate", [&](TTable& x) { EXPECT_TRUE(x.Locate(QStringLiteral("ID"), Variant(last - 2 * kChunk))); },
         last - 2 * kChunk},
        {"FindNearest", [&](TTable& x) { x.FindNearest({Variant(last - 99)}); }, last - 98},
        {"GotoNearest past the end", [&](TTable& x) {
             x.SetKey();
             x.FieldByName(QStringLiteral("ID")).SetAsInteger(last + 1);
             x.GotoNearest();
         }, last},
        {"FindKey near the top", [&](TTable& x) { EXPECT_TRUE(x.FindKey({Variant(20)})); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.First();
        c.search(table);
        EXPECT_EQ(Id(table), c.id);
        EXPECT_EQ(table.RecNo(), c.id / 2);
        EXPECT_LE(table.LoadedRowChunks(), 2);
        // The neighbours on both sides.
        if (c.id < last) {
            table.Next();
            EXPECT_EQ(Id(table), c.id + 2);
            table.Prior();
        }
        table.Prior();
        EXPECT_EQ(Id(table), c.id - 2);
    }
    EXPECT_FALSE(table.FindKey({Variant(last - 11)}));
    // A look-up far down leaves the cursor where it was.
    table.FindKey({Variant(40)});
    EXPECT_EQ(table.Lookup(QStringLiteral("ID"), {Variant(last - 4)}, QStringLiteral("V")).AsInteger(), last - 4);
    EXPECT_EQ(Id(table), 40);
    EXPECT_EQ(table.RecNo(), 20);
}

TEST_P(RowWindowTest, BookmarksClonesAndFiltersFollowTheWindow)
{
    const QString t = MakeTable(kRows);
    TTable table;
    OpenTable(table, t);
    table.MoveBy(9);
    const TBookmark top = table.GetBookmark();
    table.Last();
    table.MoveBy(-3);
    const TBookmark end = table.GetBookmark();
    table.GotoBookmark(top);
    EXPECT_EQ(Id(table), 10);
    EXPECT_TRUE(table.BookmarkValid(end));
    table.GotoBookmark(end);
    EXPECT_EQ(Id(table), kRows - 3);
    EXPECT_EQ(table.RecNo(), kRows - 3);

    // A clone goes to the top while its source stays at the end.
    TTable clone;
    clone.CloneCursor(table);
    clone.First();
    EXPECT_EQ(Id(clone), 1);
    clone.Last();
    EXPECT_EQ(Id(clone), kRows);
    EXPECT_EQ(Id(table), kRows - 3);

    // Odd IDs only: the last passing row is found backwards.
    table.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = Id(ds) % 2 == 1; };
    table.SetFiltered(true);
    table.Last();
    EXPECT_EQ(Id(table), kRows - 1);
    table.Prior();
    EXPECT_EQ(Id(table), kRows - 3);
    table.First();
    EXPECT_EQ(Id(table), 1);
}

TEST_P(RowWindowTest, AnEditInProgressIsPostedAndTheCursorsOwnRowsKeepTheirPlaces)
{
    const QString t = MakeTable(kRows);
    TTable table;
    OpenTable(table, t);
    table.MoveBy(4);
    table.Edit();
    table.FieldByName(QStringLiteral("V")).SetAsInteger(-5);
    table.Last();  // posts the edit on the way
    EXPECT_EQ(Id(table), kRows);
    EXPECT_EQ(StoredV(t, 5), -5);
    // An edit at the end, then back to the top and to the end again.
    table.Edit();
    table.FieldByName(QStringLiteral("V")).SetAsInteger(-1);
    table.Post();
    table.Append();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(kRows + 1);
    table.Post();
    table.First();
    table.MoveBy(4);
    EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), -5);
    EXPECT_TRUE(table.FindKey({Variant(kRows)}));
    EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), -1);
    table.Last();
    EXPECT_EQ(Id(table), kRows + 1);
    EXPECT_EQ(StoredV(t, kRows), -1);
}

TEST_P(RowWindowTest, TheEndOfATransactionAfterAMoveGoesOnFromTheKeyFound)
{
    const QString t = MakeTable(kRows);
    TDatabase& db = Db();
    TTable table;
    for (bool commit : {true, false}) {
        db.StartTransaction();
        OpenTable(table, t);
        ASSERT_TRUE(table.FindKey({Variant(kChunk * 3)}));
        table.Next();
        commit ? db.Commit() : db.Rollback();
        int id = Id(table);
        EXPECT_EQ(id, kChunk * 3 + 1);
        bool inOrder = true;
        for (table.Next(); !table.Eof(); table.Next()) inOrder = inOrder && Id(table) == ++id;
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(id, kRows);
        table.Close();
    }
}

TEST_P(RowWindowTest, RowsRemovedByAnotherUserBeforeTheWindowAreReportedAndNothingStoredChanges)
{
    const QString t = MakeTable(kRows);
    TTable table;
    OpenTable(table, t);
    table.Last();
    std::unique_ptr<TDatabase> other = OtherUser();
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID <= 10").arg(t));
    // Reading back to the top finds fewer rows than there were.
    EXPECT_THROW(
        {
            table.First();
            table.FieldByName(QStringLiteral("ID")).AsInteger();
        },
        EDatabaseError);
    table.Refresh();
    table.First();
    EXPECT_EQ(Id(table), 11);
    table.Last();
    EXPECT_EQ(table.RecNo(), kRows - 10);
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID <= 20").arg(t));
    EXPECT_THROW(
        {
            for (int i = 0; i < kRows; ++i, table.Prior()) Id(table);
        },
        EDatabaseError)
        << "a walk back to the top passed the rows removed meanwhile";
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), kRows - 20);
    EXPECT_EQ(StoredV(t, kRows), kRows);
}

TEST_P(RowWindowTest, AWalkBackFromTheEndKeepsTheWindowBounded)
{
    const int rows = kChunk * (TRowStore::kMaxLoadedChunks + 4);
    const QString t = MakeTable(rows);
    TTable table;
    OpenTable(table, t);
    table.Last();
    qint64 sum = 0;
    int count = 0;
    for (; !table.Bof(); table.Prior()) {
        sum += table.FieldByName(QStringLiteral("V")).AsInteger();
        ++count;
    }
    EXPECT_EQ(count, rows);
    EXPECT_EQ(sum, qint64(rows) * (rows + 1) / 2);
    EXPECT_LE(table.LoadedRowChunks(), TRowStore::kMaxLoadedChunks + 1);
    // Forward again over chunks let go: they are read again by their first key.
    table.MoveBy(rows / 2);
    EXPECT_EQ(Id(table), rows / 2 + 1);
    EXPECT_EQ(table.RecNo(), rows / 2 + 1);
}

// A table in the order of a group with the key after it, restricted to one group, as a
// reference book shows the rows of a group: a search by the key alone stands on the row from
// the server's answer. With a group field that may be NULL the order tells no row apart: the
// rows are read on to the one found, as before.
TEST_P(RowWindowTest, ASearchByTheKeyInAnOrderHoldingItMovesTheWindowWithinARange)
{
    const QString numbered = MakeTable(kRows);
    struct Case {
        const char* what;
        const char* groupColumn;
        bool moves;
    };
    const Case cases[] = {{"required group", "G INTEGER NOT NULL", true}, {"nullable group", "G INTEGER", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString t = UniqueTestName(QStringLiteral("RG"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, %2, N INTEGER)")
                         .arg(t, QString::fromLatin1(c.groupColumn)));
        // Odd IDs in group 1, even ones in group 0.
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, G, N) SELECT ID, ID - 2 * (ID / 2), ID FROM %2").arg(t, numbered));
        Db().Execute(QStringLiteral("CREATE INDEX %1_G ON %1 (G, ID)").arg(t));
        TTable table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.SetIndexFieldNames(QStringLiteral("G;ID"));
        table.Open();
        table.SetRange({Variant(1)}, {Variant(1)});
        const int place = 2 * kChunk + 7;  // far past the rows read on opening
        const int id = 2 * place - 1;
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
        EXPECT_EQ(Id(table), id);
        EXPECT_EQ(table.RecNo(), place);
        EXPECT_EQ(table.RecordsRead() < place, c.moves) << table.RecordsRead();
        // A key of the other group is outside the range.
        EXPECT_FALSE(table.Locate(QStringLiteral("ID"), Variant(id + 1)));
        EXPECT_EQ(Id(table), id);
        // So is a whole key of the order there; one inside is found, and the rows after it.
        EXPECT_FALSE(table.FindKey({Variant(0), Variant(id + 1)}));
        ASSERT_TRUE(table.FindKey({Variant(1), Variant(id + 2)}));
        table.Next();
        EXPECT_EQ(Id(table), id + 4);
        ASSERT_TRUE(table.FindKey({Variant(1), Variant(id)}));
        // Back over the rows before the window and on to the end: the group's rows in order.
        EXPECT_EQ(table.MoveBy(-(kChunk + 3)), -(kChunk + 3));
        EXPECT_EQ(Id(table), id - 2 * (kChunk + 3));
        EXPECT_EQ(table.RecNo(), place - kChunk - 3);
        int expected = Id(table);
        bool inOrder = true;
        for (table.Next(); !table.Eof(); table.Next()) inOrder = inOrder && Id(table) == (expected += 2);
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(expected, kRows - 1);
        table.First();
        EXPECT_EQ(Id(table), 1);
        EXPECT_EQ(table.RecordCount(), kRows / 2);
    }
}

namespace {

// The window's own view of where it stands.
class ProbeTable : public TTable {
public:
    bool PlaceKnown() { return Store()->OriginKnown(); }
};

// The IDs of a table in the order of `orderBy`, as the server gives them.
std::vector<int> IdsInOrder(TDatabase& db, const QString& table, const QString& orderBy)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID FROM %1 ORDER BY %2").arg(table, orderBy)};
    q.Open();
    std::vector<int> ids;
    for (; !q.Eof(); q.Next()) ids.push_back(q.Fields()[0].AsInteger());
    return ids;
}

}  // namespace

TEST_P(RowWindowTest, AWindowMovedToAKeyCountsTheRowsBeforeItOnlyWhenAskedAndItsRowsStayReachable)
{
    const QString t = MakeTable(kRows);
    ProbeTable table;
    OpenTable(table, t);
    const int far = 3 * kChunk + 11;
    table.FindNearest({Variant(far)});
    EXPECT_EQ(Id(table), far);
    EXPECT_FALSE(table.PlaceKnown()) << "the rows before the key were counted";
    EXPECT_LT(table.RecordsRead(), 2 * kChunk);

    // A clone starts on the record; the source goes elsewhere and the clone's rows come back.
    TTable clone;
    clone.CloneCursor(table);
    EXPECT_EQ(Id(clone), far);
    table.FindNearest({Variant(kRows - 5)});
    EXPECT_EQ(Id(table), kRows - 5);
    clone.Next();
    EXPECT_EQ(Id(clone), far + 1);
    EXPECT_EQ(clone.MoveBy(-(kChunk + 20)), -(kChunk + 20));
    EXPECT_EQ(Id(clone), far + 1 - kChunk - 20);
    table.Next();
    EXPECT_EQ(Id(table), kRows - 4);

    // The record number is counted when asked for, and stays right as the cursor moves.
    EXPECT_EQ(table.RecNo(), kRows - 4);
    EXPECT_TRUE(table.PlaceKnown());
    table.Prior();
    EXPECT_EQ(table.RecNo(), kRows - 5);
    // A record number near the top is read from the top, not back to it.
    const qint64 read = table.RecordsRead();
    table.SetRecNo(7);
    EXPECT_EQ(Id(table), 7);
    EXPECT_LT(table.RecordsRead() - read, kChunk);

    // Near the top the walk back reaches the first row and learns the place without a count.
    table.FindNearest({Variant(40)});
    EXPECT_FALSE(table.PlaceKnown());
    int steps = 0;
    while (!table.Bof()) {
        table.Prior();
        ++steps;
    }
    EXPECT_EQ(Id(table), 1);
    EXPECT_EQ(steps, 40);
    EXPECT_TRUE(table.PlaceKnown());
    EXPECT_EQ(table.RecNo(), 1);

    // The top, the end and the count, from a window at a key.
    table.FindNearest({Variant(far)});
    table.Last();
    EXPECT_EQ(Id(table), kRows);
    EXPECT_EQ(table.RecNo(), kRows);
    table.FindNearest({Variant(far)});
    table.First();
    EXPECT_EQ(Id(table), 1);
    table.FindNearest({Variant(far)});
    EXPECT_EQ(table.RecordCount(), kRows);
    // A key past the last row: the cursor stands on the last one.
    table.FindNearest({Variant(kRows + 100)});
    EXPECT_EQ(Id(table), kRows);
    EXPECT_TRUE(table.Eof());
}

// A clone stands on the rows of a window that searches left behind. Going on there, the rows
// read again are checked against what was read before, when the cursor has left few windows
// and when what it remembers of them is full, and whether the window left is the search's
// one row or the rows the clone read there again. A row another user removed there is
// reported, not passed over.
TEST_P(RowWindowTest, ACloneLeftBehindBySearchesNoticesARowAnotherUserRemovedThere)
{
    const QString t = MakeTable(kRows);
    TTable table;
    OpenTable(table, t);
    std::unique_ptr<TDatabase> other = OtherUser();
    for (const int before : {10, 4200}) {
        for (const bool readAgain : {true, false}) {
            SCOPED_TRACE(testing::Message() << before << (readAgain ? ", read again" : ", the search's row alone"));
            for (int i = 0; i < before; ++i) {
                const int key = 1 + (i * 37) % kRows;
                ASSERT_TRUE(table.FindKey({Variant(key)}));
                ASSERT_EQ(Id(table), key);
            }
            const int at = before == 10 ? 2 * kChunk + 5 : 3 * kChunk + 9;
            ASSERT_TRUE(table.FindKey({Variant(at)}));
            TTable clone;
            clone.CloneCursor(table);
            auto leave = [&] {
                for (int i = 0; i < 20; ++i) ASSERT_TRUE(table.FindKey({Variant(kRows - i)}));
            };
            leave();
            if (readAgain) {
                // Unchanged, its rows come back as they were.
                clone.Next();
                EXPECT_EQ(Id(clone), at + 1);
                clone.Prior();
                EXPECT_EQ(Id(clone), at);
                leave();
            }
            other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(at));
            EXPECT_THROW(
                {
                    clone.Next();
                    Id(clone);
                },
                EDatabaseError)
                << "the row removed was passed over";
            other->Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (%2, %2)").arg(t).arg(at));
            // The searches themselves read the table as it stands.
            ASSERT_TRUE(table.FindKey({Variant(at)}));
            EXPECT_EQ(Id(table), at);
            EXPECT_LE(table.RememberedPlaces(), size_t(256 + 4096));
        }
    }
}

// An index that does not tell rows apart, on a column with NULLs and repeated values: on SQLite
// the rows come in the index's order, the row id's (here the primary key) among equal values,
// and a key finds its place in that order going both ways, the NULLs where the server sorts them.
TEST_P(RowWindowTest, AnIndexWithRepeatsAndNullsIsOrderedByTheKeyToAndAKeyFindsItsPlace)
{
    if (Db().ServerKind() == skInterBase) GTEST_SKIP() << "Firebird orders equal index values by nothing further";
    const QString numbered = MakeTable(kRows);
    // The key as the row id, and a key of its own (as the dictionary makes them) with the rows
    // written last first, so the row ids go against the key.
    struct Case {
        const char* key;
        const char* written;
    };
    for (const Case& c : {Case{"INTEGER NOT NULL PRIMARY KEY", "ID"}, Case{"INT NOT NULL PRIMARY KEY", "ID DESC"}}) {
        SCOPED_TRACE(c.key);
        const QString t = UniqueTestName(QStringLiteral("RN"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID %2, NAME VARCHAR(20), V INTEGER)").arg(t, QString::fromLatin1(c.key)));
        // Every seventh name NULL, the others in 500 repeated values not in ID order.
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, V) SELECT ID, CASE WHEN ID - 7 * (ID / 7) = 0 THEN NULL "
                                    "ELSE 'N' || CAST(1000 + (ID * 37) - 500 * ((ID * 37) / 500) AS VARCHAR(10)) END, "
                                    "ID FROM %2 ORDER BY %3")
                         .arg(t, numbered, QString::fromLatin1(c.written)));
        Db().Execute(QStringLiteral("CREATE INDEX %1_NAME ON %1 (NAME)").arg(t));
        const std::vector<int> expected = IdsInOrder(Db(), t, QStringLiteral("NAME, rowid"));
        ASSERT_EQ(int(expected.size()), kRows);

        auto open = [&](TTable& table) {
            table.DatabaseName = Db().DatabaseName;
            table.TableName = t;
            table.SetIndexName(t + QStringLiteral("_NAME"));
            table.Open();
        };
        {
            TTable walker;
            open(walker);
            std::vector<int> walked;
            for (; !walker.Eof(); walker.Next()) walked.push_back(Id(walker));
            EXPECT_EQ(walked, expected);
        }
        ProbeTable table;
        open(table);

        table.FindNearest({Variant(QStringLiteral("N1250"))});
        const auto at = std::find(expected.begin(), expected.end(), Id(table));
        ASSERT_NE(at, expected.end());
        const qsizetype place = at - expected.begin();
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("N1250"));
        EXPECT_LT(table.RecordsRead(), kRows) << "the rows before the key were read";
        EXPECT_FALSE(table.PlaceKnown());
        // Backwards to the top over the NULL names, forward to the end: the server's order.
        std::vector<int> back;
        for (; !table.Bof(); table.Prior()) back.push_back(Id(table));
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, std::vector<int>(expected.begin(), at + 1));
        table.FindNearest({Variant(QStringLiteral("N1250"))});
        EXPECT_EQ(table.RecNo(), place + 1);
        std::vector<int> on;
        for (; !table.Eof(); table.Next()) on.push_back(Id(table));
        EXPECT_EQ(on, std::vector<int>(at, expected.end()));
        // A record found by its primary key among the repeated names stands in its place.
        const int id = expected[size_t(kRows / 2)];
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
        EXPECT_EQ(table.RecNo(), kRows / 2 + 1);
        table.Next();
        EXPECT_EQ(Id(table), expected[size_t(kRows / 2 + 1)]);
    }
}

// Another user deletes exactly the row a window placed at a key starts from (and, in one
// case, the row after it too): reading back from it finds its place again from the window's
// next rows of the same name, so no row before it is skipped and none is read twice.
TEST_P(RowWindowTest, ReadingBackFromAFirstRowAnotherUserDeletedSkipsNoRow)
{
    constexpr int kTies = 50;
    const QString numbered = MakeTable(40 * kTies);
    struct Case {
        const char* name;
        int tie;         // the place of the window's first row among the rows of its name
        int deleted;     // how many rows from it on the other user deletes
    };
    const Case cases[] = {
        {"in the middle of its name", kTies / 2, 1},
        {"with the row after it", kTies / 2, 2},
        {"the last of its name", kTies - 1, 1},
        {"the first of its name", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString t = UniqueTestName(QStringLiteral("RD"));
        // A key of its own with the rows written last first, so the row ids go against it.
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INT NOT NULL PRIMARY KEY, NAME VARCHAR(20), V INTEGER)").arg(t));
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, V) SELECT ID, 'N' || CAST(100 + ID - 40 * (ID / 40) AS "
                                    "VARCHAR(10)), ID FROM %2 ORDER BY 1 DESC")
                         .arg(t, numbered));
        Db().Execute(QStringLiteral("CREATE INDEX %1_NAME ON %1 (NAME)").arg(t));
        const bool sqlite = Db().ServerKind() != skInterBase;
        TTable table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.SetIndexName(t + QStringLiteral("_NAME"));
        table.Open();
        // The server's own order of the rows (Firebird orders equal names by nothing further:
        // there the window's order is taken as it walks).
        std::vector<int> order;
        for (table.First(); !table.Eof(); table.Next()) order.push_back(Id(table));
        if (sqlite) EXPECT_EQ(order, IdsInOrder(Db(), t, QStringLiteral("NAME, rowid")));
        std::vector<int> ofName;
        for (int id : order)
            if (id % 40 == 20) ofName.push_back(id);
        ASSERT_EQ(int(ofName.size()), kTies);
        const int first = ofName[size_t(c.tie)];
        table.Close();
        table.Open();
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(first)));
        ASSERT_EQ(Id(table), first);
        const auto at = std::find(order.begin(), order.end(), first);
        auto other = OtherUser();
        for (int i = 0; i < c.deleted; ++i)
            other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(*(at + i)));

        std::vector<int> before;
        for (table.Prior(); !table.Bof(); table.Prior()) before.push_back(Id(table));
        if (!before.empty() && table.Bof() && before.back() != Id(table)) before.push_back(Id(table));
        std::reverse(before.begin(), before.end());
        if (sqlite) {
            const std::vector<int> want(order.begin(), at);
            EXPECT_EQ(before.size(), want.size());
            for (size_t i = 0; i < std::min(before.size(), want.size()); ++i)
                if (before[i] != want[i]) {
                    ADD_FAILURE() << "first difference at " << i << ": " << before[i] << " vs " << want[i];
                    break;
                }
        } else {
            std::vector<int> want(order.begin(), at);
            std::sort(want.begin(), want.end());
            std::sort(before.begin(), before.end());
            EXPECT_EQ(before, want);
        }
    }
}

// The current record alone is read again where another user changed it: no row is read
// through the cursor, the window still moves; a record that another user deleted, moved in
// the order, took out of the range or that the filter no longer passes is found by reading
// the rows again, as Refresh does.
TEST_P(RowWindowTest, RefreshRecordReadsTheCurrentRowAloneUnlessItLeftItsPlace)
{
    const QString t = MakeTable(kRows);
    Db().Execute(QStringLiteral("CREATE INDEX IX_%1 ON %1 (V)").arg(t));
    std::unique_ptr<TDatabase> other = OtherUser();
    const int mid = kRows / 2;
    TTable table;
    OpenTable(table, t);
    ASSERT_TRUE(table.FindKey({Variant(mid)}));
    other->Execute(QStringLiteral("UPDATE %1 SET V = -7 WHERE ID IN (%2, %3)").arg(t).arg(mid).arg(mid + 1));
    const qint64 read = table.RecordsRead();
    table.RefreshRecord();
    EXPECT_EQ(Id(table), mid);
    EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), -7);
    EXPECT_EQ(table.RecordsRead(), read) << "the rows were read again";
    // The neighbours are where they were; the window moves on to another key as before.
    table.Prior();
    EXPECT_EQ(Id(table), mid - 1);
    ASSERT_TRUE(table.FindKey({Variant(kRows - 5)}));
    EXPECT_LE(table.LoadedRowChunks(), 3);
    ASSERT_TRUE(table.FindKey({Variant(mid)}));
    EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), -7);

    struct Case {
        const char* what;
        std::function<void(TTable&)> setUp;  // the cursor on the row ID 100
        QString change;                      // another user's statement on that row
        int id;                              // where the cursor then stands (0: not on ID 100)
        int v;                               // V of that record
    };
    const Case cases[] = {
        {"deleted", [](TTable&) {}, QStringLiteral("DELETE FROM %1 WHERE ID = 100"), 0, 0},
        {"moved in the order",
         [](TTable& x) { x.SetIndexFieldNames(QStringLiteral("V")); },
         QStringLiteral("UPDATE %1 SET V = 999999 WHERE ID = 100"), 100, 999999},
        {"out of the range",
         [](TTable& x) {
             x.SetIndexFieldNames(QStringLiteral("V"));
             x.SetRange({Variant(50)}, {Variant(150)});
         },
         QStringLiteral("UPDATE %1 SET V = 1000 WHERE ID = 100"), 0, 0},
        {"filtered out",
         [](TTable& x) {
             x.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName(QStringLiteral("V")).AsInteger() < 5000; };
             x.SetFiltered(true);
         },
         QStringLiteral("UPDATE %1 SET V = 9000 WHERE ID = 100"), 0, 0},
        {"changed in place in another order",
         [](TTable& x) { x.SetIndexFieldNames(QStringLiteral("V")); },
         QStringLiteral("UPDATE %1 SET ID = ID WHERE ID = 100"), 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = MakeTable(300);
        TTable x;
        x.DatabaseName = Db().DatabaseName;
        x.TableName = name;
        Db().Execute(QStringLiteral("CREATE INDEX IX_%1 ON %1 (V)").arg(name));
        x.Open();
        c.setUp(x);
        ASSERT_TRUE(x.Locate(QStringLiteral("ID"), Variant(100)));
        other->Execute(c.change.arg(name));
        x.RefreshRecord();
        if (c.id) {
            EXPECT_EQ(Id(x), c.id);
            EXPECT_EQ(x.FieldByName(QStringLiteral("V")).AsInteger(), c.v);
        } else {
            EXPECT_NE(Id(x), 100);
        }
        // The rows as they are now, in their order.
        int count = 0, previous = std::numeric_limits<int>::min();
        bool ordered = true;
        for (x.First(); !x.Eof(); x.Next(), ++count) {
            EXPECT_NE(x.FieldByName(QStringLiteral("V")).AsInteger(), 9000);
            const int key = x.IndexFieldNames().isEmpty() ? Id(x) : x.FieldByName(QStringLiteral("V")).AsInteger();
            ordered = ordered && key >= previous;
            previous = key;
        }
        EXPECT_TRUE(ordered);
        if (!x.RangeActive() && !x.Filtered()) EXPECT_EQ(count, c.change.startsWith(QLatin1String("DELETE")) ? 299 : 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, RowWindowTest, kBothDrivers, DriverTestName);

namespace {

// The window's rows and bytes, as the store holds them.
class BudgetProbe : public TTable {
public:
    qsizetype Held() { return Store()->Held(); }
    size_t Bytes() { return Store()->LoadedBytes(); }
};

}  // namespace

// Rows of twenty long texts: the window holds a budget of bytes, not a number of chunks, and
// the rows it lets go on the way are read again, in order, walking back to the top.
TEST_P(RowWindowTest, AWalkOverWideRowsHoldsAFixedBudgetOfBytesAndReadsBackWhatItLetGo)
{
    constexpr int kWide = 20, rows = 3000;
    const QString t = UniqueTestName(QStringLiteral("RWW"));
    QString columns, names, marks;
    for (int c = 0; c < kWide; ++c) {
        columns += QStringLiteral(", T%1 VARCHAR(120)").arg(c);
        names += QStringLiteral(", T%1").arg(c);
        marks += QStringLiteral(", :T");
    }
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY%2)").arg(t, columns));
    Db().StartTransaction();
    TParams p;
    p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
    p.CreateParam(ftString, QStringLiteral("T"), ptInput);
    for (int i = 1; i <= rows; ++i) {
        p[0].SetAsInteger(i);
        p[1].SetAsString(QStringLiteral("%1 ").arg(i).repeated(12).left(110));
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID%2) VALUES (:ID%3)").arg(t, names, marks), &p);
    }
    Db().Commit();
    BudgetProbe table;
    OpenTable(table, t);
    qsizetype mostHeld = 0;
    size_t mostBytes = 0;
    int id = 0;
    bool inOrder = true;
    for (; !table.Eof(); table.Next()) {
        inOrder = inOrder && Id(table) == ++id &&
                  table.FieldByName(QStringLiteral("T19")).AsString().startsWith(QStringLiteral("%1 ").arg(id));
        mostHeld = std::max(mostHeld, table.Held());
        mostBytes = std::max(mostBytes, table.Bytes());
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(id, rows);
    EXPECT_LE(mostBytes, TRowStore::kWindowBytes + TRowStore::kChunkBytes);
    EXPECT_LT(mostHeld, rows / 2) << "the window kept every row it walked over";
    // Back to the top over the rows let go, and the record numbers still right.
    table.Last();
    bool backInOrder = true;
    for (int expected = rows; !table.Bof(); table.Prior()) backInOrder = backInOrder && Id(table) == expected--;
    EXPECT_TRUE(backInOrder);
    table.First();
    EXPECT_EQ(Id(table), 1);
    EXPECT_EQ(table.RecNo(), 1);
    table.MoveBy(rows - 1);
    EXPECT_EQ(Id(table), rows);
    EXPECT_EQ(table.RecNo(), rows);
}

namespace {

// The last row the window took from the server.
class LastReadProbe : public TTable {
public:
    int LastReadId() { return Store()->At(Store()->Fetched() - 1, ColumnOf(QStringLiteral("ID"))).toInt(); }
};

// Frames in SQLite's WAL file and frames of it copied back, as a checkpoint from `db` finds
// them.
std::pair<int, int> CheckpointWal(TDatabase& db)
{
    QSqlQuery q(db.Handle());
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) || !q.next()) return {-1, -2};
    return {q.value(1).toInt(), q.value(2).toInt()};
}

}  // namespace

// A table left in the middle after a search holds no snapshot of the file once the program
// commits or writes outside a transaction, or once it has read nothing for a while, so that a
// checkpoint copies the whole WAL file back; the walk then goes on just after the last row read, with what other users
// committed meanwhile: a row changed ahead shows its new value, rows removed ahead are left
// out, a row added ahead comes in its place. Ordered by the key (the row id), and by an index
// with repeated values whose ties the key breaks through its row id; by the key, another user
// removes the very row read last too.
TEST_P(RowWindowTest, AWindowLeftInTheMiddleLetsACheckpointCopyTheFileAndReadsOnWhatWasCommitted)
{
    if (Db().ServerKind() != skLocal) GTEST_SKIP() << "SQLite's WAL file";
    enum Meanwhile {
        kTransaction,  // the program's own write in a transaction
        kStatement,    // its statement outside a transaction, committed by itself
        kPost,         // a post through another table outside a transaction
        kIdle,         // the program writes nothing: the window stops reading for a while
    };
    struct Case {
        const char* name;
        bool byIndex;
        Meanwhile meanwhile;
    };
    for (const Case& c : {Case{"by the key", false, kTransaction}, Case{"by an index with repeats", true, kTransaction},
                          Case{"by the key, a statement alone", false, kStatement},
                          Case{"by an index, a statement alone", true, kStatement},
                          Case{"by the key, a post alone", false, kPost}, Case{"by the key, idle", false, kIdle}}) {
        SCOPED_TRACE(c.name);
        // Even IDs, so another user can add one between two of them; names repeat every 50.
        const QString t = UniqueTestName(QStringLiteral("RWC"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID %2 NOT NULL PRIMARY KEY, NAME VARCHAR(20), V INTEGER)")
                         .arg(t, c.byIndex ? QStringLiteral("INT") : QStringLiteral("INTEGER")));
        Db().Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                    "INSERT INTO %2 (ID, NAME, V) SELECT 2 * X, 'N' || (1000 + X % 50), 2 * X FROM C")
                         .arg(kRows)
                         .arg(t));
        if (c.byIndex) Db().Execute(QStringLiteral("CREATE INDEX %1_NAME ON %1 (NAME)").arg(t));
        const QString order = c.byIndex ? QStringLiteral("NAME, rowid") : QStringLiteral("ID");
        LastReadProbe table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        if (c.byIndex) table.SetIndexName(t + QStringLiteral("_NAME"));
        table.Open();
        const std::vector<int> before = IdsInOrder(Db(), t, order);
        const int found = before[size_t(kRows / 2)];
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(found)));
        for (int i = 0; i < 5; ++i) table.Next();
        const int current = Id(table);
        const int lastRead = table.LastReadId();
        const auto lastAt = std::find(before.begin(), before.end(), lastRead);
        ASSERT_LT(lastAt + 10, before.end());
        // The rows the cursor already holds after its record stay as they were read.
        std::vector<int> expected(std::find(before.begin(), before.end(), current) + 1, lastAt + 1);

        std::unique_ptr<TDatabase> other = OtherUser();
        const int changed = *(lastAt + 8);
        other->Execute(QStringLiteral("UPDATE %1 SET V = -1 WHERE ID = %2").arg(t).arg(changed));
        std::vector<int> removed{*(lastAt + 2), *(lastAt + 3)};
        if (!c.byIndex) removed.push_back(lastRead);
        for (int id : removed) other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(id));
        if (!c.byIndex) other->Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, V) VALUES (%2, 'X', %2)").arg(t).arg(lastRead + 5));

        const QString ownWrite = QStringLiteral("UPDATE %1 SET V = V WHERE ID = %2").arg(t).arg(before.front());
        switch (c.meanwhile) {
        case kIdle: {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 2 * TRowStore::kIdleMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            break;
        }
        case kTransaction:
            Db().StartTransaction();
            Db().Execute(ownWrite);
            Db().Commit();
            break;
        case kStatement:
            Db().Execute(ownWrite);
            break;
        case kPost: {
            TTable writer;
            writer.DatabaseName = Db().DatabaseName;
            writer.TableName = t;
            writer.Open();
            ASSERT_TRUE(writer.Locate(QStringLiteral("ID"), Variant(before.front())));
            writer.Edit();
            writer.FieldByName(QStringLiteral("V")).SetAsInteger(writer.FieldByName(QStringLiteral("V")).AsInteger());
            writer.Post();
            writer.Close();
            break;
        }
        }
        const auto [frames, copied] = CheckpointWal(c.meanwhile == kIdle ? *other : Db());
        EXPECT_GT(frames, 0);
        EXPECT_EQ(copied, frames) << "a reader's snapshot kept the WAL file from being copied back";

        const std::vector<int> after = IdsInOrder(Db(), t, order);
        if (c.byIndex)
            expected.insert(expected.end(), std::find(after.begin(), after.end(), lastRead) + 1, after.end());
        else
            for (int id : after)
                if (id > lastRead) expected.push_back(id);
        std::vector<int> walked;
        int changedV = 0;
        for (table.Next(); !table.Eof(); table.Next()) {
            walked.push_back(Id(table));
            if (walked.back() == changed) changedV = table.FieldByName(QStringLiteral("V")).AsInteger();
        }
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(changedV, -1);
        table.Close();
    }
}

// On a server a search stands on its row; the rows around it are those a walk from its key
// reads at the moment the cursor moves on, whatever another user or the program wrote
// meanwhile. (A SQLite cursor reads on its reader's snapshot until a transaction ends or it pauses,
// as the README says.)
class SearchedRowTest : public RowWindowTest {};

TEST_P(SearchedRowTest, TheRowsAroundAFoundRowAreThoseOfAWalkFromItsKeyWhenTheCursorMoves)
{
    const QString t = MakeTable(kRows, 10);
    TDatabase& db = Db();
    std::unique_ptr<TDatabase> other = OtherUser();
    auto insert = [&](TDatabase& by, int id) { by.Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (%2, %2)").arg(t).arg(id)); };
    auto remove = [&](TDatabase& by, int id) { by.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(id)); };
    TTable table;
    OpenTable(table, t);
    struct Case {
        const char* what;
        std::function<void(int key)> meanwhile;
        int step;                 // Next or Prior
        std::vector<int> places;  // the rows that follow, as offsets from the key
    };
    const Case cases[] = {
        {"another user's row after it", [&](int k) { insert(*other, k + 5); }, 1, {5, 10, 20}},
        {"the row found removed by another user", [&](int k) { remove(*other, k); }, 1, {10, 20}},
        {"the row after it removed", [&](int k) { remove(*other, k + 10); }, 1, {20, 30}},
        {"the program's own row after it", [&](int k) { insert(db, k + 5); }, 1, {5, 10}},
        {"another user's row before it", [&](int k) { insert(*other, k - 5); }, -1, {-5, -10}},
        {"the row before it removed", [&](int k) { remove(*other, k - 10); }, -1, {-20, -30}},
        {"nothing", [](int) {}, 1, {10, 20}},
    };
    int key = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key += 7000;
        ASSERT_TRUE(table.FindKey({Variant(key)}));
        ASSERT_EQ(Id(table), key);
        c.meanwhile(key);
        for (int place : c.places) {
            c.step > 0 ? table.Next() : table.Prior();
            EXPECT_EQ(Id(table), key + place);
        }
    }

    // A transaction ends between the search and the move: its own row is there after a commit,
    // gone after a rollback.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        key += 7000;
        db.StartTransaction();
        ASSERT_TRUE(table.FindKey({Variant(key)}));
        insert(db, key + 5);
        commit ? db.Commit() : db.Rollback();
        table.Next();
        EXPECT_EQ(Id(table), commit ? key + 5 : key + 10);
        table.Next();
        EXPECT_EQ(Id(table), commit ? key + 10 : key + 20);
    }

    // A clone shares the row found and the rows read after it.
    key += 7000;
    ASSERT_TRUE(table.FindKey({Variant(key)}));
    TTable clone;
    clone.CloneCursor(table);
    EXPECT_EQ(Id(clone), key);
    insert(*other, key + 5);
    clone.Next();
    EXPECT_EQ(Id(clone), key + 5);
    table.Next();
    table.Next();
    EXPECT_EQ(Id(table), key + 10);
    clone.Prior();
    EXPECT_EQ(Id(clone), key);
    clone.Close();

    // A key no row has: the cursor stays on its row, the nearest search lands after the key,
    // and a row written there meanwhile is found.
    key += 7000;
    ASSERT_TRUE(table.FindKey({Variant(key)}));
    EXPECT_FALSE(table.FindKey({Variant(key + 5)}));
    EXPECT_EQ(Id(table), key);
    table.Next();
    EXPECT_EQ(Id(table), key + 10);
    table.FindNearest({Variant(key + 15)});
    EXPECT_EQ(Id(table), key + 20);
    table.Prior();
    EXPECT_EQ(Id(table), key + 10);
    insert(*other, key + 5);
    ASSERT_TRUE(table.FindKey({Variant(key + 5)}));
    table.Next();
    EXPECT_EQ(Id(table), key + 10);
    EXPECT_FALSE(table.FindKey({Variant(10 * kRows + 10)}));
    table.FindNearest({Variant(10 * kRows + 10)});
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(Id(table), 10 * kRows);
}

// On a server an opening reads its first row alone, as a search does, and the rest from that
// row's key when the cursor first moves on: the first row is as the opening found it, the rows
// after it those committed when the cursor moves (as the shared read-committed transaction
// reads them). The walk never repeats or loses a row, whatever another user or the program
// wrote in between.
TEST_P(SearchedRowTest, AnOpeningHoldsItsFirstRowAndReadsTheRestWhenTheCursorMoves)
{
    TDatabase& db = Db();
    std::unique_ptr<TDatabase> other = OtherUser();
    auto insert = [](TDatabase& by, const QString& t, int id) {
        by.Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (%2, %2)").arg(t).arg(id));
    };
    auto remove = [](TDatabase& by, const QString& t, int id) {
        by.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(id));
    };
    auto walk = [](TTable& table) {
        std::vector<int> ids;
        for (; !table.Eof(); table.Next()) ids.push_back(Id(table));
        return ids;
    };
    // IDs 10, 20, ... 100, with what is taken out or put in.
    auto ids = [](std::vector<int> plus, std::vector<int> minus) {
        std::vector<int> r;
        for (int id = 10; id <= 100; id += 10) r.push_back(id);
        r.insert(r.end(), plus.begin(), plus.end());
        for (int id : minus) r.erase(std::remove(r.begin(), r.end(), id), r.end());
        std::sort(r.begin(), r.end());
        return r;
    };
    struct Case {
        const char* what;
        std::function<void(const QString& t)> meanwhile;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"nothing", [](const QString&) {}, ids({}, {})},
        {"another user's row after the first", [&](const QString& t) { insert(*other, t, 15); }, ids({15}, {})},
        {"another user's row before the first", [&](const QString& t) { insert(*other, t, 5); }, ids({}, {})},
        {"the first row removed by another user", [&](const QString& t) { remove(*other, t, 10); }, ids({}, {})},
        {"the second row removed by another user", [&](const QString& t) { remove(*other, t, 20); }, ids({}, {20})},
        {"the program's own row after the first", [&](const QString& t) { insert(db, t, 15); }, ids({15}, {})},
        {"a transaction's row, committed",
         [&](const QString& t) {
             db.StartTransaction();
             insert(db, t, 15);
             db.Commit();
         },
         ids({15}, {})},
        {"a transaction's row, rolled back",
         [&](const QString& t) {
             db.StartTransaction();
             insert(db, t, 15);
             db.Rollback();
         },
         ids({}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString t = MakeTable(10, 10);
        TTable table;
        OpenTable(table, t);
        EXPECT_TRUE(table.Bof());
        EXPECT_FALSE(table.Eof());
        EXPECT_EQ(Id(table), 10);
        c.meanwhile(t);
        EXPECT_EQ(walk(table), c.expected);
        table.First();
        EXPECT_EQ(Id(table), 10);
        EXPECT_EQ(table.RecNo(), 1);
    }

    // Opened in a transaction that ends before the cursor moves: the rest is read after it.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "opened in a transaction, committed" : "opened in a transaction, rolled back");
        const QString t = MakeTable(10, 10);
        db.StartTransaction();
        insert(db, t, 15);
        TTable table;
        OpenTable(table, t);
        commit ? db.Commit() : db.Rollback();
        EXPECT_EQ(walk(table), commit ? ids({15}, {}) : ids({}, {}));
    }

    const QString t = MakeTable(10, 10);
    {
        SCOPED_TRACE("a search, a clone and the count right after opening");
        TTable table;
        OpenTable(table, t);
        ASSERT_TRUE(table.FindKey({Variant(50)}));
        table.Next();
        EXPECT_EQ(Id(table), 60);
        table.First();
        EXPECT_EQ(Id(table), 10);
        TTable opened;
        OpenTable(opened, t);
        EXPECT_EQ(opened.RecordCount(), 10);
        TTable clone;
        clone.CloneCursor(opened);
        EXPECT_EQ(Id(clone), 10);
        EXPECT_EQ(walk(clone), ids({}, {}));
        EXPECT_EQ(walk(opened), ids({}, {}));
    }
    {
        SCOPED_TRACE("a range");
        TTable table;
        OpenTable(table, t);
        table.SetRange({Variant(30)}, {Variant(60)});
        EXPECT_EQ(Id(table), 30);
        insert(*other, t, 35);
        insert(*other, t, 65);
        EXPECT_EQ(walk(table), (std::vector<int>{30, 35, 40, 50, 60}));
        table.SetRange({Variant(61)}, {Variant(64)});
        EXPECT_TRUE(table.Eof());
        EXPECT_TRUE(table.Bof());
        EXPECT_TRUE(table.IsEmpty());
        EXPECT_EQ(table.RecordCount(), 0);
    }
    {
        SCOPED_TRACE("an empty table");
        const QString empty = MakeTable(0, 10);
        TTable table;
        OpenTable(table, empty);
        EXPECT_TRUE(table.Eof());
        EXPECT_TRUE(table.Bof());
        EXPECT_EQ(table.RecordCount(), 0);
        insert(*other, empty, 10);
        table.Next();
        EXPECT_TRUE(table.Eof()) << "an opening that found no row has none";
    }
    {
        // An order that is not unique is read by the whole statement.
        SCOPED_TRACE("an order a key cannot place");
        db.Execute(QStringLiteral("CREATE DESCENDING INDEX %1_V ON %1 (V)").arg(t));
        TTable table;
        table.DatabaseName = db.DatabaseName;
        table.TableName = t;
        table.SetIndexName(t + QStringLiteral("_V"));
        table.Open();
        std::vector<int> expected = ids({35, 65}, {});
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(walk(table), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, SearchedRowTest, ::testing::Values(TestDriver::Firebird, TestDriver::FirebirdServer),
                         DriverTestName);
