/*
 * Checks how free numbers and codes are found and written into a record, how SPR_DOK is looked up,
 * how filter conditions are built, and how the workstation number and quarters are worked out. The
 * database tests run on both servers: each makes its small tables through the fixture, calls the
 * functions and reads back the record, the filter text or the questions asked. Questions are
 * answered by scripted prompts, which must be given their answers before the call that asks. The
 * last two tests need no database, but the workstation number depends on the start directory,
 * which is shared by the whole process.
 */
#include "commondb/free_values.h"

#include "commondb_fixture.h"
#include "config/dat_path.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/os/ini_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

class FreeValues : public CommonDbTest {
protected:
    // NUM (integer) and CODE (text) with the given values, one row each.
    void MakeCodes(const std::vector<QVariantList>& rows, const QString& alias = QStringLiteral("CODES"))
    {
        // The tests address the fields by position, so the order matters: 0 is ID, 1 is NUM and 2
        // is CODE.
        TTblInfo info;
        Describe(info, alias);
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "NUM", 0, 0, 0, {}, 11);
        AddField(info, "CODE", 1, 10);
        MakeTable(info, rows);
    }
    void MakeSprDok()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("SPR_DOK"));
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "FORMAT", 1, 10);
        MakeTable(info, {{5, QStringLiteral("NAKL_TF"), QStringLiteral("MOVIES")},
                         {6, QStringLiteral("ACT_TF"), QStringLiteral("ACT")}});
    }
    // Walks the table and so counts only the rows that pass its filter. The table is left at its
    // end.
    int Count(TXTable& table)
    {
        int n = 0;
        for (table.First(); !table.Eof(); table.Next()) ++n;
        return n;
    }
};

TEST_P(FreeValues, GapQueryFindsTheSmallestFreeValue)
{
    struct Case {
        std::vector<int> used;
        int free;
    };
    // The answer is the smallest positive number not in use. Zero and negatives do not count, so
    // {-4, 0, 1, 7} gives 2; without a gap it is the next number, so {1, 2, 3} gives 4; and a
    // value near the integer limit does not push the answer up.
    const std::vector<Case> cases = {
        {{}, 1}, {{2, 3}, 1}, {{1, 2, 3, 5}, 4}, {{1, 2, 3}, 4}, {{-4, 0, 1, 7}, 2}, {{1, 2147483646}, 2}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a table of its own, so no rows of an earlier case are left to fill a gap.
        const QString alias = QStringLiteral("CODES%1").arg(++n);
        std::vector<QVariantList> rows;
        for (int v : c.used) rows.push_back({int(rows.size()) + 1, v, QVariant()});
        MakeCodes(rows, alias);
        EXPECT_EQ(FreeValueOf(alias, QStringLiteral("NUM")), c.free) << n;
    }
}

