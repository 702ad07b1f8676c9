// The WHERE text of condition groups run on SQLite and Firebird selects exactly the rows that
// the record matcher accepts on the same rows, Cyrillic, blanks, apostrophes and wildcards
// included.

#include "platform/db/driver_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tables/cond_group.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <set>

namespace {

// Compares two ways of selecting rows: the WHERE text run by the server and the matcher run over
// the same rows on the client. Each test fills a new table, builds a group per case and hands it
// to Agree, which binds the group, collects the matched IDs and then runs the query. No expected
// rows are written down, so a case shows that both sides agree, not which rows are right. The
// group must be bound to the open query before it is matched or turned into text.
class CondServer : public DriverTest {
protected:
    // A new table keyed by ID with the fields `more` adds.
    QString NewTable(const QString& prefix, const std::function<void(TFieldDefs&)>& more)
    {
        const QString t = UniqueTestName(prefix);
        TTable table;
        table.DatabaseName = Db().DatabaseName;
        table.TableName = t;
        table.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        more(table.FieldDefs());
        // The index name is built from the table name, so it is as unique as the table's.
        table.IndexDefs().Add(QStringLiteral("PK_") + t, QStringLiteral("ID"), ixPrimary | ixUnique);
        table.CreateTable();
        return t;
    }
    QString MakeRows()
    {
        const QString t = NewTable(QStringLiteral("CONDS"), [](TFieldDefs& f) {
            f.Add(QStringLiteral("NAME"), ftString, 40);
            f.Add(QStringLiteral("NAME2"), ftString, 40);
            f.Add(QStringLiteral("SUMMA"), ftFloat);
            f.Add(QStringLiteral("D"), ftDate);
        });
        struct Row {
            QVariant name, name2, summa, d;
        };
        const QVariant null;
        // IDs run from 1 to 15 in this order. Many rows differ from another in one respect only:
        // letter case, blanks at the ends, or null against an empty text against blanks alone.
        // Three dates lie on 4, 5 and 6 January 2001, so that comparisons with the 5th have a
        // neighbour on either side.
        const Row rows[] = {
            {QString("Иванов"), QString("Петров"), 1.0, QDate(2001, 1, 5)},
            {QString("иванов  "), null, 5.0, QDate(2000, 12, 31)},
            {QString("  Петр"), QString("abc"), 0.0, null},
            {QString("петров"), null, null, QDate(2001, 6, 1)},
            {QString("ABC"), QString(""), -2.5, QDate(1990, 1, 1)},
            {QString("abc"), null, 10.0, QDate(2001, 1, 4)},
            {QString(""), QString("x"), 3.0, QDate(2001, 1, 6)},
            {null, null, 3.25, null},
            {QString("o'k"), QString("O'K"), 3.0, QDate(2001, 1, 5)},
            {QString("50% скидка"), null, -1.0, null},
            {QString("50 руб"), null, 2.0, QDate(2002, 2, 2)},
            {QString("abc d"), null, 7.0, null},
            {QString("   "), QString("Иванов"), 3.0, QDate(2001, 1, 5)},
            {QString("Zed"), null, 100.0, null},
            {QString("Петр Иванов"), null, 0.5, QDate(2000, 1, 1)},
        };
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
        p.CreateParam(ftString, QStringLiteral("NAME"), ptInput);
        p.CreateParam(ftString, QStringLiteral("NAME2"), ptInput);
        p.CreateParam(ftFloat, QStringLiteral("SUMMA"), ptInput);
        p.CreateParam(ftDate, QStringLiteral("D"), ptInput);
        int id = 0;
        for (const Row& r : rows) {
            p[0].SetAsInteger(++id);
            const QVariant* values[] = {&r.name, &r.name2, &r.summa, &r.d};
            for (int i = 0; i < 4; ++i) {
                // The parameters are reused for each row, so a null must be cleared explicitly.
                // Otherwise row 2, which has no NAME2, would get "Петров" from row 1. The index is
                // shifted by one because p[0] is the ID.
                if (values[i]->isNull()) p[i + 1].Clear();
                else p[i + 1].SetValue(*values[i]);
            }
            // Only the table name goes into the text; the values travel as parameters, so
            // apostrophes and blanks need no quoting.
            Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME, NAME2, SUMMA, D) VALUES (:ID, :NAME, :NAME2, :SUMMA, :D)").arg(t), &p);
        }
        return t;
    }

