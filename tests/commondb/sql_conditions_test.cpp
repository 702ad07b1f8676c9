/*
 * Checks how lists of field conditions become SQL text and what counts the server returns for
 * them. The first tests work on a table description alone, with no database, and compare the exact
 * text for each kind of value and server. The server tests then run the counting calls, key
 * restrictions and stored selection texts over the same small tables, so that different ways of
 * asking can be compared by row count. The last ones cover lists of statements and the search for
 * records that belong to other users.
 */
#include "commondb/sql_conditions.h"

#include "commondb/template_texts.h"
#include "commondb_fixture.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives a filled date, as opposed to TMDate(), which stands for the empty one in the conditions
// below.
TMDate Ymd(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

// A description without a database: for the texts alone.
class CondTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        DescribeTextCards(info);
    }
    // Takes the conditions by value, so they live until the text is built. The result is the bare
    // condition, without the word WHERE.
    QString Where(std::vector<TFSCond> conds, int kind = 0)
    {
        // The description is shared by all calls in a test, so the kind is set each time.
        // Otherwise a call for kind 4 would affect the next one.
        info.ServerKind = static_cast<quint8>(kind);
        // Given false because the entries point into the vector, which owns them. The list made
        // with true further down takes an object created by new.
        TTList<TFSCond> list(false);
        for (TFSCond& c : conds) list.Add(&c);
        return BuildWhereByConds(info, list);
    }
    TTblInfo info;
};

TEST_F(CondTexts, WhereTexts)
{
    const TMDate d = Ymd(2003, 12, 25);
    // For equality, an empty text also matches NULL and an empty date matches NULL alone. The
    // brackets around the OR keep it one condition among those joined by AND.
    EXPECT_EQ(Where({{"KOD", TMValue(5), "="}, {"NAME", TMValue(QString()), "="}, {"DAT", TMValue(TMDate()), "="}}),
              "F_KOD=5 AND (F_NAME=' ' OR F_NAME IS NULL) AND F_DAT IS NULL");
    // Zero is treated like empty text and matches NULL as well, whereas 5 above gets a plain
    // comparison.
    EXPECT_EQ(Where({{"KOD", TMValue(0), "="}}), "(F_KOD=0 OR F_KOD IS NULL)");
    // Only equality gets the NULL branch. An empty text is written as a single blank here too.
    EXPECT_EQ(Where({{"NAME", TMValue(QString()), "<>"}}), "F_NAME<>' '");
    // The alias is found whatever its case, and the apostrophe is doubled inside the literal.
    EXPECT_EQ(Where({{"name", TMValue(QStringLiteral("O'Neil")), ">="}}), "F_NAME>='O''Neil'");
    EXPECT_EQ(Where({{"DAT", TMValue(d), ">"}}), "F_DAT>'2003-12-25'");
    // The server kind changes only how the date literal is written: with the word DATE here,
    // without dashes for kind 3, through TO_DATE for kind 7.
    EXPECT_EQ(Where({{"DAT", TMValue(d), ">"}}, 4), "F_DAT>DATE '2003-12-25'");
    EXPECT_EQ(Where({{"DAT", TMValue(d), "="}}, 3), "F_DAT='20031225'");
    EXPECT_EQ(Where({{"DAT", TMValue(d), "="}}, 7), "F_DAT=TO_DATE('2003-12-25','YYYY-MM-DD')");
    EXPECT_EQ(Where({{"DAT", TMValue(TMDate()), "<>"}}), "F_DAT<>''");
    EXPECT_EQ(Where({}), "");
}

TEST_F(CondTexts, UnknownAliasAndBadValuesRaiseBeforeAnyStatement)
{
    try {
        // The first condition is good and the second is not, so one unknown alias has to fail the
        // whole text and not just be left out.
        Where({{"KOD", TMValue(1), "="}, {"NOPE", TMValue(1), "="}});
        // Reached only if nothing was thrown; without it a silent success would pass.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Таблица:  CARDS\nНет поля с псевдонимом 'NOPE'");
    }
    // A value that was never given a type has no literal form, unlike an empty text or an empty
    // date.
    EXPECT_THROW(Where({{"KOD", TMValue(), "="}}), Exception);
    // No database is described: a statement would fail with another error.
    TTList<TFSCond> list(true);
    list.Add(new TFSCond("NOPE", TMValue(1), "="));
    EXPECT_THROW(
        {
            try {
                // The message is checked inside and the exception thrown on, so the outer check
                // still sees its type. An error naming NOPE proves that the alias failed first,
                // before any attempt to reach a database.
                CountRecords(info, list);
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains("NOPE"));
                throw;
            }
        },
        Exception);
    EXPECT_EQ(FieldNameByAlias(info, "name"), "F_NAME");
}

