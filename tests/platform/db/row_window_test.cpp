// A keyed table moves its window of rows to where it goes instead of reading every row on the
// way: to the end (the last rows read backwards), to the row the server found for a key, and
// back to the top; rows before the window are read backwards as the cursor goes back.

#include "driver_fixture.h"
#include "platform/db/firebird_client.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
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

// The end is reached without reading what lies between: a long rest is stepped over and the
// last rows read backwards, a short one (a chunk at most) read on; either way the rows at the
// end, their count and the way back to the top are those of a walk.
TEST_P(RowWindowTest, TheEndStepsOverALongRestAndReadsAShortOneOn)
{
    struct Case {
        const char* what;
        int rows;
        int moved;  // rows stepped before the end
        bool readOn;
    };
    const Case cases[] = {
        {"a long rest, from the top", kRows, 0, false},
        {"a long rest, from the middle", kRows, kChunk * 2, false},
        {"a short rest", kChunk + 40, 100, true},
        {"the first row alone", 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString t = MakeTable(c.rows);
        TTable table;
        OpenTable(table, t);
        table.MoveBy(c.moved);
        table.Last();
        EXPECT_EQ(Id(table), c.rows);
        EXPECT_TRUE(table.Eof());
        if (c.readOn)
            EXPECT_EQ(table.RecordsRead(), c.rows) << "the rest was read on, each row once";
        else
            EXPECT_LE(table.RecordsRead(), c.moved + 2 * kChunk) << "the rows before the end were read";
        EXPECT_EQ(table.RecNo(), c.rows);
        table.Prior();
        EXPECT_EQ(Id(table), c.rows - 1);
        EXPECT_EQ(table.RecNo(), c.rows - 1);
        table.First();
        EXPECT_EQ(Id(table), 1);
        EXPECT_EQ(table.RecordCount(), c.rows);
    }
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

// Rows inserted and removed over and over (an operation's lines, card after card) take the
// slots of the rows removed before them: the store holds no more rows than the table has,
// and every row reads back with its own values, beside the source's rows.
TEST_P(RowWindowTest, RowsInsertedAfterRowsRemovedTakeTheirSlots)
{
    const QString t = UniqueTestName(QStringLiteral("RWS"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(200), V INTEGER)").arg(t));
    const auto text = [](int id) { return QStringLiteral("%1 ").arg(id).repeated(40).left(190); };
    for (const int id : {1, 2, 1000000})
        Db().Execute(QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', %2)").arg(t).arg(id).arg(text(id)));
    TTable table;
    OpenTable(table, t);
    table.SetIndexFieldNames(QStringLiteral("ID"));
    // More rows in all than two chunks take; fewer on Firebird, whose writes are slower, where
    // the rows are still checked.
    const int kRounds = GetParam() == TestDriver::Sqlite ? 2500 : 300;
    constexpr int kPerRound = 4;
    int id = 10;
    int most = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("ID")).SetAsInteger(++id);
            table.FieldByName(QStringLiteral("T")).SetAsString(text(id));
            table.FieldByName(QStringLiteral("V")).SetAsInteger(id * 2);
            table.Post();
        }
        most = std::max(most, table.LoadedRowChunks());
        if (round == kRounds - 1) break;
        // The round's rows removed, the source's rows kept; one of the source's removed once.
        for (int i = 0; i < kPerRound; ++i) {
            ASSERT_TRUE(table.FindKey({Variant(id - i)}));
            table.Delete();
        }
        if (round == kRounds / 2) {
            ASSERT_TRUE(table.FindKey({Variant(2)}));
            table.Delete();
        }
    }
    EXPECT_LE(most, 2) << "the slots of the rows removed were not taken again";
    // Appended rows stand where they were appended, after the source's: the ids are compared sorted.
    std::vector<int> seen;
    bool valuesRight = true;
    for (table.First(); !table.Eof(); table.Next()) {
        seen.push_back(Id(table));
        const int v = table.FieldByName(QStringLiteral("V")).AsInteger();
        valuesRight = valuesRight && table.FieldByName(QStringLiteral("T")).AsString() == text(Id(table)) &&
                      v == (Id(table) > 10 && Id(table) < 1000000 ? Id(table) * 2 : Id(table));
    }
    std::vector<int> expected{1};
    for (int i = id - kPerRound + 1; i <= id; ++i) expected.push_back(i);
    expected.push_back(1000000);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(valuesRight);
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), kPerRound + 2);
}

