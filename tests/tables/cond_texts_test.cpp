// Condition texts of table forms: NULL comparisons, filters with a table prefix, key
// restrictions as SQL run on each server, and unique names.

#include "platform/db/filter_expr.h"
#include "platform/db/query.h"
#include "support/error_text.h"
#include "tables/cond_texts.h"
#include "tables/restrict_info.h"
#include "xtable_fixture.h"

#include <set>

// Checks the helpers that produce condition texts, first as plain strings and then by running the
// results on a database. The string tests cover the rewriting of comparisons with NULL, which
// MakeFilterCondition also applies while it prefixes field names, and the unique names. The
// database tests build a restriction or a filter, put it into a SELECT over CARDS through Select
// and compare the IDs that come back. They run once for each driver, so a text has to be valid SQL
// for both servers.
TEST(MakeNullCondition, RewritesOnlyTheKeywordAfterAComparison)
{
    // "=" becomes IS NULL, and each of the other comparison operators becomes IS NOT NULL, even <=
    // and >=. The replacement ends with a blank of its own, so "C <= Null OR" gives two blanks
    // before OR. The doubled quote in 'it''s = NULL' must not end the literal early, or the NULL
    // inside it would be rewritten.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A = NULL", "A IS NULL "},
        {"B<>null", "B IS NOT NULL "},
        {"C <= Null OR D >= NULL", "C IS NOT NULL  OR D IS NOT NULL "},
        {"E < NULL AND F > NULL", "E IS NOT NULL  AND F IS NOT NULL "},
        // Literals, quoted and bracketed names and longer words stay.
        {"NAME = 'x = NULL'", "NAME = 'x = NULL'"},
        {"NAME = 'it''s = NULL' AND K = NULL", "NAME = 'it''s = NULL' AND K IS NULL "},
        {"\"A = NULL\" = 1", "\"A = NULL\" = 1"},
        {"[X = NULL] = 1", "[X = NULL] = 1"},
        {"NULLABLE = 1", "NULLABLE = 1"},
        {"A = NULLX", "A = NULLX"},
        // A NULL after no comparison operator is left alone.
        {"A IS NULL", "A IS NULL"},
        {"NULL", "NULL"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeNullCondition(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(MakeFilterCondition, PrefixesEveryFieldAndRewritesNull)
{
    // Only field names get the prefix; literals, numbers and keywords stay as written, and 'KOD =
    // 1' inside quotes isn't taken for a field. Brackets around a name are dropped and blanks at
    // both ends are cut. An empty prefix adds no dot, and a blank filter gives an empty text.
    const struct {
        const char* filter;
        const char* prefix;
        const char* out;
    } cases[] = {
        {"KOD = 5 and NAME = NULL", "T", "T.KOD = 5 and T.NAME IS NULL "},
        {"  NAME = 'A' AND SUM > 10  ", "X", "X.NAME = 'A' AND X.SUM > 10"},
        {"[NAME] = 'KOD = 1'", "T", "T.NAME = 'KOD = 1'"},
        {"NOT (A = 1 OR B <> NULL)", "Q", "NOT (Q.A = 1 OR Q.B IS NOT NULL )"},
        {"A = NULL", "", "A IS NULL "},
        {"   ", "T", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeFilterCondition(nullptr, QString::fromUtf8(c.filter), 0, QString::fromUtf8(c.prefix)),
                  QString::fromUtf8(c.out))
            << c.filter;
}

TEST(MakeFilterCondition, TextsThatDoNotParseRaise)
{
    // In turn: a missing operand, an unclosed literal, an unclosed bracket and a stray word after
    // a complete comparison.
    for (const char* bad : {"A = ", "A = 'open", "(A = 1", "A = 1 B"})
        EXPECT_THROW(MakeFilterCondition(nullptr, QString::fromUtf8(bad), 0, QStringLiteral("T")), EFilterError) << bad;
}

TEST(MakeUniqueName, NamesNeverRepeatInTheProcess)
{
    QStringList list;
    std::set<QString> seen;
    for (int i = 0; i < 50; ++i) {
        // Both argument values draw on the same set of names, so a name made with 7 may not repeat
        // one made with 16.
        const QString name = MakeUniqueName(list, i % 2 ? 7 : 16);
        EXPECT_TRUE(seen.insert(name).second) << name.toStdString();
    }
    // Each call also adds its name to the caller's list.
    EXPECT_EQ(list.size(), 50);
    // Callers with empty lists of their own still get names apart.
    QStringList a, b;
    // Uniqueness can't rest on the list passed in, since both lists start empty here.
    EXPECT_NE(MakeUniqueName(a, 7), MakeUniqueName(b, 7));
    QStringList hex;
    const QString h = MakeUniqueName(hex, 0);
    bool ok = false;
    // With 0 the whole name must read as a hexadecimal number that fits 64 bits, written in
    // capitals.
    h.toULongLong(&ok, 16);
    EXPECT_TRUE(ok) << h.toStdString();
    EXPECT_EQ(h, h.toUpper());
}

class CondTextsDb : public XTableTest {
protected:
    // The IDs of the cards that the condition selects, in order.
    QList<int> Select(const QString& where)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        // The alias T is what lets filters prefixed with "T" run here. The + operators bind
        // tighter than <<, so the statement is added as one line.
        q.SQL << QStringLiteral("SELECT ID FROM CARDS T WHERE ") + where + QStringLiteral(" ORDER BY ID");
        q.Open();
        QList<int> ids;
        for (; !q.Eof(); q.Next()) ids << q.Fields()[0].AsInteger();
        q.Close();
        return ids;
    }
    // Fills the parallel arrays so that KeyField[i] belongs to KeyVal[i], and sets both counters
    // to the number of pairs. With prefix true, text keys are compared by their beginning.
    TRestrictInfo Restriction(std::initializer_list<std::pair<const char*, QString>> keys, bool prefix = false)
    {
        TRestrictInfo r;
        int i = 0;
        for (const auto& [field, value] : keys) {
            r.KeyField[i] = QString::fromUtf8(field);
            r.KeyVal[i] = value;
            ++i;
        }
        r.NumKeyFields = r.NumKeyVals = i;
        r.CheckPrefix = prefix;
        return r;
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, CondTextsDb, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(CondTextsDb, RestrictionsSelectTheirRowsOnTheServer)
{
    TTblInfo info;
    DescribeCards(info);
    // The KOD values are chosen for the wildcard cases. Without escaping, the prefixes "A%" and
    // "A_" would each select all three cards; taken literally they select card 1 and card 3. The
    // apostrophe in O'Brien tests the quoting, and the NULL date stands for a card without one.
    MakeTable(info, {{1, QStringLiteral("O'Brien"), 100.5, QDate(2024, 1, 31), true, QStringLiteral("A%1")},
                     {2, QStringLiteral("Здание"), 2000.0, QDate(2023, 6, 1), false, QStringLiteral("AB")},
                     {3, QStringLiteral("Здание 2"), 30.25, QVariant(), true, QStringLiteral("A_C")}});
    const struct {
        TRestrictInfo r;
        QList<int> ids;
    } cases[] = {
        {Restriction({{"ID", "2"}}), {2}},
        {Restriction({{"ID", " 3  "}}), {3}},
        {Restriction({{"SUMMA", "100.5"}}), {1}},
        {Restriction({{"NAIM", "O'Brien"}}), {1}},
        {Restriction({{"DATA", "31.01.2024"}}), {1}},
        {Restriction({{"NAIM", "Здание"}}, true), {2, 3}},
        {Restriction({{"ID", "1"}, {"KOD", "A%"}}, true), {1}},
        {Restriction({{"KOD", "A_"}}, true), {3}},
        {Restriction({{"KOD", "A"}}, true), {1, 2, 3}},
    };
    for (const auto& c : cases) {
        const QString sql = MakeRestrictSQL(info, c.r);
        // The outer brackets let a caller join the restriction to other conditions with AND
        // without changing its meaning.
        ASSERT_TRUE(sql.startsWith(u'(') && sql.endsWith(u')')) << sql.toStdString();
        EXPECT_EQ(Select(sql), c.ids) << sql.toStdString();
    }
    // The date literal is the server's own.
    const QString date = MakeRestrictSQL(info, Restriction({{"DATA", "31.01.2024"}}));
    // A month name in the literal would depend on the server's settings or not be understood at
    // all.
    EXPECT_FALSE(date.contains(QStringLiteral("JAN"))) << date.toStdString();
    // A LIKE prefix escapes only when the value holds a wildcard.
    EXPECT_FALSE(MakeRestrictSQL(info, Restriction({{"KOD", "AB"}}, true)).contains(QStringLiteral("ESCAPE")));
    EXPECT_TRUE(MakeRestrictSQL(info, Restriction({{"KOD", "A_"}}, true)).contains(QStringLiteral("ESCAPE")));
}

TEST_P(CondTextsDb, BadRestrictionsRaiseAndEmptyOnesGiveNothing)
{
    TTblInfo info;
    DescribeCards(info);
    // No key fields means no restriction, returned as an empty text without brackets.
    EXPECT_EQ(MakeRestrictSQL(info, TRestrictInfo()), QString());
    // No table is created in this test: the description in info is enough to find a key's type and
    // to refuse a value that doesn't fit it. The message must quote the bad value so that the user
    // can find it.
    const QString notNumber = ErrorOf([&] { MakeRestrictSQL(info, Restriction({{"ID", "1 OR 1=1"}})); });
    EXPECT_TRUE(notNumber.contains(QStringLiteral("Ошибка ограничения по ключу"))) << notNumber.toStdString();
    EXPECT_TRUE(notNumber.contains(QStringLiteral("1 OR 1=1"))) << notNumber.toStdString();
    const QString missing = ErrorOf([&] { MakeRestrictSQL(info, Restriction({{"NOSUCH", "1"}})); });
    EXPECT_TRUE(missing.contains(QStringLiteral("Нет поля 'NOSUCH'"))) << missing.toStdString();
    // There is no month 13, so the date must be refused before any SQL is written.
    EXPECT_FALSE(ErrorOf([&] { MakeRestrictSQL(info, Restriction({{"DATA", "31.13.2024"}})); }).isEmpty());
}

TEST_P(CondTextsDb, PrefixedFiltersRunOnTheServer)
{
    MakeCards();
    // In SQL "DATA = NULL" is never true, so without the rewriting a card without a date would be
    // missing from the result.
    EXPECT_EQ(Select(MakeFilterCondition(nullptr, QStringLiteral("KOD = 'B' OR DATA = NULL"), 0, QStringLiteral("T"))),
              (QList<int>{2, 3}));
    // The opposite form: left as it is, "NAIM <> NULL" would hold for no row and the query would
    // return nothing.
    EXPECT_EQ(Select(MakeFilterCondition(nullptr, QStringLiteral("NAIM <> NULL AND ID > 1"), 0, QStringLiteral("T"))),
              (QList<int>{2, 3}));
}
