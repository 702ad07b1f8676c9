// A query opened again and again (new parameter values, a new text, after a reconnect or a
// change of the table) reads what the database holds at that moment, as a fresh one would.

#include "driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

QList<int> Ids(TQuery& q)
{
    QList<int> ids;
    for (; !q.Eof(); q.Next()) ids << q.Fields()[0].AsInteger();
    return ids;
}

void Reopen(TQuery& q, int from)
{
    q.Close();
    q.ParamByName(QStringLiteral("FROM_ID")).SetAsInteger(from);
    q.Open();
}

}  // namespace

class QueryReopenTest : public DriverTest {};

TEST_P(QueryReopenTest, NewValuesAndANewTextAreRunInAndOutsideATransaction)
{
    TDatabase& db = Db();
    const QString t = MakeNumberedTable(db, QStringLiteral("QR"), 6);
    const QString other = MakeNumberedTable(db, QStringLiteral("QS"), 3, true, 10);
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        if (inTransaction) db.StartTransaction();
        TQuery q;
        q.DatabaseName = db.DatabaseName;
        q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID >= :FROM_ID ORDER BY ID").arg(t)};
        Reopen(q, 4);
        EXPECT_EQ(Ids(q), (QList<int>{4, 5, 6}));
        // Left in the middle of its rows: the next opening starts afresh.
        Reopen(q, 2);
        q.Next();
        Reopen(q, 5);
        EXPECT_EQ(Ids(q), (QList<int>{5, 6}));
        // A row written between two openings is read by the second one.
        db.Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (7, 7)").arg(t));
        Reopen(q, 5);
        EXPECT_EQ(Ids(q), (QList<int>{5, 6, 7}));
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = 7").arg(t));

        q.Close();
        q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID >= :FROM_ID ORDER BY ID DESC").arg(other)};
        Reopen(q, 20);
        EXPECT_EQ(Ids(q), (QList<int>{30, 20}));
        // Back to the first text.
        q.Close();
        q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID >= :FROM_ID ORDER BY ID").arg(t)};
        Reopen(q, 6);
        EXPECT_EQ(Ids(q), (QList<int>{6}));
        if (inTransaction) db.Commit();
    }
}

TEST_P(QueryReopenTest, AReconnectedDatabaseIsReadThroughItsNewConnection)
{
    auto other = OtherUser();
    const QString t = MakeNumberedTable(Db(), QStringLiteral("QC"), 4);
    TQuery q;
    q.DatabaseName = other->DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID >= :FROM_ID ORDER BY ID").arg(t)};
    Reopen(q, 3);
    EXPECT_EQ(Ids(q), (QList<int>{3, 4}));
    // Closed between two openings (the query is left closed by it), and open once more.
    other->Close();
    EXPECT_FALSE(q.Active());
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (5, 5)").arg(t));
    other->Open();
    Reopen(q, 3);
    EXPECT_EQ(Ids(q), (QList<int>{3, 4, 5}));
    // Closed while the query is open in the middle of its rows.
    Reopen(q, 1);
    q.Next();
    other->Close();
    other->Open();
    Reopen(q, 4);
    EXPECT_EQ(Ids(q), (QList<int>{4, 5}));
}

TEST_P(QueryReopenTest, AChangedTableGivesItsNewColumns)
{
    TDatabase& db = Db();
    const QString t = MakeNumberedTable(db, QStringLiteral("QA"), 2);
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT * FROM %1 WHERE ID >= :FROM_ID ORDER BY ID").arg(t)};
    Reopen(q, 1);
    EXPECT_EQ(q.Fields().Count(), 2);
    q.Close();

    db.Execute(QStringLiteral("ALTER TABLE %1 ADD W INTEGER").arg(t));
    db.Execute(QStringLiteral("UPDATE %1 SET W = ID * 100").arg(t));
    Reopen(q, 2);
    ASSERT_EQ(q.Fields().Count(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("W")).AsInteger(), 200);
    q.Close();

    // Made anew with other columns under the same name.
    db.Execute(QStringLiteral("DROP TABLE %1").arg(t));
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))").arg(t));
    db.Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (8, 'x')").arg(t));
    Reopen(q, 1);
    ASSERT_EQ(q.Fields().Count(), 2);
    EXPECT_EQ(q.Fields()[0].AsInteger(), 8);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("x"));
    q.Close();

    // Gone: the opening fails with the database's message, and works again once it is back.
    db.Execute(QStringLiteral("DROP TABLE %1").arg(t));
    EXPECT_THROW(Reopen(q, 1), EDatabaseError);
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)").arg(t));
    db.Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (9)").arg(t));
    Reopen(q, 1);
    EXPECT_EQ(Ids(q), (QList<int>{9}));
}

