/*
 * Pins the exact text that values take inside SQL statements: typed values, numbers given as text,
 * LIKE prefixes and formatted dates. The server kind is passed as a plain argument, so no database
 * is opened. Whole strings are compared, so one changed blank or quote fails a case. Refusals are
 * checked by their message text, and rewording an error means changing the tests too.
 */
#include "common/sql_literal.h"

#include "platform/base/exception.h"
#include "platform/db/db_types.h"

#include <gtest/gtest.h>

namespace {

TMDate DateOfYmd(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

struct LiteralCase {
    const char* name;
    TMValue value;
    bool quoted;
    int kind;
    QString expected;
};

// Quoting affects text and dates only; numbers and booleans come out bare either way. An
// apostrophe is doubled even with quoted false, so a'b becomes a''b. Trailing blanks go and
// leading ones stay, but empty or all-blank text becomes one blank. A date loses its time part,
// and a quoted null date is '' on InterBase too, without the DATE keyword.
TEST(FmtSQL, LiteralsByTypeAndServerKind)
{
    const TMDate xmas = DateOfYmd(2003, 12, 25);
    const LiteralCase cases[] = {
        {"integer", TMValue(5), true, skLocal, "5"},
        {"number", TMValue(2.5), true, skInterBase, "2.5"},
        {"negative", TMValue(-0.125), false, skLocal, "-0.125"},
        {"apostrophe", TMValue(QStringLiteral("O'Neil")), true, skLocal, "'O''Neil'"},
        {"blanks", TMValue(QStringLiteral("   ")), true, skLocal, "' '"},
        {"empty", TMValue(QString()), false, skLocal, " "},
        {"trailing", TMValue(QStringLiteral(" ab  ")), true, skLocal, "' ab'"},
        {"unquoted", TMValue(QStringLiteral("a'b")), false, skLocal, "a''b"},
        {"Cyrillic", TMValue(QStringLiteral("Станок")), true, skInterBase, "'Станок'"},
        {"true", TMValue(true), true, skLocal, "True"},
        {"false", TMValue(false), false, skLocal, "False"},
        {"date local", TMValue(xmas), true, skLocal, "'2003-12-25'"},
        {"date dBASE", TMValue(xmas), true, 1, "'2003-12-25'"},
        {"date unquoted", TMValue(xmas), false, skLocal, "2003-12-25"},
        {"date InterBase", TMValue(xmas), true, skInterBase, "DATE '2003-12-25'"},
        {"date InterBase bare", TMValue(xmas), false, skInterBase, "2003-12-25"},
        {"date MSSQL", TMValue(xmas), true, skMSSQL, "'20031225'"},
        {"date Sybase bare", TMValue(xmas), false, skSybase, "20031225"},
        {"date Oracle", TMValue(xmas), true, skOracle, "TO_DATE('2003-12-25','YYYY-MM-DD')"},
        {"date Oracle bare", TMValue(xmas), false, skOracle, "25-DEC-2003"},
        {"date ODBC", TMValue(xmas), true, skOtherSQL, "{d '2003-12-25'}"},
        {"date with time", TMValue(TDateTime(EncodeDate(2001, 3, 5) + 0.75)), true, skLocal, "'2001-03-05'"},
        {"null date quoted", TMValue(TMDate()), true, skInterBase, "''"},
        {"null date bare", TMValue(TMDate()), false, skLocal, ""},
    };
    for (const LiteralCase& c : cases) {
        // Both entry points must give the same text for each row, so a change to one has to hold
        // for the other.
        EXPECT_EQ(FmtSQL(c.value, c.quoted, c.kind), c.expected) << c.name;
        EXPECT_EQ(ValueToSQL(c.value, c.quoted, c.kind), c.expected) << c.name;
    }
}

TEST(FmtSQL, OtherAndBlobAreRefused)
{
    for (const TMValue& v : {TMValue(), TMValue(Blob(QByteArray("ab")))}) {
        try {
            FmtSQL(v, true, skLocal);
            // Reached only when FmtSQL returns normally. The failure is not fatal, so the second
            // value is still tried.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Неверный тип значения аргумента в функции FmtSQL"));
        }
    }
}

TEST(SqlLiterals, NumbersAreWrittenFromTheParsedValue)
{
    EXPECT_EQ(SqlNumberLiteral(QStringLiteral("12")), "12");
    EXPECT_EQ(SqlNumberLiteral(QStringLiteral(" 007 ")), "7");
    EXPECT_EQ(SqlNumberLiteral(QStringLiteral("-3.50")), "-3.5");
    // The whole text has to be a number: "1 OR 1=1" is refused although it starts with one, and
    // 1e999 because it exceeds the range of a double. The message quotes the input unchanged.
    for (const char* bad : {"", "1 OR 1=1", "0x10; DROP TABLE T", "1e999", "abc"}) {
        try {
            SqlNumberLiteral(QString::fromUtf8(bad));
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Значение '") + QString::fromUtf8(bad) +
                                       QStringLiteral("' не является числом"));
        }
    }
}

TEST(SqlLiterals, LikePrefixEscapesWildcards)
{
    EXPECT_EQ(SqlLikePrefix("F", "AB"), "F LIKE 'AB%'");
    EXPECT_EQ(SqlLikePrefix("F", "O'N"), "F LIKE 'O''N%'");
    EXPECT_EQ(SqlLikePrefix("F", "50%"), "F LIKE '50\\%%' ESCAPE '\\'");
    EXPECT_EQ(SqlLikePrefix("F", "A_B\\"), "F LIKE 'A\\_B\\\\%' ESCAPE '\\'");
    // Starts as true so that the check below proves SqlLikeEscape writes the flag even when it has
    // nothing to escape.
    bool escaped = true;
    EXPECT_EQ(SqlLikeEscape("plain", &escaped), "plain");
    EXPECT_FALSE(escaped);
}

TEST(SqlLiterals, DateToTextUsesTheLibraryFormat)
{
    EXPECT_EQ(DateToText(DateOfYmd(1998, 1, 1), "yyyy"), "1998");
    EXPECT_EQ(DateToText(DateOfYmd(2001, 3, 5), "dd.mm.yy"), "05.03.01");
}

}  // namespace
