// The totals of a place-bound grid over the detail rows of a document on each server: sums,
// maxima and minima (dates with empty ones among them), a procedure's answer, a SELECT and
// the refused statements, a missing target place, and what the document record and the
// array's store flag get.

#include "tableforms/places_fixture.h"
#include "platform/db/field.h"
#include "screenforms/grid_totals.h"
#include "tableforms/places_messages.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Passes lists of totals to ComputeGridTotals and checks where the results land. The fixture opens
// GOODS as the grid's rows and DOCS as the document record behind an array of five places. Each
// total names a kind, a source (a field, a procedure text or a SELECT) and the key of its target
// place; values bound to a field go on into the record. A total that fails shows a message and the
// next one is still computed, so prompts are scripted in the order of the list.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Stands in for the procedure runner while it lives: the constructor installs it and keeps the one
// before, the destructor puts that one back. It records what it was called with and returns the
// answer a test has set.
class TextProcedures final : public TTfProcedures {
public:
    TextProcedures() { previous_ = SetTfProcedures(this); }
    ~TextProcedures() override { SetTfProcedures(previous_); }
    QString RunBPText(const QString& text, const QString&, TDataSet* dataSet, QObject*, TMasOb* places) override
    {
        texts << text;
        rowsSeen = dataSet;
        placesSeen = places;
        // The check comes after the recording, so a call that throws is still counted in texts.
        if (text.contains(QStringLiteral("fail"))) throw Exception(Q(u"Ошибка в итоге"));
        return answer;
    }
    QStringList texts;
    QString answer;
    TDataSet* rowsSeen = nullptr;
    TMasOb* placesSeen = nullptr;

private:
    TTfProcedures* previous_ = nullptr;
};

class GridTotals : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(docs, "ITOG", 0, 14, 2)->ElementName = "DOC@ITOG";
        AddField(docs, "MAXD", 2)->ElementName = "DOC@MAXD";
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // The single record starts with a zero total and an empty date, the same values its two
        // bound places start with.
        MakeTable(docs, {{1, 0.0, QVariant()}});

        TTblInfo goods;
        Describe(goods, QStringLiteral("GOODS"));
        AddField(goods, "ID", 0, 0, 0, {}, 11);
        AddField(goods, "SUMMA", 0, 12, 2);
        AddField(goods, "DATA", 2);
        AddField(goods, "NAIM", 1, 20);
        TTblIndex* gpk = goods.Indexes.Add();
        gpk->Name = "GOODS_PK";
        gpk->Key = "ID";
        gpk->Primary = gpk->Unique = true;
        // The sums add up to 114.75, row 2 has no date, and Болт sorts first among the names. The
        // expected totals below rest on these rows.
        MakeTable(goods, {{1, 10.5, QDate(2024, 3, 1), Q(u"Болт")},
                          {2, 4.25, QVariant(), Q(u"Шайба")},
                          {3, 100.0, QDate(2024, 1, 15), Q(u"Гайка")}});
        TTblInfo empty;
        Describe(empty, QStringLiteral("NOROWS"));
        AddField(empty, "ID", 0, 0, 0, {}, 11);
        AddField(empty, "SUMMA", 0, 12, 2);
        MakeTable(empty, {});

        record.SetTblAlias("DOCS");
        record.Open();
        rows.SetTblAlias("GOODS");
        rows.Open();
        array.SetDataSet(&record);
        // The first two places name a field of DOCS, so their totals also reach the record; the
        // other three name none and live in the array only.
        array.AddMesto(MakePlace("DOC", "ITOG", TMValue(0.0), "ITOG"));
        array.AddMesto(MakePlace("DOC", "MAXD", TMValue(TMDate()), "MAXD"));
        array.AddMesto(MakePlace("DOC", "MIND", TMValue(TMDate())));
        array.AddMesto(MakePlace("DOC", "NAIM", TMValue(QString())));
        array.AddMesto(MakePlace("DOC", "KOLVO", TMValue(0.0)));
    }

    TMValue Value(const char* name) { return array.GetMesto(QString::fromLatin1(name)).Value; }

    ScriptedPrompts prompts;
    // As a member of the fixture it is installed for the whole of each test and taken out again
    // when the test object is destroyed.
    TextProcedures procs;
    TXTable record, rows;
    TMasOb array;
    RecordingForm form;
};

