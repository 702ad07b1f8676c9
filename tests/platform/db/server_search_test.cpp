// Searches answered by the server, batch moves by keyed statements and statements kept for
// reuse across transactions, on every driver.

#include "driver_fixture.h"
#include "platform/base/date_time.h"
#include "platform/db/batch_move.h"
#include "platform/db/query.h"
#include "platform/db/sqlite_setup.h"
#include "platform/db/table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

class ServerSearchTest : public DriverTest {
protected:
    // ID key, NAME indexed, CODE plain, with `rows` rows ID 1..rows, NAME "Имя<ID>", CODE 10*ID.
    QString MakeTable(int rows, const QString& stem = QStringLiteral("SRCH"))
    {
        const QString t = UniqueTestName(stem);
        TTable table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20, true);
        table.FieldDefs().Add(QStringLiteral("CODE"), ftInteger);
        table.IndexDefs().Add(QStringLiteral("PK_") + t, QStringLiteral("ID"), ixPrimary | ixUnique);
        table.IndexDefs().Add(QStringLiteral("IX_") + t, QStringLiteral("NAME"), 0);
        table.CreateTable();
        for (int i = 1; i <= rows; ++i)
            Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, CODE) VALUES (%2, 'Имя%2', %3)").arg(t).arg(i).arg(i * 10));
        return t;
    }
    void OpenTable(TTable& table, const QString& name)
    {
        table.DatabaseName = Db().DatabaseName;
        table.TableName = name;
        table.Open();
    }
    int Id(TTable& table) { return table.FieldByName(QStringLiteral("ID")).AsInteger(); }
};

TEST_P(ServerSearchTest, FindKeyLocateAndLookupFindWhatTheClientScanFound)
{
    const QString t = MakeTable(50);
    TTable table;
    OpenTable(table, t);
    // Hits and misses of the key, of a plain column and of a text; values that no integer
    // equals are misses, not errors.
    EXPECT_TRUE(table.FindKey({Variant(37)}));
    EXPECT_EQ(Id(table), 37);
    EXPECT_FALSE(table.FindKey({Variant(51)}));
    EXPECT_EQ(Id(table), 37);
    EXPECT_TRUE(table.Locate(QStringLiteral("CODE"), Variant(120)));
    EXPECT_EQ(Id(table), 12);
    EXPECT_FALSE(table.Locate(QStringLiteral("CODE"), Variant(125)));
    EXPECT_FALSE(table.Locate(QStringLiteral("CODE"), Variant(QStringLiteral("сто"))));
    EXPECT_FALSE(table.Locate(QStringLiteral("CODE"), Variant(12.5)));
    EXPECT_TRUE(table.Locate(QStringLiteral("ID;NAME"), {Variant(9), Variant(QStringLiteral("Имя9"))}));
    EXPECT_EQ(Id(table), 9);
    EXPECT_FALSE(table.Locate(QStringLiteral("ID;NAME"), {Variant(9), Variant(QStringLiteral("Имя8"))}));
    // A text longer than its column is compared by the client.
    EXPECT_FALSE(table.Locate(QStringLiteral("NAME"), Variant(QString(40, u'я'))));
    EXPECT_TRUE(table.Locate(QStringLiteral("NAME"), Variant(QStringLiteral("имя5")), loCaseInsensitive));
    EXPECT_EQ(Id(table), 5);
    EXPECT_EQ(table.Lookup(QStringLiteral("ID"), {Variant(44)}, QStringLiteral("CODE")).AsInteger(), 440);
    EXPECT_TRUE(table.Lookup(QStringLiteral("ID"), {Variant(99)}, QStringLiteral("CODE")).IsNull());
    EXPECT_EQ(Id(table), 5);

    // In the order of another index the scan starts where the server counts the key.
    table.SetIndexFieldNames(QStringLiteral("NAME"));
    table.FindNearest({Variant(QStringLiteral("Имя3"))});
    EXPECT_TRUE(table.FindKey({Variant(QStringLiteral("Имя30"))}));
    EXPECT_EQ(Id(table), 30);
    EXPECT_FALSE(table.FindKey({Variant(QStringLiteral("Имя300"))}));
}

