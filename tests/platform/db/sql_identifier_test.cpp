// The identifier rule of generated SQL: what passes, what is refused, and each server kind's
// quoting; the literals of each server kind as text.

#include "platform/db/db_error.h"
#include "platform/db/db_types.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"

#include <gtest/gtest.h>

// Runs the SQL text helpers over tables of cases and compares the results with exact strings,
// without a database connection. IsSqlIdentifier answers whether a name may stand in a statement;
// SqlIdentifier quotes such a name for a server kind and throws EDatabaseError for a refused one.
// The literal tests send one day and two moments through the same set of kinds. The last test ties
// IsoDayText to Qt's own formatting, so that a day stored as a value and a day written into a
// statement agree on skLocal.
TEST(SqlIdentifier, TheGrammarOfNames)
{
    struct Case {
        const char* name;
        bool plain;
        bool qualified;
    };
    // Only the characters and their places count: DATE passes although SQL reserves the word, and
    // $ passes inside a name but not at its start. The superscript two is refused although Unicode
    // counts it among the numbers.
    const Case cases[] = {
        {"OC_NOM", true, true},       {"_X1", true, true},
        {"ДАТА", true, true},         {"A$B#C", true, true},
        {"DATE", true, true},         {"SYSDBA.OC_NOM", false, true},
        {"", false, false},           {"1A", false, false},
        {"A B", false, false},        {"A;DROP", false, false},
        {"A\"B", false, false},       {"A]B", false, false},
        {"A.B.C", false, false},      {".A", false, false},
        {"A.", false, false},         {"A-B", false, false},
        {"A'B", false, false},        {"A²", false, false},
        {"$A", false, false},         {"A\nB", false, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(IsSqlIdentifier(name), c.plain) << c.name;
        // The second argument admits a single dot with a name on both sides: SYSDBA.OC_NOM passes
        // here and fails the call above, while A.B.C, .A and A. fail both.
        EXPECT_EQ(IsSqlIdentifier(name, true), c.qualified) << c.name;
    }
    EXPECT_TRUE(IsSqlIdentifier(QString(128, QLatin1Char('A'))));
    // The longest accepted name has 128 characters; the pair of checks pins both sides of that
    // limit.
    EXPECT_FALSE(IsSqlIdentifier(QString(129, QLatin1Char('A'))));
}

TEST(SqlIdentifier, QuotedTheServerKindsWay)
{
    struct Case {
        int kind;
        const char* name;
        const char* quoted;
    };
    // Each part of a qualified name is quoted by itself, since quotes around the whole would make
    // the dot part of one name. For InterBase and Oracle the letters are raised first, Cyrillic
    // ones too, because a quoted name is case-sensitive there and unquoted names are stored in
    // capitals.
    const Case cases[] = {
        {skLocal, "Date", "\"Date\""},
        {skLocal, "own.Tbl", "\"own\".\"Tbl\""},
        {skInterBase, "Date", "\"DATE\""},
        {skInterBase, "дата", "\"ДАТА\""},
        {skOracle, "own.tbl", "\"OWN\".\"TBL\""},
        {skMSSQL, "Order", "[Order]"},
        {skSybase, "dbo.T", "[dbo].[T]"},
        {skOtherSQL, "Order", "\"Order\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlIdentifier(QString::fromUtf8(c.name), c.kind, true), QString::fromUtf8(c.quoted))
            << c.name << " kind " << c.kind;
}

TEST(SqlIdentifier, ARefusedNameIsNamedInTheMessage)
{
    // A plain EXPECT_THROW could not look at the message, so the exception is caught by hand; FAIL
    // leaves the test if nothing was thrown.
    try {
        SqlIdentifier(QStringLiteral("T; DROP TABLE X"), skLocal);
        FAIL() << "accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("'T; DROP TABLE X'"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Недопустимое имя")));
    }
    // Without the third argument a qualified name is refused as well, by an exception and not by
    // quoting it as one name.
    EXPECT_THROW(SqlIdentifier(QStringLiteral("A.B"), skLocal), EDatabaseError);
}