    std::set<int> Ids(TQuery& q, const TCondGroup* matcher)
    {
        std::set<int> ids;
        // Without a matcher every row counts. MatchRecord is given no row: it judges the current
        // record of the set the group is bound to, so q must be that set.
        for (q.First(); !q.Eof(); q.Next())
            if (!matcher || matcher->MatchRecord()) ids.insert(q.FieldByName(QStringLiteral("ID")).AsInteger());
        return ids;
    }

    // Every case against the rows: the server's rows equal the matched ones.
    void Agree(const QString& table, TCondGroup& g, const std::string& what)
    {
        SCOPED_TRACE(what);
        TQuery all;
        all.DatabaseName = Db().DatabaseName;
        all.SQL = {QStringLiteral("SELECT * FROM %1 T ORDER BY ID").arg(table)};
        all.Open();
        // This query lives only as long as the call, so a group used again must be bound again, as
        // happens here each time.
        g.BindFields(all);
        const std::set<int> matched = Ids(all, &g);
        // Stops the case at once, since a group that SQL cannot do has no text worth comparing.
        ASSERT_TRUE(g.CanBuildSQL());
        // The alias must be the one the query below gives the table.
        const QString where = g.BuildWhere(Db().ServerKind(), QStringLiteral("T"));
        SCOPED_TRACE(where.toStdString());
        TQuery q;
        q.DatabaseName = Db().DatabaseName;
        // An empty text means no restriction, and the word WHERE has to go with it or the
        // statement would be invalid.
        q.SQL = {QStringLiteral("SELECT ID FROM %1 T").arg(table) +
                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + QStringLiteral(" ORDER BY ID")};
        q.Open();
        EXPECT_EQ(Ids(q, nullptr), matched);
    }
};

// One condition on the field set to the operator with the values (an empty text null).
void Set(TCondGroup& g, const char* fields, int op, const char* v1, const char* v2 = "")
{
    TCondItem& c = g.Add();
    c.ID = g.Count();
    c.FieldNames = QString::fromUtf8(fields);
    c.Op = quint8(op);
    // An empty text sets nothing, so an equality with "" is tested with a null value and a range
    // with "" has no bound on that side.
    if (*v1) c.Value1.SetAsString(QString::fromUtf8(v1));
    if (*v2) c.Value2.SetAsString(QString::fromUtf8(v2));
}

std::string Describe(const char* fields, int op, const char* v1, const char* v2 = "")
{
    return std::string(fields) + " op " + std::to_string(op) + " '" + v1 + "' '" + v2 + "'";
}

TEST_P(CondServer, TextConditions)
{
    const QString t = MakeRows();
    // Likeness and the in-string operator are absent because CanBuildSQL refuses them, which would
    // fail the assertion in Agree.
    const int ops[] = {coEqual, coLiteral, coNotEqual, coGreater, coLess, coGreaterEq,
                       coLessEq, coContains, coStartsWith, coEndsWith};
    // The percent sign and the underscore are wildcards in LIKE but must count as plain characters
    // here. If the underscore in "a_c" acted as a wildcard, the server would also find "abc",
    // which the matcher would not.
    const char* values[] = {"abc", "", "ИВАНОВ", "иванов", "o'k", "50%", "a_c", " пе",
                            "петр", "Zed", "ab c", "   ", "'", "  Петр", "иванов  "};
    for (int op : ops) {
        for (const char* v : values) {
            TCondGroup g;
            Set(g, "NAME", op, v);
            Agree(t, g, Describe("NAME", op, v));
        }
    }
    // These include ranges open at one end or both, bounds in different letter case and bounds in
    // Cyrillic.
    const std::pair<const char*, const char*> ranges[] = {
        {"a", "b"}, {"A", "z"}, {"абв", "пз"}, {"", "b"}, {"п", ""}, {"", ""}, {"ПЕТР", "петров"}};
    for (const auto& [from, to] : ranges) {
        TCondGroup g;
        Set(g, "NAME", coRange, from, to);
        Agree(t, g, Describe("NAME", coRange, from, to));
    }
    // Two fields: either may satisfy the condition.
    for (const char* v : {"abc", "иванов", "", "o'k"}) {
        TCondGroup g;
        Set(g, "NAME;NAME2", coEqual, v);
        Agree(t, g, Describe("NAME;NAME2", coEqual, v));
    }
}

