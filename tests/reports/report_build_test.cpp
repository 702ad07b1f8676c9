// Formation of a report from its template on both servers: over a table and over a named
// query, with the filter and join formulas, code filters, repeated values, groups and their
// totals, end-of-report totals, the run-time parameters, and its refusals and errors.

#include "common/wait_window.h"
#include "config/config_base.h"
#include "platform/db/dataset.h"
#include "platform/base/format_settings.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "reports/report_formulas.h"
#include "reports/report_groups.h"
#include "reports/report_params.h"
#include "reports/report_texts.h"
#include "reports/xreport.h"
#include "report_dump.h"
#include "support/scripted_prompts.h"
#include "tables/code_filters.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A filter of the program that refuses to bind, or keeps the records whose ID is not `skip`.
class TestFilter : public TCodeFilter {
public:
    TestFilter(const QString& name, quint8 importance, bool binds, int skip = 0)
        : TCodeFilter(name), binds_(binds), skip_(skip)
    {
        ReportMode = importance;
        State = fsNoSql;
    }
    std::unique_ptr<TCodeFilter> Clone() const override
    {
        return std::make_unique<TestFilter>(Name, ReportMode, binds_, skip_);
    }
    void SetDataSet(TDataSet* dataSet) override
    {
        if (!binds_) throw Exception("не подходит");
        TCodeFilter::SetDataSet(dataSet);
    }
    void Accept(bool& accept) override
    {
        if (DataSet && DataSet->FieldByName("ID").AsInteger() == skip_) accept = false;
    }

private:
    bool binds_;
    int skip_;
};

class ReportBuild : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        TTblInfo info;
        Describe(info, "MOVES");
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "GR", 1, 5);
        AddField(info, "NAIM", 1, 20);
        AddField(info, "SUMMA", 0, 15, 2);
        AddField(info, "OK", 3);
        MakeTable(info, {{1, "A", "Станок", 10.0, true},
                         {2, "A", "Станок", 20.5, true},
                         {3, "A", "Пресс", 4.0, false},
                         {4, "B", "Пресс", 100.0, true},
                         {5, "B", "Пресс", 1.25, true},
                         {6, "C", "Кран", 7.0, true}});
        report.Info->SourceKind = 0;
        report.Info->TableAlias = "MOVES";
        report.Info->SortFields = "ID";
    }
    TXRColumn* Column(const QString& id, quint8 source, const QString& what, quint8 type, const QString& format = {})
    {
        TXRHeaderItem* item = report.Info->Header->AddChild();
        item->Id = id;
        item->CaptionText = id;
        TXRColumn* c = item->Column();
        c->ValueSource = source;
        (source == 0 ? c->FieldName : c->Expression) = what;
        c->ValueType = type;
        c->Format = format;
        return c;
    }
    TXRTotalLine* Footer(TXRGroup* g, const QString& id, TXRColumn* over)
    {
        TXRTotalLine* l = g->AddLine();
        l->Id = id;
        l->Name = id;
        l->LineKind = 1;
        l->AddItem(over)->Name = id;
        return l;
    }
    // Applies the template and forms the report; its rows, or "false".
    std::vector<QString> Form(const TCodeFilters* filters = nullptr)
    {
        report.SetInfo(*report.Info);
        if (!report.Build(nullptr, {}, filters)) return {"false"};
        return DumpReportRows(report);
    }
    void SaveQuery(TQueryInfo& info)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create("queries.dat"));
        store.SetSign(2, "QR");
        info.Save(store);
        store.Close();
        QueryMan().Path = "queries.dat";
        QueryMan().Load();
    }

    ScriptedPrompts prompts;
    TXReport report;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReportBuild, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(ReportBuild, ASmallReportWithAGroupATotalAndAFormulaCellByCell)
{
    TXRColumn* id = Column("CID", 0, "ID", 0, "0");
    Column("CNAIM", 0, "NAIM", 1);
    TXRColumn* summa = Column("CSUM", 0, "SUMMA", 0, "0.00");
    summa->TotalAtEnd = 1;
    Column("CTWICE", 1, "SUMMA * 2", 0, "0.0");
    TXRColumn* number = Column("CNUM", 1, "", 0, "0");
    number->LineNumbers = 1;
    (void)id;
    TXRGroup* g = report.Info->Groups->Add();
    g->Id = "G";
    g->Name = "По группе";
    g->Expression = "GR";
    Footer(g, "F", summa);
    report.Info->RecordFilter = "OK";
    for (int formation = 0; formation < 2; ++formation) {
        const std::vector<QString> rows = Form();
        const std::vector<QString> expected = {
            "D 1|Станок|10.00|20.0|1 {2}", "D 2|Станок|20.50|41.0|2",   "F 30.50 {2}",
            "D 4|Пресс|100.00|200.0|3 {10}", "D 5|Пресс|1.25|2.5|4",   "F 101.25 {2}",
            "D 6|Кран|7.00|14.0|5 {10}",     "F 7.00 {2}",            "D |Итого|138.75|| {2} *",
        };
        EXPECT_EQ(rows, expected) << formation << "\n" << ShowReportRows(rows);
        EXPECT_EQ(ReportFormationRows(), 5);
    }
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(TXRFormation::Active(), nullptr);
}