// Rows the cursor wrote without touching their key or place go with their chunks as the walk
// goes on, and read again they show what was written: before the commit and after it, over
// what another user wrote into them meanwhile (until the record is refreshed), and where rows
// another user added and removed moved them within their chunk; a written row another user
// removed is gone as a refresh shows. A row whose key the write changed keeps its chunk and
// its place; updates held back keep every chunk they wrote in.
TEST_P(RowWindowTest, WrittenRowsGoWithTheirChunksAndShowWhatWasWrittenWhenReadAgain)
{
    constexpr int rows = 12000;  // wide rows: a chunk holds a few hundred
    const QString t = UniqueTestName(QStringLiteral("RWP"));
    TDatabase& db = Db();
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(200), V INTEGER)").arg(t));
    const auto text = [](int id) { return QStringLiteral("%1 ").arg(id).repeated(40).left(190); };
    const auto fill = [&] {
        db.Execute(QStringLiteral("DELETE FROM %1").arg(t));
        db.StartTransaction();
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
        p.CreateParam(ftString, QStringLiteral("T"), ptInput);
        for (int i = 1; i <= rows; ++i) {
            p[0].SetAsInteger(2 * i);
            p[1].SetAsString(text(2 * i));
            db.Execute(QStringLiteral("INSERT INTO %1 (ID, T, V) VALUES (:ID, :T, :ID)").arg(t), &p);
        }
        db.Commit();
    };
    constexpr int movedRow = 3000, movedKey = 4 * rows;  // row 3000 (ID 6000) takes a new key
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "updates held back" : "updates written");
        fill();
        TTable table;
        OpenTable(table, t);
        if (held) table.SetCachedUpdates(true);
        db.StartTransaction();
        int most = 0;
        for (int n = 1; !table.Eof(); table.Next(), ++n) {
            table.Edit();
            table.FieldByName(QStringLiteral("V")).SetAsInteger(-Id(table));
            if (n == movedRow && !held) table.FieldByName(QStringLiteral("ID")).SetAsInteger(movedKey);
            table.Post();
            most = std::max(most, table.LoadedRowChunks());
        }
        if (held)
            EXPECT_GT(most, TRowStore::kMaxLoadedChunks + 1) << "chunks of updates held back were let go";
        else
            EXPECT_LE(most, TRowStore::kMaxLoadedChunks + 1) << "the chunks of the rows written were all kept";
        // Every row read again shows what the cursor wrote, the moved key at its place; the
        // row of ID `special` shows `specialV`.
        const auto walk = [&](const char* when, int special = -1, int specialV = 0) {
            SCOPED_TRACE(when);
            int n = 0;
            bool right = true;
            for (table.First(); !table.Eof(); table.Next()) {
                const int was = 2 * ++n;
                const int v = table.FieldByName(QStringLiteral("V")).AsInteger();
                if (was == special) {
                    EXPECT_EQ(v, specialV);
                    continue;
                }
                right = right && Id(table) == (n == movedRow && !held ? movedKey : was) && v == -was &&
                        table.FieldByName(QStringLiteral("T")).AsString() == text(was);
            }
            EXPECT_TRUE(right);
            EXPECT_EQ(n, rows);
        };
        walk("before the commit");
        if (held) {
            table.First();
            EXPECT_EQ(table.UpdateStatus(), usModified);
            table.ApplyUpdates();
        }
        db.Commit();
        walk("after the commit");
        EXPECT_EQ(StoredV(t, 2 * rows), -2 * rows);
        EXPECT_EQ(ScalarInt(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE V = -ID").arg(t)), held ? rows : rows - 1);
        if (held) continue;
        std::unique_ptr<TDatabase> other = OtherUser();
        other->Execute(QStringLiteral("UPDATE %1 SET V = 777 WHERE ID = 40").arg(t));
        walk("after another user's write", 40, -40);
        table.First();
        table.MoveBy(19);
        ASSERT_EQ(Id(table), 40);
        table.RefreshRecord();
        EXPECT_EQ(table.FieldByName(QStringLiteral("V")).AsInteger(), 777);
        walk("after the refresh", 40, 777);
        // The refreshed row removed and one added further on: the rows written between them
        // are one place up, and show what was written here over the other user's values. Then
        // a written row removed and one added in its place.
        other->Execute(QStringLiteral("UPDATE %1 SET V = 555 WHERE ID IN (42, 60, 102)").arg(t));
        other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 40").arg(t));
        other->Execute(QStringLiteral("INSERT INTO %1 (ID, T, V) VALUES (61, 'другой', 61)").arg(t));
        other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 100").arg(t));
        other->Execute(QStringLiteral("INSERT INTO %1 (ID, T, V) VALUES (101, 'третий', 101)").arg(t));
        table.Last();
        std::vector<std::pair<int, int>> seen;
        table.First();
        for (int i = 0; i < 60; ++i, table.Next()) seen.emplace_back(Id(table), table.FieldByName(QStringLiteral("V")).AsInteger());
        std::vector<int> ids{61, 101};
        for (int id = 2; id <= 120; id += 2)
            if (id != 40 && id != 100) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        std::vector<std::pair<int, int>> expected;
        for (size_t i = 0; i < seen.size(); ++i) expected.emplace_back(ids[i], ids[i] % 2 ? ids[i] : -ids[i]);
        EXPECT_EQ(seen, expected);
    }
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

// A range set again with other values keeps the table's statement and its reads: the reads back
// from the end, from a key searched for and the counts take the values of the new range, never
// those of the range before it, whether the range's statement is kept prepared or not.
TEST_P(RowWindowTest, ARangeSetAgainWithOtherValuesMovesItsWindowWithinTheNewRange)
{
    const QString numbered = MakeTable(kRows);
    const QString t = UniqueTestName(QStringLiteral("RA"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, G INTEGER NOT NULL, N INTEGER)").arg(t));
    // Odd IDs in group 1, even ones in group 0.
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, G, N) SELECT ID, ID - 2 * (ID / 2), ID FROM %2").arg(t, numbered));
    Db().Execute(QStringLiteral("CREATE INDEX %1_G ON %1 (G, ID)").arg(t));
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "the range's statement kept" : "the range's statement made for each opening");
        TTable table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.SetIndexFieldNames(QStringLiteral("G;ID"));
        table.RebindsRange = kept;
        table.Open();
        for (int round = 0; round < 2; ++round) {
            for (int g : {1, 0}) {
                SCOPED_TRACE(g);
                table.SetRange({Variant(g)}, {Variant(g)});
                table.Last();
                EXPECT_EQ(Id(table), g ? kRows - 1 : kRows);
                EXPECT_EQ(table.RecordCount(), kRows / 2);
                // The group's row far past the rows read on opening, found by the server.
                const int place = 2 * kChunk + 7;
                const int id = 2 * place - g;
                ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id)));
                EXPECT_EQ(table.RecNo(), place);
                EXPECT_FALSE(table.Locate(QStringLiteral("ID"), Variant(id + 1)));
                EXPECT_EQ(table.MoveBy(-(kChunk + 3)), -(kChunk + 3));
                EXPECT_EQ(Id(table), id - 2 * (kChunk + 3));
                table.First();
                EXPECT_EQ(Id(table), 2 - g);
            }
        }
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

