// Every road that keeps something of a table between two readings (a query prepared once, a
// query or a table opened again, a query made anew for each reading, a table kept open whose
// range is set again on its kept statement, the catalogue kept per connection) reads the table as it stands now after its structure changed: a column added,
// a column dropped, the table dropped and made again with its columns in another order; by
// another connection and by the program itself.

#include "driver_fixture.h"
#include "platform/db/table.h"
#include "platform/db/table_catalog.h"
#include "platform/db/firebird_reads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <gmock/gmock.h>

namespace {

// The first row as "NAME=value" in the order of its columns.
QStringList FirstRow(TDataSet& ds)
{
    QStringList r;
    for (int i = 0; i < ds.Fields().Count(); ++i)
        r << ds.Fields()[i].FieldName().toUpper() + u'=' + ds.Fields()[i].AsString();
    return r;
}

enum class Road { PreparedQuery, QueryOpenedAgain, QueryMadeAnew, TableOpenedAgain, RangeSetAgain, Catalogue };

const char* RoadName(Road road)
{
    switch (road) {
    case Road::PreparedQuery: return "a prepared query";
    case Road::QueryOpenedAgain: return "a query opened again";
    case Road::QueryMadeAnew: return "a query made anew";
    case Road::TableOpenedAgain: return "a table opened again";
    case Road::RangeSetAgain: return "a range set again on a table kept open";
    case Road::Catalogue: return "the kept catalogue";
    }
    return "";
}

// What one road reads of table `t` on `db`: the first row by ID, or the catalogue's columns
// and key (no values there).
class Reader {
public:
    Reader(Road road, TDatabase& db, const QString& t) : road_(road), db_(db), t_(t)
    {
        query_.DatabaseName = db.DatabaseName;
        query_.SQL = {Select()};
        if (road == Road::PreparedQuery) query_.Prepare();
        table_.DatabaseName = db.DatabaseName;
        table_.TableName = t;
    }

    void Unprepare()
    {
        query_.Unprepare();
        table_.Close();
        prepareAgain_ = true;
    }

    QStringList Read()
    {
        if (prepareAgain_) {
            query_.Prepare();
            prepareAgain_ = false;
        }
        switch (road_) {
        case Road::PreparedQuery:
        case Road::QueryOpenedAgain: return ReadQuery(query_);
        case Road::QueryMadeAnew: {
            TQuery q;
            q.DatabaseName = db_.DatabaseName;
            q.SQL = {Select()};
            return ReadQuery(q);
        }
        case Road::TableOpenedAgain: {
            table_.Close();
            table_.Open();
            QStringList r = FirstRow(table_);
            table_.Close();
            return r;
        }
        case Road::RangeSetAgain: {
            // The statement of the range is kept from one range to the next.
            if (!table_.Active()) {
                table_.RebindsRange = true;
                table_.SetIndexFieldNames(QStringLiteral("ID"));
                table_.Open();
            }
            table_.SetRange({Variant(1)}, {Variant(1000000)});
            return FirstRow(table_);
        }
        case Road::Catalogue: {
            const TTableCatalog c = ReadTableCatalog(db_, t_);
            QStringList r;
            for (const TCatalogColumn& col : c.columnTypes) r << col.name.toUpper();
            r << QStringLiteral("KEY=") + KeyOfIndexes(c.indexes).join(u';').toUpper();
            return r;
        }
        }
        return {};
    }

private:
    QString Select() const { return QStringLiteral("SELECT * FROM %1 WHERE ID >= :FROM_ID ORDER BY ID").arg(t_); }
    QStringList ReadQuery(TQuery& q)
    {
        q.Close();
        q.ParamByName(QStringLiteral("FROM_ID")).SetAsInteger(1);
        q.Open();
        QStringList r = FirstRow(q);
        q.Close();
        return r;
    }