class CountsOnServer : public CommonDbTest {};

TEST_P(CountsOnServer, EveryFormCountsOnTheServer)
{
    MakeCards();
    MakeItems();
    TTblInfo& cards = Info("CARDS");
    TTblInfo& items = Info("ITEMS");
    TXTable table;
    table.LoadTblAlias("CARDS");
    TEvaluate ev;
    // Counts by walking the rows, so the built statement must really open and return records, not
    // only have the right text.
    auto select = [&](const QString& condition, TTblInfo& info) {
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = QStringList{BuildSelectText(condition, info, ev)};
        q.Open();
        int n = 0;
        for (; !q.Eof(); q.Next()) ++n;
        return n;
    };
    // Fields and values are matched by position, and the values are given as text even for dates
    // and logical fields. Everything is filled in before CountKeys and BuildSQL are called.
    auto restricted = [&](TTblInfo& info, std::initializer_list<const char*> fields,
                          std::initializer_list<const char*> vals, bool prefix) {
        TRestrictInfo r;
        int i = 0;
        for (const char* f : fields) r.KeyField[i++] = f;
        i = 0;
        for (const char* v : vals) r.KeyVal[i++] = QString::fromUtf8(v);
        r.NumKeyVals = static_cast<int>(vals.size());
        // With the prefix flag set, the key "False", "Зд" asks for an exact first value and a name
        // that begins with the second.
        r.CheckPrefix = prefix;
        r.CountKeys();
        return SelectCount(r.BuildSQL(info.PhysicalName, &info), info);
    };
    // The cases below capture these conditions by reference, so they must be declared before the
    // table of cases and outlive it.
    const TFSCond idAbove1("ID", TMValue(1), ">"), isOk("OK", TMValue(true), "=");
    const TFSCond sumAtLeast("SUMMA", TMValue(100.5), ">="), later("DATA", TMValue(Ymd(2023, 12, 31)), ">");
    // The alias in mixed case and the trailing blanks in the value are deliberate; the "text" case
    // still expects one row.
    const TFSCond named("NAIM", TMValue(QStringLiteral("Авто")), "="), kod("Kod", TMValue(QStringLiteral("Z  ")), "=");
    struct Case {
        const char* name;
        // Held as a function and not as a result, so that an error arises inside the loop, where
        // it can be reported under the case's name.
        std::function<int()> count;
        int expected;
    };
    // Three is the whole of CARDS, which is what no conditions and an empty selection must give.
    // In the second selection <{1+1}> becomes 2, so ID>=2 leaves two rows. The prefix cases use %,
    // _ and an apostrophe, which LIKE or a literal would otherwise read specially.
    const Case cases[] = {
        {"alias form", [&] { return CountRecords(cards, "ID", TMValue(2), "="); }, 1},
        {"empty text also null", [&] { return CountRecords(cards, "NAIM", TMValue(QString()), "="); }, 0},
        {"blank date is null", [&] { return CountRecords(cards, "DATA", TMValue(TMDate()), "="); }, 1},
        {"date literal", [&] { return CountRecords(cards, later); }, 1},
        {"number", [&] { return CountRecords(cards, sumAtLeast); }, 2},
        {"logical", [&] { return CountRecords(cards, isOk); }, 2},
        {"two", [&] { return CountRecords(cards, idAbove1, isOk); }, 1},
        {"five", [&] { return CountRecords(cards, idAbove1, isOk, sumAtLeast, named, kod); }, 0},
        {"text", [&] { return CountRecords(cards, named, kod); }, 1},
        {"apostrophes", [&] { return CountRecords(items, "NAIM", TMValue(QStringLiteral("O'Neil")), "="); }, 1},
        {"no conditions", [&] { return CountRecords(cards, TTList<TFSCond>(true)); }, 3},
        {"table form", [&] { return CountRecords(table, "OK", TMValue(false), "="); }, 1},
        {"table, two", [&] { return CountRecords(table, idAbove1, isOk); }, 1},
        {"select count", [&] { return SelectCount("ID<3", cards); }, 2},
        {"key number", [&] { return restricted(cards, {"ID"}, {"3"}, false); }, 1},
        {"key date", [&] { return restricted(cards, {"DATA"}, {"31.01.2024"}, false); }, 1},
        {"key logical", [&] { return restricted(cards, {"OK", "ID"}, {"True", "3"}, false); }, 1},
        {"key prefix", [&] { return restricted(cards, {"OK", "NAIM"}, {"False", "Зд"}, true); }, 1},
        {"key apostrophe", [&] { return restricted(items, {"NAIM"}, {"O'Neil"}, false); }, 1},
        {"prefix with %", [&] { return restricted(items, {"NAIM"}, {"5%"}, true); }, 1},
        {"prefix with _", [&] { return restricted(items, {"NAIM"}, {"A_"}, true); }, 1},
        {"prefix with '", [&] { return restricted(items, {"NAIM"}, {"O'"}, true); }, 1},
        {"select all", [&] { return select("", cards); }, 3},
        {"select ;", [&] { return select(";ID>=<{1+1}>", cards); }, 2},
        {"select groups", [&] { return select("\u00A6\u00A6ID\u00A6>\u00A6<{1}>\u00A6AND\u00A6OK\u00A6=\u00A6<{1=1}>", cards); }, 1},
        {"select literal", [&] { return select("\u00A6\u00A6NAIM\u00A6=\u00A6'O''Neil'", items); }, 1},
        {"select order", [&] { return select("\u00A6\u00A6ORDER BY\u00A6NAIM", items); }, 5},
        {"select date", [&] { return select("\u00A6\u00A6DATA\u00A6<\u00A6<{[01.01.2024]}>\u00A6OR\u00A6DATA\u00A6IS\u00A6NULL", cards); }, 2},
    };
    for (const Case& c : cases) {
        // An exception is recorded as a failure of its own case, so the remaining forms are still
        // tried on this server.
        try {
            EXPECT_EQ(c.count(), c.expected) << c.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

TEST_P(CountsOnServer, StatementListsKeepTheirRowCounts)
{
    MakeItems();
    const QString t = Info("ITEMS").PhysicalName;
    const QStringList texts = {"UPDATE " + t + " SET NAIM='x' WHERE ID<3", "DELETE FROM " + t + " WHERE ID=99",
                               "DELETE FROM " + t + " WHERE ID=5", "never run"};
    // The second argument is the index of the last statement to run: 2 runs three of them, and the
    // fourth text, which is not SQL, is never sent.
    const std::vector<qint32>& counts = ExecQueryList(texts, 2, "XTEST");
    // One count per statement, in order, with a zero kept for the deletion that finds no row.
    EXPECT_EQ(counts, (std::vector<qint32>{2, 0, 1}));
    EXPECT_EQ(CountRecords(Info("ITEMS"), "NAIM", TMValue(QStringLiteral("x")), "="), 2);
    EXPECT_THROW(ExecQueryList({"DELETE FROM NO_SUCH_TABLE"}, 0, "XTEST"), std::exception);
}

TEST_P(CountsOnServer, RowsOfOtherUsers)
{
    MakeDocs();
    TTblInfo& docs = Info("DOCS");
    FakeParams params;
    services.user = "IVANOV";
    UserKindScope ordinary(ukOrdinary);
    EXPECT_EQ(FindOtherUsersRecord(docs, ""), "");  // cfg_autor unset: off
    params.bools["cfg_autor"] = true;
    EXPECT_EQ(FindOtherUsersRecord(docs, ""), "PETROV");
    // The condition narrows the rows searched, so another name is found here, and none at all on
    // the next line.
    EXPECT_EQ(FindOtherUsersRecord(docs, "ID<3"), "SIDOROV");
    EXPECT_EQ(FindOtherUsersRecord(docs, "ID=1 OR ID>3"), "");
    services.user = "PETROV";
    // The answer depends on who is asking: the rows that gave a foreign name to the first user
    // hold none for this one.
    EXPECT_EQ(FindOtherUsersRecord(docs, "ID>=3"), "");

    // Where the check does not apply no statement runs: the table does not even exist.
    TTblInfo missing;
    DescribeDocs(missing);
    missing.PhysicalName = "NO_SUCH_DOCS";
    // The control for the checks below: when the search does run, the absent table raises an
    // error. An empty answer from the same description therefore proves that no statement was
    // sent.
    EXPECT_THROW(FindOtherUsersRecord(missing, ""), std::exception);
    services.user = "";
    EXPECT_EQ(FindOtherUsersRecord(missing, ""), "");
    services.user = "IVANOV";
    params.bools["cfg_autor"] = false;
    EXPECT_EQ(FindOtherUsersRecord(missing, ""), "");
    params.bools["cfg_autor"] = true;
    {
        // The administrator kind applies only inside these braces; after them the ordinary user is
        // back for the last check.
        UserKindScope admin(ukAdministrator);
        EXPECT_EQ(FindOtherUsersRecord(missing, ""), "");
    }
    // Here the description has no field for a user, so there is nothing to compare and the search
    // ends before reaching the table.
    TTblInfo noUser;
    Describe(noUser, "NO_SUCH_DOCS");
    AddField(noUser, "ID", 0);
    EXPECT_EQ(FindOtherUsersRecord(noUser, ""), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, CountsOnServer, kBothServers, XTableDriverName);

}  // namespace