// A table read through a connection that read it before, after another connection gave it a
// column: the new statement is made for the new columns.
TEST_P(QueryReopenTest, ATableOpenedAfterAnotherConnectionAddedAColumnReadsIt)
{
    TDatabase& db = Db();
    const QString t = MakeNumberedTable(db, QStringLiteral("QT"), 3);
    TTable table;
    table.DatabaseName = db.DatabaseName;
    table.TableName = t;
    table.Open();
    table.Close();
    auto other = OtherUser();
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD W1 VARCHAR(40)").arg(t));
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD W2 VARCHAR(40)").arg(t));
    other->Execute(QStringLiteral("UPDATE %1 SET W1 = 'первый ' || ID, W2 = 'второй ' || ID").arg(t));
    for (int round = 0; round < 3; ++round) {
        table.Open();
        ASSERT_EQ(table.Fields().Count(), 4);
        table.Last();
        EXPECT_EQ(table.FieldByName(QStringLiteral("W1")).AsString(), QStringLiteral("первый 3"));
        EXPECT_EQ(table.FieldByName(QStringLiteral("W2")).AsString(), QStringLiteral("второй 3"));
        table.Close();
    }
}

TEST_P(QueryReopenTest, AQueryClosedInTheMiddleOfItsRowsHoldsNoTableInUse)
{
    TDatabase& db = Db();
    const QString t = MakeNumberedTable(db, QStringLiteral("QD"), 50);
    db.StartTransaction();
    {
        TQuery q;
        q.DatabaseName = db.DatabaseName;
        q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID >= :FROM_ID ORDER BY ID").arg(t)};
        Reopen(q, 1);
        q.Next();
        q.Close();
        // A statement still stepping through the table would make SQLite refuse the drop.
        EXPECT_NO_THROW(db.Execute(QStringLiteral("DELETE FROM %1 WHERE ID > 1").arg(t)));
        Reopen(q, 1);
        EXPECT_EQ(Ids(q), (QList<int>{1}));
        q.Close();
        if (GetParam() == TestDriver::Sqlite) EXPECT_NO_THROW(db.Execute(QStringLiteral("DROP TABLE %1").arg(t)));
    }
    db.Commit();
}

// A statement of many marks: each mark takes the value of its parameter, a name written again
// in other letters' case (Cyrillic too) is the same parameter, and a new text keeps the values
// of the names it still has.
TEST_P(QueryReopenTest, ManyMarksTakeTheirParametersWhateverTheCase)
{
    TDatabase& db = Db();
    const QString t = MakeNumberedTable(db, QStringLiteral("QM"), 60);
    QStringList marks;
    for (int i = 0; i < 40; ++i) marks << QStringLiteral(":p%1").arg(i);
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID IN (%2) OR ID = :P3 OR ID = :Сорок OR ID = :СОРОК ORDER BY ID")
                 .arg(t, marks.join(u','))};
    ASSERT_EQ(q.Params().Count(), 41);
    for (int i = 0; i < 40; ++i) q.ParamByName(QStringLiteral("P%1").arg(i)).SetAsInteger(i % 2 ? 0 : i + 1);
    q.ParamByName(QStringLiteral("сорок")).SetAsInteger(60);
    q.Open();
    QList<int> expected;
    for (int i = 0; i < 40; i += 2) expected << i + 1;
    expected << 60;
    EXPECT_EQ(Ids(q), expected);
    q.Close();
    q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID IN (%2, :NEW) ORDER BY ID").arg(t, marks.mid(20).join(u','))};
    ASSERT_EQ(q.Params().Count(), 21);
    q.ParamByName(QStringLiteral("new")).SetAsInteger(59);
    q.Open();
    expected.clear();
    for (int i = 20; i < 40; i += 2) expected << i + 1;
    expected << 59;
    EXPECT_EQ(Ids(q), expected);
}

