// The run-time parameters of a report: report and query parameters merged by name and type,
// hidden ones applied at once, values checked and written into the template and the queries,
// and when the dialog is shown at all.

#include "common/wait_window.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "reports/report_formulas.h"
#include "reports/report_params.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Adds a parameter to the report's own template and returns it, so that a test can read the stored
// value after it has been applied.
TXRParam* AddParam(TXReport& report, const QString& name, int type, const QString& value,
                   const QString& description = {}, bool visible = true)
{
    TXRParam* p = report.Info->Params->Add();
    p->Name = name;
    p->Type = quint8(type);
    p->Value = value;
    p->Description = description;
    p->Visible = visible;
    return p;
}

// The counterpart for a query description. Query parameters keep their type as a signed code and
// report parameters as an unsigned one; the codes used here, 0 to 5, are the same in both.
void AddQueryParam(TQueryInfo& info, const QString& name, int type, const QString& value,
                   const QString& description = {})
{
    TQueryParam* p = info.Params.Add();
    p->Name = name;
    p->TypeCode = qint8(type);
    p->Value = value;
    p->Description = description;
}

class ReportParams : public ::testing::Test {
protected:
    // The dialog hook is global and the tests install lambdas that refer to their local variables,
    // so it must not outlive the test.
    void TearDown() override { SetAskRepParamsDialog({}); }
    ScriptedPrompts prompts;
    TXReport report;
};

