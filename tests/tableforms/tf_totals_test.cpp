// The totals of a table form on each server: by one server query (plain fields summed by the
// server, other formulas row by row) and record by record, with the filter conditions of a
// mode, the key restriction and the table's filter; an SQL error keeps the totals, a formula
// error leaves them marked without data; the text file layout of the results.

#include "platform/base/date_time.h"
#include "platform/base/prompts.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_totals.h"
#include "tables/cond_group.h"
#include "tables/totals.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Computes the totals of the CARDS table by one server query and by a loop over the records, on
// both database drivers, and holds the two results against the same expected sums. A test fills a
// TTotals with formulas, sets conditions, a restriction or a filter on the open table, runs a
// computation and reads the values by index. Those limits are state of the table, so they have to
// be put back before the next case relies on a full table. Messages go to the scripted prompts,
// where a test can count and read them. The tests at the end need no database and check how
// results are laid out as text lines.
class TfTotals : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // Without a working base fixture there is nothing to create the cards in. TearDown still
        // runs after this return.
        if (HasFailure()) return;
        // The expected sums rest on these rows: ID 1 is Станок with 100.5, dated 31.01.2024, ID 2
        // is Здание with 2000 and a date before 2024, and ID 3 is Авто with 30.25 and no date.
        MakeCards();  // SUMMA 100.5, 2000, 30.25
        table.SetTblAlias("CARDS");
        table.Open();
    }
    void TearDown() override
    {
        table.Close();
        XTableTest::TearDown();
    }
    void AddTotal(TTotals& totals, const QString& name, const QString& expr)
    {
        TTotal& t = *totals.Add();
        t.Name = name;
        t.Expr = expr;
        t.Format = "0.00";
    }
    // A condition on NAIM other than `text`.
    void NotName(TCondGroup& g, const QString& text)
    {
        TCondItem& c = g.Add();
        c.ID = 1;
        c.FieldNames = "NAIM";
        c.Op = quint8(coNotEqual);
        SetCondValueText(c.Value1, text);
        // Binding comes last, when the item already names its field.
        g.BindFields(table);
    }
    // The index counts separators and headings as well as computed totals.
    static double Value(const TTotals& t, int i) { return t.GetItem(i)->Value; }

    // Declared before the table and therefore destroyed after it.
    ScriptedPrompts prompts;
    TXTable table;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfTotals, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