// A text run again binds each mark to the parameter of its name as the list stands at that
// run: the list made anew in another order, a parameter renamed, one taken away (refused), two
// queries of one text with lists of their own.
TEST_P(QueryReopenTest, MarksTakeTheParametersOfTheListAsItStandsAtEachRun)
{
    TDatabase& db = Db();
    // Names of their own store, as a list made from a text has them.
    const auto name = [](const char* n) { return QString::fromUtf8(n); };
    const QString t = MakeNumberedTable(db, QStringLiteral("QB"), 9);
    const QString text = QStringLiteral("SELECT ID FROM %1 WHERE ID = :A OR ID = :B OR ID = :a ORDER BY ID").arg(t);
    TQuery q, other;
    for (TQuery* each : {&q, &other}) {
        each->DatabaseName = db.DatabaseName;
        each->SQL = {text};
    }
    const auto run = [](TQuery& query) {
        query.Close();
        query.Open();
        return Ids(query);
    };
    q.ParamByName(QStringLiteral("A")).SetAsInteger(1);
    q.ParamByName(QStringLiteral("B")).SetAsInteger(2);
    other.ParamByName(QStringLiteral("A")).SetAsInteger(5);
    other.ParamByName(QStringLiteral("B")).SetAsInteger(6);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(run(q), (QList<int>{1, 2}));
        EXPECT_EQ(run(other), (QList<int>{5, 6}));
    }
    // Made anew, B first.
    q.Params().Clear();
    q.Params().CreateParam(ftInteger, name("B"), ptInput).SetAsInteger(3);
    q.Params().CreateParam(ftInteger, name("A"), ptInput).SetAsInteger(4);
    EXPECT_EQ(run(q), (QList<int>{3, 4}));
    EXPECT_EQ(run(other), (QList<int>{5, 6}));
    // B renamed A: the first of that name binds both marks of it; B is missing.
    q.Params()[0].Name = name("a");
    EXPECT_THROW(run(q), EDatabaseError);
    q.Params().CreateParam(ftInteger, name("B"), ptInput).SetAsInteger(8);
    EXPECT_EQ(run(q), (QList<int>{3, 8}));
    // Taken away: refused, then given again.
    q.Params().Clear();
    EXPECT_THROW(run(q), EDatabaseError);
    q.Params().CreateParam(ftInteger, name("A"), ptInput).SetAsInteger(9);
    q.Params().CreateParam(ftInteger, name("B"), ptInput).SetAsInteger(7);
    EXPECT_EQ(run(q), (QList<int>{7, 9}));
    EXPECT_EQ(run(other), (QList<int>{5, 6}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, QueryReopenTest, kBothDrivers, DriverTestName);

// A clone of the cursor keeps reading its own rows after the query closed and ran again.
TEST_P(QueryReopenTest, ACloneReadsItsOwnRowsAfterTheQueryRanAgain)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("QK"), 5000);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID FROM %1 WHERE ID >= :FROM_ID ORDER BY ID").arg(t)};
    Reopen(q, 1);
    TQuery clone;
    clone.CloneCursor(q);
    Reopen(q, 4998);
    EXPECT_EQ(Ids(q), (QList<int>{4998, 4999, 5000}));
    const QList<int> ids = Ids(clone);
    ASSERT_EQ(ids.size(), 5000);
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), 5000);
}

namespace {
int Count(TDatabase& db, const QString& table)
{
    TQuery q;
    q.DatabaseName = db.DatabaseName;
    q.SQL = {QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)};
    q.Open();
    return q.Fields()[0].AsInteger();
}
}  // namespace

