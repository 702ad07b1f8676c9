/*
 * Runs filters against real SQLite and Firebird tables and compares the IDs of the rows that stay
 * visible. The fixture fills table T and opens q_ over it, and Visible() walks q_ under whatever
 * filter is on at that moment. The shared kMatchCases are tried on a query and on a table, and
 * wrong texts are tried for how they are refused. The last two tests take the condition
 * ExactFilterSql writes, run it through a plain QSqlQuery and demand the same IDs as the filter
 * shows.
 */
#include "filter_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/test_databases.h"

namespace {

using namespace filter_test;

// The fixture's rows in a table of each driver, read back through a query whose Filter is set.
class FilterDataSet : public ::testing::TestWithParam<TestDriver> {
protected:
    void SetUp() override
    {
        // Done before a dataset is opened, so that it is in place when the tests switch their
        // filters on.
        RegisterFilterExpr();
        // The driver's name is part of the database name, which keeps the two parameters of the
        // suite apart.
        db_ = MakeTestDatabase(GetParam(), inst_.Path(), QStringLiteral("FLT_") + TestDriverName(GetParam()).toUpper());
        db_->Open();
        db_->Execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                    "SUMMA DOUBLE PRECISION, CNT INTEGER, D DATE, FLAG BOOLEAN, "
                                    "GRP VARCHAR(10))"));
        // The expected sets of kMatchCases are made of these IDs, so a changed or added row means
        // going over those sets and the counts of 6 in the tests. GRP is null in row 2 but empty
        // in row 6, and SUMMA is null in row 3 but zero in row 4, so a filter that mixes up the
        // two shows a wrong set.
        for (const char* row : {
                 "1, 'Alpha', 10.5, 1, '2020-01-10', TRUE, 'A1'",
                 "2, 'alpine', 20, 2, '2020-01-31', FALSE, NULL",
                 "3, 'Beta', NULL, 3, '2020-02-01', TRUE, 'B%'",
                 "4, 'Основные средства', 0, 4, NULL, NULL, 'A_2'",
                 "5, NULL, -5, 5, '2019-12-31', FALSE, 'a1'",
                 "6, 'O''Brien', 100, NULL, '2020-01-31', TRUE, ''",
             })
            db_->Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(QString::fromUtf8(row)));
        q_.DatabaseName = db_->DatabaseName;
        q_.SQL = {QStringLiteral("SELECT * FROM T ORDER BY ID")};
        q_.Open();
    }

    // Moves the cursor of q_ through to the end, so a test must not count on its place afterwards.
    // With the filter off it gives the IDs of all rows of the query.
    Ids Visible()
    {
        Ids ids;
        for (q_.First(); !q_.Eof(); q_.Next()) ids.insert(q_.FieldByName(QStringLiteral("ID")).AsInteger());
        return ids;
    }

    // Members are destroyed in reverse order: the query goes first, then the database it names,
    // then the installation whose path the database was made with.
    TestInstallation inst_;
    std::unique_ptr<TDatabase> db_;
    TQuery q_;
};

TEST_P(FilterDataSet, FilteredQueryShowsThePassingRows)
{
    for (const MatchCase& c : kMatchCases) {
        const QString text = QString::fromUtf16(c.text);
        // Options and text are both set while the filter is off, so switching it on meets the pair
        // that belongs to this case.
        q_.FilterOptions = c.options;
        q_.SetFilter(text);
        q_.SetFiltered(true);
        EXPECT_EQ(Visible(), c.ids) << text.toStdString();
        q_.SetFiltered(false);
    }
    // Switching the filter off must bring back all six rows, whatever the last case had hidden.
    EXPECT_EQ(Visible().size(), 6u);
}

// A table reads its rows through its own cursor, whose driver may keep a null as a null of the
// column's type: the same filters pass the same rows as over the query, nulls of numbers included.
TEST_P(FilterDataSet, FilteredTableShowsThePassingRowsAsTheQueryDoes)
{
    TTable t;
    t.DatabaseName = db_->DatabaseName;
    t.TableName = QStringLiteral("T");
    t.SetIndexFieldNames(QStringLiteral("ID"));
    t.Open();
    for (const MatchCase& c : kMatchCases) {
        const QString text = QString::fromUtf16(c.text);
        t.FilterOptions = c.options;
        t.SetFilter(text);
        t.SetFiltered(true);
        Ids ids;
        // The same walk as Visible(), written out because that one reads q_ and not this table.
        for (t.First(); !t.Eof(); t.Next()) ids.insert(t.FieldByName(QStringLiteral("ID")).AsInteger());
        EXPECT_EQ(ids, c.ids) << text.toStdString();
        t.SetFiltered(false);
    }
}

