// The quick search of the table-form and look-up windows over tables on each server: the
// prefix field of the order, the seek by the nearest key and its correction, the case swap,
// the shortening, a prefix key restriction and the window's lock.

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/form_locks.h"
#include "tableforms/prefix_search.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

// Runs the quick search over one eight-row table, NAMES, and judges it by two things: the outcome
// returned and the row on which the cursor of t is left. SetUp creates and opens the table and
// selects the order by NAIM. A test then takes its arguments from LookupPrefixArgs or
// WindowPrefixArgs, settles PrefixField with DeterminePrefixField and calls SearchPrefix or
// SeekPrefix. Because t is shared by the helpers and the search, the order and the restriction
// must be in place before PrefixField is determined, and the starting row is part of what a test
// sets up.
class PrefixSearchDb : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo info;
        Describe(info, QStringLiteral("NAMES"));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "GRP", 1, 5);
        Index(info, "NAMES_PK", "ID", true);
        Index(info, "NAMES_NAIM", "NAIM", false);
        Index(info, "NAMES_GRP", "GRP;NAIM", false);
        // The IDs run from 1 in the order of the names array, while the tests see the rows by
        // NAIM. There "Ёлка" comes first, since Ё sorts before А, and "яблоко" is the one name
        // with a small first letter, which gives the case swap something to find in both
        // directions.
        std::vector<QVariantList> rows;
        const char* names[] = {"Ёлка", "Абрикос", "Авто", "Банан", "Ива", "Иволга", "Клён", "яблоко"};
        const char* groups[] = {"АБВ", "АБ", "АБГ", "ВВ", "АГ", "АБ", "ВГ", "АБ"};
        for (int i = 0; i < 8; ++i) rows.push_back({i + 1, QString::fromUtf8(names[i]), QString::fromUtf8(groups[i])});
        MakeTable(info, rows);
        t.SetTblAlias(QStringLiteral("NAMES"));
        t.Open();
        // UseOrder picks an order by its index name, so the list must not be empty; it is filled
        // from the indexes when opening the table has not done so.
        if (t.Orders().Count() == 0) t.Orders().LoadFromIndexes(t.TblInfo());
        UseOrder("NAMES_NAIM");
    }
    static void Index(TTblInfo& info, const char* name, const char* key, bool primary)
    {
        TTblIndex* index = info.Indexes.Add();
        index->Name = QString::fromUtf8(name);
        index->Key = QString::fromUtf8(key);
        index->Primary = index->Unique = primary;
    }
    // Makes the named index current and puts the cursor on its first row, which several tests rely
    // on as their starting point. FAIL leaves just this helper when no order matches, so the
    // calling test goes on with the previous order.
    void UseOrder(const char* indexName, bool prefixSearch = true)
    {
        for (const auto& order : t.Orders()) {
            if (order->IndexName != QString::fromUtf8(indexName)) continue;
            order->PrefixSearch = prefixSearch;
            t.Orders().CurrentOrder = order.get();
            t.SetIndexByName(order->IndexName);
            t.First();
            return;
        }
        FAIL() << indexName;
    }
    // PrefixField is stored in the arguments as a pointer to a field, so they describe the order
    // and restriction of this moment. Call this again after UseOrder or ApplyRestriction.
    TPrefixSearchArgs Lookup()
    {
        TPrefixSearchArgs args = LookupPrefixArgs(t);
        args.PrefixField = DeterminePrefixField(args);
        return args;
    }
    QString Naim() { return t.FieldByName(QStringLiteral("NAIM")).AsString(); }

    ScriptedPrompts prompts;
    TXTable t;
};