    Road road_;
    TDatabase& db_;
    QString t_;
    TQuery query_;
    TTable table_;
    bool prepareAgain_ = false;
};

// Lets the event loop run until the idle pause has ended the connection's shared reads.
void WaitForTheSharedReadsToEnd(TDatabase& db)
{
    QElapsedTimer waited;
    waited.start();
    while (db.SharedReads() && db.SharedReads()->TransactionOpen() && waited.elapsed() < 3 * TFirebirdReads::kIdleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(db.SharedReads() && db.SharedReads()->TransactionOpen());
}

}  // namespace

class StructureChangeTest : public DriverTest {};

TEST_P(StructureChangeTest, EveryKeptRoadReadsTheTableAsItStandsAfterItsStructureChanged)
{
    auto other = OtherUser();
    struct Step {
        const char* what;
        QStringList statements;
        QStringList row;      // what a reading of rows gives
        QStringList catalog;  // what the catalogue says
    };
    for (Road road : {Road::PreparedQuery, Road::QueryOpenedAgain, Road::QueryMadeAnew, Road::TableOpenedAgain,
                      Road::RangeSetAgain, Road::Catalogue}) {
        for (bool byOther : {true, false}) {
            SCOPED_TRACE(std::string(RoadName(road)) + (byOther ? ", another connection's change" : ", the program's own change"));
            const QString t = MakeNumberedTable(Db(), QStringLiteral("SC"), 2);
            TDatabase& changer = byOther ? *other : Db();
            const std::vector<Step> steps{
                {"as made", {}, {"ID=1", "V=1"}, {"ID", "V", "KEY=ID"}},
                {"a column added",
                 {QStringLiteral("ALTER TABLE %1 ADD W VARCHAR(10)"), QStringLiteral("UPDATE %1 SET W = 'w' || ID")},
                 {"ID=1", "V=1", "W=w1"},
                 {"ID", "V", "W", "KEY=ID"}},
                {"a column dropped", {QStringLiteral("ALTER TABLE %1 DROP V")}, {"ID=1", "W=w1"}, {"ID", "W", "KEY=ID"}},
                {"made again, its columns in another order",
                 {QStringLiteral("DROP TABLE %1"),
                  QStringLiteral("CREATE TABLE %1 (NAME VARCHAR(10) NOT NULL PRIMARY KEY, ID INTEGER)"),
                  QStringLiteral("INSERT INTO %1 (NAME, ID) VALUES ('x', 1)")},
                 {"NAME=x", "ID=1"},
                 {"NAME", "ID", "KEY=NAME"}},
            };
            Reader reader(road, Db(), t);
            for (const Step& step : steps) {
                SCOPED_TRACE(step.what);
                const bool drop = step.statements.value(0).startsWith(QLatin1String("DROP TABLE"));
                if (drop && IsFirebird(GetParam()) && (byOther || road == Road::RangeSetAgain)) {
                    // Firebird holds a table in use while a statement on it stays prepared and
                    // until the transaction that read it ends: another user's drop waits for
                    // the query (or the open table) to let go of it and for the shared reads'
                    // idle end; the program's own drop would find its open table in use.
                    reader.Unprepare();
                    if (byOther) WaitForTheSharedReadsToEnd(Db());
                }
                for (const QString& s : step.statements) changer.Execute(s.arg(t));
                // Read twice: the second reading runs what the first one kept.
                const QStringList& expected = road == Road::Catalogue ? step.catalog : step.row;
                for (int round = 0; round < 2; ++round)
                    EXPECT_EQ(reader.Read().join(u' ').toStdString(), expected.join(u' ').toStdString());
            }
        }
    }
}

// A prepared query whose list has a "*" gives a column another connection added; one that
// lists its columns gives those, and reads on.
TEST_P(StructureChangeTest, APreparedQueryGivesTheNewColumnWhereItsListTakesAll)
{
    auto other = OtherUser();
    const QString t = MakeNumberedTable(Db(), QStringLiteral("SP"), 2);
    struct Case {
        QString sql;
        QStringList before, after;
    } cases[] = {
        {QStringLiteral("SELECT * FROM %1 WHERE ID >= :FROM_ID ORDER BY ID"), {"ID=1", "V=1"}, {"ID=1", "V=1", "W=w1"}},
        {QStringLiteral("SELECT x.* FROM %1 x WHERE x.ID >= :FROM_ID ORDER BY x.ID"), {"ID=1", "V=1"}, {"ID=1", "V=1", "W=w1"}},
        {QStringLiteral("SELECT ID * 10 AS TEN, x.* FROM %1 x WHERE ID >= :FROM_ID ORDER BY ID"),
         {"TEN=10", "ID=1", "V=1"},
         {"TEN=10", "ID=1", "V=1", "W=w1"}},
        {QStringLiteral("SELECT V, COUNT(*) AS N FROM %1 WHERE ID >= :FROM_ID GROUP BY V ORDER BY V"), {"V=1", "N=1"}, {"V=1", "N=1"}},
        {QStringLiteral("SELECT ID, TRIM('FROM *') AS S FROM %1 WHERE ID >= :FROM_ID ORDER BY ID"), {"ID=1", "S=FROM *"}, {"ID=1", "S=FROM *"}},
    };
    std::vector<std::unique_ptr<TQuery>> queries;
    auto read = [](TQuery& q) {
        q.Close();
        q.ParamByName(QStringLiteral("FROM_ID")).SetAsInteger(1);
        q.Open();
        const QString row = FirstRow(q).join(u' ');
        q.Close();
        return row.toStdString();
    };
    for (const Case& c : cases) {
        auto& q = *queries.emplace_back(std::make_unique<TQuery>());
        q.DatabaseName = Db().DatabaseName;
        q.SQL = {c.sql.arg(t)};
        q.Prepare();
        EXPECT_EQ(read(q), c.before.join(u' ').toStdString()) << c.sql.toStdString();
    }
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD W VARCHAR(10)").arg(t));
    other->Execute(QStringLiteral("UPDATE %1 SET W = 'w' || ID").arg(t));
    for (size_t i = 0; i < queries.size(); ++i)
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(read(*queries[i]), cases[i].after.join(u' ').toStdString()) << cases[i].sql.toStdString();
}

// The program's own change of one table, outside a transaction and in one, forgets what the
// catalogue said of that table alone; a statement that names no one table forgets it all.
TEST_P(StructureChangeTest, TheProgramsOwnChangeOfOneTableLeavesWhatTheCatalogueSaidOfTheOthers)
{
    TDatabase& db = Db();
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        const QString a = MakeNumberedTable(db, QStringLiteral("CA"), 1);
        const QString b = MakeNumberedTable(db, QStringLiteral("CB"), 1);
        ReadTableCatalog(db, a);
        ReadTableCatalog(db, b);
        ASSERT_TRUE(TableCatalogKept(db, a));
        ASSERT_TRUE(TableCatalogKept(db, b));
        if (inTransaction) db.StartTransaction();
        db.Execute(QStringLiteral("ALTER TABLE %1 ADD X INTEGER").arg(b));
        if (inTransaction) db.Commit();
        EXPECT_TRUE(TableCatalogKept(db, a));
        EXPECT_FALSE(TableCatalogKept(db, b));
        EXPECT_EQ(ReadTableCatalog(db, b).columnTypes.size(), 3u);
        EXPECT_EQ(ReadTableCatalog(db, a).columnTypes.size(), 2u);

        if (inTransaction) db.StartTransaction();
        db.Execute(QStringLiteral("CREATE VIEW %1_V AS SELECT ID FROM %1").arg(a));
        if (inTransaction) db.Commit();
        EXPECT_FALSE(TableCatalogKept(db, a));
        EXPECT_FALSE(TableCatalogKept(db, b));
    }
}