// Equal values of an index come as the server keeps them in it: SQLite by the row id, Firebird
// by the record (as a walk of the index gives them). What a table in such an order shows, read
// on or back, after a search or a move to the end, is what a plain ordered walk shows.
class RepeatedKeyTest : public RowWindowTest {
protected:
    struct TWalked {
        std::vector<int> ids;
        std::vector<QVariant> names;  // null for a NULL name
        qsizetype PlaceOf(int id) const { return std::find(ids.begin(), ids.end(), id) - ids.begin(); }
        // The first row whose name is at least `name`, as the servers sort (NULLs first).
        qsizetype FirstAtLeast(const QString& name) const
        {
            qsizetype i = 0;
            while (i < qsizetype(ids.size()) && (names[size_t(i)].isNull() || names[size_t(i)].toString() < name)) ++i;
            return i;
        }
    };
    // The rows as a plain walk of the index on NAME gives them now.
    TWalked Walk(const QString& t)
    {
        QSqlQuery q(Db().Handle());
        q.setForwardOnly(true);
        const bool sqlite = Db().ServerKind() == skLocal;
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID, NAME FROM %1 ORDER BY %2").arg(t, sqlite ? QStringLiteral("NAME, rowid") : QStringLiteral("NAME"))));
        TWalked w;
        while (q.next()) {
            w.ids.push_back(q.value(0).toInt());
            w.names.push_back(q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toString()));
        }
        return w;
    }
    void OpenByName(TTable& table, const QString& t)
    {
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.SetIndexName(t + QStringLiteral("_NAME"));
        table.Open();
    }
    // A table of the rows of `numbered` with NAME from `name` (an expression of ID), written in
    // the order `written`, indexed on NAME.
    QString MakeNamed(const QString& numbered, const QString& key, const QString& name, const QString& written)
    {
        const QString t = UniqueTestName(QStringLiteral("RK"));
        Db().Execute(QStringLiteral("CREATE TABLE %1 (ID %2, NAME VARCHAR(20), V INTEGER)").arg(t, key));
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, V) SELECT ID, %2, ID FROM %3 ORDER BY %4").arg(t, name, numbered, written));
        Db().Execute(QStringLiteral("CREATE INDEX %1_NAME ON %1 (NAME)").arg(t));
        return t;
    }
};

