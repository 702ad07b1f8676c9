// Codes typed into fields checked against their reference books on both servers: the exact
// code, the blank- and zero-padded retries, the silent check, codes of the wrong kind, the
// further columns copied into parameters, and a reference book that is not described.

#include "common/app_exception.h"
#include "common/mvalue.h"
#include "platform/db/param.h"
#include "support/scripted_prompts.h"
#include "tableforms/ref_code_checks.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Creates two small reference books, OTDEL with text codes and VID_PR_D with integer ones, and
// passes typed codes to the checks. A check takes the code by reference and may replace it with
// the form stored in the book; a refusal is told to the user through a prompt. Answers therefore
// have to be queued in prompts before the call, and Shown afterwards gives the messages from
// position from onwards.
class RefCodeChecks : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A fatal failure in the base SetUp returns from that method alone, so this one has to
        // stop itself before making tables.
        if (HasFailure()) return;
        // The title becomes the caption of the messages, the part before the bar in the expected
        // texts.
        SetApplicationTitle("Трамин");
        TTblInfo otdel;
        Describe(otdel, "OTDEL");
        AddField(otdel, "COD", 1, 3);
        // The alias differs from the column's name on purpose: parameters are filled by the alias
        // NAME.
        AddField(otdel, "NAIM", 1, 20)->Alias = "NAME";
        // COD is three characters wide, so "5" can match "  5" when padded with blanks and "7" can
        // match "007" when padded with zeros.
        MakeTable(otdel, {{"  5", "Цех пять"}, {"007", "Цех семь"}, {"12", "Склад"}, {"abc", "Бюро"}});
        TTblInfo vid;
        Describe(vid, "VID_PR_D");
        AddField(vid, "KOD_PR_D", 0, 0, 0, {}, 11);
        AddField(vid, "NAIM", 1, 20);
        MakeTable(vid, {{12, "Торговля"}});
    }
    QStringList Shown() const
    {
        QStringList texts;
        for (size_t i = from; i < prompts.shown().size(); ++i)
            texts << prompts.shown()[i].caption + "|" + prompts.shown()[i].text;
        return texts;
    }
    ScriptedPrompts prompts;
    size_t from = 0;  // the messages before this one belong to earlier cases
};

TEST_P(RefCodeChecks, TextCodesAreFoundExactlyOrPaddedToTheFieldsSize)
{
    const QString missing = "Трамин|Подразделение с кодом 9 не найдено в справочнике!";
    struct Case {
        QString code;
        bool silent;
        bool accepted;
        QString result;
        QStringList shown;
    } cases[] = {
        {"", false, true, "", {}},           // empty: accepted at once
        {"12", false, true, "12", {}},       // exact
        {"5", false, true, "  5", {}},       // blank-padded
        {"7", false, true, "007", {}},       // zero-padded
        {"ABC", false, false, "ABC", {"Трамин|Подразделение с кодом ABC не найдено в справочнике!"}},  // case counts
        {"9", false, false, "9", {missing}},
        {"5", true, false, "5", {}},         // silent: no message, no padded attempts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The prompts keep the messages of all cases, so the start is moved to the present end
        // before each one.
        from = prompts.shown().size();
        for (int i = 0; i < c.shown.size(); ++i) prompts.Answer(1);
        // The check may write the padded code back, so it works on a copy and the case stays as
        // listed.
        QString code = c.code;
        EXPECT_EQ(CheckDepartmentCode(code, true, c.silent), c.accepted);
        EXPECT_EQ(code, c.result);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_P(RefCodeChecks, IntegerCodesAndCodesOfTheWrongKind)
{
    int code = 12;
    EXPECT_TRUE(CheckActivityKindCode(code, true));
    code = 13;
    prompts.Answer(1).Answer(1);
    EXPECT_FALSE(CheckActivityKindCode(code, true));
    EXPECT_EQ(Shown(), QStringList{"Трамин|Вид деятельности с кодом 13 не найден в справочнике!"});

    from = prompts.shown().size();
    // "12a" cannot be a value of the integer column. It is refused with the ordinary message, the
    // typed text standing in place of %s, and not with a database error.
    TMValue text(QStringLiteral("12a"));
    EXPECT_FALSE(CheckRefCode("VID_PR_D", "KOD_PR_D", "Вид деятельности с кодом %s не найден в справочнике!", text, 1));
    EXPECT_EQ(Shown(), QStringList{"Трамин|Вид деятельности с кодом 12a не найден в справочнике!"});
}

TEST_P(RefCodeChecks, TheFoundRowFillsTheParameters)
{
    TParams params;
    params.CreateParam(ftString, "NAME", ptInput);
    // "5" is found after padding, as "  5", and the parameter is filled from that row.
    QString code = "5";
    EXPECT_TRUE(CheckDepartmentCode(code, true, false, &params));
    EXPECT_EQ(params.ParamByName("NAME").AsString(), "Цех пять");
}

TEST_P(RefCodeChecks, AReferenceBookThatIsNotDescribedIsSaid)
{
    // The fixture describes no book for cost items, so the code itself is not what is refused
    // here.
    QString code = "1";
    prompts.Answer(1);
    EXPECT_FALSE(CheckCostItemCode(code, 1));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains("KOD_S_S")) << prompts.shown()[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, RefCodeChecks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