// A statement without rows run again and again writes with its new values: after the table
// was made anew, after a reconnect, and a SELECT run that way holds nothing open.
TEST_P(QueryReopenTest, AStatementRunAgainWritesWithItsNewValues)
{
    auto other = OtherUser();
    const QString t = MakeNumberedTable(Db(), QStringLiteral("QE"), 6);
    TQuery del;
    del.DatabaseName = other->DatabaseName;
    del.SQL = {QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(t)};
    auto run = [&](int id) {
        del.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        del.ExecSQL();
        return del.RowsAffected();
    };
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(run(2), 1);
    EXPECT_EQ(run(2), 0);
    EXPECT_EQ(Count(Db(), t), 4);

    // Made anew with other columns under the same name.
    Db().Execute(QStringLiteral("DROP TABLE %1").arg(t));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (NAME VARCHAR(10), ID INTEGER)").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (NAME, ID) VALUES ('a', 3)").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (NAME, ID) VALUES ('b', 4)").arg(t));
    EXPECT_EQ(run(3), 1);
    EXPECT_EQ(Count(Db(), t), 1);

    other->Close();
    other->Open();
    EXPECT_EQ(run(4), 1);
    EXPECT_EQ(Count(Db(), t), 0);

    // A failed run is reported, and the next one works.
    Db().Execute(QStringLiteral("DROP TABLE %1").arg(t));
    EXPECT_THROW(run(5), EDatabaseError);
    Db().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (5)").arg(t));
    EXPECT_EQ(run(5), 1);

    // Rows given to ExecSQL are not kept open: the table may be dropped at once.
    Db().Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (6)").arg(t));
    TQuery sel;
    sel.DatabaseName = Db().DatabaseName;
    sel.SQL = {QStringLiteral("SELECT ID FROM %1").arg(t)};
    sel.ExecSQL();
    if (GetParam() == TestDriver::Sqlite) EXPECT_NO_THROW(Db().Execute(QStringLiteral("DROP TABLE %1").arg(t)));
}

// Fields are found by name without case after every opening: many columns, names repeated
// (the first is found), names of other letters, a new text with other columns.
TEST_P(QueryReopenTest, FieldsAreFoundByNameAfterEveryOpening)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("QF"), 1);
    QStringList columns;
    for (int i = 1; i <= 10; ++i) columns << QStringLiteral("V + %1 AS C%1").arg(i);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, %1, V + 100 AS C3, V AS \"ЦЕНА\" FROM %2").arg(columns.join(u','), t)};
    q.Open();
    ASSERT_NE(q.FindField(QStringLiteral("c7")), nullptr);
    EXPECT_EQ(q.FindField(QStringLiteral("c7"))->AsInteger(), 8);
    EXPECT_EQ(q.FieldByName(QStringLiteral("C10")).AsInteger(), 11);
    EXPECT_EQ(q.FieldByName(QStringLiteral("c3")).AsInteger(), 4);  // the first of the two
    ASSERT_NE(q.FindField(QStringLiteral("цена")), nullptr);
    EXPECT_EQ(q.FindField(QStringLiteral("цена"))->AsInteger(), 1);
    EXPECT_EQ(q.FindField(QStringLiteral("C11")), nullptr);
    EXPECT_EQ(q.FindField(QString()), nullptr);
    q.Close();

    q.SQL = {QStringLiteral("SELECT %1, V + 50 AS C11 FROM %2").arg(columns.mid(5).join(u','), t)};
    q.Open();
    EXPECT_EQ(q.FindField(QStringLiteral("ID")), nullptr);
    EXPECT_EQ(q.FindField(QStringLiteral("c3")), nullptr);
    EXPECT_EQ(q.FieldByName(QStringLiteral("c11")).AsInteger(), 51);
    EXPECT_EQ(q.FieldByName(QStringLiteral("C6")).AsInteger(), 7);
}