// Every seventh name NULL, every eleventh empty, a run of one name over three chunks of the
// window, some of Cyrillic words and spaces, the others in 500 repeated values (the rows read
// back from a key of text sort only a band of the index below it), written against their key (so that
// the server's order of equal names goes against it too): walked on and back over more chunks
// than the window keeps, and searched at the edges and into the middle of a run.
TEST_P(RepeatedKeyTest, RowsOfEqualKeysComeAsAWalkOfTheIndexAndASearchStandsAmongThem)
{
    constexpr int rows = kChunk * 12;
    const QString numbered = MakeTable(rows);
    const QString name = QStringLiteral(
                             "CASE WHEN ID - 7 * (ID / 7) = 0 THEN NULL WHEN ID - 11 * (ID / 11) = 0 THEN '' "
                             "WHEN ID BETWEEN 9000 AND %1 THEN 'N1250' WHEN ID - 5 * (ID / 5) = 1 THEN 'Ёж ' || CAST(ID / 900 AS VARCHAR(10)) "
                             "ELSE 'N' || CAST(1000 + (ID * 37) - 500 * ((ID * 37) / 500) AS VARCHAR(10)) END")
                             .arg(9000 + 3 * kChunk);
    struct Written {
        const char* key;
        const char* order;
    };
    // The key as SQLite's row id, and a key of its own (as the dictionary makes them).
    for (const Written& w : {Written{"INTEGER NOT NULL PRIMARY KEY", "1"}, Written{"INT NOT NULL PRIMARY KEY", "1 DESC"}}) {
        SCOPED_TRACE(w.key);
        const QString t = MakeNamed(numbered, QString::fromLatin1(w.key), name, QString::fromLatin1(w.order));
        const TWalked expected = Walk(t);
        ASSERT_EQ(int(expected.ids.size()), rows);
        {
            TTable walker;
            OpenByName(walker, t);
            std::vector<int> on;
            for (; !walker.Eof(); walker.Next()) on.push_back(Id(walker));
            EXPECT_EQ(on, expected.ids);
            // From the end back to the top: the last rows read backwards, then chunk by chunk.
            std::vector<int> back;
            for (walker.Last(); !walker.Bof(); walker.Prior()) back.push_back(Id(walker));
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(back, expected.ids);
        }
        const qsizetype run = expected.FirstAtLeast(QStringLiteral("N1250"));
        const int inRun = expected.ids[size_t(run + kChunk + kChunk / 2)];
        ASSERT_EQ(expected.names[size_t(run + kChunk + kChunk / 2)].toString(), QStringLiteral("N1250"));
        struct Search {
            const char* what;
            std::function<void(TTable&)> go;
            qsizetype place;  // in the walk; the end: past every row
        };
        const Search searches[] = {
            {"the first of a long run", [](TTable& x) { x.FindNearest({Variant(QStringLiteral("N1250"))}); }, run},
            {"the middle of a long run", [&](TTable& x) { ASSERT_TRUE(x.Locate(QStringLiteral("ID"), Variant(inRun))); },
             expected.PlaceOf(inRun)},
            {"a short run", [](TTable& x) { x.FindNearest({Variant(QStringLiteral("N1101"))}); },
             expected.FirstAtLeast(QStringLiteral("N1101"))},
            {"Cyrillic words", [](TTable& x) { x.FindNearest({Variant(QStringLiteral("Ёж 3"))}); },
             expected.FirstAtLeast(QStringLiteral("Ёж 3"))},
            {"the empty names after the NULLs", [](TTable& x) { x.FindNearest({Variant(QStringLiteral(""))}); },
             expected.FirstAtLeast(QString())},
            {"past every name", [](TTable& x) { x.FindNearest({Variant(QStringLiteral("Я"))}); }, rows},
        };
        ProbeTable table;
        OpenByName(table, t);
        const int steps = 2 * kChunk + 3;
        for (const Search& s : searches) {
            SCOPED_TRACE(s.what);
            const qint64 read = table.RecordsRead();
            s.go(table);
            if (s.place == rows) {
                EXPECT_TRUE(table.Eof());
                EXPECT_EQ(Id(table), expected.ids.back());
                continue;
            }
            ASSERT_EQ(Id(table), expected.ids[size_t(s.place)]);
            EXPECT_FALSE(table.PlaceKnown()) << "the rows before the search were counted or read";
            EXPECT_LT(table.RecordsRead() - read, rows / 4);
            // Back to the top for the first search (over the NULL names), a few chunks elsewhere.
            const qsizetype back = s.place == run ? s.place : std::min<qsizetype>(s.place, steps);
            std::vector<int> got;
            for (qsizetype i = 0; i < back; ++i) {
                table.Prior();
                got.push_back(Id(table));
            }
            std::vector<int> want(expected.ids.begin() + (s.place - back), expected.ids.begin() + s.place);
            std::reverse(want.begin(), want.end());
            EXPECT_EQ(got, want);
            s.go(table);
            got.clear();
            for (int i = 0; i < steps && !table.Eof(); ++i) {
                got.push_back(Id(table));
                table.Next();
            }
            want.assign(expected.ids.begin() + s.place, expected.ids.begin() + std::min<qsizetype>(rows, s.place + steps));
            EXPECT_EQ(got, want);
            EXPECT_EQ(table.Eof() ? rows + 1 : table.RecNo(), std::min<qsizetype>(rows, s.place + steps) + 1);
        }
    }
}