TEST_P(FreeValues, FreeValueAndCodeGoIntoTheRecordOnlyWhenAgreed)
{
    MakeCodes({{1, 1, QStringLiteral("001")}, {2, 2, QStringLiteral("002")}, {3, 3, QStringLiteral("003")},
               {4, 5, QStringLiteral("004")}});
    TXTable table;
    table.SetTblInfo(Info(QStringLiteral("CODES")));
    table.Open();
    table.First();
    ScriptedPrompts prompts;
    // The second argument is a piece of the expected question, here the range offered for the
    // field. After Cancel the record is neither changed nor left in edit.
    prompts.Answer(mrCancel, QStringLiteral("от 0 до 2147483647"));
    FindFreeValue(table, QStringLiteral("CODES"), 1);
    EXPECT_EQ(table.Fields()[1].AsInteger(), 1);
    EXPECT_EQ(table.State(), dsBrowse);

    prompts.Answer(mrOk, QStringLiteral("от 0 до 2147483647"));
    // NUM holds 1, 2, 3 and 5, so 4 is offered and replaces the 1 of the first row. That is why 1
    // counts as unused further down.
    FindFreeValue(table, QStringLiteral("CODES"), 1);
    EXPECT_EQ(table.Fields()[1].AsInteger(), 4);
    EXPECT_EQ(table.State(), dsBrowse);  // posted

    prompts.Answer(mrOk, QStringLiteral("от 0 до 9999"));
    FindFreeCode(table, QStringLiteral("CODES"), 2);
    EXPECT_EQ(table.Fields()[2].AsString(), "005");
    EXPECT_EQ(FreeCodeOf(QStringLiteral("CODES"), QStringLiteral("CODE")), "001");  // 001 became 005
    EXPECT_TRUE(IsValueUsed(QStringLiteral("CODES"), 2, QStringLiteral("005")));
    EXPECT_FALSE(IsValueUsed(QStringLiteral("CODES"), 1, 1));
    EXPECT_TRUE(IsValueUsed(QStringLiteral("CODES"), 1, 4));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(FreeValues, SprDokLookUps)
{
    // Without SPR_DOK nothing is found and nothing is asked.
    EXPECT_EQ(SprDokValue(5, QStringLiteral("FORMAT")), "");
    EXPECT_EQ(SprDokTypeOfForm(QStringLiteral("NAKL_TF")), 0);
    MakeSprDok();
    EXPECT_EQ(SprDokValue(5, QStringLiteral("NAME_R")), "NAKL_TF");
    EXPECT_EQ(SprDokValue(7, QStringLiteral("NAME_R")), "");
    EXPECT_TRUE(IsMoviesFormat(5));
    EXPECT_FALSE(IsMoviesFormat(6));
    // A column that SPR_DOK's description lacks never reaches the statement.
    EXPECT_EQ(SprDokValue(5, QStringLiteral("TIP FROM SPR_DOK --")), "");
    EXPECT_EQ(SprDokTypeOfForm(QStringLiteral("ACT_TF")), 6);
    // The quotes stay part of the value looked for, so the condition is not widened and no row
    // matches: the answer is 0, as for an unknown form.
    EXPECT_EQ(SprDokTypeOfForm(QStringLiteral("X' OR '1'='1")), 0);
}

TEST_P(FreeValues, FilterConditionsAreLiteralsOfTheFieldType)
{
    MakeCodes({{1, 10, QStringLiteral("O'Brien")}, {2, 20, QStringLiteral("Smith")}, {3, 10, QStringLiteral("Smith")}});
    TXTable table;
    table.SetTblInfo(Info(QStringLiteral("CODES")));
    table.Open();
    AddFilterCondition(table, QStringLiteral("CODE"), QStringLiteral("O'Brien"));
    // A quote inside a text is doubled, while a number goes in without quotes.
    EXPECT_EQ(table.Filter(), "CODE='O''Brien'");
    EXPECT_EQ(Count(table), 1);
    // Conditions are joined to the present filter with AND, so it is emptied before the next pair.
    table.SetFilter(QString());
    AddFilterCondition(table, QStringLiteral("NUM"), QStringLiteral("10"));
    AddFilterCondition(table, QStringLiteral("CODE"), QStringLiteral("Smith"));
    EXPECT_EQ(table.Filter(), "NUM=10 AND CODE='Smith'");
    EXPECT_EQ(Count(table), 1);
    // A value that does not read as the field's type is refused with an error before the filter is
    // touched.
    EXPECT_EQ(MessageOf([&] { AddFilterCondition(table, QStringLiteral("NUM"), QStringLiteral("1 OR 1=1")); }),
              "Неверное значение поля 'NUM'");
    EXPECT_EQ(table.Filter(), "NUM=10 AND CODE='Smith'");
    AddFilterCondition(table, QStringLiteral("NUM"), QString());  // nothing for an empty value
    ScriptedPrompts prompts;
    // An unknown field is reported through the prompts, unlike the bad value above, which raises
    // an error.
    prompts.Answer(mrOk);
    AddFilterCondition(table, QStringLiteral("NOPE"), QStringLiteral("1"));
    EXPECT_EQ(prompts.Texts(), QStringList{"Поля 'NOPE' нет в таблице !"});
}

INSTANTIATE_TEST_SUITE_P(Drivers, FreeValues, kBothServers, XTableDriverName);

TEST(ComputerNumber, ReadFromTraminIni)
{
    TempFolder dir;
    const QString previous = StartDirectory();
    SetStartDirectory(dir.Path());
    TIniFile ini(dir.File(QStringLiteral("TRAMIN.INI")));
    EXPECT_EQ(GetComputerNumber(true), 0);  // no file
    ini.WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), QStringLiteral("7"));
    // The argument true reads the file again, while false gives the number already read, even
    // though the file now says 7.
    EXPECT_EQ(GetComputerNumber(false), 0);  // kept for the run
    EXPECT_EQ(GetComputerNumber(true), 7);
    for (const char* bad : {"100", "-1", "abc"}) {
        ini.WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), QLatin1String(bad));
        EXPECT_EQ(MessageOf([] { GetComputerNumber(true); }),
                  QStringLiteral("Неверный номер рабочей станции в TRAMIN.INI: ") + QLatin1String(bad) +
                      QStringLiteral(" (допустимо от 0 до 99)"));
    }
    ini.WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), QStringLiteral("99"));
    EXPECT_EQ(GetComputerNumber(), 99);  // the bad number was not kept
    SetStartDirectory(previous);
}

TEST(NumbersAndDates, RoundingAndQuarters)
{
    // The dates stand on both sides of a quarter's edge: 31 March is still in the first, 1 April
    // already in the second.
    EXPECT_EQ(QuarterOfDate(EncodeDate(2024, 3, 31)), 1);
    EXPECT_EQ(QuarterOfDate(EncodeDate(2024, 4, 1)), 2);
    EXPECT_EQ(QuarterOfDate(EncodeDate(2024, 12, 31)), 4);
    EXPECT_EQ(YearOfText(QStringLiteral("15.06.2023")), 2023);
    EXPECT_EQ(MonthOfText(QStringLiteral("15.06.2023")), 6);
    EXPECT_EQ(QuarterOfText(QStringLiteral("15.06.2023")), 2);
    EXPECT_DOUBLE_EQ(Round2(2.345), 2.35);
    // A half is rounded up, not to the even neighbour, which would give 2.
    EXPECT_DOUBLE_EQ(Round0(2.5), 3);
    EXPECT_EQ(FormatNumber(1.5), "1.5");
    EXPECT_EQ(FormatNumber(100), "100");
}

}  // namespace