TEST_P(ServerSearchTest, SearchesKeepToTheViewAndSeeTheCursorsOwnRows)
{
    const QString t = MakeTable(20);
    TTable table;
    OpenTable(table, t);
    // A row this cursor posted is found where it was posted.
    table.Append();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(100);
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Имя0"));
    table.Post();
    table.First();
    EXPECT_TRUE(table.FindKey({Variant(100)}));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Имя0"));

    // A filter and a range hide rows from every search.
    table.SetFilter(QStringLiteral("CODE > 100"));
    table.SetFiltered(true);
    EXPECT_FALSE(table.Locate(QStringLiteral("ID"), Variant(5)));
    EXPECT_TRUE(table.Locate(QStringLiteral("ID"), Variant(15)));
    table.SetFiltered(false);
    table.SetRange({Variant(3)}, {Variant(6)});
    EXPECT_FALSE(table.FindKey({Variant(7)}));
    EXPECT_TRUE(table.FindKey({Variant(6)}));
    EXPECT_TRUE(table.Lookup(QStringLiteral("ID"), {Variant(2)}, QStringLiteral("NAME")).IsNull());
    table.CancelRange();

    // A row another user deleted is no longer found, and the cursor stays where it was.
    auto other = OtherUser();
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 11").arg(t));
    ASSERT_TRUE(table.FindKey({Variant(10)}));
    EXPECT_FALSE(table.FindKey({Variant(11)}));
    EXPECT_EQ(Id(table), 10);

    // With cached updates the pending rows are on the client only, and still found.
    table.SetCachedUpdates(true);
    table.Append();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(200);
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("кэш"));
    table.Post();
    table.First();
    EXPECT_TRUE(table.FindKey({Variant(200)}));
    table.CancelUpdates();
}

TEST_P(ServerSearchTest, KeyedBatchMovesUpdateAppendAndDelete)
{
    const QString dest = MakeTable(5, QStringLiteral("DST"));
    // Source rows 4..8 under other names; the source asks for no name.
    const QString src = UniqueTestName(QStringLiteral("SRC"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CODE INTEGER)").arg(src));
    for (int i = 4; i <= 8; ++i)
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, CODE) VALUES (%2, 'Новое%2', %2)").arg(src).arg(i));
    TTable source, target;
    source.DatabaseName = target.DatabaseName = Db().DatabaseName;
    source.TableName = src;
    target.TableName = dest;
    TBatchMove move;
    move.Source = &source;
    move.Destination = &target;

    move.Mode = batUpdate;
    move.Execute();
    EXPECT_EQ(move.MovedCount, 2);
    EXPECT_EQ(move.ChangedCount, 2);
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NAME LIKE 'Новое%%'").arg(dest)), 2);
    // The destination's cursor shows what was written.
    ASSERT_TRUE(target.FindKey({Variant(5)}));
    EXPECT_EQ(target.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Новое5"));

    move.Mode = batAppendUpdate;
    move.Execute();
    EXPECT_EQ(move.MovedCount, 5);
    EXPECT_EQ(move.ChangedCount, 2);
    EXPECT_EQ(target.RecordCount(), 8);

    // A record without a required value is a problem of its own; the rest moves.
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, CODE) VALUES (9, 9)").arg(src));
    source.Refresh();
    move.AbortOnProblem = false;
    move.Execute();
    EXPECT_EQ(move.ProblemCount, 1);
    EXPECT_EQ(move.MovedCount, 5);
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(dest)), 8);

    move.Mode = batDelete;
    move.Execute();
    EXPECT_EQ(move.MovedCount, 5);
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(dest)), 3);
    EXPECT_EQ(target.RecordCount(), 3);
}

TEST_P(ServerSearchTest, ABatchMoveIntoATableWithHandlersPostsRecordByRecord)
{
    const QString dest = MakeTable(3, QStringLiteral("DST"));
    const QString src = MakeTable(4, QStringLiteral("SRC"));
    TTable source, target;
    source.DatabaseName = target.DatabaseName = Db().DatabaseName;
    source.TableName = src;
    target.TableName = dest;
    int posts = 0;
    target.BeforePost = [&](TDataSet& ds) {
        ++posts;
        ds.FieldByName(QStringLiteral("CODE")).SetAsInteger(-1);
    };
    TBatchMove move;
    move.Source = &source;
    move.Destination = &target;
    move.Mode = batAppendUpdate;
    move.Execute();
    EXPECT_EQ(posts, 4);
    EXPECT_EQ(move.ChangedCount, 3);
    EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = -1").arg(dest)), 4);
}