// A table opened again in the same order after its table was made anew, the order's field
// now taking NULLs, reads and searches as the new table sorts: the rows with no name come
// first, and going back from the first named row reaches them. The reads an opening kept for
// the statement (and its search texts) belong to the old table.
TEST_P(StructureChangeTest, ATableOpenedAgainInAnOrderWhoseFieldNowTakesNullsPlacesItsRowsAsTheNewTableSorts)
{
    TDatabase& db = Db();
    auto other = OtherUser();
    for (TDatabase* by : {other.get(), &db}) {
        SCOPED_TRACE(by == &db ? "made anew by the program" : "made anew by another connection");
        const QString t = UniqueTestName(QStringLiteral("SN"));
        auto make = [&](TDatabase& on, bool nullable, bool again) {
            if (again) on.Execute(QStringLiteral("DROP TABLE %1").arg(t));
            on.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10)%2)")
                           .arg(t, nullable ? QString() : QStringLiteral(" NOT NULL")));
            on.Execute(QStringLiteral("CREATE UNIQUE INDEX %1_N ON %1 (NAME)").arg(t));
            on.Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (1, 'B')").arg(t));
            on.Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (2, 'C')").arg(t));
            on.Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (3, 'D')").arg(t));
            if (!nullable) return;
            on.Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (4, NULL)").arg(t));
            on.Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (5, NULL)").arg(t));
        };
        auto names = [](TTable& table) {
            QStringList r;
            for (table.First(); !table.Eof(); table.Next()) r << table.FieldByName(QStringLiteral("NAME")).AsString();
            return r;
        };
        auto search = [&](QStringList expected) {
            TTable table;
            table.DatabaseName = db.DatabaseName;
            table.TableName = t;
            table.SetIndexName(t + QStringLiteral("_N"));
            table.Open();
            ASSERT_TRUE(table.FindKey({Variant(QStringLiteral("C"))}));
            table.Next();
            EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("D"));
            QStringList back;
            for (table.Prior(); !table.Bof(); table.Prior()) back.prepend(table.FieldByName(QStringLiteral("NAME")).AsString());
            back << QStringLiteral("D");
            EXPECT_EQ(back, expected) << "going back from the row found";
            EXPECT_EQ(names(table), expected);
        };
        make(db, false, false);
        search({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        // Firebird's shared reads hold the table in use until they end.
        if (by != &db) WaitForTheSharedReadsToEnd(db);
        make(*by, true, true);
        search({QString(), QString(), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    }
}

// Firebird's marks of one table and of several (in the order of their names, a table that is
// not there left out): the columns' part of the whole marks is what the columns alone give, and
// each change of structure moves the marks of its table only.
TEST_P(StructureChangeTest, TheMarksOfTablesTellTheirColumnsAndFollowTheirChanges)
{
    if (!IsFirebird(GetParam())) GTEST_SKIP() << "the marks are Firebird's";
    const QString a = MakeNumberedTable(Db(), QStringLiteral("MA"), 1).toUpper();
    const QString b = MakeNumberedTable(Db(), QStringLiteral("MB"), 1).toUpper();
    const QString gone = UniqueTestName(QStringLiteral("MG")).toUpper();
    const QStringList sets[] = {{a}, {b}, {a, b}, {b, a}, {a, gone, b}, {gone}};
    auto marks = [&](const QStringList& tables, bool columnsOnly) { return TableStructureMarks(Db(), tables, columnsOnly); };
    const QString before = marks({a, b}, false);
    for (const QStringList& tables : sets) {
        SCOPED_TRACE(tables.join(u' ').toStdString());
        EXPECT_EQ(ColumnStructureMarks(marks(tables, false)), marks(tables, true));
    }
    EXPECT_EQ(marks({b, a}, false), before) << "in the order of the names";
    EXPECT_EQ(marks({a, gone, b}, false), before) << "a table not there is left out";
    EXPECT_TRUE(marks({gone}, false).isEmpty());
    EXPECT_TRUE(marks({a}, false).startsWith(a + u'|'));
    const QString aWhole = marks({a}, false), bWhole = marks({b}, false), aColumns = marks({a}, true);
    Db().Execute(QStringLiteral("CREATE INDEX %1_V ON %1 (V)").arg(a));
    EXPECT_NE(marks({a}, false), aWhole) << "an index";
    EXPECT_EQ(marks({a}, true), aColumns) << "an index leaves the columns";
    EXPECT_EQ(marks({b}, false), bWhole);
    // Each change of an index moves the marks: its activity, the index gone, a unique one in
    // place of a plain one.
    const QString plainIndex = marks({a}, false);
    QString last = plainIndex;
    for (const char* change : {"ALTER INDEX %1_V INACTIVE", "ALTER INDEX %1_V ACTIVE", "DROP INDEX %1_V",
                               "CREATE UNIQUE INDEX %1_V ON %1 (V)"}) {
        SCOPED_TRACE(change);
        Db().Execute(QString::fromLatin1(change).arg(a));
        EXPECT_NE(marks({a}, false), last);
        EXPECT_EQ(marks({a}, true), aColumns);
        last = marks({a}, false);
    }
    EXPECT_NE(last, plainIndex) << "a unique index in place of a plain one";
    Db().Execute(QStringLiteral("ALTER TABLE %1 ADD W INTEGER").arg(a));
    EXPECT_NE(marks({a}, true), aColumns) << "a column";
    EXPECT_EQ(ColumnStructureMarks(marks({a, b}, false)), marks({a, b}, true));
    EXPECT_EQ(marks({b}, false), bWhole);

    // Which columns must be filled, changed by another connection: the whole marks move, the
    // columns' ones stay, and the catalogue kept for the table follows at its next reading.
    auto other = OtherUser();
    const auto required = [&] { return ReadTableCatalog(Db(), a).required.join(u';').toUpper().toStdString(); };
    EXPECT_EQ(required(), "ID");
    for (const char* change : {"SET NOT NULL", "DROP NOT NULL"}) {
        SCOPED_TRACE(change);
        const QString whole = marks({a}, false), columns = marks({a}, true);
        other->Execute(QStringLiteral("ALTER TABLE %1 ALTER V %2").arg(a, QLatin1String(change)));
        EXPECT_NE(marks({a}, false), whole);
        EXPECT_EQ(marks({a}, true), columns);
        EXPECT_EQ(required(), std::string(change).starts_with("SET") ? "ID;V" : "ID");
        EXPECT_EQ(marks({b}, false), bWhole);
    }
}

// An opening of a table on Firebird takes the marks its connection was answered less than
// kMarksKeptMs ago: another program's change of the table shows at the first opening after
// that, the program's own change (through any of its connections) and the end of a transaction
// at once, and inside a transaction the server is asked each time. An opening that meets an
// answer gone stale writes nothing the server refuses: the server's own error is shown. SQLite
// reads its schema version at each opening and sees every change at once.
TEST_P(StructureChangeTest, AnOpeningTakesTheMarksOfAMomentAgoAndTheProgramsOwnChangesAtOnce)
{
    static qint64 now = 1000000;
    SetMarksClock([] { return now; });
    struct ClockBack {
        ~ClockBack() { SetMarksClock(nullptr); }
    } clockBack;
    const bool kept = IsFirebird(GetParam());
    const QString t = MakeNumberedTable(Db(), QStringLiteral("MK"), 1);
    const QString name = t.toUpper();
    auto other = OtherUser();
    // Another program: statements straight on a connection the program knows nothing of.
    auto byAnotherProgram = [&](const QString& sql) {
        QSqlQuery q(other->Handle());
        EXPECT_TRUE(q.exec(sql.arg(t))) << q.lastError().text().toStdString();
    };
    // The statement of a range, kept prepared from one range to the next, as the openings of a
    // document's rows keep it.
    Reader reader(Road::RangeSetAgain, Db(), t);
    auto read = [&] { return reader.Read().join(u' ').toStdString(); };
    EXPECT_EQ(read(), "ID=1 V=1");
    byAnotherProgram(QStringLiteral("ALTER TABLE %1 ADD W VARCHAR(10)"));
    byAnotherProgram(QStringLiteral("UPDATE %1 SET W = 'w'"));
    EXPECT_EQ(read(), kept ? "ID=1 V=1" : "ID=1 V=1 W=w") << "inside the time";
    now += kMarksKeptMs - 1;
    EXPECT_EQ(read(), kept ? "ID=1 V=1" : "ID=1 V=1 W=w") << "still inside the time";
    now += 1;
    EXPECT_EQ(read(), "ID=1 V=1 W=w") << "the time up";
    if (!kept) return;

    // The program's own changes, through this connection and through another one of its own.
    QString marks = OpeningStructureMarks(Db(), name);
    Db().Execute(QStringLiteral("ALTER TABLE %1 ADD X INTEGER").arg(t));
    EXPECT_NE(OpeningStructureMarks(Db(), name), marks) << "the program's own change";
    EXPECT_EQ(read(), "ID=1 V=1 W=w X=");
    marks = OpeningStructureMarks(Db(), name);
    other->Execute(QStringLiteral("ALTER TABLE %1 ADD Y INTEGER").arg(t));
    EXPECT_NE(OpeningStructureMarks(Db(), name), marks) << "a change through another connection of the program";
    EXPECT_EQ(read(), "ID=1 V=1 W=w X= Y=");
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        marks = OpeningStructureMarks(Db(), name);
        byAnotherProgram(QStringLiteral("ALTER TABLE %1 ADD Z") + QString::number(int(commit)) + QStringLiteral(" INTEGER"));
        EXPECT_EQ(OpeningStructureMarks(Db(), name), marks) << "inside the time";
        Db().StartTransaction();
        EXPECT_NE(OpeningStructureMarks(Db(), name), marks) << "inside a transaction";
        if (commit)
            Db().Commit();
        else
            Db().Rollback();
        EXPECT_NE(OpeningStructureMarks(Db(), name), marks) << "after the transaction";
    }

    // Another program makes V required: inside the time the opening's catalogue still takes V
    // for optional, the server refuses the row itself and nothing is written; after it the
    // program's own check refuses it.
    reader.Unprepare();
    auto open = [&](TTable& table) {
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.Open();
    };
    {
        TTable before;
        open(before);
    }
    byAnotherProgram(QStringLiteral("ALTER TABLE %1 ALTER V SET NOT NULL"));
    for (int id : {10, 11}) {
        SCOPED_TRACE(id == 10 ? "inside the time" : "the time up");
        if (id == 11) now += kMarksKeptMs;
        TTable table;
        open(table);
        EXPECT_EQ(table.FieldByName(QStringLiteral("V")).Required, id == 11);
        table.Append();
        table.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        std::string refusal;
        try {
            table.Post();
        } catch (const EDatabaseError& e) {
            refusal = QString::fromUtf8(e.what()).toStdString();
        }
        if (table.State() != dsBrowse) table.Cancel();
        EXPECT_THAT(refusal, id == 10 ? ::testing::HasSubstr("validation error for column") : ::testing::HasSubstr("Поле 'V' должно иметь значение"));
        EXPECT_EQ(ScalarInt(Db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = %2").arg(t).arg(id)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, StructureChangeTest, kServerDrivers, DriverTestName);