// Number columns and a group on a number field read the record's stored row; a formula
// column between them, the record filter and a group on a formula take their own road and
// leave the columns after them reading the same record.
TEST_P(ReportBuild, NumberFieldsAroundFormulasReadTheirOwnRecord)
{
    Column("CID", 0, "ID", 0, "0");
    Column("CPLUS", 1, "SUMMA + ID", 0, "0.00");
    TXRColumn* summa = Column("CSUM", 0, "SUMMA", 0, "0.00");
    Column("CNAIM", 0, "NAIM", 1);
    Column("CID2", 0, "ID", 0, "0");
    TXRGroup* byText = report.Info->Groups->Add();
    byText->Id = "GT";
    byText->Name = "GT";
    byText->Expression = "GR + ''";
    TXRGroup* byNumber = report.Info->Groups->Add();
    byNumber->Id = "GN";
    byNumber->Name = "GN";
    byNumber->Expression = "ID";
    Footer(byNumber, "F", summa);
    report.Info->RecordFilter = "ID <> 3";
    const std::vector<QString> rows = Form();
    const std::vector<QString> expected = {
        "D 1|11.00|10.00|Станок|1 {2}",     "F 10.00 {2}", "D 2|22.50|20.50|Станок|2 {10}", "F 20.50 {2}",
        "D 4|104.00|100.00|Пресс|4 {10}", "F 100.00 {2}", "D 5|6.25|1.25|Пресс|5 {10}",    "F 1.25 {2}",
        "D 6|13.00|7.00|Кран|6 {10}",       "F 7.00 {2}",
    };
    EXPECT_EQ(rows, expected) << ShowReportRows(rows);
}

TEST_P(ReportBuild, AFooterSumByColumnsAddsItsFormulaOverEachShownRow)
{
    Column("CID", 0, "ID", 0, "0");
    TXRColumn* summa = Column("CSUM", 0, "SUMMA", 0, "0.00");
    Column("CTWICE", 1, "SUMMA * 2", 0, "0.0");
    TXRGroup* g = report.Info->Groups->Add();
    g->Id = "G";
    g->Name = "По группе";
    g->Expression = "GR";
    Footer(g, "F", summa);
    TXRTotalItem* byColumns = Footer(g, "K3", summa)->Items[0].get();
    byColumns->DataSource = 1;
    byColumns->CalcKind = 3;
    byColumns->Expression = "REPCOLS.CTWICE + 1";
    byColumns->Format = "0.0";
    report.Info->RecordFilter = "OK";
    // (20 + 1) + (41 + 1); (200 + 1) + (2.5 + 1); 14 + 1.
    const std::vector<QString> rows = Form();
    const std::vector<QString> expected = {
        "D 1|10.00|20.0 {2}", "D 2|20.50|41.0",  "F 30.50 {2}",  "K3 63.0 {2}",
        "D 4|100.00|200.0 {10}", "D 5|1.25|2.5", "F 101.25 {2}", "K3 204.5 {2}",
        "D 6|7.00|14.0 {10}",  "F 7.00 {2}",    "K3 15.0 {2}",
    };
    EXPECT_EQ(rows, expected) << ShowReportRows(rows);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ReportBuild, JoinedRecordsMakeOneRowAndRepeatedTextsAreMarked)
{
    Column("CGR", 0, "GR", 1);
    TXRColumn* name = Column("CNAIM", 0, "NAIM", 1);
    name->Repeats = 2;
    TXRColumn* sum = Column("CSUM", 0, "SUMMA", 0, "0.00");
    sum->SumKind = 0;
    TXRColumn* last = Column("CLAST", 0, "SUMMA", 0, "0.00");
    last->SumKind = 1;
    TXRColumn* blank = Column("CBLANK", 0, "GR", 1);
    blank->Repeats = 1;
    // The records of one GR join into one row: a summed column adds them up, an unsummed one
    // shows the last record's value, a text column the first record's text.
    report.Info->JoinCondition = "GR";
    const std::vector<QString> joined = Form();
    EXPECT_EQ(joined, (std::vector<QString>{"D A|Станок|34.50|4.00|A", "D B|Пресс|101.25|1.25|B",
                                            "D C|Кран|7.00|7.00|C"}))
        << ShowReportRows(joined);

    // Without the join, with a group: a new group shows the text again.
    report.Info->JoinCondition.clear();
    TXRGroup* g = report.Info->Groups->Add();
    g->Id = "G";
    g->Expression = "GR";
    const std::vector<QString> grouped = Form();
    EXPECT_EQ(grouped, (std::vector<QString>{"D A|Станок|10.00|10.00|A {2}", "D A|^- // -|20.50|20.50|",
                                             "D A|Пресс|4.00|4.00|", "D B|Пресс|100.00|100.00|B {2,10}",
                                             "D B|^- // -|1.25|1.25|", "D C|Кран|7.00|7.00|C {2,10}"}))
        << ShowReportRows(grouped);
}