INSTANTIATE_TEST_SUITE_P(Drivers, PrefixSearchDb, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(PrefixSearchDb, TypedTextsFindSwapCaseOrShorten)
{
    // From "Банан", "и" has no match as typed, is swapped to "И" and lands on "Ива". "Ивx" is cut
    // back to "Ив" and reported as not found, and "5" is cut to nothing with the row unchanged.
    // "Ба" typed on "Банан" needs no search because the current row already begins with it.
    const struct {
        const char* startAt;
        const char* typed;
        bool searched, found;
        const char* shown;
        const char* at;
    } cases[] = {
        {"Банан", "Ив", true, true, "Ив", "Ива"},
        {"Банан", "Ивол", true, true, "Ивол", "Иволга"},
        {"Банан", "и", true, true, "И", "Ива"},
        {"Банан", "Ё", true, true, "Ё", "Ёлка"},
        {"Банан", "ябл", true, true, "ябл", "яблоко"},
        {"Банан", "Я", true, true, "я", "яблоко"},
        {"Ива", "Ивx", true, false, "Ив", "Ива"},
        {"Авто", "5", true, false, "", "Авто"},
        {"Банан", "Ба", false, false, "Ба", "Банан"},
        {"Банан", "", false, false, "", "Банан"},
    };
    const TPrefixSearchArgs args = Lookup();
    ASSERT_EQ(args.PrefixField, t.FindField(QStringLiteral("NAIM")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The previous case has moved the shared cursor, and whether a search runs at all depends
        // on the current row, so each case begins from its own.
        ASSERT_TRUE(t.Locate(QStringLiteral("NAIM"), Variant(QString::fromUtf8(c.startAt))));
        const TPrefixOutcome out = SearchPrefix(args, QString::fromUtf8(c.typed));
        EXPECT_EQ(out.Searched, c.searched);
        EXPECT_EQ(out.Found, c.found);
        EXPECT_EQ(out.Text, QString::fromUtf8(c.shown));
        EXPECT_EQ(Naim(), QString::fromUtf8(c.at));
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(PrefixSearchDb, ThePrefixFieldFollowsTheOrderAndTheRestriction)
{
    EXPECT_EQ(DeterminePrefixField(WindowPrefixArgs(t, nullptr)), t.FindField(QStringLiteral("NAIM")));
    // Clearing PrefixSearch on the order turns the search off for window arguments, while look-up
    // arguments still get NAIM from the same order.
    UseOrder("NAMES_NAIM", false);
    EXPECT_EQ(DeterminePrefixField(WindowPrefixArgs(t, nullptr)), nullptr);
    EXPECT_EQ(DeterminePrefixField(LookupPrefixArgs(t)), t.FindField(QStringLiteral("NAIM")));
    // A numeric first field disables the search.
    UseOrder("NAMES_PK");
    EXPECT_EQ(DeterminePrefixField(LookupPrefixArgs(t)), nullptr);
    // A fixed key moves the prefix to the next field of the order.
    UseOrder("NAMES_GRP");
    EXPECT_EQ(DeterminePrefixField(LookupPrefixArgs(t)), t.FindField(QStringLiteral("GRP")));
    // One key field with one value fixes GRP at "АБ", which leaves "Абрикос", "Иволга" and
    // "яблоко" in view.
    TRestrictInfo r;
    r.KeyField[0] = QStringLiteral("GRP");
    r.KeyVal[0] = QStringLiteral("АБ");
    r.NumKeyFields = r.NumKeyVals = 1;
    t.ApplyRestriction(&r);
    EXPECT_EQ(DeterminePrefixField(LookupPrefixArgs(t)), t.FindField(QStringLiteral("NAIM")));
    TPrefixSearchArgs args = Lookup();
    const TPrefixOutcome out = SearchPrefix(args, QStringLiteral("я"));
    EXPECT_TRUE(out.Found);
    EXPECT_EQ(Naim(), QStringLiteral("яблоко"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("GRP")).AsString(), QStringLiteral("АБ"));
    // "Банан" exists in the table but belongs to group "ВВ", so the search must not step outside
    // the restriction to reach it.
    EXPECT_FALSE(SearchPrefix(args, QStringLiteral("Банан")).Found);
}

TEST_P(PrefixSearchDb, APrefixRestrictionAnswersWithinItsPrefix)
{
    UseOrder("NAMES_GRP");
    TRestrictInfo r;
    r.KeyField[0] = QStringLiteral("GRP");
    r.KeyVal[0] = QStringLiteral("АБ");
    r.NumKeyFields = r.NumKeyVals = 1;
    // With CheckPrefix the value is the beginning of GRP and not its whole value: "АБ", "АБВ" and
    // "АБГ" all pass. GRP still varies, so it stays the prefix field.
    r.CheckPrefix = true;
    t.ApplyRestriction(&r);
    TPrefixSearchArgs args = Lookup();
    ASSERT_EQ(args.PrefixField, t.FindField(QStringLiteral("GRP")));
    t.Last();
    const QString last = Naim();
    // Both texts are no longer than the restricting prefix, so every visible row already matches.
    // The seek succeeds without leaving the last row.
    for (const char* inside : {"А", "АБ"}) {
        SCOPED_TRACE(inside);
        EXPECT_TRUE(SeekPrefix(args, QString::fromUtf8(inside), int(QString::fromUtf8(inside).size())));
        EXPECT_EQ(Naim(), last);
    }
    // "АВ" contradicts the prefix "АБ" at its second letter. The text is cut back to "А", which
    // fits again, and the cursor does not move.
    const TPrefixOutcome out = SearchPrefix(args, QStringLiteral("АВ"));
    EXPECT_FALSE(out.Found);
    EXPECT_EQ(out.Text, QStringLiteral("А"));
    EXPECT_EQ(Naim(), last);
    // Typing past the restricting prefix narrows within it.
    t.First();
    EXPECT_TRUE(SearchPrefix(args, QStringLiteral("АБГ")).Found);
    EXPECT_EQ(Naim(), QStringLiteral("Авто"));
}

TEST_P(PrefixSearchDb, ALockedWindowRefusesTheSearch)
{
    QObject form;
    form.setProperty("windowTitle", QStringLiteral("Справочник"));
    TPrefixSearchArgs args = WindowPrefixArgs(t, &form);
    args.PrefixField = DeterminePrefixField(args);
    ASSERT_NE(args.PrefixField, nullptr);
    {
        // The lock lasts as long as this block; the search after it runs on the same form and
        // arguments without it.
        TLockForm lock(&form, false);
        prompts.Answer(mrOk, QStringLiteral("поиск записей закрыт"));
        const TPrefixOutcome out = SearchPrefix(args, QStringLiteral("Ив"));
        EXPECT_FALSE(out.Found);
        // Still the first row by NAIM, where SetUp left the cursor.
        EXPECT_EQ(Naim(), QStringLiteral("Ёлка"));
    }
    EXPECT_TRUE(prompts.AllAnswered());
    // A pending edit is posted before the window searches.
    t.Edit();
    // GRP is not part of the current order by NAIM, so the edit does not change the row's place in
    // it.
    t.FieldByName(QStringLiteral("GRP")).SetAsString(QStringLiteral("ЯЯ"));
    EXPECT_TRUE(SearchPrefix(args, QStringLiteral("Ив")).Found);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(Naim(), QStringLiteral("Ива"));
}

TEST_P(PrefixSearchDb, ASeekIntoTheMiddleOfALargeTableReadsNothingPastTheKey)
{
    // Writing the rows takes minutes on embedded Firebird; the seek is the same SQL there.
    if (GetParam() == TestDriver::Firebird) GTEST_SKIP();
    t.Close();
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        // Numbers are padded to six digits so that text order equals numeric order: 10 becomes
        // N000010 and 100000 becomes N100000. Starting at 10 keeps the IDs clear of the fixture's
        // 1 to 8.
        q.SQL << QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 10 UNION ALL SELECT X + 1 FROM C WHERE X < 200000) "
                                "INSERT INTO NAMES (ID, NAIM, GRP) SELECT X, 'N' || substr('000000' || X, -6), 'G' FROM C");
        q.ExecSQL();
    }
    t.Open();
    UseOrder("NAMES_NAIM");
    const TPrefixSearchArgs args = Lookup();
    // Taken after the table is open and positioned, so that the difference counts the rows read by
    // the search alone.
    const qsizetype before = t.RecordsFetched();
    // The first name beginning with N10000 is N100000. The rows N000010 to N099999 stand before
    // it, 99990 of them, so the limit below leaves about 500 for the screen that follows.
    const TPrefixOutcome out = SearchPrefix(args, QStringLiteral("N10000"));
    EXPECT_TRUE(out.Found);
    EXPECT_EQ(Naim(), QStringLiteral("N100000"));
    // The server counts the rows before the key; the data layer still reads up to that row
    // (its rows before a position are not yet read on demand), but nothing beyond a screen
    // past it.
    EXPECT_LT(t.RecordsFetched() - before, 100000 + 500);
}