TEST_P(ServerSearchTest, KeptStatementsWriteInsideAndOutsideTransactions)
{
    const QString t = MakeTable(3);
    TTable table;
    OpenTable(table, t);
    auto rename = [&](int id, const QString& name) {
        ASSERT_TRUE(table.FindKey({Variant(id)}));
        table.Edit();
        table.FieldByName(QStringLiteral("NAME")).SetAsString(name);
        table.Post();
    };
    auto nameOf = [&](int id) {
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {QStringLiteral("SELECT NAME FROM %1 WHERE ID = %2").arg(t).arg(id)};
        q.Open();
        return q.Fields()[0].AsString();
    };
    rename(1, QStringLiteral("вне"));
    Db().StartTransaction();
    rename(2, QStringLiteral("откат"));
    Db().Rollback();
    Db().StartTransaction();
    rename(3, QStringLiteral("внутри"));
    Db().Commit();
    rename(1, QStringLiteral("снова"));
    table.Refresh();
    rename(2, QStringLiteral("после"));
    EXPECT_EQ(nameOf(1), QStringLiteral("снова"));
    EXPECT_EQ(nameOf(2), QStringLiteral("после"));
    EXPECT_EQ(nameOf(3), QStringLiteral("внутри"));

    // The same statement still refuses a row another user changed after it was read.
    auto other = OtherUser();
    ASSERT_TRUE(table.FindKey({Variant(3)}));
    other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'чужое' WHERE ID = 3").arg(t));
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("моё"));
    try {
        table.Post();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), DbiErr::RecChanged);
    }
    table.Cancel();
    EXPECT_EQ(nameOf(3), QStringLiteral("чужое"));

    // Inside a transaction as well (Firebird gives the row back with the update itself).
    ASSERT_TRUE(table.FindKey({Variant(2)}));
    other->Execute(QStringLiteral("UPDATE %1 SET NAME = 'чужое2' WHERE ID = 2").arg(t));
    Db().StartTransaction();
    table.Edit();
    table.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("моё"));
    try {
        table.Post();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), DbiErr::RecChanged);
    }
    table.Cancel();
    Db().Rollback();
    EXPECT_EQ(nameOf(2), QStringLiteral("чужое2"));
}

// Searches on an open table run their statement again; the catalogue of a table is kept per
// connection. Both see what another connection changed meanwhile: rows, columns, indexes.
TEST_P(ServerSearchTest, KeptSearchesAndTheKeptCatalogueSeeATableAnotherConnectionChanged)
{
    const QString t = MakeTable(50);
    const bool sqlite = GetParam() == TestDriver::Sqlite;
    auto other = OtherUser();
    TTable table;
    OpenTable(table, t);
    for (int key : {40, 45, 41}) {
        ASSERT_TRUE(table.FindKey({Variant(key)}));
        EXPECT_EQ(Id(table), key);
    }
    other->Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, CODE) VALUES (60, 'Имя60', 600)").arg(t));
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 45").arg(t));
    other->Execute(QStringLiteral("UPDATE %1 SET CODE = 7 WHERE ID = 40").arg(t));
    EXPECT_TRUE(table.FindKey({Variant(60)}));
    EXPECT_EQ(Id(table), 60);
    EXPECT_FALSE(table.FindKey({Variant(45)}));
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(40)));
    EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), 7);
    // Firebird changes no table a statement of another connection holds.
    if (!sqlite) table.Close();
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD W VARCHAR(10)").arg(t));
    other->Execute(QStringLiteral("UPDATE %1 SET W = 'новый' WHERE ID = 60").arg(t));
    other->Execute(QStringLiteral("CREATE UNIQUE INDEX UX_%1 ON %1 (CODE)").arg(t));
    other->Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, CODE, W) VALUES (61, 'Имя61', 610, 'ещё')").arg(t));
    if (sqlite) {
        // The open table goes on with the columns it opened with.
        ASSERT_TRUE(table.FindKey({Variant(61)}));
        EXPECT_EQ(Id(table), 61);
        EXPECT_EQ(table.Fields().Count(), 3);
        table.Prior();
        EXPECT_EQ(Id(table), 60);
        ASSERT_TRUE(table.FindKey({Variant(60)}));
        EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), 600);
        table.Close();
    }
    // Opened again on the same connection: the new column and the new index.
    for (int round = 0; round < 2; ++round) {
        OpenTable(table, t);
        ASSERT_EQ(table.Fields().Count(), 4);
        EXPECT_NE(table.IndexDefs().Find(QStringLiteral("UX_") + t), nullptr);
        ASSERT_TRUE(table.FindKey({Variant(60)}));
        EXPECT_EQ(table.FieldByName(QStringLiteral("W")).AsString(), QStringLiteral("новый"));
        // The rows after a row found are read with the columns of now too.
        table.Next();
        EXPECT_EQ(Id(table), 61);
        EXPECT_EQ(table.FieldByName(QStringLiteral("W")).AsString(), QStringLiteral("ещё"));
        ASSERT_TRUE(table.FindKey({Variant(61)}));
        EXPECT_EQ(table.FieldByName(QStringLiteral("W")).AsString(), QStringLiteral("ещё"));
        table.Close();
    }
    other->Execute(QStringLiteral("DROP INDEX UX_%1").arg(t));
    OpenTable(table, t);
    EXPECT_EQ(table.IndexDefs().Find(QStringLiteral("UX_") + t), nullptr) << "the catalogue kept a dropped index";
    table.Close();
}

