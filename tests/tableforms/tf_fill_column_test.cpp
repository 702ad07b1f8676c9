// One value into a column of every row the table shows, on each server: the rows the filter
// shows and no others, the order and position kept, the columns that are refused, and a
// failure part way that leaves every row as it was.

#include "support/scripted_prompts.h"
#include "tableforms/tf_fill_column.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Puts one answered value into a column of the CARDS rows a table shows, through ChangeFieldValue,
// and checks which rows changed and what state the table is left in. The fixture builds the rows
// and names the table but leaves it closed, so a test can set order or filter before or after
// opening it. Answers are queued in prompts before the call, since the value question and the
// closing message both take theirs from that queue. Stored values are then read through a second
// table, which the filter, order and position of the first cannot affect.
class FillColumn : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be tested here before CARDS is made.
        if (HasFailure()) return;
        MakeCards();
        table.SetTblAlias("CARDS");
    }
    // A field of every row by ID, read past the table.
    QStringList Names(const char* field = "NAIM")
    {
        // Its own table without filter or restriction, so rows hidden in the table under test are
        // read too. A null is spelled out as "null" to tell it from an empty string.
        TXTable check;
        check.SetTblAlias("CARDS");
        check.Open();
        QStringList names;
        for (check.First(); !check.Eof(); check.Next())
            names << check.FieldByName("ID").AsString() + u'=' +
                         (check.FieldByName(field).IsNull() ? QStringLiteral("null") : check.FieldByName(field).AsString());
        return names;
    }
    TXTable table;
    ScriptedPrompts prompts;
};

TEST_P(FillColumn, TheRowsShownGetTheValueInOneOrderAndThePositionStays)
{
    table.SetIndexFieldNames("NAIM");  // an order by the filled column, kept after the walk
    table.Open();
    table.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("ID").AsInteger() != 2; };
    table.SetFiltered(true);
    table.Last();
    // Kept by ID because the name cannot identify the row afterwards: rows 1 and 3 both end up as
    // "Ящик", which also ties them in the NAIM order.
    const QString current = table.FieldByName("ID").AsString();
    // The queue follows the order of the dialogs: the value first, then the result message, which
    // is why shown()[1] below is the message with the count.
    prompts.AnswerText("Ящик").Answer(mrOk, "Заменено значений");
    ChangeFieldValue(table, table.FieldByName("NAIM"), true);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Заменено значений: 2"));
    EXPECT_EQ(Names(), QStringList({"1=Ящик", "2=Здание", "3=Ящик"}));
    EXPECT_EQ(table.IndexFieldNames(), QStringLiteral("NAIM"));
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(table.FieldByName("ID").AsString(), current);
    EXPECT_EQ(table.State(), dsBrowse);

    // A cancelled question writes nothing.
    prompts.AnswerText("Другое", false);
    ChangeFieldValue(table, table.FieldByName("NAIM"), true);
    EXPECT_EQ(Names(), QStringList({"1=Ящик", "2=Здание", "3=Ящик"}));
}

TEST_P(FillColumn, AFailureOnAnyRowLeavesEveryRowAsItWas)
{
    // By statements (a text column under a unique first field) the server refuses the second
    // row; row by row (a logical column) the table's own check refuses the third.
    struct Case {
        const char* name;
        const char* field;
        const char* answer;
        // Null where the refusal comes from the server, whose wording depends on the driver; the
        // text check below is then skipped.
        const char* refusal;
    } const cases[] = {
        {"statements", "KOD", "X", nullptr},
        {"row by row", "OK", "Нет", "Строка закрыта"},
    };
    // Filling KOD with "X" succeeds on the first row and breaks uniqueness on the second. The
    // index stays for both cases, but the fill of OK does not touch it.
    db->Execute("CREATE UNIQUE INDEX CARDS_KOD ON CARDS (KOD)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = Names(c.field);
        table.Open();
        table.First();
        // By the time row 3 is refused, rows 1 and 2 have already been written, so finding the old
        // values afterwards proves that those writes were undone.
        table.BeforePost = [](TDataSet& ds) {
            if (ds.FieldByName("ID").AsInteger() == 3) throw Exception(QStringLiteral("Строка закрыта"));
        };
        prompts.AnswerText(c.answer).Answer(mrOk, "не изменены");
        ChangeFieldValue(table, table.FieldByName(c.field), true);
        EXPECT_EQ(Names(c.field), before);
        EXPECT_TRUE(prompts.AllAnswered());
        if (c.refusal) EXPECT_TRUE(prompts.shown().back().text.contains(c.refusal));
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
        // The table is shared by the cases, so the handler is dropped and the table closed before
        // the next one opens it.
        table.BeforePost = nullptr;
        table.Close();
    }
}