TEST_P(TfTotals, BothComputationsSumTheFormulasOverTheRowsOfTheConditions)
{
    TTotals totals;
    AddTotal(totals, "Сумма", "SUMMA");          // the server sums it
    AddTotal(totals, "Сумма2", "CARDS.SUMMA");   // qualified: the server too
    AddTotal(totals, "-", "");
    AddTotal(totals, "Двойная", "SUMMA*2+ID");  // row by row
    TCondGroup notBuilding;
    NotName(notBuilding, "Здание");
    // The row formula adds up to twice the sum plus the IDs: 2 * 2130.75 + 1 + 2 + 3 = 4267.5 over
    // the whole table, and 2 * 130.75 + 1 + 3 = 265.5 without Здание.
    struct Case {
        bool loop;
        const TCondGroup* conds;
        double sum, twice;
    } cases[] = {
        {false, nullptr, 2130.75, 2130.75 * 2 + 6},
        {true, nullptr, 2130.75, 2130.75 * 2 + 6},
        {false, &notBuilding, 130.75, 130.75 * 2 + 4},
        {true, &notBuilding, 130.75, 130.75 * 2 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " conds " << (c.conds != nullptr));
        // Set before each run, so that a false value afterwards comes from this run and not from
        // the one before.
        totals.NoData = true;
        ASSERT_TRUE(c.loop ? CalcTotalsByLoop(totals, table, c.conds) : CalcTotalsBySQL(totals, table, c.conds));
        EXPECT_FALSE(totals.NoData);
        EXPECT_DOUBLE_EQ(Value(totals, 0), c.sum);
        EXPECT_DOUBLE_EQ(Value(totals, 1), c.sum);
        // Index 3, because the separator holds index 2.
        EXPECT_DOUBLE_EQ(Value(totals, 3), c.twice);
    }
    // The loop left the table's own filter and its record as they were.
    EXPECT_FALSE(table.Conds.Filter.HasConditions());
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfTotals, TheRestrictionAndTheFilterTextLimitTheServerQueryAndNoRowGivesNoData)
{
    TTotals totals;
    AddTotal(totals, "Сумма", "SUMMA");
    AddTotal(totals, "Формула", "SUMMA+1");
    table.RestrictInfo.KeyField[0] = "ID";
    table.RestrictInfo.KeyVal[0] = "2";
    // The two counts switch the restriction on, and setting them to 0 further down switches it off
    // while the arrays keep their texts.
    table.RestrictInfo.NumKeyFields = table.RestrictInfo.NumKeyVals = 1;
    ASSERT_TRUE(CalcTotalsBySQL(totals, table, nullptr));
    EXPECT_DOUBLE_EQ(Value(totals, 0), 2000.0);
    EXPECT_DOUBLE_EQ(Value(totals, 1), 2001.0);
    // A quote in the key value stays a value.
    table.RestrictInfo.KeyVal[0] = "2' OR '1'='1";
    table.RestrictInfo.KeyField[0] = "NAIM";
    // No card bears this whole text as its name, so the query succeeds without data. Read as SQL,
    // the part after OR would hold for every row and give a sum.
    ASSERT_TRUE(CalcTotalsBySQL(totals, table, nullptr));
    EXPECT_TRUE(totals.NoData);
    table.RestrictInfo.NumKeyFields = table.RestrictInfo.NumKeyVals = 0;
    table.SetFilter("SUMMA > 50");
    ASSERT_TRUE(CalcTotalsBySQL(totals, table, nullptr));
    EXPECT_FALSE(totals.NoData);
    EXPECT_DOUBLE_EQ(Value(totals, 0), 2100.5);
    table.SetFilter("SUMMA > 5000");
    // True means that the query ran, not that it found rows. The earlier 2100.5 is replaced by 0
    // and NoData is set.
    ASSERT_TRUE(CalcTotalsBySQL(totals, table, nullptr));
    EXPECT_TRUE(totals.NoData);
    EXPECT_DOUBLE_EQ(Value(totals, 0), 0.0);
}