// The program's own structure change of one table leaves what was kept of the others; each
// opening still shows the table as it stands, whoever changed it and in whichever order.
TEST_P(ServerSearchTest, TheKeptCatalogueSeesEachChangeAfterTheProgramsOwnStructureChanges)
{
    const QString t = MakeTable(5);
    const QString u = UniqueTestName(QStringLiteral("OWN"));
    auto other = OtherUser();
    const auto columnsAndIndex = [&](int columns, const QString& index, bool present, const char* step) {
        TTable table;
        OpenTable(table, t);
        EXPECT_EQ(table.Fields().Count(), columns) << step;
        EXPECT_EQ(table.IndexDefs().Find(index) != nullptr, present) << step;
        ASSERT_TRUE(table.FindKey({Variant(3)})) << step;
        table.Close();
    };
    columnsAndIndex(3, QStringLiteral("UX_") + t, false, "first opening");
    // Another table made and dropped: the kept answer of this one stands and is right.
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)").arg(u));
    columnsAndIndex(3, QStringLiteral("UX_") + t, false, "after another table was made");
    // The table's own change.
    Db().Execute(QStringLiteral("ALTER TABLE %1 ADD W VARCHAR(10)").arg(t));
    columnsAndIndex(4, QStringLiteral("UX_") + t, false, "after its own column");
    Db().Execute(QStringLiteral("CREATE UNIQUE INDEX UX_%1 ON %1 (CODE)").arg(t));
    columnsAndIndex(4, QStringLiteral("UX_") + t, true, "after its own index");
    // Another connection changes it, then the program changes another table.
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD W2 VARCHAR(10)").arg(t));
    Db().Execute(QStringLiteral("DROP TABLE %1").arg(u));
    columnsAndIndex(5, QStringLiteral("UX_") + t, true, "after another connection's column and a drop of another table");
    // An index dropped by its name alone names no table.
    Db().Execute(QStringLiteral("DROP INDEX UX_%1").arg(t));
    columnsAndIndex(5, QStringLiteral("UX_") + t, false, "after its index was dropped");
}

// A search by a day is asked of the server as the client compares days: the day alone, a
// moment of it, a day with a time after it in SQLite's text; a day with no row is a miss.
TEST_P(ServerSearchTest, ADayKeyFindsTheRowsOfThatDayWhateverItsTime)
{
    const QString t = UniqueTestName(QStringLiteral("DAYS"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, D DATE)").arg(t));
    for (int i = 1; i <= 60; ++i)
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, D) VALUES (%2, '2024-03-%3')").arg(t).arg(i).arg(1 + i % 20, 2, 10, QLatin1Char('0')));
    const bool sqlite = GetParam() == TestDriver::Sqlite;
    if (sqlite) Db().Execute(QStringLiteral("INSERT INTO %1 (ID, D) VALUES (100, '2024-03-27 00:00:00')").arg(t));
    auto day = [](int d, int hour = 0) { return Variant(FromQDateTime(QDateTime(QDate(2024, 3, d), QTime(hour, 0)))); };
    TTable table;
    OpenTable(table, t);
    struct Case {
        const char* what;
        QString fields;
        std::vector<Variant> values;
        int id;  // 0: not found
    } cases[] = {
        {"a day", QStringLiteral("D"), {day(5)}, 4},
        {"a moment of the day", QStringLiteral("D"), {day(5, 15)}, 4},
        {"a day and a key", QStringLiteral("D;ID"), {day(5), Variant(44)}, 44},
        {"a key and a day", QStringLiteral("ID;D"), {Variant(24), day(5)}, 24},
        {"a day and a key of another day", QStringLiteral("D;ID"), {day(5), Variant(45)}, 0},
        {"a day with no row", QStringLiteral("D"), {day(25)}, 0},
        {"a day stored with a time", QStringLiteral("D"), {day(27)}, sqlite ? 100 : 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table.Locate(c.fields, c.values), c.id != 0);
        if (c.id != 0) EXPECT_EQ(Id(table), c.id);
    }
    // In an order led by the day the server finds the place: a row of a new day written by
    // another connection is found there, and a day stored with a time.
    table.SetIndexFieldNames(QStringLiteral("D;ID"));
    OtherUser()->Execute(QStringLiteral("INSERT INTO %1 (ID, D) VALUES (200, '2024-03-28')").arg(t));
    ASSERT_TRUE(table.Locate(QStringLiteral("D"), day(28)));
    EXPECT_EQ(Id(table), 200);
    ASSERT_TRUE(table.Locate(QStringLiteral("D"), day(5, 9)));
    EXPECT_EQ(Id(table), 4);
    EXPECT_FALSE(table.Locate(QStringLiteral("D"), day(26)));
    if (sqlite) {
        ASSERT_TRUE(table.Locate(QStringLiteral("D"), day(27)));
        EXPECT_EQ(Id(table), 100);
    }
    table.Close();
}