// Another user deletes rows of the name of the row a window placed at a key starts from (that
// row itself among them, and the row after it) and writes new rows of that name: reading back
// from the window finds its place again from the window's next rows of the same name, so the
// rows before it are those of a walk now, none skipped and none read twice.
TEST_P(RepeatedKeyTest, ReadingBackFromAFirstRowAnotherUserChangedSkipsNoRowAndReadsNoneTwice)
{
    constexpr int kTies = 50;
    const QString numbered = MakeTable(40 * kTies);
    struct Case {
        const char* name;
        int tie;       // the place of the window's first row among the rows of its name
        int deleted;   // how many rows from it on the other user deletes
        int inserted;  // how many rows of the name the other user writes then
    };
    const Case cases[] = {
        {"in the middle of its name", kTies / 2, 1, 0},
        {"with the row after it", kTies / 2, 2, 0},
        {"the last of its name", kTies - 1, 1, 0},
        {"the first of its name", 0, 1, 0},
        {"rows of its name written", kTies / 2, 0, 3},
        {"deleted and rows of its name written", kTies / 2, 2, 3},
    };
    int newId = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows written last first, so the places of equal names go against the key.
        const QString t = MakeNamed(numbered, QStringLiteral("INT NOT NULL PRIMARY KEY"),
                                    QStringLiteral("'N' || CAST(100 + ID - 40 * (ID / 40) AS VARCHAR(10))"),
                                    QStringLiteral("1 DESC"));
        TTable table;
        OpenByName(table, t);
        std::vector<int> order;
        for (table.First(); !table.Eof(); table.Next()) order.push_back(Id(table));
        EXPECT_EQ(order, Walk(t).ids);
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
        for (int i = 0; i < c.inserted; ++i)
            other->Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, V) VALUES (%2, 'N120', 0)").arg(t).arg(++newId));

        std::vector<int> before;
        for (table.Prior(); !table.Bof(); table.Prior()) before.push_back(Id(table));
        if (!before.empty() && table.Bof() && before.back() != Id(table)) before.push_back(Id(table));
        std::reverse(before.begin(), before.end());
        // The rows a walk now gives before the first row still there of those from the window's.
        const std::vector<int> now = Walk(t).ids;
        const auto kept = std::find_if(at, order.end(), [&](int id) { return std::find(now.begin(), now.end(), id) != now.end(); });
        ASSERT_NE(kept, order.end());
        const std::vector<int> want(now.begin(), std::find(now.begin(), now.end(), *kept));
        EXPECT_EQ(before.size(), want.size());
        for (size_t i = 0; i < std::min(before.size(), want.size()); ++i)
            if (before[i] != want[i]) {
                ADD_FAILURE() << "first difference at " << i << ": " << before[i] << " vs " << want[i];
                break;
            }
    }
}