TEST_P(TfTotals, TheServerQueryReadsTheFilterAsTheFilterMeansIt)
{
    TTotals totals;
    AddTotal(totals, "Сумма", "SUMMA");
    // Through int the day number is written as plain whole digits, ready to stand in a filter
    // text.
    const QString day2024 = QString::number(int(double(FromQDate(QDate(2024, 1, 1)))));
    // In the third case Здание passes by its date and Авто by its prefix, which gives 2000 +
    // 30.25. Авто has no date, so the comparisons on DATA do not let it through.
    struct Case {
        QString filter;
        double sum;
    } cases[] = {
        {"NAIM = 'Ст*'", 100.5},                 // a prefix
        {"DATA >= " + day2024, 100.5},           // a date as its day number
        {"DATA < " + day2024 + " OR NAIM = 'А*'", 2030.25},
        {"NAIM = 'Д*'", 0.0},
        // A moment against a date column: the day 31.01.2024 lies before its noon.
        {"DATA < '31.01.2024 12:00'", 2100.5},
        {"DATA > '30.01.2024 23:59:59' AND DATA <= '31.01.2024 00:00:01'", 100.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        // The server query uses the filter text even while filtering is switched off. The record
        // loop walks the rows the table shows, so filtering is switched on for it and off again
        // afterwards.
        table.SetFilter(c.filter);
        ASSERT_TRUE(CalcTotalsBySQL(totals, table, nullptr));
        EXPECT_DOUBLE_EQ(Value(totals, 0), c.sum);
        // The record loop over the same filter agrees.
        table.SetFiltered(true);
        ASSERT_TRUE(CalcTotalsByLoop(totals, table, nullptr));
        EXPECT_DOUBLE_EQ(Value(totals, 0), c.sum);
        table.SetFiltered(false);
    }
    table.SetFilter(QString());
    EXPECT_TRUE(prompts.shown().empty());
}

// Filters whose rows a server would judge otherwise than the table (capitals of Cyrillic
// letters, trailing blanks, a collation's order, quotes and comment marks in a value): the
// totals by the server query sum the rows the table shows, as the record loop does.
TEST_P(TfTotals, TheServerQuerySumsTheRowsTheTableShows)
{
    TTotals totals;
    AddTotal(totals, "Сумма", "SUMMA");
    AddTotal(totals, "Формула", "SUMMA+ID");
    // A trailing blank counts, so 'Станок ' finds nothing. Letters are ordered by code, with the
    // capitals before the small ones: 'Б' leaves out Авто alone, while all three names lie before
    // 'б'. The doubled quote stands for one quote inside the value, so the marks after it stay
    // text and Авто passes through its sum.
    struct Case {
        const char* filter;
        int options;
        double sum;
    } cases[] = {
        {"NAIM = 'станок'", foCaseInsensitive, 100.5},
        {"NAIM = 'ст*'", foCaseInsensitive, 100.5},
        {"NAIM = 'ЗДАНИЕ' OR NAIM = 'авто'", foCaseInsensitive, 2030.25},
        {"NAIM = 'Станок '", 0, 0.0},
        {"NAIM > 'Б'", 0, 2100.5},
        {"NAIM < 'б'", 0, 2130.75},
        {"NAIM = 'Ст''; --*' OR SUMMA = 30.25", 0, 30.25},
        {"NAIM = Null OR DATA = Null", 0, 30.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        table.FilterOptions = c.options;
        table.SetFilter(QString::fromUtf8(c.filter));
        table.SetFiltered(true);
        ASSERT_TRUE(CalcTotalsByLoop(totals, table, nullptr));
        EXPECT_DOUBLE_EQ(Value(totals, 0), c.sum) << "by the loop";
        // The formula has no expected number in the table of cases. The loop's result is kept here
        // because the server run writes into the same totals.
        const double formula = Value(totals, 1);
        table.SetFiltered(false);
        ASSERT_TRUE(CalcTotalsBySQL(totals, table, nullptr));
        EXPECT_DOUBLE_EQ(Value(totals, 0), c.sum) << "by the server";
        EXPECT_DOUBLE_EQ(Value(totals, 1), formula) << "by the server";
    }
    table.FilterOptions = 0;
    table.SetFilter(QString());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(TfTotals, AnSqlErrorKeepsTheTotalsAndAFormulaErrorLeavesThemWithoutData)
{
    TTotals totals;
    AddTotal(totals, "Сумма", "SUMMA");
    ASSERT_TRUE(CalcTotalsBySQL(totals, table, nullptr));
    const QString physical = table.TblInfo().PhysicalName;
    // A table name the server does not know provokes the error. The real name is put back straight
    // after the call, so that the later computations find their table.
    table.TblInfo().PhysicalName = "NO_SUCH_TABLE";
    prompts.Answer(mrOk);
    EXPECT_FALSE(CalcTotalsBySQL(totals, table, nullptr));
    table.TblInfo().PhysicalName = physical;
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, "Ошибка при выполнении SQL-запроса");
    EXPECT_FALSE(totals.NoData);
    // This value is left from the successful run above, as is the cleared NoData.
    EXPECT_DOUBLE_EQ(Value(totals, 0), 2130.75);

    // The first formula is still valid, yet one bad formula marks the whole set as without data,
    // whichever computation is used.
    AddTotal(totals, "Плохая", "SUMMA + НЕТ_ТАКОГО");
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        prompts.Answer(mrOk);
        EXPECT_FALSE(loop ? CalcTotalsByLoop(totals, table, nullptr) : CalcTotalsBySQL(totals, table, nullptr));
        EXPECT_TRUE(totals.NoData);
        const auto& box = prompts.shown().back();
        EXPECT_TRUE(box.caption.startsWith("Ошибка: ")) << box.caption.toStdString();
        EXPECT_TRUE(box.text.contains("Формула:  SUMMA + НЕТ_ТАКОГО\nПозиция ошибки:  ")) << box.text.toStdString();
    }
}

TEST_P(TfTotals, TheModeChoosesTheConditionsAndTheDescriptionOrALocalFilterTheLoop)
{
    NotName(table.Conds.Filter, "Авто");
    NotName(table.Conds.TotalsFilter, "Станок");
    for (TTotals& t : table.FTotals) AddTotal(t, "Сумма", "SUMMA");
    // Mode 0 takes the whole table, mode 1 the conditions of Filter, which drop Авто (2130.75 -
    // 30.25), and mode 2 those of TotalsFilter, which drop Станок (2130.75 - 100.5). Each mode has
    // its own entry in FTotals.
    const double expected[] = {2130.75, 2100.5, 2030.25};
    for (int mode = 0; mode < 3; ++mode) {
        for (bool loop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " loop " << loop);
            table.FTotalsMode = quint8(mode);
            table.FTotalsByRecords = loop;
            EXPECT_EQ(TotalsNeedLoop(table), loop);
            ASSERT_TRUE(CalcCurrentTotals(table));
            EXPECT_DOUBLE_EQ(Value(table.FTotals[size_t(mode)], 0), expected[mode]);
        }
    }
    table.FTotalsByRecords = false;
    // A code filter forces the loop although FTotalsByRecords is off.
    table.Conds.CodeFiltersActive = [] { return true; };
    EXPECT_TRUE(TotalsNeedLoop(table));
    table.Conds.CodeFiltersActive = nullptr;
    table.FUseTempCargo = true;
    EXPECT_TRUE(TotalsNeedLoop(table));
    // Temporary cargo asks for the loop only until the temporary copy is attached.
    table.Conds.TempCopyAttached = true;
    EXPECT_FALSE(TotalsNeedLoop(table));
    table.FUseTempCargo = false;
}