TEST_P(FilterDataSet, WrongFilterIsRefusedWhenSwitchedOnAndRowsStay)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"CNT = 1 OR KOD = 1", "Ошибка в выражении фильтра: поле 'KOD' не найдено (позиция 12)"},
        {"NAME", "Ошибка в выражении фильтра: поле 'NAME' не логического типа (позиция 1)"},
        {"D > 'завтра'", "значение 'завтра' нельзя сравнить с полем 'D'"},
        {"NAME = 'x", "не закрыта строковая константа (позиция 8)"},
    };
    for (const auto& c : cases) {
        // Stands outside the try: a wrong text is accepted here without an exception, and the
        // error is expected from SetFiltered(true).
        q_.SetFilter(QString::fromUtf8(c.text));
        try {
            q_.SetFiltered(true);
            ADD_FAILURE() << c.text;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // The refused filter is switched off explicitly, and the full count then shows that the
        // failure cost the query no rows.
        q_.SetFiltered(false);
        EXPECT_EQ(Visible().size(), 6u) << c.text;
    }
}

TEST_P(FilterDataSet, ExactSqlSelectsTheRowsTheFilterShows)
{
    // Texts that differ from others only by a trailing blank, and texts with the wildcards of
    // LIKE and of the filter itself.
    db_->Execute(QStringLiteral("INSERT INTO T VALUES (7, 'Alpha ', 10.5, 1, '2020-01-10', TRUE, 'A1 ')"));
    db_->Execute(QStringLiteral("INSERT INTO T VALUES (8, 'Al%ha_*', 3, 8, '2020-01-31', NULL, 'B%*')"));
    // Characters beyond the basic plane and from the private area, which the program orders
    // by UTF-16 units.
    db_->Execute(QStringLiteral("INSERT INTO T VALUES (9, '\U0001F600', 3, 9, '2020-01-31', NULL, NULL)"));
    db_->Execute(QStringLiteral("INSERT INTO T VALUES (10, '\uE000', 3, 10, '2020-01-31', NULL, NULL)"));
    // q_ was opened in SetUp over six rows; opening it again runs the SELECT with rows 7 to 10
    // present.
    q_.Close();
    q_.Open();
    const bool firebird = IsFirebird(GetParam());
    const TServerKind kind = firebird ? skInterBase : skLocal;
    const auto selected = [this](const QString& condition, const std::vector<QVariant>& binds) {
        QSqlQuery q(db_->Handle());
        // An empty condition leaves WHERE out, so the empty filter selects all ten rows, as q_
        // shows them.
        const QString select = QStringLiteral("SELECT ID FROM T") + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
        Ids ids;
        if (!q.prepare(select)) {
            ADD_FAILURE() << select.toStdString() << ": " << q.lastError().text().toStdString();
            return ids;
        }
        // Values are bound by position, so binds must follow the order of the placeholders in the
        // condition.
        for (size_t i = 0; i < binds.size(); ++i) q.bindValue(int(i), binds[i]);
        if (!q.exec()) ADD_FAILURE() << select.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) ids.insert(q.value(0).toInt());
        return ids;
    };
    // Wherever the condition is given, the server selects the rows the filter shows.
    const auto same = [&](const QString& text, TFilterOptions options) {
        QString condition;
        std::vector<QVariant> binds;
        // False means that no exact condition exists and nothing is compared. A text that does not
        // parse, or that names an unknown field, ends here too.
        if (!ExactFilterSql(q_, text, options, kind, condition, binds)) return false;
        q_.FilterOptions = options;
        q_.SetFilter(text);
        q_.SetFiltered(true);
        EXPECT_EQ(selected(condition, binds), Visible()) << text.toStdString() << " -> " << condition.toStdString();
        q_.SetFiltered(false);
        // q_ is shared by all the calls, so the options of one case must not reach the next.
        q_.FilterOptions = 0;
        return true;
    };
    // The answer of same() is dropped in these two loops: they check rows wherever a condition is
    // given, while the table below fixes which filters get one.
    for (const MatchCase& c : kMatchCases) same(QString::fromUtf16(c.text), c.options);
    for (const QString& text : FuzzFilters(400)) same(text, 0);

    // Which filters the server is given.
    const struct {
        const char16_t* text;
        TFilterOptions options;
        bool sqlite, firebird;
    } cases[] = {
        {u"SUMMA >= '20' AND CNT < 2.5", 0, true, true},
        {u"D = '31.01.2020' OR D = Null", 0, true, true},
        {u"NOT FLAG OR GRP IS NOT NULL", 0, true, true},
        {u"NAME = 'O''Brien' OR NAME = 'Alpha'", 0, true, false},  // Firebird pads and collates texts
        {u"GRP = 'B%*'", 0, true, false},
        {u"NAME < 'Я' OR NAME > 'z'", 0, true, false},
        {u"NAME > '\uE000'", 0, false, false},               // the orders part there
        {u"NAME = '\uE000'", 0, true, false},
        {u"NAME = 'alpha'", foCaseInsensitive, false, false},      // capitals are the program's
        {u"NAME = 'al*'", foCaseInsensitive, false, false},
        {u"D < '31.01.2020 12:00'", 0, true, true},
        {u"FLAG > 0", 0, false, false},
        {u"CNT = 1 OR KOD = 1", 0, false, false},
        {u"NAME = 'x", 0, false, false},
        {u"", 0, true, true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // A case answered with true has also had its rows compared inside same().
        EXPECT_EQ(same(text, c.options), firebird ? c.firebird : c.sqlite) << text.toStdString();
    }
}