// Searches on an open table whose window stops short of the table's end (its statement left
// unfinished) still read the rows as another connection wrote them since.
TEST_P(ServerSearchTest, SearchesWhoseWindowsStopShortSeeRowsAnotherConnectionWrote)
{
    const int rows = int(TRowStore::kChunkRows) * 3;
    const QString t = MakeTable(0);
    Db().StartTransaction();
    for (int i = 1; i <= rows; ++i)
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, CODE) VALUES (%2, 'Имя%2', %3)").arg(t).arg(i).arg(i * 10));
    Db().Commit();
    auto other = OtherUser();
    TTable table;
    OpenTable(table, t);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int early = 100 + round, late = rows / 2 + 2 * round;
        ASSERT_TRUE(table.FindKey({Variant(early)}));
        other->Execute(QStringLiteral("UPDATE %1 SET CODE = %2 WHERE ID = %3").arg(t).arg(-round - 1).arg(late));
        other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(t).arg(late + 1));
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(late)));
        EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), -round - 1);
        EXPECT_FALSE(table.FindKey({Variant(late + 1)}));
        ASSERT_TRUE(table.FindKey({Variant(early + rows / 4)}));
        other->Execute(QStringLiteral("UPDATE %1 SET CODE = 5 WHERE ID = %2").arg(t).arg(early));
        ASSERT_TRUE(table.FindKey({Variant(early)}));
        EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), 5);
    }
}

// An opening runs the statement an earlier opening left kept where its text is the same: a
// table another connection made anew, with its columns in another order, with a generated
// column, or with the same columns and other rows, is read as it stands now.
TEST_P(ServerSearchTest, ATableOpenedAgainAfterAnotherConnectionMadeItAnewGivesItsColumnsNow)
{
    if (GetParam() != TestDriver::Sqlite)
        GTEST_SKIP() << "Firebird drops no table a statement of another connection has used";
    const QString t = MakeTable(3);
    auto other = OtherUser();
    TTable table;
    auto reopen = [&] {
        table.Close();
        OpenTable(table, t);
    };
    OpenTable(table, t);
    ASSERT_TRUE(table.FindKey({Variant(2)}));
    struct Case {
        const char* what;
        QString create;
        QStringList fields;
        int code;
    };
    const Case cases[] = {
        {"the columns in another order",
         QStringLiteral("CREATE TABLE %1 (CODE INTEGER, NAME VARCHAR(20), ID INTEGER NOT NULL PRIMARY KEY)"),
         {QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("ID")}, 7},
        {"a generated column",
         QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CODE INTEGER, "
                        "TWICE INTEGER GENERATED ALWAYS AS (CODE * 2))"),
         {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("CODE"), QStringLiteral("TWICE")}, 8},
        {"the same columns, other rows",
         QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CODE INTEGER, "
                        "TWICE INTEGER GENERATED ALWAYS AS (CODE * 2))"),
         {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("CODE"), QStringLiteral("TWICE")}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.Close();
        other->Execute(QStringLiteral("DROP TABLE %1").arg(t));
        other->Execute(c.create.arg(t));
        other->Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, CODE) VALUES (2, 'новое', %2)").arg(t).arg(c.code));
        reopen();
        QStringList names;
        for (int i = 0; i < table.Fields().Count(); ++i) names.append(table.Fields()[i].FieldName());
        EXPECT_EQ(names, c.fields);
        ASSERT_TRUE(table.FindKey({Variant(2)}));
        EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), c.code);
        EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("новое"));
        EXPECT_FALSE(table.FindKey({Variant(1)}));
        if (c.fields.contains(QStringLiteral("TWICE"))) EXPECT_EQ(table.FieldByName(QStringLiteral("TWICE")).AsInteger(), 2 * c.code);
    }
    table.Close();
}