// A plain fixed number goes into the row store as its number: the loaded row shows the text
// the format gives, with the separator of the formation, and the columns' widths are those of
// the texts; other formats, texts and a number no exact decimal keep their own road.
TEST_P(ReportBuild, NumbersKeptInTheRowsShowTheTextsOfTheirFormats)
{
    Column("CID", 0, "ID", 0, "0");
    Column("CSUM", 0, "SUMMA", 0, "0.00")->TotalAtEnd = 1;
    Column("CTHIRD", 1, "SUMMA / 3 - 20", 0, "0.000");
    Column("CLESS", 1, "20 - SUMMA", 0, "0.00");
    Column("CGROUPED", 0, "SUMMA", 0, "#,##0.00");
    Column("CNAIM", 0, "NAIM", 1);
    const double sums[] = {10.0, 20.5, 4.0, 100.0, 1.25, 7.0};
    const char* names[] = {"Станок", "Станок", "Пресс", "Пресс", "Пресс", "Кран"};
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        DecimalSeparator = separator;
        report.SetInfo(*report.Info);
        ASSERT_TRUE(report.Build());
        // Shown under another separator, the rows keep the formation's.
        DecimalSeparator = separator == u'.' ? u',' : u'.';
        const std::vector<QString> rows = DumpReportRows(report);
        DecimalSeparator = separator;
        std::vector<QString> expected;
        for (int i = 0; i < 6; ++i)
            expected.push_back("D " + QStringList{QString::number(i + 1), FormatFloat("0.00", sums[i]),
                                                  FormatFloat("0.000", sums[i] / 3 - 20), FormatFloat("0.00", 20 - sums[i]),
                                                  FormatFloat("#,##0.00", sums[i]), QString::fromUtf8(names[i])}
                                          .join('|'));
        // The end-of-report totals are captioned in the column before them, in the totals' font.
        expected.push_back("D Итого|" + FormatFloat("0.00", 142.75) + "||||");
        expected.back() += " {2} *";
        DecimalSeparator = u'.';
        EXPECT_EQ(rows, expected) << ShowReportRows(rows);
        // The widths as the texts give them: the longest text and one.
        ASSERT_EQ(report.Columns->Count(), 6);
        for (int i = 0; i < report.Columns->Count(); ++i) {
            TXRColumn* c = report.Columns->Items(i);
            qint32 longest = 0, longestData = 0;
            report.RewindRows();
            do {
                report.LoadRow();
                longest = std::max<qint32>(longest, qint32(c->Cell.Text.size()));
                if (!report.TotalsFont) longestData = std::max<qint32>(longestData, qint32(c->Cell.Text.size()));
            } while (report.MoveRows(1) == 1);
            EXPECT_EQ(c->MaxTextLength, longest + 1) << c->FieldName.toStdString() << c->Expression.toStdString();
            // A number's characters are as wide as a character each (a capital is wider); the
            // totals' row is measured in its own font.
            if (c->ValueType == 0) EXPECT_EQ(c->FontWidths[0], quint16((longestData + 1) << 8)) << c->FieldName.toStdString();
        }
    }

    // A cell that keeps its number gives its text when asked, and a text set over it stays.
    TXRCell cell;
    cell.PendingNumber = -1234.5;
    cell.PendingPlaces = 2;
    EXPECT_EQ(cell.ShownText(), "-1234.50");
    EXPECT_FALSE(cell.TextPending());
    cell.PendingPlaces = 0;
    cell.SetText("текст");
    EXPECT_FALSE(cell.TextPending());
    EXPECT_EQ(cell.ShownText(), "текст");
    // A text written straight over a kept number is the one shown.
    cell.PendingPlaces = 2;
    cell.Text = "другой";
    EXPECT_EQ(cell.ShownText(), "другой");
}