TEST_P(FillColumn, RowsThatTheValueTakesOutOfTheFilterAreEachWrittenOnce)
{
    // Both ways the rows are marked before any is written: filling the filtered column takes
    // every written row out of the filter, and no shown row is skipped.
    struct Case {
        const char* field;
        const char* answer;
        // For OK the hidden row was False already, so the values alone would not show how many
        // rows were written; the count of 2 in the message does. For SUMMA, row 2 holds 2000,
        // fails the test for less than 1000 and keeps its value, while rows 1 and 3 become 7 and
        // still pass the filter.
        QStringList after;
    } const cases[] = {
        {"OK", "Нет", {"1=False", "2=False", "3=False"}},              // row by row
        {"SUMMA", "7", {"1=7", "2=2000", "3=7"}},                       // by statements
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        table.Open();
        // A QString makes the comparison with "OK" in the filter compare text; two plain char
        // pointers would be compared by address.
        const QString field = QString::fromLatin1(c.field);
        table.OnFilterRecord = [field](TDataSet& ds, bool& accept) {
            accept = field == "OK" ? ds.FieldByName("OK").AsBoolean() : ds.FieldByName("SUMMA").AsFloat() < 1000;
        };
        table.SetFiltered(true);
        table.First();
        prompts.AnswerText(c.answer).Answer(mrOk, "Заменено значений: 2");
        ChangeFieldValue(table, table.FieldByName(c.field), true);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Names(c.field), c.after);
        table.SetFiltered(false);
        table.OnFilterRecord = nullptr;
        table.Close();
    }
}

TEST_P(FillColumn, AKeyRestrictionLimitsTheRowsAndKeepsItsOrder)
{
    table.Open();
    TRestrictInfo r;
    r.KeyField[0] = "ID";
    r.KeyVal[0] = "3";
    r.NumKeyFields = 1;
    r.NumKeyVals = 1;
    table.ApplyRestriction(&r);
    // Read after ApplyRestriction, so the comparison at the end is with the order the restriction
    // left, not with the one the table opened in.
    const QString index = table.IndexName();
    const QString fields = table.IndexFieldNames();
    table.First();
    prompts.AnswerText("Склад").Answer(mrOk, "Заменено значений: 1");
    ChangeFieldValue(table, table.FieldByName("NAIM"), true);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Names(), QStringList({"1=Станок", "2=Здание", "3=Склад"}));
    EXPECT_EQ(table.IndexName(), index);
    EXPECT_EQ(table.IndexFieldNames(), fields);
    EXPECT_EQ(table.RestrictInfo.NumKeyVals, 1);
}

TEST_P(FillColumn, AnEmptyDateInAnOptionalColumnIsWrittenAsNull)
{
    table.Open();
    table.First();
    // An empty answer is a value here, not a cancel: all three rows are counted as replaced.
    prompts.AnswerText("").Answer(mrOk, "Заменено значений: 3");
    ChangeFieldValue(table, table.FieldByName("DATA"), true);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Names("DATA"), QStringList({"1=null", "2=null", "3=null"}));
    EXPECT_TRUE(table.FieldByName("DATA").IsNull());
}