// A statement run again and again writes the table as it stands, whether through Execute or
// through a query made anew for each run (which shares the statements the connection keeps):
// after another connection dropped and made it anew with other columns, after the program's
// own change of it, and it keeps nothing open that stops the table from being dropped.
TEST_P(ServerSearchTest, StatementsRunAgainSeeTheTableAsItStandsNow)
{
    for (const bool viaQuery : {false, true}) {
        SCOPED_TRACE(viaQuery ? "TQuery::ExecSQL" : "TDatabase::Execute");
        const QString t = MakeTable(3);
        const QString update = QStringLiteral("UPDATE %1 SET CODE = :CODE WHERE ID = :ID").arg(t);
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("CODE"), ptInput);
        p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
        const auto run = [&](int code, int id) {
            p[0].SetAsInteger(code);
            p[1].SetAsInteger(id);
            if (!viaQuery) return Db().Execute(update, &p);
            TQuery q;
            q.DatabaseName = Db().DatabaseName;
            q.SQL << update;
            q.Params().AssignValues(p);
            q.ExecSQL();
            return q.RowsAffected();
        };
        const auto change = [&](const QString& sql) {
            if (!viaQuery) return void(Db().Execute(sql));
            TQuery q;
            q.DatabaseName = Db().DatabaseName;
            q.SQL << sql;
            q.ExecSQL();
        };
        EXPECT_EQ(run(11, 1), 1);
        EXPECT_EQ(run(22, 2), 1);
        EXPECT_EQ(run(99, 9), 0);
        EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT CODE FROM %1 WHERE ID = 2").arg(t)), 22);

        // Another connection makes the table anew: the code column moves, one row only.
        // (Firebird changes no table another connection has used; it keeps no such statement
        // either.)
        if (GetParam() == TestDriver::Sqlite) {
            auto other = OtherUser();
            other->Execute(QStringLiteral("DROP TABLE %1").arg(t));
            other->Execute(QStringLiteral("CREATE TABLE %1 (NOTE VARCHAR(10), CODE INTEGER, ID INTEGER NOT NULL PRIMARY KEY)").arg(t));
            other->Execute(QStringLiteral("INSERT INTO %1 (NOTE, CODE, ID) VALUES ('x', 0, 2)").arg(t));
            EXPECT_EQ(run(33, 2), 1);
            EXPECT_EQ(run(44, 1), 0);
            EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT CODE FROM %1 WHERE ID = 2").arg(t)), 33);
        }

        // The program's own change of the table, then its drop, with the statement kept.
        change(QStringLiteral("ALTER TABLE %1 ADD W INTEGER").arg(t));
        EXPECT_EQ(run(55, 2), 1);
        EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT CODE FROM %1 WHERE ID = 2").arg(t)), 55);
        EXPECT_NO_THROW(change(QStringLiteral("DROP TABLE %1").arg(t)));
        EXPECT_THROW(run(66, 2), EDatabaseError);
    }
}

// Queries made anew for each run share the statements of their text (a query let go of gives
// its statement to the connection): each still reads the table as it stands, values another
// connection changed, the columns of a table made anew with other ones, a column the
// program added.
TEST_P(ServerSearchTest, QueriesMadeAnewReadTheTableAsItStandsNow)
{
    const QString t = MakeTable(3);
    const QString select = QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t);
    const auto read = [&](int id) {
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL << select;
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        QStringList row;
        for (int i = 0; i < q.Fields().Count(); ++i)
            row << q.Fields()[i].FieldName().toUpper() + QLatin1Char('=') + q.Fields()[i].AsString().trimmed();
        return q.Eof() ? QStringLiteral("none") : row.join(u' ');
    };
    const QString first = read(2);
    EXPECT_TRUE(first.startsWith(QStringLiteral("ID=2 NAME="))) << first.toStdString();
    EXPECT_EQ(read(2), first);
    auto other = OtherUser();
    other->Execute(QStringLiteral("UPDATE %1 SET CODE = 77 WHERE ID = 2").arg(t));
    EXPECT_TRUE(read(2).endsWith(QStringLiteral("CODE=77"))) << read(2).toStdString();
    EXPECT_EQ(read(9), QStringLiteral("none"));
    if (GetParam() == TestDriver::Sqlite) {
        other->Execute(QStringLiteral("DROP TABLE %1").arg(t));
        other->Execute(QStringLiteral("CREATE TABLE %1 (NOTE VARCHAR(10), CODE INTEGER, ID INTEGER NOT NULL PRIMARY KEY)").arg(t));
        other->Execute(QStringLiteral("INSERT INTO %1 (NOTE, CODE, ID) VALUES ('x', 5, 2)").arg(t));
        EXPECT_EQ(read(2), QStringLiteral("NOTE=x CODE=5 ID=2"));
        Db().Execute(QStringLiteral("ALTER TABLE %1 ADD W INTEGER").arg(t));
        EXPECT_EQ(read(2), QStringLiteral("NOTE=x CODE=5 ID=2 W="));
    }
    other.reset();
}