// A table just opened in such an order shows every row a walk still gives after its first one,
// also when another user deleted that first row (and so its place among the rows of its name)
// before the cursor moved on.
TEST_P(RepeatedKeyTest, ATableOpenedInAnOrderWithRepeatsReadsOnWholeAfterItsFirstRowWasDeleted)
{
    const QString numbered = MakeTable(400);
    for (int deleted : {1, 2}) {
        SCOPED_TRACE(deleted);
        const QString t = MakeNamed(numbered, QStringLiteral("INT NOT NULL PRIMARY KEY"),
                                    QStringLiteral("'N' || CAST(100 + ID - 4 * (ID / 4) AS VARCHAR(10))"),
                                    QStringLiteral("1 DESC"));
        const std::vector<int> was = Walk(t).ids;
        TTable table;
        OpenByName(table, t);
        ASSERT_FALSE(table.Eof());
        const int first = Id(table);
        EXPECT_EQ(first, was.front());
        auto other = OtherUser();
        for (int i = 0; i < deleted; ++i)
            other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(was[size_t(i)]));
        std::vector<int> shown;
        for (; !table.Eof(); table.Next()) shown.push_back(Id(table));
        // Rows read ahead before the deletion may still be shown; none still there is skipped.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), first);
        std::vector<int> kept;
        for (int id : shown)
            if (std::find(was.begin(), was.begin() + deleted, id) == was.begin() + deleted) kept.push_back(id);
        EXPECT_EQ(kept, Walk(t).ids);
    }
}