TEST(SqlLiterals, EveryServerKindWritesItsOwnForm)
{
    const QDate day(2024, 3, 9);
    // The 250 milliseconds show which kinds keep fractions: skLocal writes 07:05:03.250, the
    // others stop at 07:05:03.
    const QDateTime moment(day, QTime(7, 5, 3, 250));
    // On skLocal a moment at midnight is written as the day alone, the same text as a date; the
    // other kinds write 00:00:00 out.
    const QDateTime midnight(day, QTime(0, 0));
    struct Case {
        int kind;
        const char* date;
        const char* moment;
        const char* midnight;
        const char* yes;
        const char* no;
    };
    const Case cases[] = {
        {skLocal, "'2024-03-09'", "'2024-03-09 07:05:03.250'", "'2024-03-09'", "1", "0"},
        {skMSSQL, "'20240309'", "'20240309 07:05:03'", "'20240309 00:00:00'", "1", "0"},
        {skInterBase, "DATE '2024-03-09'", "TIMESTAMP '2024-03-09 07:05:03'", "TIMESTAMP '2024-03-09 00:00:00'", "TRUE",
         "FALSE"},
        {skSybase, "'20240309'", "'20240309 07:05:03'", "'20240309 00:00:00'", "1", "0"},
        {skOtherSQL, "{d '2024-03-09'}", "{ts '2024-03-09 07:05:03'}", "{ts '2024-03-09 00:00:00'}", "1", "0"},
        {skOracle, "TO_DATE('2024-03-09','YYYY-MM-DD')", "TO_DATE('2024-03-09 07:05:03','YYYY-MM-DD HH24:MI:SS')",
         "TO_DATE('2024-03-09 00:00:00','YYYY-MM-DD HH24:MI:SS')", "1", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqlDateLiteral(day, c.kind), QString::fromUtf8(c.date)) << c.kind;
        EXPECT_EQ(SqlDateTimeLiteral(moment, c.kind), QString::fromUtf8(c.moment)) << c.kind;
        EXPECT_EQ(SqlDateTimeLiteral(midnight, c.kind), QString::fromUtf8(c.midnight)) << c.kind;
        EXPECT_EQ(SqlBooleanLiteral(true, c.kind), QString::fromUtf8(c.yes)) << c.kind;
        EXPECT_EQ(SqlBooleanLiteral(false, c.kind), QString::fromUtf8(c.no)) << c.kind;
    }
    // Text is quoted alike on every kind: quotes doubled, nothing else touched.
    EXPECT_EQ(SqlTextLiteral(QStringLiteral("O'Brien \\ «Ёлка» %1")), QStringLiteral("'O''Brien \\ «Ёлка» %1'"));
    // A null string becomes an empty literal, not the word NULL.
    EXPECT_EQ(SqlTextLiteral(QString()), QStringLiteral("''"));
}

TEST(SqlLiterals, TheDayTextIsQtsOwnForEveryDay)
{
    // Every day of the years near the edges of the hand-written range and a few around the
    // present, the edges themselves, and the dates written by Qt's road (none, BC, past 9999).
    std::vector<QDate> days;
    // The years cover one to four digits, where zero padding matters, and both century rules: 2000
    // has a 29 February, 1900 and 2100 do not.
    for (int year : {1, 2, 9, 10, 99, 100, 999, 1000, 1899, 1900, 1999, 2000, 2024, 2100, 9998, 9999})
        for (QDate d(year, 1, 1); d.isValid() && d.year() == year; d = d.addDays(1)) days.push_back(d);
    days.insert(days.end(), {QDate(), QDate(0, 1, 1), QDate(-1, 12, 31), QDate(-4713, 1, 2), QDate(10000, 1, 1),
                             QDate(123456, 7, 8)});
    for (const QDate& d : days) {
        // ASSERT stops at the first wrong day, as one mistake could otherwise repeat for thousands
        // of them.
        ASSERT_EQ(IsoDayText(d), d.toString(u"yyyy-MM-dd")) << d.toJulianDay();
        // The form the driver binds a day in, where the year has four digits.
        if (d.isValid() && d.year() >= 1 && d.year() <= 9999) ASSERT_EQ(IsoDayText(d), QVariant(d).toString());
        ASSERT_EQ(ToStoredValue(QVariant(d), ftDate, skLocal), QVariant(d.toString(u"yyyy-MM-dd"))) << d.toJulianDay();
    }
    EXPECT_TRUE(IsoDayText(QDate()).isEmpty());
    // Year 1 at midnight joins two edges: the year is padded to 0001 and the time is dropped,
    // alike in the stored value and in the literal.
    const QDateTime midnight(QDate(1, 1, 1), QTime(0, 0));
    EXPECT_EQ(ToStoredValue(QVariant(midnight), ftDateTime, skLocal), QVariant(QStringLiteral("0001-01-01")));
    EXPECT_EQ(SqlDateTimeLiteral(midnight, skLocal), QStringLiteral("'0001-01-01'"));
}
