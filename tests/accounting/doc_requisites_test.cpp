// A document's requisites copied into a posting line on each server: the sums, the currency
// and its rate, the department and the personnel number with the question among several
// places and the remembered choice, and the partner by CONTROL and the enterprise's own code.

#include "prov_form_fixture.h"

#include "accounting/doc_requisites.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Each test fills a document with places, runs FillProvRequisites on it and reads the result from
// the posting line. The operation is made once in SetUp and shared by every fill of a test,
// because the remembered department choice belongs to the operation. The document and the line are
// made anew for each fill, so no value leaks from one case into the next.
class DocRequisites : public ProvFormTest {
protected:
    void SetUp() override
    {
        ProvFormTest::SetUp();
        // 5: no settings of its own; 6: the sum place SUM@SUM_D; 7: the department of a place
        // the documents lack; 8: the payer; 9: the personnel number of the partner.
        MakeTypes({{5, "NAKL_TF", {}, {}, {}, {}, {}, {}, {}},
                   {6, "NAKL_TF", {}, {}, {}, {}, "SUM@SUM_D", {}, {}},
                   {7, "NAKL_TF", {}, {}, {}, {}, {}, "FLAGS@NOWHERE", {}},
                   {8, "NAKL_TF", {}, {}, {}, "+", {}, {}, {}},
                   {9, "NAKL_TF", {}, {}, {}, {}, {}, {}, "plat/pol"}});
        // The remembered places are read afresh from this test's parameter database.
        JournalOtdPlaceParam().Stamp = 0;
        // Both parameters are reached through functions and not through this fixture, so a stamp
        // left by an earlier test would still stand here without the reset.
        JournalTabnPlaceParam().Stamp = 0;
        op = NewOperation(Day(2024, 3, 12));
    }
    // Builds a fresh document and line, keeps the current operation, and returns the code of
    // FillProvRequisites: the tests expect 1 for a completed fill and 3 for one that stopped.
    int Fill(const TPlaceList& docPlaces)
    {
        doc = std::make_unique<TMasOb>();
        oper = std::make_unique<TMasOb>();
        ProvFormTest::Fill(*doc, docPlaces);
        LinePlaces(*oper);
        return FillProvRequisites(*op, *doc, *oper, false);
    }
    // Reads the posting line, never the document. Both use the same place names, so a value found
    // here has been carried over or computed by the fill.
    TMValue Value(const char* name) { return oper->GetValue(QString::fromUtf8(name)); }

    std::unique_ptr<TGX_Class> op;
    std::unique_ptr<TMasOb> doc, oper;
};