// The widths a column gathers from the numbers it stores are those its texts gave: formed once
// with numbers kept as numbers and once with a separator that keeps every text (one as wide as
// a full stop), with group footers writing their own font into the same columns between rows.
TEST_P(ReportBuild, KeptNumbersGiveTheWidthsTheirTextsGive)
{
    Column("CID", 0, "ID", 0, "0");
    TXRColumn* summa = Column("CSUM", 0, "SUMMA", 0, "0.00");
    Column("CLESS", 1, "(20 - SUMMA) * 1000", 0, "0.0");
    Column("CTHIRD", 1, "SUMMA / 3", 0, "0.000");
    TXRGroup* g = report.Info->Groups->Add();
    g->Id = "G";
    g->Name = "G";
    g->Expression = "GR";
    Footer(g, "F", summa);
    struct Widths {
        std::vector<TXRFontWidths> fonts;
        std::vector<qint32> longest;
        bool operator==(const Widths&) const = default;
    };
    auto form = [&](QChar separator) {
        DecimalSeparator = separator;
        report.SetInfo(*report.Info);
        EXPECT_TRUE(report.Build());
        DecimalSeparator = u'.';
        Widths w;
        for (int i = 0; i < report.Columns->Count(); ++i) {
            w.fonts.push_back(report.Columns->Items(i)->FontWidths);
            w.longest.push_back(report.Columns->Items(i)->MaxTextLength);
        }
        return w;
    };
    const Widths kept = form(u'.');
    const Widths texts = form(QChar(0x066B));
    EXPECT_TRUE(kept == texts);
    for (size_t i = 0; i < kept.fonts.size(); ++i)
        for (size_t k = 0; k < 16; ++k)
            EXPECT_EQ(kept.fonts[i][k], texts.fonts[i][k]) << i << " " << k;
    EXPECT_EQ(kept.longest, texts.longest);
    // The footers' font has an entry of its own after the rows'.
    EXPECT_NE(kept.fonts[1][1], 0);
}

TEST_P(ReportBuild, RejectedRecordsCountOnlyForLinesOverAllRecords)
{
    TXRColumn* id = Column("CID", 0, "ID", 0, "0");
    TXRColumn* summa = Column("CSUM", 0, "SUMMA", 0, "0.00");
    (void)id;
    TXRGroup* g = report.Info->Groups->Add();
    g->Id = "G";
    g->Expression = "GR";
    Footer(g, "F", summa)->TopLine = 0;
    TXRTotalLine* all = Footer(g, "ALL", summa);
    all->TopLine = 0;
    all->AllRecords = 1;
    g->OneRowTotalsFont = 1;
    all->OneRowTotals = 0;
    // OK false rejects ID 3 by the formula, the handler rejects ID 5, the code filter ID 4.
    report.Info->RecordFilter = "OK";
    report.OnFilterRecord = [](TDataSet* ds, bool& accept) {
        if (ds->FieldByName("ID").AsInteger() == 5) accept = false;
    };
    TCodeFilters filters;
    filters.Add("SKIP4", std::make_unique<TestFilter>("SKIP4", 1, true, 4));
    const std::vector<QString> rows = Form(&filters);
    // Group B keeps no printed row: its empty totals count the record the handler rejected.
    EXPECT_EQ(rows, (std::vector<QString>{"D 1|10.00 {2}", "D 2|20.50", "F 30.50", "ALL 34.50", "F 0.00", "ALL 1.25",
                                          "D 6|7.00 {10} *", "F 7.00"}))
        << ShowReportRows(rows);
}