// A search of the caller's own reads the row whole by the table's columns and hands it over:
// the table stands on that row as it was read (asking nothing more), reads on from it in its
// order, keeps to its filter, and where it cannot take a row (a range, columns not its own)
// finds it by the key.
TEST_P(ServerSearchTest, LocateRowTakesTheRowTheCallerReadAndReadsOnFromIt)
{
    const QString t = MakeTable(300);
    TTable table;
    OpenTable(table, t);
    QString columns = table.RowColumns();
    // SQLite's search from the key keeps the cursor's read going, which a row taken as given
    // would end: there the row is found by its key.
    const bool local = GetParam() == TestDriver::Sqlite;
    EXPECT_EQ(columns.isEmpty(), local);
    if (local) columns = QStringLiteral("ID, NAME, CODE");
    const auto read = [&](int id, const QString& with) {
        QSqlQuery q(Db().Handle());
        q.setForwardOnly(true);
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(with, t)));
        q.bindValue(0, id);
        EXPECT_TRUE(q.exec());
        TSqliteRows rows;
        std::vector<QVariant> row;
        if (rows.Next(q))
            for (int i = 0; i < table.FieldDefs().Count(); ++i) row.push_back(rows.Value(q, i));
        return row;
    };
    const int code = table.FieldDefs().IndexOf(QStringLiteral("CODE"));
    ASSERT_GE(code, 0);
    // The row as given (its CODE changed after reading shows it was not read again), then the
    // rows after it and before it from the server.
    std::vector<QVariant> row = read(200, columns);
    ASSERT_EQ(row.size(), size_t(table.FieldDefs().Count()));
    row[size_t(code)] = 7;
    ASSERT_TRUE(table.LocateRow(columns, QStringLiteral("ID"), row));
    EXPECT_EQ(Id(table), 200);
    EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), local ? 2000 : 7);
    table.Next();
    EXPECT_EQ(Id(table), 201);
    EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), 2010);
    table.Prior();
    table.Prior();
    EXPECT_EQ(Id(table), 199);
    table.Last();
    EXPECT_EQ(Id(table), 300);
    table.First();
    EXPECT_EQ(Id(table), 1);

    // A row the filter leaves out leaves the table where it is.
    table.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0; };
    table.SetFiltered(true);
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(100)));
    EXPECT_FALSE(table.LocateRow(columns, QStringLiteral("ID"), read(151, columns)));
    EXPECT_EQ(Id(table), 100);
    ASSERT_TRUE(table.LocateRow(columns, QStringLiteral("ID"), read(152, columns)));
    EXPECT_EQ(Id(table), 152);
    table.Next();
    EXPECT_EQ(Id(table), 154);
    table.SetFiltered(false);
    table.OnFilterRecord = nullptr;

    // Columns other than the cursor's: found by the key, its values the server's.
    row = read(40, QStringLiteral("ID, NAME, CODE + 0 AS CODE"));
    row[size_t(code)] = 7;
    ASSERT_TRUE(table.LocateRow(QStringLiteral("ID, NAME, CODE + 0 AS CODE"), QStringLiteral("ID"), row));
    EXPECT_EQ(Id(table), 40);
    EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), 400);
    // A range reads only some of the rows: none is taken as it is.
    table.SetRange({Variant(10)}, {Variant(20)});
    EXPECT_TRUE(table.RowColumns().isEmpty());
    row = read(15, columns);
    row[size_t(code)] = 7;
    ASSERT_TRUE(table.LocateRow(columns, QStringLiteral("ID"), row));
    EXPECT_EQ(Id(table), 15);
    EXPECT_EQ(table.FieldByName(QStringLiteral("CODE")).AsInteger(), 150);
    EXPECT_FALSE(table.LocateRow(columns, QStringLiteral("ID"), read(25, columns)));
    EXPECT_EQ(Id(table), 15);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ServerSearchTest, kBothDrivers, DriverTestName);

