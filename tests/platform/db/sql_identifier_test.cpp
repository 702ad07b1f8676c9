// The identifier rule of generated SQL: what passes, what is refused, and each server kind's
// quoting.

#include "platform/db/db_error.h"
#include "platform/db/db_types.h"
#include "platform/db/sql_dialect.h"

#include <gtest/gtest.h>

TEST(SqlIdentifier, TheGrammarOfNames)
{
    struct Case {
        const char* name;
        bool plain;
        bool qualified;
    };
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
        EXPECT_EQ(IsSqlIdentifier(name, true), c.qualified) << c.name;
    }
    EXPECT_TRUE(IsSqlIdentifier(QString(128, QLatin1Char('A'))));
    EXPECT_FALSE(IsSqlIdentifier(QString(129, QLatin1Char('A'))));
}

TEST(SqlIdentifier, QuotedTheServerKindsWay)
{
    struct Case {
        int kind;
        const char* name;
        const char* quoted;
    };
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
    try {
        SqlIdentifier(QStringLiteral("T; DROP TABLE X"), skLocal);
        FAIL() << "accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("'T; DROP TABLE X'"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Недопустимое имя")));
    }
    EXPECT_THROW(SqlIdentifier(QStringLiteral("A.B"), skLocal), EDatabaseError);
}