// Random texts of letters of both alphabets in both cases, digits, blanks and the signs
// between the capitals and the small letters, against random order conditions: the server
// and the record matcher select the same rows.
TEST_P(CondServer, RandomTextOrderConditionsAgree)
{
    const QString t =
        NewTable(QStringLiteral("CONDR"), [](TFieldDefs& f) { f.Add(QStringLiteral("NAME"), ftString, 12); });
    const QString alphabet = QStringLiteral("aAbBzZ09 _[`~'-.аАбБёЁжЖяЯ");
    // The seed is fixed, so each run draws the same texts and a failing case can be repeated.
    std::mt19937 random(20261229);
    auto text = [&](int longest) {
        QString s;
        // The length runs from 0 to longest inclusive, so text(3) may be empty, and an empty
        // condition text leaves the value null.
        const int n = int(random() % unsigned(longest + 1));
        for (int i = 0; i < n; ++i) s += alphabet[qsizetype(random() % unsigned(alphabet.size()))];
        return s;
    };
    TParams p;
    p.CreateParam(ftInteger, QStringLiteral("ID"), ptInput);
    p.CreateParam(ftString, QStringLiteral("NAME"), ptInput);
    for (int id = 1; id <= 120; ++id) {
        p[0].SetAsInteger(id);
        // Every seventeenth row is null, which makes 7 of the 120: 17, 34 and so on up to 119.
        if (id % 17 == 0) p[1].Clear();
        else p[1].SetAsString(text(6));
        Db().Execute(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (:ID, :NAME)").arg(t), &p);
    }
    const int ops[] = {coGreater, coLess, coGreaterEq, coLessEq, coRange};
    for (int i = 0; i < 150; ++i) {
        const int op = ops[random() % std::size(ops)];
        // Both texts are drawn even when the operator uses one, so the random sequence does not
        // depend on the operator. The byte arrays are named because the pointers passed on below
        // must stay valid.
        const QByteArray v1 = text(3).toUtf8(), v2 = text(3).toUtf8();
        TCondGroup g;
        Set(g, "NAME", op, v1.constData(), op == coRange ? v2.constData() : "");
        Agree(t, g, Describe("NAME", op, v1.constData(), op == coRange ? v2.constData() : ""));
    }
}

TEST_P(CondServer, NumberAndDateConditionsAndGroups)
{
    const QString t = MakeRows();
    const int ops[] = {coEqual, coNotEqual, coGreater, coLess, coGreaterEq, coLessEq};
    for (int op : ops) {
        for (const char* v : {"0", "3", "-2.5", "3.25", "100", "0.5"}) {
            TCondGroup g;
            Set(g, "SUMMA", op, v);
            Agree(t, g, Describe("SUMMA", op, v));
        }
        // The second date falls between rows without equalling one, and the third is earlier than
        // every date in the rows.
        for (const char* v : {"05.01.2001", "01.01.2001", "30.12.1899"}) {
            TCondGroup g;
            Set(g, "D", op, v);
            Agree(t, g, Describe("D", op, v));
        }
    }
    // The range from 3 to 3 checks that both sides treat the bounds alike, as several rows hold
    // exactly 3.
    const std::pair<const char*, const char*> numbers[] = {{"1", "5"}, {"", "0"}, {"-3", ""}, {"3", "3"}, {"", ""}};
    for (const auto& [from, to] : numbers) {
        TCondGroup g;
        Set(g, "SUMMA", coRange, from, to);
        Agree(t, g, Describe("SUMMA", coRange, from, to));
    }
    const std::pair<const char*, const char*> dates[] = {
        {"01.01.2001", "31.12.2001"}, {"", "05.01.2001"}, {"05.01.2001", ""}, {"", ""}};
    for (const auto& [from, to] : dates) {
        TCondGroup g;
        Set(g, "D", coRange, from, to);
        Agree(t, g, Describe("D", coRange, from, to));
    }
    TCondGroup g;
    Set(g, "NAME", coStartsWith, "иван");
    Set(g, "SUMMA", coLess, "5");
    Set(g, "D", coLessEq, "05.01.2001");
    Agree(t, g, "three conditions");
    // The SUMMA item stays in the group with its value and is only switched off, so both sides
    // must skip it.
    g[1].Op = coNone;
    Agree(t, g, "one switched off");
}

// Each test above runs once per driver in the list.
INSTANTIATE_TEST_SUITE_P(Drivers, CondServer, kBothDrivers, DriverTestName);

}  // namespace