#ifdef TRAMIN_HAVE_FBCLIENT
namespace {

// The plan Firebird makes for a statement (prepared on the connection, not run).
QString FirebirdPlan(TDatabase& db, const QString& sql)
{
    const QVariant handle = db.Handle().driver()->handle();
    if (!IsAttachmentHandle(handle)) return QStringLiteral("no attachment");
    isc_db_handle attachment = *static_cast<const isc_db_handle*>(handle.constData());
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    QString plan;
    const QByteArray text = sql.toUtf8();
    char item = isc_info_sql_get_plan;
    char info[8192];
    if (isc_start_transaction(status, &tr, 1, &attachment, 0, nullptr) ||
        isc_dsql_allocate_statement(status, &attachment, &stmt) ||
        isc_dsql_prepare(status, &tr, &stmt, 0, text.constData(), SQL_DIALECT_V6, nullptr) ||
        isc_dsql_sql_info(status, &stmt, 1, &item, sizeof info, info) || info[0] != isc_info_sql_get_plan)
        plan = QStringLiteral("refused: ") + FirebirdStatusText(status);
    else
        plan = QString::fromUtf8(info + 3, int(isc_vax_integer(info + 1, 2))).simplified();
    ISC_STATUS_ARRAY ignored{};
    if (stmt) isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
    if (tr) isc_rollback_transaction(ignored, &tr);
    return plan;
}

// Keeps the ordered reads the table makes when it opens, and its statement.
class ReadsProbe : public TTable {
public:
    std::shared_ptr<const TOrderedReads> reads;
    QString opening;

protected:
    std::shared_ptr<const TOrderedReads> OrderedReads(const QString& sql) override
    {
        opening = sql;
        reads = TTable::OrderedReads(sql);
        return reads;
    }
};

}  // namespace

// Firebird walks an index one way only: the table's statement and the reads from a key walk the
// order's index (no sort, whatever the key), a key's row is found by the primary key, and the
// reads back sort only a range of the index before the key, every count on the way by the index.
TEST_P(RepeatedKeyTest, OnFirebirdTheReadsOfAnOrderWithRepeatsWalkItsIndex)
{
    if (Db().ServerKind() != skInterBase) GTEST_SKIP() << "Firebird's plans";
    const QString t = MakeNamed(MakeTable(200), QStringLiteral("INT NOT NULL PRIMARY KEY"),
                                QStringLiteral("CASE WHEN ID < 20 THEN NULL ELSE 'N' || CAST(ID / 10 AS VARCHAR(10)) END"),
                                QStringLiteral("1 DESC"));
    ReadsProbe table;
    OpenByName(table, t);
    ASSERT_TRUE(table.reads) << "the order is read from a place";
    const QString index = t + QStringLiteral("_NAME");
    EXPECT_EQ(FirebirdPlan(Db(), table.opening), QStringLiteral("PLAN (%1 ORDER %2)").arg(t, index));
    struct Case {
        const char* what;
        TOrderedReads::TKind kind;
        QVariantList key;
        QString plan;  // a part of it
        QString never;
    };
    const QString walk = QStringLiteral("(%1 ORDER %2)").arg(t, index);
    const Case cases[] = {
        {"from a name", TOrderedReads::kFrom, {QStringLiteral("N5")}, walk, QStringLiteral("SORT")},
        {"from a row", TOrderedReads::kFrom, {QStringLiteral("N5"), 55}, walk, QStringLiteral("SORT")},
        {"from a NULL name's row", TOrderedReads::kFrom, {QVariant(), 5}, walk, QStringLiteral("SORT")},
        {"from the first of several rows", TOrderedReads::kFrom, {QStringLiteral("N5"), QVariantList{55, 56}}, walk,
         QStringLiteral("SORT")},
        {"a row", TOrderedReads::kRow, {QStringLiteral("N5"), 55}, QStringLiteral("RDB$PRIMARY"), QStringLiteral("NATURAL")},
        {"back from a row", TOrderedReads::kBefore, {QStringLiteral("N5"), 55},
         QStringLiteral("SORT (%1 INDEX (%2").arg(t, index), QStringLiteral("NATURAL")},
        {"counted from a row", TOrderedReads::kCountFrom, {QStringLiteral("N5"), 55}, QStringLiteral("INDEX (%1)").arg(index),
         QStringLiteral("NATURAL")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QVariant> binds;
        const QString sql = table.reads->statement(c.kind, c.key, 100, binds);
        const QString plan = FirebirdPlan(Db(), sql);
        EXPECT_TRUE(plan.contains(c.plan)) << plan.toStdString() << "\n" << sql.toStdString();
        EXPECT_FALSE(plan.contains(c.never)) << plan.toStdString() << "\n" << sql.toStdString();
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Drivers, RepeatedKeyTest, kServerDrivers, DriverTestName);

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