namespace {

// Runs of statements reading a table in its order from a key, and how many of those runs were
// the first of a statement made anew (a kept statement run again has runs behind it).
int gRuns = 0;
int gMade = 0;

int CountRuns(unsigned, void*, void* statement, void*)
{
    auto* s = static_cast<sqlite3_stmt*>(statement);
    const char* sql = sqlite3_sql(s);
    if (sql && std::strstr(sql, "ORDER BY") && std::strstr(sql, " WHERE ") && std::strncmp(sql, "SELECT ", 7) == 0) {
        ++gRuns;
        if (sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0) == 0) ++gMade;
    }
    return 0;
}

int TraceEveryConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, CountRuns, nullptr);
    return SQLITE_OK;
}

}  // namespace

// Each search moves the window of rows to its key; what the cursor remembers of the windows
// it left stays bounded however many searches there are.
TEST_P(ServerSearchTest, ManySearchesOnAnOpenTableHoldNoMoreMemoryThanAFew)
{
    const QString t = MakeTable(50);
    TTable table;
    OpenTable(table, t);
    size_t most = 0;
    for (int i = 0; i < 3000; ++i) {
        const int key = 1 + (i * 7) % 50;
        ASSERT_TRUE(table.FindKey({Variant(key)}));
        ASSERT_EQ(Id(table), key);
        most = std::max(most, table.RememberedPlaces());
    }
    EXPECT_LE(most, size_t(256 + 4096));
    // The earlier windows' rows are still reached by going back.
    table.First();
    EXPECT_EQ(Id(table), 1);
}

TEST_P(ServerSearchTest, SearchesOnAnOpenTableRunTheirKeptStatementEveryTime)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the statement's runs are counted by SQLite";
    const QString t = MakeTable(50);
    gRuns = 0;
    gMade = 0;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(TraceEveryConnection));
    // Connections are traced from their opening: the pool's readers are opened anew.
    Db().Close();
    {
        TTable table;
        OpenTable(table, t);
        for (int i = 0; i < 12; ++i) {
            const int key = 40 + i % 3;
            ASSERT_TRUE(i % 2 ? table.Locate(QStringLiteral("ID"), Variant(key)) : table.FindKey({Variant(key)}));
            EXPECT_EQ(Id(table), key);
        }
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(TraceEveryConnection));
    // Every search asks the server; the statements are made by the first two (the one a search
    // runs and the one the search before left open are taken in turn) and run again after.
    EXPECT_GE(gRuns, 12);
    EXPECT_LE(gMade, 2);
}

// Tables of one database share the statements kept on each connection: a table opened again
// takes those another left, and two cursors open at once never read through one statement,
// whatever order their searches and walks come in. A key taken out of the table by another
// connection is not found by a kept statement.
TEST_P(ServerSearchTest, CursorsOpenAtOnceShareNoKeptStatement)
{
    const QString t = MakeTable(50);
    {
        TTable first;
        OpenTable(first, t);
        ASSERT_TRUE(first.FindKey({Variant(30)}));
    }
    TTable a, b;
    OpenTable(a, t);
    OpenTable(b, t);
    for (int i = 0; i < 6; ++i) {
        const int ka = 10 + i, kb = 40 - i;
        ASSERT_TRUE(i % 2 ? a.Locate(QStringLiteral("ID"), Variant(ka)) : a.FindKey({Variant(ka)}));
        ASSERT_TRUE(b.FindKey({Variant(kb)}));
        EXPECT_EQ(Id(a), ka);
        EXPECT_EQ(Id(b), kb);
        a.Next();
        EXPECT_EQ(Id(a), ka + 1);
        EXPECT_EQ(Id(b), kb);
    }
    a.First();
    b.First();
    for (int id = 1; id <= 50; ++id, a.Next(), b.Next()) {
        ASSERT_EQ(Id(a), id);
        ASSERT_EQ(Id(b), id);
    }
    EXPECT_TRUE(a.Eof() && b.Eof());
    auto other = OtherUser();
    other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 25").arg(t));
    EXPECT_FALSE(a.FindKey({Variant(25)}));
    EXPECT_TRUE(b.FindKey({Variant(26)}));
    EXPECT_EQ(Id(b), 26);
}