TEST_P(FillColumn, ColumnsThatChooseOrControlTheirValueAreRefused)
{
    struct Case {
        const char* name;
        int lookupType, columnKind;
        bool refused;
    } const cases[] = {
        {"strict control", 3, 0, true},  {"ignorable control", 2, 0, true}, {"choice", 1, 0, true},
        {"value taken from the book", 4, 0, false}, {"a calculated column", 0, 1, true},
    };
    table.Open();
    table.First();
    // A reference into the table's own description, so the changes below are what ChangeFieldValue
    // sees later.
    TTblField& desc = table.GetTblField(table.FieldByName("KOD"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desc.LookupForm = "REF_KOD";
        desc.LookupType = quint8(c.lookupType);
        desc.ColumnKind = c.columnKind;
        // A negative kind means the column is refused.
        EXPECT_EQ(FillColumnKind(table.FieldByName("KOD"), &desc) < 0, c.refused);
    }
    // The last case left LookupType 0 and ColumnKind 1, so both are set again to get the strict
    // control refusal.
    desc.LookupType = 3;
    desc.ColumnKind = 0;
    desc.Caption = "Код";
    // No value is queued, because the refusal comes before the question; the single dialog shown
    // confirms it.
    prompts.Answer(mrOk, "замена не производится");
    ChangeFieldValue(table, table.FieldByName("KOD"), true);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("В этой колонке замена не производится"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Код"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Information);
}

TEST_P(FillColumn, AFilterTextWritesTheRowsItShowsWhereverItIsJudged)
{
    // Texts with apostrophes, wildcards, a trailing blank and nulls; the rows the table shows
    // under each filter are the rows to write, whether the server judges the filter (one
    // statement) or the program does (the rows marked first).
    {
        TTable t;
        t.DatabaseName = "XTEST";
        t.TableName = "CARDS";
        t.Open();
        const std::vector<QVariantList> rows = {
            {4, QStringLiteral("O'Brien"), QVariant(), QDate(2024, 1, 31), QVariant(), QStringLiteral("A%")},
            {5, QStringLiteral("Al_ha%"), 0.0, QDate(2024, 2, 1), false, QVariant()},
            {6, QStringLiteral("Станок "), -5.0, QDate(2024, 1, 30), true, QStringLiteral("A_")},
            {7, QVariant(), 100.5, QDate(2024, 1, 31), false, QStringLiteral("B")},
        };
        for (const QVariantList& row : rows) {
            t.Append();
            // Values go in by position, so each row above must follow the column order of CARDS:
            // ID, NAIM, SUMMA, DATA, OK, KOD.
            for (qsizetype i = 0; i < row.size(); ++i) t.Fields()[int(i)].SetValue(row[i]);
            t.Post();
        }
    }
    struct Case {
        const char* filter;
        int options;
        // The expected result of RowsStatementParts for each driver. Comparisons of text are
        // expected on Sqlite only, the case-insensitive one on neither, and those of numbers,
        // dates and logical values on both.
        bool sqlite, firebird;  // judged by the server
    } const cases[] = {
        {"KOD = 'A*'", 0, true, false},  // the value takes every row out of the filter
        {"NAIM = 'O''Brien'", 0, true, false},
        {"NAIM = 'Станок'", 0, true, false},
        {"NAIM = 'Al_*'", 0, true, false},
        {"NAIM = Null OR NAIM = 'Авто'", 0, true, false},
        {"NAIM = 'станок'", foCaseInsensitive, false, false},
        {"SUMMA > 50 AND NOT OK", 0, true, true},
        {"SUMMA <> 100.5", 0, true, true},
        {"DATA = '31.01.2024'", 0, true, true},
        {"DATA < '31.01.2024' OR DATA = Null", 0, true, true},
        {"OK", 0, true, true},
        {"NOT (ID > 2 AND ID < 6)", 0, true, true},
    };
    // Keyed by ID, so the comparison does not depend on the order in which rows are read.
    const auto kods = [] {
        TXTable check;
        check.SetTblAlias("CARDS");
        check.Open();
        QMap<int, QString> kod;
        for (check.First(); !check.Eof(); check.Next()) kod[check.FieldByName("ID").AsInteger()] = check.FieldByName("KOD").AsString();
        return kod;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        table.FilterOptions = c.options;
        table.SetFilter(QString::fromUtf8(c.filter));
        table.SetFiltered(true);
        table.Open();
        QList<int> shown;
        // The table itself says which rows belong to the filter, including those with nulls, so no
        // case lists them. For the last filter IDs 3, 4 and 5 are hidden, which leaves 1, 2, 6 and
        // 7 and a count of 4.
        for (table.First(); !table.Eof(); table.Next()) shown << table.FieldByName("ID").AsInteger();
        ASSERT_FALSE(shown.isEmpty());
        QString from, where;
        std::vector<QVariant> binds;
        EXPECT_EQ(table.RowsStatementParts(from, where, binds), IsFirebird(GetParam()) ? c.firebird : c.sqlite);
        table.Last();
        const QString value = QStringLiteral("V%1").arg(++n);
        // Read anew for each case, because earlier fills remain. Row 4 starts with "A%", gets V1
        // from the first filter and V2 from the second. For the same reason the filter on KOD has
        // to come first, while the stored codes are still there to match.
        QMap<int, QString> expected = kods();
        for (int id : shown) expected[id] = value;
        prompts.AnswerText(value).Answer(mrOk, "Заменено значений");
        ChangeFieldValue(table, table.FieldByName("KOD"), true);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Заменено значений: %1").arg(shown.size()));
        EXPECT_EQ(kods(), expected);
        EXPECT_EQ(table.Filter(), QString::fromUtf8(c.filter));
        EXPECT_TRUE(table.Filtered());
        // In the first case V1 no longer matches 'A*', so the row the table stood on is not shown
        // any more and its position cannot be kept. The other filters do not read KOD, and the
        // table must still stand on the last row shown.
        if (n > 1) EXPECT_EQ(table.FieldByName("ID").AsInteger(), shown.back());
        table.Close();
        table.SetFiltered(false);
        table.FilterOptions = 0;
    }
}

// Every test runs once per driver, and GetParam() tells the filter test which expectation applies.
INSTANTIATE_TEST_SUITE_P(Drivers, FillColumn, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