TEST_P(ReportBuild, CodeFiltersThatCannotBindStopOrAreLeftOutAfterTheWarning)
{
    Column("CID", 0, "ID", 0, "0");
    report.Info->Caption = "Движения";
    struct Case {
        const char* label;
        quint8 importance;
        int answer;
        std::vector<QString> rows;
        QString text;
        QString caption;
    } cases[] = {
        {"required", 0, mrOk, {"false"}, "Нельзя", "Менеджер отчетов"},
        {"optional, OK", 1, mrOk, {"D 1", "D 2", "D 3", "D 4", "D 5", "D 6"},
         "Следующие условия отбора не будут учтены или\nбудут учтены не полностью при построении отчета:\nНельзя",
         "Движения"},
        {"optional, Cancel", 1, mrCancel, {"false"}, "", "Движения"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts local;
        local.Answer(c.answer);
        TCodeFilters filters;
        filters.Add("Нельзя", std::make_unique<TestFilter>("Нельзя", c.importance, false));
        EXPECT_EQ(Form(&filters), c.rows) << c.label;
        ASSERT_EQ(local.shown().size(), 1u) << c.label;
        if (!c.text.isEmpty()) EXPECT_EQ(local.shown()[0].text, c.text) << c.label;
        EXPECT_EQ(local.shown()[0].caption, c.caption) << c.label;
        report.CodeFilters = std::make_shared<TCodeFilters>();
    }
}

TEST_P(ReportBuild, BadTemplatesAndFormulasStopWithTheirMessageOnce)
{
    struct Case {
        const char* label;
        std::function<void(TXRInfo&)> setUp;
        QString caption;
        QString text;  // the message begins with it
    } cases[] = {
        {"no columns", [](TXRInfo& i) { i.Header->SubLevel->Clear(); }, "Ошибка!", "В шаблоне отчета не заданы колонки!"},
        {"a numeric record filter", [](TXRInfo& i) { i.RecordFilter = "1+1"; }, "Менеджер отчетов",
         "Формула:\n'1+1'\nдолжна возвращать логический тип!"},
        {"a formula failing on the fifth record", [](TXRInfo& i) { i.RecordFilter = "100 / (ID - 5) <> 0"; },
         "Менеджер отчетов", "Ошибка вычисления формулы:\n'100 / (ID - 5) <> 0'\n"},
        {"a missing field", [](TXRInfo& i) { i.Columns->Items(0)->FieldName = "NOPE"; }, "Менеджер отчетов",
         "В источнике данных отчета нет поля 'NOPE'"},
    };
    for (const Case& c : cases) {
        report.Info = std::make_shared<TXRInfo>();
        report.Info->SourceKind = 0;
        report.Info->TableAlias = "MOVES";
        Column("CID", 0, "ID", 0, "0");
        c.setUp(*report.Info);
        ScriptedPrompts local;
        local.Answer(mrOk);
        EXPECT_EQ(Form(), std::vector<QString>{"false"}) << c.label;
        ASSERT_EQ(local.shown().size(), 1u) << c.label;
        EXPECT_EQ(local.shown()[0].caption, c.caption) << c.label;
        EXPECT_TRUE(local.shown()[0].text.startsWith(c.text)) << c.label << ": " << local.shown()[0].text.toStdString();
        EXPECT_EQ(WaitStackDepth(), 0) << c.label;
    }
}

TEST_P(ReportBuild, ANamedQueryWithAParameterAndAFailingOne)
{
    TQueryInfo q;
    q.Name = "BIG";
    q.SQL = "SELECT ID, SUMMA FROM MOVES WHERE SUMMA > :LIMIT ORDER BY ID";
    q.DatabaseName = "XTEST";
    TQueryParam* p = q.Params.Add();
    p->Name = "LIMIT";
    p->TypeCode = qvtNumber;
    p->Value = "5";
    p->Description = "Больше чем";
    SaveQuery(q);
    report.Info->SourceKind = 1;
    report.Info->QueryAlias = QueryMan().FindQuery("BIG")->ReferenceAlias();
    Column("CID", 0, "ID", 0, "0");
    TXRColumn* summa = Column("CSUM", 0, "SUMMA", 0, "0.00");
    summa->TotalAtEnd = 1;
    // The run-time dialog asks LIMIT; the answer 15 leaves three records.
    int asked = 0;
    SetAskRepParamsDialog([&](TAskRepParams& params) {
        ++asked;
        EXPECT_EQ(params.Rows.size(), 1u);
        params.Rows[0].Param.Value = "15";
        return params.Accept();
    });
    const std::vector<QString> rows = Form();
    EXPECT_EQ(asked, 1);
    // Cancel in the dialog forms nothing and says nothing.
    SetAskRepParamsDialog([](TAskRepParams&) { return false; });
    EXPECT_EQ(Form(), std::vector<QString>{"false"});
    EXPECT_TRUE(prompts.shown().empty());
    SetAskRepParamsDialog({});
    EXPECT_EQ(rows, (std::vector<QString>{"D 2|20.50", "D 4|100.00", "D Итого|120.50 {2} *"})) << ShowReportRows(rows);

    // A query that fails to open names itself and the server's message.
    TQueryInfo bad;
    bad.Name = "BAD";
    bad.SQL = "SELECT NOPE FROM NOWHERE";
    bad.DatabaseName = "XTEST";
    SaveQuery(bad);
    report.Info->QueryAlias = QueryMan().FindQuery("BAD")->ReferenceAlias();
    ScriptedPrompts local;
    local.Answer(mrOk);
    EXPECT_EQ(Form(), std::vector<QString>{"false"});
    ASSERT_EQ(local.shown().size(), 1u);
    EXPECT_TRUE(local.shown()[0].text.startsWith("Ошибка выполнения SQL-запроса '" + report.Info->QueryAlias + "'.\n"))
        << local.shown()[0].text.toStdString();
    EXPECT_GT(local.shown()[0].text.size(), 40);
}

TEST_P(ReportBuild, AFormationFromInsideAnotherIsRefusedAndChangesNothing)
{
    Column("CID", 0, "ID", 0, "0");
    TXReport inner;
    inner.Info->SourceKind = 0;
    inner.Info->TableAlias = "MOVES";
    inner.SetInfo(*report.Info);
    bool innerResult = true;
    int calls = 0;
    report.OnFilterRecord = [&](TDataSet* ds, bool&) {
        if (calls++ == 0) innerResult = inner.Build();
        (void)ds;
    };
    prompts.Answer(mrOk, "вложенное");
    const std::vector<QString> rows = Form();
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(rows, (std::vector<QString>{"D 1", "D 2", "D 3", "D 4", "D 5", "D 6"}));
    EXPECT_EQ(prompts.Texts(), QStringList{"Отчет уже формируется; вложенное формирование невозможно"});
    EXPECT_TRUE(inner.HasNoRows());
    // An exception of the handler leaves formation, which leaves nothing open behind it.
    report.OnFilterRecord = [](TDataSet*, bool&) { throw Exception("обработчик"); };
    report.SetInfo(*report.Info);
    EXPECT_THROW(report.Build(), Exception);
    EXPECT_EQ(TXRFormation::Active(), nullptr);
    EXPECT_EQ(WaitStackDepth(), 0);
    EXPECT_NE(report.State, 1);
}

TEST(ReportBands, TheTemplateSwitchesGiveTheOptionsAndOwnHandlersStay)
{
    ScriptedPrompts prompts;
    struct Case {
        const char* label;
        std::function<void(TXRInfo&)> setUp;
        std::vector<TXROption> options;
    } cases[] = {
        {"the page footer, not on the last page",
         [](TXRInfo& i) {
             i.HasPageHeader = 0;
             i.HasPageFooter = 1;
             i.NoPageFooterOnLastPage = 1;
         },
         {xoPageFooterBand, xoPageFooterNoLastPage, xoNoPageNumber}},
        {"the dependent switch alone adds nothing",
         [](TXRInfo& i) {
             i.HasPageHeader = 0;
             i.NoPageFooterOnLastPage = 1;
             i.FooterSeparatePage = 1;
         },
         {xoNoPageNumber}},
        {"every band",
         [](TXRInfo& i) {
             i.HasTitle = i.HasFooter = i.HasPageFooter = 1;
             i.FooterSeparatePage = i.PageFooterAfterText = i.TitleSeparated = i.NoPageHeaderBeforeTitle = 1;
         },
         {xoTitleBand, xoFooterBand, xoFooterSeparatePage, xoPageHeaderBand, xoPageFooterBand, xoPageFooterBandAfterText,
          xoTitleSeparated, xoTitleBeforeHeader, xoNoPageNumber}},
    };
    for (const Case& c : cases) {
        TXReport report;
        c.setUp(*report.Info);
        ASSERT_TRUE(report.PrepareBands()) << c.label;
        TXROptions expected;
        for (TXROption o : c.options) expected.Set(o);
        EXPECT_EQ(report.Options.Bits, expected.Bits) << c.label;
        EXPECT_TRUE(report.OnMeasureBand && report.OnDrawBand);
    }
    // A handler of the program stays; only the missing one gets the default.
    TXReport report;
    bool own = false;
    report.OnDrawBand = [&](TXReport*, TXRBandType, int, int) { own = true; };
    report.Info->HasPageHeader = 1;
    report.Info->PageHeaderFirstFragmentOnly = 1;
    report.Info->PageHeaderText = QStringList{"Шапка"};
    ASSERT_TRUE(report.PrepareBands());
    EXPECT_EQ(report.PageHeaderValue, "Шапка");
    report.OnDrawBand(&report, xbPageHeader, 0, 0);
    EXPECT_TRUE(own);
    EXPECT_TRUE(bool(report.OnMeasureBand));
}

TEST_P(ReportBuild, TheOutputFormatIsAskedOnlyWithASheetOutputAndCancelStops)
{
    Column("CID", 0, "ID", 0, "0");
    report.OutputKind = 2;
    EXPECT_EQ(Form().size(), 6u);
    EXPECT_EQ(report.OutputKind, 0);
    EXPECT_TRUE(prompts.choices.empty());

    SetReportSheetFactory([](TXReport&) { return std::unique_ptr<TReportSheet>(); });
    report.OutputKind = 2;
    prompts.AnswerChoice(-1);
    EXPECT_EQ(Form(), std::vector<QString>{"false"});
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, "Мастер отчетов");
    EXPECT_EQ(prompts.choices[0].prompt, "В каком формате печатать отчет?");
    EXPECT_EQ(prompts.choices[0].groupCaption, "Возможные варианты");
    EXPECT_EQ(prompts.choices[0].items, (QStringList{"стандартный отчет", "отчет в формате MS Excel"}));
    EXPECT_EQ(prompts.choices[0].okCaption, "Печать");
    prompts.AnswerChoice(0);
    EXPECT_EQ(Form().size(), 6u);
    EXPECT_EQ(report.OutputKind, 0);
    SetReportSheetFactory({});
}