TEST(TfTotalsText, TheFileLinesPadCaptionsAndRightAlignValues)
{
    TTotals totals;
    auto add = [&](const char* name, const char* expr, double value) {
        TTotal& t = *totals.Add();
        t.Name = QString::fromUtf8(name);
        t.Expr = QString::fromUtf8(expr);
        t.Format = "0.00";
        t.FormatForNeg = "-0.00";
        t.FormatForNull = "\"ноль\"";
        t.Value = value;
    };
    add("Итоги", "", 0);
    add("Сумма", "SUMMA", 12345.67);
    add("-", "", 0);
    add("Кол", "ID", -1.5);
    add("Заголовок длиннее всех строк", "", 0);
    add("Нуль", "OK", 0);
    // A new TTotals starts with NoData set, and the lines depend on that flag, not on the values.
    EXPECT_TRUE(TotalsFileLines(totals).isEmpty());  // no data: no line
    totals.NoData = false;
    const QStringList lines = TotalsFileLines(totals);
    // The width is the widest caption, a colon with a blank and the widest value: 5 + 2 + 8 = 15
    // for Сумма. Headings do not widen it: Итоги is centred behind (15 - 5) / 2 = 5 blanks, and
    // the long one keeps its last 15 characters. A negative value and a zero take their own
    // formats.
    const QStringList expected = {"     Итоги",      "Сумма: 12345.67", QString(15, u'-'), "Кол:      -1.50",
                                  QString("Заголовок длиннее всех строк").right(15), "Нуль:      ноль"};
    EXPECT_EQ(lines, expected);
}

TEST(TfTotalsText, TwoTotalsOfFiveAndThreeCharactersGiveFifteenCharacterLines)
{
    TTotals totals;
    for (auto [name, value] : {std::pair{"Сумма", 12345.67}, std::pair{"Кол", 12.5}}) {
        TTotal& t = *totals.Add();
        t.Name = QString::fromUtf8(name);
        // The formula is not evaluated here. It merely has to be there, since an entry without one
        // is laid out as a heading.
        t.Expr = "X";
        t.Format = "0.00";
        t.Value = value;
    }
    totals.Add()->Name = "-";
    totals.NoData = false;
    const QStringList lines = TotalsFileLines(totals);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Сумма: 12345.67");
    // Caption and colon take 4 characters and the value 5, so 6 blanks fill the line up to 15.
    EXPECT_EQ(lines[1], "Кол:      12.50");
    EXPECT_EQ(lines[2], QString(15, u'-'));
}

}  // namespace