TEST_P(GridTotals, KindsOverTheRows)
{
    rows.Next();  // the grid stands on the second row
    const std::vector<TGridTotal> totals = {
        {gtkSum, QStringLiteral("SUMMA"), QStringLiteral("DOC@ITOG")},
        {gtkMax, QStringLiteral("DATA"), QStringLiteral("DOC@MAXD")},
        {gtkMin, QStringLiteral("NAIM"), QStringLiteral("DOC@NAIM")},
        {gtkSql, QStringLiteral(" select count(*) from GOODS "), QStringLiteral("DOC@KOLVO")},
        {gtkSum, QStringLiteral("SUMMA"), QStringLiteral("DOC@NETU")},
    };
    // The five totals bring out a sum of 114.75, the latest date with the empty one passed over,
    // the first name by order, and a count of 3 from a SELECT in small letters with blanks around
    // it. The fifth names a place the array does not have, and the call still answers true.
    EXPECT_TRUE(ComputeGridTotals(rows, totals, array, &form, false));
    EXPECT_DOUBLE_EQ(Value("DOC@ITOG").AsDouble(), 114.75);
    EXPECT_EQ(TMDate(Value("DOC@MAXD")).AsText(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(Value("DOC@NAIM").AsString(), Q(u"Болт"));
    EXPECT_DOUBLE_EQ(Value("DOC@KOLVO").AsDouble(), 3.0);
    // Four notices for five totals, in list order: the total without a target place sends none.
    EXPECT_EQ(form.notices, (QStringList{"1:DOC@ITOG", "1:DOC@MAXD", "1:DOC@NAIM", "1:DOC@KOLVO"}));
    // A missing target place is passed over silently, without a message.
    EXPECT_TRUE(prompts.shown().empty());
    // The grid's row stays, the record carries the totals of its fields, the store flag is set.
    EXPECT_EQ(rows.FieldByName("ID").AsInteger(), 2);
    // The totals are set in the record's edit buffer and not posted; saving them is left to the
    // document.
    EXPECT_EQ(record.State(), dsEdit);
    EXPECT_DOUBLE_EQ(record.FieldByName("ITOG").AsFloat(), 114.75);
    EXPECT_EQ(array.Changed, 1);
}

TEST_P(GridTotals, MinimumOfDatesEndsEmptyAfterAnEmptyDate)
{
    // Rows in order: 01.03.2024, empty, 15.01.2024: the empty date empties the minimum and
    // the next date takes its place; with the empty one last the minimum stays empty.
    const std::vector<TGridTotal> totals = {{gtkMin, QStringLiteral("DATA"), QStringLiteral("DOC@MIND")}};
    ComputeGridTotals(rows, totals, array, nullptr, false);
    EXPECT_EQ(TMDate(Value("DOC@MIND")).AsText(), QStringLiteral("15.01.2024"));
    // The last date is cleared, so the rows now run 01.03.2024, empty, empty. The place still
    // holds 15.01.2024 from the first pass, so ending empty shows that an empty minimum is written
    // too.
    rows.Last();
    rows.Edit();
    rows.FieldByName("DATA").Clear();
    rows.Post();
    ComputeGridTotals(rows, totals, array, nullptr, false);
    EXPECT_TRUE(TMDate(Value("DOC@MIND")).IsNull());
}

TEST_P(GridTotals, EmptyTableGivesZeroAndAStoreKeepsItsFlag)
{
    TXTable none;
    none.SetTblAlias("NOROWS");
    none.Open();
    // The place starts from 5, so a zero afterwards can only have been written by the sum over no
    // rows.
    array.GetMesto("DOC@ITOG").Value = TMValue(5.0);
    array.Changed = 0;
    const std::vector<TGridTotal> totals = {{gtkSum, QStringLiteral("SUMMA"), QStringLiteral("DOC@ITOG")}};
    // The last argument marks the call as part of a store: the value is still written, but Changed
    // stays 0, where the same kind of call with false sets it to 1.
    EXPECT_TRUE(ComputeGridTotals(none, totals, array, nullptr, true));
    EXPECT_DOUBLE_EQ(Value("DOC@ITOG").AsDouble(), 0.0);
    EXPECT_EQ(array.Changed, 0);
}

TEST_P(GridTotals, ProcedureTotalsAndFailuresGoOnToTheNext)
{
    // The answer is text with blanks around it; the place must still get the number 42.5.
    procs.answer = QStringLiteral(" 42.5 ");
    // The first procedure throws through the word fail, the second succeeds. The three SQL texts
    // are refused in turn: another statement, a second statement after a semicolon, and a word
    // that merely begins with SELECT.
    const std::vector<TGridTotal> totals = {
        {gtkProcedure, QStringLiteral("fail") + QChar(1) + QStringLiteral("Return 1"), QStringLiteral("DOC@ITOG")},
        {gtkProcedure, QStringLiteral("a = 1") + QChar(1) + QStringLiteral("Return 42.5"), QStringLiteral("DOC@KOLVO")},
        {gtkSql, QStringLiteral("DELETE FROM GOODS"), QStringLiteral("DOC@ITOG")},
        {gtkSql, QStringLiteral("SELECT 1 FROM GOODS; DELETE FROM GOODS"), QStringLiteral("DOC@ITOG")},
        {gtkSql, QStringLiteral("SELECTION"), QStringLiteral("DOC@ITOG")},
    };
    prompts.Answer(mrOk, Q(u"Ошибка в итоге"));
    // One message for each refused SQL text, after the procedure's own, as the totals are taken in
    // list order.
    for (int i = 0; i < 3; ++i) prompts.Answer(mrOk, Q(u"Итог по SQL допускает только выражение SELECT"));
    ComputeGridTotals(rows, totals, array, nullptr, false);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_DOUBLE_EQ(Value("DOC@KOLVO").AsDouble(), 42.5);
    // Four failing totals aim at this place, and it keeps the zero it started with.
    EXPECT_DOUBLE_EQ(Value("DOC@ITOG").AsDouble(), 0.0);
    // Both calls are recorded, the failing one included. The check is fatal because the next line
    // reads the second element.
    ASSERT_EQ(procs.texts.size(), 2);
    // The character with code 1 parts the lines in the stored text and reaches the procedure as a
    // line break.
    EXPECT_EQ(procs.texts[1], QStringLiteral("a = 1\r\nReturn 42.5"));
    EXPECT_EQ(procs.rowsSeen, &rows);
    EXPECT_EQ(procs.placesSeen, &array);
    // A table opened afresh still counts three rows, so neither DELETE was carried out.
    TXTable check;
    check.SetTblAlias("GOODS");
    check.Open();
    EXPECT_EQ(check.RecordCount(), 3);
}

TEST_P(GridTotals, ASelectTakesPlacesAsParameters)
{
    // Pasted into the statement, this value would make the condition true for all three rows; as a
    // parameter it equals no name.
    array.AddMesto(MakePlace("DOC", "NAIM2", TMValue(Q(u"Болт' OR '1'='1"))));
    array.AddMesto(MakePlace("DOC", "FROMSUM", TMValue(5.0), QString(), QStringLiteral("FROMSUM")));
    array.GetMesto("DOC@NAIM").Value = TMValue(Q(u"Гайка"));
    const std::vector<TGridTotal> totals = {
        // By key and by formula name; a value with quotes stays a value.
        {gtkSql, QStringLiteral("SELECT SUM(SUMMA) FROM GOODS WHERE SUMMA > :\"DOC.FROMSUM\""),
         QStringLiteral("DOC@ITOG")},
        {gtkSql, QStringLiteral("SELECT COUNT(*) FROM GOODS WHERE NAIM = :\"DOC@NAIM\" OR NAIM = :\"DOC@NAIM2\""),
         QStringLiteral("DOC@KOLVO")},
        // A parameter that names no place: the array's own error, and the next total follows.
        {gtkSql, QStringLiteral("SELECT COUNT(*) FROM GOODS WHERE NAIM = :\"DOC@NETU\""), QStringLiteral("DOC@MAXD")},
        // A kind the grid does not know is passed over.
        {7, QStringLiteral("SUMMA"), QStringLiteral("DOC@ITOG")},
    };
    // Just one message is expected, for the unknown parameter; the total of kind 7 shows none.
    prompts.Answer(mrOk, QStringLiteral("DOC@NETU"));
    ComputeGridTotals(rows, totals, array, nullptr, false);
    EXPECT_TRUE(prompts.AllAnswered());
    // Above 5 lie 10.5 and 100, giving 110.5. Had kind 7 been taken as a sum, the place would hold
    // 114.75.
    EXPECT_DOUBLE_EQ(Value("DOC@ITOG").AsDouble(), 110.5);
    // Only Гайка matches, through DOC@NAIM; the value with quotes adds nothing to the count.
    EXPECT_DOUBLE_EQ(Value("DOC@KOLVO").AsDouble(), 1.0);
    // The rows' controls are given back after every total.
    EXPECT_FALSE(rows.ControlsDisabled());
}

// Each test runs once per driver, so the expected values have to hold on both servers.
INSTANTIATE_TEST_SUITE_P(Drivers, GridTotals, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