// Seven parameters come in: three of the report, three of the source query and one of the title
// query. DATA and KOD each merge with a query parameter, which leaves five, and the hidden KOD
// gets no row, so four rows remain.
TEST_F(ReportParams, ParametersOfOneNameAndTypeBecomeOneRowThatFeedsEverySource)
{
    AddParam(report, "DATA", 2, "01.01.2024", "Дата отчета");
    AddParam(report, "SUMMA", 0, "1.5");
    AddParam(report, "KOD", 1, "A", "Код", false);
    TQueryInfo sourceDesc;
    // Differs from the report's DATA in case, value and description. The merged row keeps the
    // report's spelling, value and caption.
    AddQueryParam(sourceDesc, "data", 2, "31.12.2023");
    // The same name as the report's SUMMA but another type, so it is not merged and has its own
    // row.
    AddQueryParam(sourceDesc, "SUMMA", 1, "текст");
    AddQueryParam(sourceDesc, "CUR", 5, "0", "Курс");
    TQuery source;
    source.SQL << "SELECT * FROM T WHERE D = :data AND S = :SUMMA AND C = :CUR";
    TQueryInfo titleDesc;
    // Visible by itself, yet it follows the report's hidden KOD: it is not asked, and it gets the
    // value A in place of its own Z.
    AddQueryParam(titleDesc, "kod", 1, "Z");
    TQuery title;
    title.SQL << "SELECT * FROM T WHERE K = :kod";
    report.Info->SourceKind = 1;
    report.Info->SourceQuery->Info = &sourceDesc;
    report.Info->TitleQuery->Info = &titleDesc;
    report.DataSet = &source;
    report.TitleQueryDataSet = &title;

    TAskRepParams params(report);
    EXPECT_TRUE(params.HasEntries);
    EXPECT_FALSE(params.AllHidden);
    struct Row {
        QString caption;
        QString name;
        int type;
        // A set of bits, one for each place the value is to be written to.
        quint16 sources;
        QString value;
    };
    // The report's parameters come first, then those that only the query has. A parameter without
    // a description is captioned by its name.
    const std::vector<Row> expected = {
        {"Дата отчета", "DATA", 2, psReportParam | psSourceQuery, "01.01.2024"},
        {"SUMMA", "SUMMA", 0, psReportParam, "1.5"},
        {"SUMMA", "SUMMA", 1, psSourceQuery, "текст"},
        {"Курс", "CUR", 5, psSourceQuery, "0"},
    };
    // An ASSERT, because the loop below indexes the rows by the expected count.
    ASSERT_EQ(params.Rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TAskRepParams::Row& r = params.Rows[i];
        EXPECT_EQ(r.Caption, expected[i].caption) << i;
        EXPECT_EQ(r.Param.Name, expected[i].name) << i;
        EXPECT_EQ(r.Param.Type, expected[i].type) << i;
        EXPECT_EQ(r.Param.Sources, expected[i].sources) << i;
        EXPECT_EQ(r.Param.Value, expected[i].value) << i;
    }
    // The hidden KOD, merged with the title query's kod, went into both at once.
    EXPECT_EQ(title.ParamByName("KOD").Value().toString(), "A");
    // A type without a display name is still asked for and applied: the value of CUR goes into the
    // query further down.
    EXPECT_EQ(ReportParamTypeName(params.Rows[3].Param.Type), "неизвестный");
    EXPECT_EQ(ReportParamTypeName(2), "дата");

    params.Rows[0].Param.Value = "15.03.2024";
    // The blank is trimmed and the number rewritten, so the template stores 2.5.
    params.Rows[1].Param.Value = " 2.50";
    params.Rows[2].Param.Value = "x";
    params.Rows[3].Param.Value = "12.3456";
    ASSERT_TRUE(params.ApplyValues());
    EXPECT_EQ(report.Info->Params->Find("data")->Value, "15.03.2024");
    // One row feeds both sides: the template keeps the date as text, while the query is given a
    // real date value.
    EXPECT_EQ(source.ParamByName("DATA").Value().toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(report.Info->Params->Find("SUMMA")->Value, "2.5");
    // The two SUMMA rows stay apart on writing too: the query gets x, and the report's number is
    // untouched by it.
    EXPECT_EQ(source.ParamByName("SUMMA").Value().toString(), "x");
    // Type 5 is bound as currency, and all four decimals come through.
    EXPECT_EQ(source.ParamByName("CUR").DataType, ftCurrency);
    EXPECT_DOUBLE_EQ(source.ParamByName("CUR").Value().toDouble(), 12.3456);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ReportParams, ValuesConvertByTypeAndAFailureStopsWithItsMessage)
{
    // The column stored counts only for accepted values, which are saved in normal form: 1e3
    // becomes 1000 and 1.2.2004 becomes 01.02.2004. A decimal comma is refused, and so is an empty
    // number, while types 1 and 3 accept empty text. 29 February passes in the leap year 2004 and
    // 31 February does not.
    struct Case {
        int type;
        QString typed;
        bool ok;
        QString stored;
    } cases[] = {
        {0, "1,5", false, ""},          {0, " 2 ", true, "2"},         {0, "1e3", true, "1000"},
        {0, "", false, ""},             {2, "31.02.2004", false, ""},  {2, "29.02.2004", true, "29.02.2004"},
        {2, "1.2.2004", true, "01.02.2004"}, {4, "1.5", false, ""},   {4, "12", true, "12"},
        {3, "", true, ""},              {1, "", true, ""},             {1, "любой", true, "любой"},
    };
    for (const Case& c : cases) {
        TXReport r;
        TXRParam* p = AddParam(r, "P", c.type, "старое");
        TAskRepParams params(r);
        ASSERT_EQ(params.Rows.size(), 1u);
        params.Rows[0].Param.Value = c.typed;
        // Made after the rows, so what it records comes from ApplyValues and not from creating
        // them.
        ScriptedPrompts local;
        if (!c.ok) local.Answer(mrOk);
        EXPECT_EQ(params.ApplyValues(), c.ok) << c.type << " " << c.typed.toStdString();
        // A refused value leaves the parameter as it was.
        EXPECT_EQ(p->Value, c.ok ? c.stored : QString("старое")) << c.type << " " << c.typed.toStdString();
        if (c.ok) {
            EXPECT_TRUE(local.shown().empty());
        } else {
            ASSERT_EQ(local.shown().size(), 1u);
            EXPECT_EQ(local.shown()[0].text, "Значение параметра P не соответствует его типу !");
            EXPECT_EQ(local.shown()[0].caption, "Ошибка");
            EXPECT_EQ(local.shown()[0].kind, TMsgKind::Warning);
        }
    }
    // The rows before the failing one stay applied.
    AddParam(report, "A", 4, "1");
    AddParam(report, "B", 4, "2");
    AddParam(report, "C", 4, "3");
    TAskRepParams params(report);
    params.Rows[0].Param.Value = "10";
    // Values are applied in row order: A is already 10 when B fails, and C is not reached and
    // keeps its 3.
    params.Rows[1].Param.Value = "плохо";
    params.Rows[2].Param.Value = "30";
    prompts.Answer(mrOk, "B");
    EXPECT_FALSE(params.ApplyValues());
    EXPECT_EQ(report.Info->Params->Find("A")->Value, "10");
    EXPECT_EQ(report.Info->Params->Find("B")->Value, "2");
    EXPECT_EQ(report.Info->Params->Find("C")->Value, "3");
}

TEST_F(ReportParams, TheDialogIsShownOnlyWhenSomethingIsLeftToAsk)
{
    int shown = 0;
    bool waitDuringDialog = true;
    QString answer;
    bool confirm = true;
    // Stands in for the window. It receives the rows, may change them, and its result says whether
    // the report goes on.
    SetAskRepParamsDialog([&](TAskRepParams& params) {
        ++shown;
        // The variable starts as true, so the later check for false also needs the dialog to have
        // run.
        waitDuringDialog = IsWaitWindowVisible();
        // A null answer means that the value is left alone.
        if (!answer.isNull()) params.Rows[0].Param.Value = answer;
        // With confirm false Accept is not called, so a cancelled dialog writes no values.
        return confirm && params.Accept();
    });
    TWaitBox wait(QStringLiteral("Формирование отчета..."));
    ASSERT_TRUE(IsWaitWindowVisible());

    // No parameters at all, then only hidden ones with good values: no dialog.
    EXPECT_TRUE(AskRepParams(report));
    TXRParam* hidden = AddParam(report, "H", 0, "7.50", {}, false);
    EXPECT_TRUE(AskRepParams(report));
    EXPECT_EQ(shown, 0);
    // The hidden value was applied without asking, and was rewritten in normal form like a typed
    // one.
    EXPECT_EQ(hidden->Value, "7.5");

    // A hidden value that does not convert is shown at creation and asked.
    hidden->Value = "семь";
    answer = "8";
    // One answer, for the message shown while the rows are created. The 8 from the dialog then
    // converts without a second message.
    prompts.Answer(mrOk);
    EXPECT_TRUE(AskRepParams(report));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompts.Texts(), QStringList{"Значение параметра H не соответствует его типу !"});
    EXPECT_EQ(hidden->Value, "8");
    // The wait window is hidden while the dialog is open and comes back once it closes.
    EXPECT_FALSE(waitDuringDialog);
    EXPECT_TRUE(IsWaitWindowVisible());

    // A visible parameter: Cancel applies nothing and stops.
    TXRParam* visible = AddParam(report, "V", 1, "был");
    answer = "стал";
    confirm = false;
    EXPECT_FALSE(AskRepParams(report));
    EXPECT_EQ(visible->Value, "был");

    // The Excel box starts as the report's output kind asks; OK sets the kind from it.
    confirm = true;
    answer = QString();
    // Only kind 1 ticks the box. The dialog flips it, so the new kind must come from the box: 1 is
    // unticked and becomes 0, while 0 and 2 are ticked and both become 1.
    for (quint8 kind : {quint8(1), quint8(0), quint8(2)}) {
        report.OutputKind = kind;
        bool ticked = false;
        SetAskRepParamsDialog([&](TAskRepParams& params) {
            ticked = params.ToExcel;
            params.ToExcel = !params.ToExcel;
            return params.Accept();
        });
        EXPECT_TRUE(AskRepParams(report));
        EXPECT_EQ(ticked, kind == 1);
        EXPECT_EQ(report.OutputKind, kind == 1 ? 0 : 1);
    }
}

}  // namespace