// A query opened again makes its fields anew: what the program set on the fields of the last
// opening (labels, formats, flags, handlers, look-up settings) is gone, and the fields the
// program added itself stay with what it gave them.
TEST_P(QueryReopenTest, FieldsOfANewOpeningCarryNothingOfTheLastOne)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("QN"), 2);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, V, V + 1 AS W FROM %1 ORDER BY ID").arg(t)};
    TField& calc = q.AddField(QStringLiteral("SUMMA"), ftFloat, 0, fkCalculated);
    calc.DisplayFormat = QStringLiteral("0.00");
    int changes = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        q.Open();
        ASSERT_EQ(q.Fields().Count(), 4);
        for (int i = 0; i < 3; ++i) {
            TField& f = q.Fields()[i];
            EXPECT_EQ(f.DisplayLabel(), f.FieldName());
            EXPECT_TRUE(f.DisplayFormat.isEmpty());
            EXPECT_TRUE(f.EditMask.isEmpty());
            EXPECT_EQ(f.DisplayWidth, 0);
            EXPECT_FALSE(f.ReadOnly);
            EXPECT_TRUE(f.Visible);
            EXPECT_FALSE(f.OnChange);
            EXPECT_FALSE(f.OnValidate);
            EXPECT_FALSE(f.OnGetText);
            EXPECT_EQ(f.LookupDataSet, nullptr);
            EXPECT_TRUE(f.KeyFields.isEmpty());
            EXPECT_EQ(f.Index(), i);
        }
        EXPECT_EQ(q.FieldByName(QStringLiteral("W")).AsInteger(), q.FieldByName(QStringLiteral("V")).AsInteger() + 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("SUMMA")).DisplayFormat, QStringLiteral("0.00"));
        EXPECT_EQ(&q.FieldByName(QStringLiteral("SUMMA")), &calc);
        // Everything a program may set on a field of this opening.
        for (int i = 0; i < 3; ++i) {
            TField& f = q.Fields()[i];
            f.SetDisplayLabel(QStringLiteral("Подпись"));
            f.DisplayFormat = QStringLiteral("#,##0");
            f.EditMask = QStringLiteral("999");
            f.DisplayWidth = 7;
            f.ReadOnly = true;
            f.Visible = false;
            f.OnChange = [&](TField&) { ++changes; };
            f.OnValidate = [&](TField&) { ++changes; };
            f.OnGetText = [](TField&, QString& text, bool) { text = QStringLiteral("?"); };
            f.LookupDataSet = &q;
            f.KeyFields = QStringLiteral("ID");
        }
        q.Close();
    }
    EXPECT_EQ(changes, 0);
}

// Fields are bound to their columns by name again whenever the text names its columns
// otherwise, for the query's own fields as for those the program added to it.
TEST_P(QueryReopenTest, FieldsFollowTheirColumnsWhereverANewTextPutsThem)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("QP"), 1);
    const QString first = QStringLiteral("SELECT V + 1 AS C1, V + 2 AS C2 FROM %1").arg(t);
    const QString swapped = QStringLiteral("SELECT V + 2 AS C2, V + 1 AS C1 FROM %1").arg(t);
    const QString twice = QStringLiteral("SELECT V + 5 AS C0, V + 3 AS C1, V + 4 AS C1, V + 2 AS C2 FROM %1").arg(t);
    for (bool added : {false, true}) {
        SCOPED_TRACE(added ? "fields added by the program" : "the query's own fields");
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        if (added) {
            q.AddField(QStringLiteral("C1"), ftInteger);
            q.AddField(QStringLiteral("C2"), ftInteger);
        }
        auto values = [&](const QString& text) {
            q.Close();
            q.SQL = {text};
            q.Open();
            return QList<int>{q.FieldByName(QStringLiteral("C1")).AsInteger(), q.FieldByName(QStringLiteral("C2")).AsInteger()};
        };
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(values(first), (QList<int>{2, 3}));
            EXPECT_EQ(values(first), (QList<int>{2, 3}));
            EXPECT_EQ(values(swapped), (QList<int>{2, 3}));
            EXPECT_EQ(values(twice), (QList<int>{4, 3}));  // the first of the two
        }
        q.Close();
        q.SQL = {QStringLiteral("SELECT V AS C2 FROM %1").arg(t)};
        if (added) {
            EXPECT_THROW(q.Open(), std::exception);
        } else {
            q.Open();
            EXPECT_EQ(q.FindField(QStringLiteral("C1")), nullptr);
        }
        EXPECT_EQ(values(swapped), (QList<int>{2, 3}));
    }
}