TEST_P(DocRequisites, SumsCurrencyAndRateFollowTheDocument)
{
    // The expected line: currency code, the flag in G_X@NOM_V, the sum, the currency sum and the
    // rate. A null warning means that no message is scripted for the case.
    struct Case {
        const char* name;
        TPlaceList places;
        const char* code;
        int flag;
        double sum, sumV, rate;
        const char* warning;
    };
    // Only the case that expects a looked-up rate gets this date; without a date and a sum the
    // expected rate stays 0.
    const TMValue date(Day(2024, 3, 12));
    // For 643 the document's own 15 and 70 are dropped and the line gets zeros. With 840 and a
    // date the rate 90.5 is found, and 1000 / 90.5 gives 11.05 after rounding to two places. With
    // SUM@SUM_D the tax is taken off the currency sum, 12 - 2 = 10, and the rate follows as 900 /
    // 10 = 90.
    const Case cases[] = {
        {"local currency", {{"DOC@TYP_D", TMValue(5)}, {"VAL@VALCOD", TMValue("643")}, {"SUM@SUM_DN", TMValue(1000.0)},
                            {"VAL@SUM_DN_V", TMValue(15.0)}, {"VAL@VALCURS", TMValue(70.0)}},
         "", 0, 1000, 0, 0, nullptr},
        {"rate read for the date", {{"DOC@TYP_D", TMValue(5)}, {"VAL@VALCOD", TMValue("840")}, {"SUM@SUM_DN", TMValue(1000.0)},
                                    {"DOC@DATA_D", date}},
         "840", 1, 1000, 11.05, 90.5, nullptr},
        {"no sum and no date", {{"DOC@TYP_D", TMValue(5)}, {"VAL@VALCOD", TMValue("840")}, {"VAL@SUM_DN_V", TMValue(10.0)}},
         "840", 1, 0, 10, 0, nullptr},
        {"SUM@SUM_D with an empty currency sum",
         {{"DOC@TYP_D", TMValue(6)}, {"VAL@VALCOD", TMValue("840")}, {"SUM@SUM_D", TMValue(900.0)},
          {"VAL@SUM_DN_V", TMValue(12.0)}, {"VAL@SUM_NDS_V", TMValue(2.0)}},
         "840", 1, 900, 10, 90, nullptr},
        {"unknown currency", {{"DOC@TYP_D", TMValue(5)}, {"VAL@VALCOD", TMValue("999")}, {"SUM@SUM_DN", TMValue(50.0)}},
         "", 0, 50, 0, 0, "Неверный код валюты: 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        if (c.warning) prompts.Answer(mrOk, QString::fromUtf8(c.warning));
        // The unknown currency must also give 1: it is warned about and left out of the line, but
        // the fill goes on and the sum 50 is still written.
        ASSERT_EQ(Fill(c.places), 1);
        EXPECT_EQ(Value("VAL@VALCOD").AsString().trimmed(), QString::fromUtf8(c.code));
        EXPECT_EQ(Value("G_X@NOM_V").AsInteger(), c.flag);
        EXPECT_NEAR(Value("SUM@SUM_DN").AsDouble(), c.sum, 1e-9);
        EXPECT_NEAR(Value("VAL@SUM_DN_V").AsDouble(), c.sumV, 1e-9);
        EXPECT_NEAR(Value("VAL@VALCURS").AsDouble(), c.rate, 1e-9);
        // Fails if the scripted warning was never shown, which the values alone would not reveal.
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// The blocks run in order and depend on each other: the second makes the choice that the third
// expects to find preselected.
TEST_P(DocRequisites, DepartmentIsAskedAmongSeveralPlacesAndRemembered)
{
    {
        // One place filled: no question.
        ScriptedPrompts prompts;
        // FLAGS@OTDEL holds only blanks and so counts as empty, which leaves OTHER@OTD as the
        // single candidate.
        ASSERT_EQ(Fill({{"DOC@TYP_D", TMValue(5)}, {"OTHER@OTD", TMValue("12")}, {"FLAGS@OTDEL", TMValue("  ")}}), 1);
        EXPECT_EQ(Value("OTHER@OTD").AsString(), QStringLiteral("12"));
        EXPECT_TRUE(prompts.shown().empty());
    }
    const TPlaceList two = {{"DOC@TYP_D", TMValue(5)}, {"FLAGS@OTDEL", TMValue("03")}, {"OTHER@BRIGADA", TMValue("B7")}};
    {
        ScriptedPrompts prompts;
        // Index 1 is the second item offered, BRIGADA, so the line must receive B7.
        prompts.AnswerChoice(1, QStringLiteral("несколько отделов"));
        ASSERT_EQ(Fill(two), 1);
        ASSERT_EQ(prompts.choices.size(), 1u);
        // Each item is the column part of the place name with its value.
        EXPECT_EQ(prompts.choices[0].items, (QStringList{QStringLiteral("OTDEL: 03"), QStringLiteral("BRIGADA: B7")}));
        // Nothing has been remembered yet, so the first item is preselected.
        EXPECT_EQ(prompts.choices[0].defaultIndex, 0);
        EXPECT_EQ(Value("OTHER@OTD").AsString(), QStringLiteral("B7"));
        // Another line of the same operation and type takes the same place without asking.
        ASSERT_EQ(Fill(two), 1);
        // The count is still 1 after the second fill, so the answer came from memory and not from
        // a second question.
        EXPECT_EQ(prompts.choices.size(), 1u);
        EXPECT_EQ(Value("OTHER@OTD").AsString(), QStringLiteral("B7"));
    }
    {
        // A new operation asks again with the last choice preselected; Cancel gives 3 and no
        // partner is written after it.
        op = NewOperation(Day(2024, 3, 12));
        ScriptedPrompts prompts;
        prompts.AnswerChoice(-1);
        EXPECT_EQ(Fill(two), 3);
        ASSERT_EQ(prompts.choices.size(), 1u);
        // Index 1 is the BRIGADA place picked under the previous operation: a new operation loses
        // the silent reuse but keeps the preselection.
        EXPECT_EQ(prompts.choices[0].defaultIndex, 1);
        EXPECT_EQ(Value("OTHER@OTD").AsString(), QString());
    }
    {
        // A type whose department place the document lacks: the message, 3.
        ScriptedPrompts prompts;
        prompts.Answer(mrOk, QStringLiteral("использования отдела в проводке: FLAGS@NOWHERE"));
        // OTHER@OTD is filled, yet it does not stand in for the place that type 7 names; the fill
        // stops instead.
        EXPECT_EQ(Fill({{"DOC@TYP_D", TMValue(7)}, {"OTHER@OTD", TMValue("12")}}), 3);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

TEST_P(DocRequisites, PartnerAndPersonnelNumberFollowTheRules)
{
    struct Case {
        const char* name;
        TPlaceList places;
        int partner;
        const char* tab;  // null: not written
    };
    // Code 1 is the enterprise's own, so a document addressed to it takes the payer 77, while
    // recipient 55 is taken directly. KORR@COD1 serves when neither side has a code. The + of type
    // 8 picks the payer 77 even though the recipient is 55. Type 9 looks for the number on both
    // sides: blank ones write nothing, and 0007 is found on the recipient's side.
    const Case cases[] = {
        {"the recipient is the enterprise itself",
         {{"DOC@TYP_D", TMValue(5)}, {"POL@COD1", TMValue(1)}, {"PLAT@COD1", TMValue(77)}, {"PLAT@TAB_N", TMValue("0042")}},
         77, "0042"},
        {"another recipient", {{"DOC@TYP_D", TMValue(5)}, {"POL@COD1", TMValue(55)}, {"PLAT@COD1", TMValue(77)}}, 55, nullptr},
        {"no side and no codes", {{"DOC@TYP_D", TMValue(5)}, {"KORR@COD1", TMValue(99)}}, 99, nullptr},
        {"CONTROL + of the type", {{"DOC@TYP_D", TMValue(8)}, {"POL@COD1", TMValue(55)}, {"PLAT@COD1", TMValue(77)}}, 77, nullptr},
        {"PLAT/POL with both numbers blank",
         {{"DOC@TYP_D", TMValue(9)}, {"POL@COD1", TMValue(55)}, {"POL@TAB_N", TMValue(" ")}, {"PLAT@TAB_N", TMValue("")}},
         55, nullptr},
        {"PLAT/POL of the recipient", {{"DOC@TYP_D", TMValue(9)}, {"POL@COD1", TMValue(55)}, {"POL@TAB_N", TMValue("0007")}},
         55, "0007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        // The steps of the fixture's Fill are repeated here because the line must be changed
        // between its creation and FillProvRequisites.
        doc = std::make_unique<TMasOb>();
        oper = std::make_unique<TMasOb>();
        ProvFormTest::Fill(*doc, c.places);
        LinePlaces(*oper);
        // A marker tells a number that was not written from one overwritten with a blank; an empty
        // start value would hide the difference.
        oper->SetValue(QStringLiteral("G_X@TAB_N"), TMValue(QStringLiteral("kept")));
        ASSERT_EQ(FillProvRequisites(*op, *doc, *oper, false), 1);
        EXPECT_EQ(Value("G_X@COD1").AsInteger(), c.partner);
        EXPECT_EQ(Value("G_X@TAB_N").AsString(), c.tab ? QString::fromUtf8(c.tab) : QStringLiteral("kept"));
        // None of these rules may ask or warn; on failure the texts that were shown are printed.
        EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocRequisites, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