TEST(ReportBuildRows, RowsOfTheProgramFormAnEmptyReportAtOnce)
{
    ScriptedPrompts prompts;
    TXReport report;
    report.Info->SourceKind = 2;
    report.Header->Root->AddChild()->Column();
    EXPECT_TRUE(report.Build());
    EXPECT_EQ(report.State, 2);
    EXPECT_TRUE(report.HasNoRows());
    EXPECT_TRUE(report.Options.Has(xoNoPageNumber));
}

}  // namespace

namespace {

// A crosstab column multiplied by the groups of a query: each record's amount stands under its
// own group's column only, in the columns' order, on every formation.
TEST_P(ReportBuild, ACrosstabColumnPutsEachRecordUnderItsOwnKey)
{
    TQueryInfo q;
    q.Name = "GROUPS";
    q.SQL = "SELECT DISTINCT GR FROM MOVES ORDER BY GR";
    q.DatabaseName = "XTEST";
    SaveQuery(q);
    Column("CID", 0, "ID", 0, "0");
    TXRColumn* summa = Column("CSUM", 0, "SUMMA", 0, "0.00");
    summa->TotalAtEnd = 1;
    summa->Item->CrossQueryAlias = QueryMan().FindQuery("GROUPS")->ReferenceAlias();
    summa->Item->CrossKeyField = "GR";
    summa->Item->CaptionFormula = "GR";
    for (int formation = 0; formation < 2; ++formation) {
        const std::vector<QString> rows = Form();
        const std::vector<QString> expected = {
            "D 1|10.00||", "D 2|20.50||", "D 3|4.00||", "D 4||100.00|", "D 5||1.25|", "D 6|||7.00",
            "D Итого|34.50|101.25|7.00 {2} *",
        };
        EXPECT_EQ(rows, expected) << formation << "\n" << ShowReportRows(rows);
        QStringList captions;
        for (int i = 0; i < report.Columns->Count(); ++i) captions << report.Columns->Items(i)->Item->CaptionText;
        EXPECT_EQ(captions, (QStringList{"CID", "A", "B", "C"}));
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

}  // namespace