// A query made anew for each opening (as a card's reads are) takes the statement and the
// columns the one before gave back to the connection: it reads the columns of the table as it
// stands after another connection, or the program itself, changed it meanwhile.
TEST_P(QueryReopenTest, AQueryMadeAnewForEachOpeningReadsTheColumnsOfNow)
{
    const QString t = MakeNumberedTable(Db(), QStringLiteral("QN"), 3);
    auto read = [&](int id, QStringList& names) {
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t)};
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        names.clear();
        QStringList values;
        for (int i = 0; i < q.Fields().Count(); ++i) {
            names << q.Fields()[i].FieldName().toUpper();
            values << q.Fields()[i].AsString();
        }
        return values;
    };
    QStringList names;
    for (int id : {1, 2}) EXPECT_EQ(read(id, names), (QStringList{QString::number(id), QString::number(id)}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ID"), QStringLiteral("V")}));

    auto other = OtherUser();
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD W VARCHAR(10)").arg(t));
    other->Execute(QStringLiteral("UPDATE %1 SET W = 'w' || ID").arg(t));
    EXPECT_EQ(read(3, names), (QStringList{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("w3")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ID"), QStringLiteral("V"), QStringLiteral("W")}));

    Db().Execute(QStringLiteral("DROP TABLE %1").arg(t));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (NAME VARCHAR(10), ID INTEGER NOT NULL PRIMARY KEY)").arg(t));
    Db().Execute(QStringLiteral("INSERT INTO %1 (NAME, ID) VALUES ('x', 1)").arg(t));
    EXPECT_EQ(read(1, names), (QStringList{QStringLiteral("x"), QStringLiteral("1")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("NAME"), QStringLiteral("ID")}));
}

// What a query works out of its text once (whether it gives rows, the table a live result
// writes) follows every change of the text, however it is made.
TEST_P(QueryReopenTest, ANewTextIsLookedAtAnewHoweverItIsWritten)
{
    const QString a = MakeNumberedTable(Db(), QStringLiteral("QL"), 2);
    const QString b = MakeNumberedTable(Db(), QStringLiteral("QM"), 2, true, 10);
    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.RequestLive = true;
    auto edit = [&](int value) {
        q.Open();
        q.Edit();
        q.FieldByName(QStringLiteral("V")).SetAsInteger(value);
        q.Post();
        q.Close();
    };
    auto value = [&](const QString& table, int id) {
        TQuery r;
        r.DatabaseName = Db().DatabaseName;
        r.SQL = {QStringLiteral("SELECT V FROM %1 WHERE ID = %2").arg(table).arg(id)};
        r.Open();
        return r.Fields()[0].AsInteger();
    };
    q.SQL = {QStringLiteral("SELECT * FROM %1 WHERE ID = 1").arg(a)};
    EXPECT_EQ(q.LiveTable(), a);
    edit(101);
    q.SQL[0] = QStringLiteral("SELECT * FROM %1 WHERE ID = 10").arg(b);
    EXPECT_EQ(q.LiveTable(), b);
    edit(110);
    q.SQL.clear();
    q.SQL << QStringLiteral("SELECT * FROM %1") << QStringLiteral("WHERE ID = 2");
    q.SQL[0] = q.SQL[0].arg(a);
    EXPECT_EQ(q.LiveTable(), a);
    edit(102);
    EXPECT_EQ(value(a, 1), 101);
    EXPECT_EQ(value(b, 10), 110);
    EXPECT_EQ(value(a, 2), 102);
    EXPECT_EQ(value(b, 20), 20);

    // A join is no live table; a statement without rows is not opened.
    q.SQL = {QStringLiteral("SELECT * FROM %1 JOIN %2 ON 1 = 1").arg(a, b)};
    EXPECT_EQ(q.LiveTable(), QString());
    q.SQL = {QStringLiteral("UPDATE %1 SET V = 0").arg(a)};
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_EQ(value(a, 1), 101);
    q.SQL = {QStringLiteral("SELECT * FROM %1 WHERE ID = 1").arg(a)};
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("V")).AsInteger(), 101);
}

// An UPDATE whose columns take their values from sub-selects of one row (as a card is copied
// from its working row) writes each column's own expression of that row, NULLs where there is
// no such row, and what the row holds at each run; sub-selects of different rows give each
// column its own row.
TEST_P(QueryReopenTest, AnUpdateFromSubSelectsOfOneRowWritesEveryColumnFromThatRow)
{
    const QString src = UniqueTestName(QStringLiteral("QS")), dst = UniqueTestName(QStringLiteral("QD"));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (COD INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20), B INTEGER, C DOUBLE PRECISION)").arg(src));
    Db().Execute(QStringLiteral("CREATE TABLE %1 (COD INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20), B INTEGER, C DOUBLE PRECISION)").arg(dst));
    Db().Execute(QStringLiteral("INSERT INTO %1 (COD, A, B, C) VALUES (1, 'x, (y) = z', 10, 1.5)").arg(src));
    Db().Execute(QStringLiteral("INSERT INTO %1 (COD, A, B, C) VALUES (2, 'it''s', 20, NULL)").arg(src));
    for (int cod = 1; cod <= 3; ++cod) Db().Execute(QStringLiteral("INSERT INTO %1 (COD, A, B, C) VALUES (%2, 'old', 0, 0)").arg(dst).arg(cod));
    // The row's values as text, NULL for a NULL.
    auto row = [&](int cod) {
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {QStringLiteral("SELECT A, B, C FROM %1 WHERE COD = %2").arg(dst).arg(cod)};
        q.Open();
        QStringList parts;
        for (int i = 0; i < 3; ++i) parts << (q.Fields()[i].IsNull() ? QStringLiteral("NULL") : q.Fields()[i].AsString().trimmed());
        return parts.join(QLatin1Char('|'));
    };
    TQuery copy;
    copy.DatabaseName = Db().DatabaseName;
    copy.SQL = {QStringLiteral("UPDATE %1 SET\n  A = (SELECT s.A FROM %2 s WHERE s.COD = :COD),\n"
                               "  B = (SELECT s.B + 1 FROM %2 s WHERE s.COD = :COD),\n"
                               "  C = (SELECT COALESCE(s.C, 0) * 2 FROM %2 s WHERE s.COD = :COD)\nWHERE COD = :COD")
                    .arg(dst, src)};
    auto other = OtherUser();
    struct Case {
        int cod;
        const char* change;  // another user's change of the row first
        const char* expected;
    };
    for (const Case& c : {Case{1, nullptr, "x, (y) = z|11|3"}, Case{2, nullptr, "it's|21|0"}, Case{3, nullptr, "NULL|NULL|NULL"},
                          Case{1, "UPDATE %1 SET A = 'new', B = 5, C = 0.25 WHERE COD = 1", "new|6|0.5"}}) {
        SCOPED_TRACE(c.cod);
        if (c.change) other->Execute(QString::fromUtf8(c.change).arg(src));
        copy.ParamByName(QStringLiteral("COD")).SetAsInteger(c.cod);
        copy.ExecSQL();
        EXPECT_EQ(copy.RowsAffected(), 1);
        EXPECT_EQ(row(c.cod), QString::fromUtf8(c.expected));
    }
    TQuery mixed;
    mixed.DatabaseName = Db().DatabaseName;
    mixed.SQL = {QStringLiteral("UPDATE %1 SET A = (SELECT s.A FROM %2 s WHERE s.COD = :FROM_ID), "
                                "B = (SELECT s.B FROM %2 s WHERE s.COD = :FROM_ID) WHERE COD = :COD")
                     .arg(dst, src)};
    // The same text with the same name everywhere but values bound by place differing: each
    // sub-select reads its own row.
    TQuery byPlace;
    byPlace.DatabaseName = Db().DatabaseName;
    byPlace.SQL = {QStringLiteral("UPDATE %1 SET A = (SELECT s.A FROM %2 s WHERE s.COD = :A_FROM), "
                                  "B = (SELECT s.B FROM %2 s WHERE s.COD = :B_FROM) WHERE COD = :COD")
                       .arg(dst, src)};
    byPlace.ParamByName(QStringLiteral("A_FROM")).SetAsInteger(1);
    byPlace.ParamByName(QStringLiteral("B_FROM")).SetAsInteger(2);
    byPlace.ParamByName(QStringLiteral("COD")).SetAsInteger(3);
    byPlace.ExecSQL();
    EXPECT_EQ(row(3), QStringLiteral("new|20|NULL"));
    mixed.ParamByName(QStringLiteral("FROM_ID")).SetAsInteger(2);
    mixed.ParamByName(QStringLiteral("COD")).SetAsInteger(3);
    mixed.ExecSQL();
    EXPECT_EQ(row(3), QStringLiteral("it's|20|NULL"));
}