TEST_P(FilterDataSet, ExactSqlComparesMomentsAsTheyAreStored)
{
    // Moments written through a table, as the program stores them: midnight, a time, a part
    // of a second.
    db_->Execute(QStringLiteral("CREATE TABLE TS (ID INTEGER NOT NULL PRIMARY KEY, M TIMESTAMP, D DATE)"));
    {
        // The block ends the table's life before the query below is opened.
        TTable t;
        t.DatabaseName = db_->DatabaseName;
        t.TableName = QStringLiteral("TS");
        t.Open();
        const QDate day(2020, 1, 31);
        const QDateTime moments[] = {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(12, 0)),
                                     QDateTime(day, QTime(12, 0, 0, 500)), QDateTime(day.addDays(1), QTime(0, 0))};
        int id = 0;
        for (const QDateTime& m : moments) {
            t.Append();
            t.FieldByName(QStringLiteral("ID")).SetValue(++id);
            t.FieldByName(QStringLiteral("M")).SetValue(m);
            t.FieldByName(QStringLiteral("D")).SetValue(m.date());
            t.Post();
        }
        // Row 5 gets nothing but its ID, so M and D stay null; M = Null needs such a row.
        t.Append();
        t.FieldByName(QStringLiteral("ID")).SetValue(++id);
        t.Post();
    }
    TQuery q;
    q.DatabaseName = db_->DatabaseName;
    q.SQL = {QStringLiteral("SELECT * FROM TS ORDER BY ID")};
    q.Open();
    const bool firebird = IsFirebird(GetParam());
    const struct {
        const char16_t* text;
        bool firebird;  // given to Firebird too
    } cases[] = {
        {u"M = '31.01.2020'", true},
        {u"M > '31.01.2020'", true},
        {u"M <= '31.01.2020 12:00'", true},
        {u"M = '31.01.2020 12:00'", true},
        {u"M > '31.01.2020 12:00' AND M < '01.02.2020'", true},
        {u"M <> '01.02.2020' OR M = Null", true},
        {u"D < '31.01.2020 12:00'", true},
        {u"D > '30.01.2020 23:59' AND D <= '31.01.2020 00:00:01'", true},
        {u"D >= '31.01.2020' AND D <= 43861", true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        QString condition;
        std::vector<QVariant> binds;
        const bool exact = ExactFilterSql(q, text, 0, firebird ? skInterBase : skLocal, condition, binds);
        EXPECT_EQ(exact, !firebird || c.firebird) << text.toStdString();
        if (!exact) continue;
        q.SetFilter(text);
        q.SetFiltered(true);
        // For example, M between 12:00 on 31.01 and 01.02, both ends excluded, leaves row 3 alone,
        // the one at half a second past 12:00. Losing the fraction on either side would empty the
        // set.
        Ids shown;
        for (q.First(); !q.Eof(); q.Next()) shown.insert(q.FieldByName(QStringLiteral("ID")).AsInteger());
        q.SetFiltered(false);
        QSqlQuery sql(db_->Handle());
        ASSERT_TRUE(sql.prepare(QStringLiteral("SELECT ID FROM TS WHERE ") + condition)) << sql.lastError().text().toStdString();
        for (size_t i = 0; i < binds.size(); ++i) sql.bindValue(int(i), binds[i]);
        ASSERT_TRUE(sql.exec()) << sql.lastError().text().toStdString();
        Ids selected;
        while (sql.next()) selected.insert(sql.value(0).toInt());
        EXPECT_EQ(selected, shown) << text.toStdString() << " -> " << condition.toStdString();
        // Two empty sets would be equal as well, so each case must show at least one row.
        EXPECT_FALSE(shown.empty()) << text.toStdString();
    }
}

// The driver's name ends the name of each test, so it has to be unique and made of characters that
// googletest allows there.
INSTANTIATE_TEST_SUITE_P(Drivers, FilterDataSet, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
