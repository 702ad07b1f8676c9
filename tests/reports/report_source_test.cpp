// A report's source on both servers: a table opened with its sort, code filters and the
// caller's bound condition, queries with macro parameters, crosstab columns multiplied by the
// rows of their queries, and the value and text every column takes per record.

#include "config/config_base.h"
#include "platform/db/field.h"
#include "platform/db/filter_expr.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "reports/report_columns.h"
#include "reports/report_error.h"
#include "reports/report_source.h"
#include "reports/xreport.h"
#include "support/memory_data_set.h"
#include "support/scripted_prompts.h"
#include "tables/code_filters.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// A filter of the program: its SQL, its kind, and whether it gives a copy for record tests.
class TestFilter : public TCodeFilter {
public:
    // The kind goes into State, and the tests below show its effect: 0 works through SQL alone, 1
    // through SQL and a test of each record, and 2 through the record test alone.
    TestFilter(const QString& name, QString sql, quint8 kind, bool copies = true)
        : TCodeFilter(name), sql_(std::move(sql)), copies_(copies)
    {
        State = kind;
    }
    std::unique_ptr<TCodeFilter> Clone() const override
    {
        // State is passed on as the kind, so a copy filters in the same way. A null result stands
        // for a filter that cannot be copied.
        return copies_ ? std::make_unique<TestFilter>(Name, sql_, State, copies_) : nullptr;
    }
    void GetSQL(const QString& prefix, QString& text) override
    {
        // The text - asks for the base class's behaviour, which is to raise, so the line after it
        // is not reached.
        if (sql_ == "-") TCodeFilter::GetSQL(prefix, text);
        text = sql_;
    }
    // Leaves the flag as it came, so this filter rejects no record.
    void Accept(bool&) override {}

private:
    QString sql_;
    bool copies_;
};

TEST(TableSourceSql, NamesAreQuotedForEachServerAndSortNamesChecked)
{
    TTblInfo info;
    info.Alias = "CARDS";
    // The alias and the physical name differ on purpose: the statement uses the physical name and
    // the error messages use the alias. The dot separates two names that are quoted one by one.
    info.PhysicalName = "DBO.CARDS";
    for (const char* f : {"ID", "NAIM", "KOD"}) AddField(info, f, 1, 10);
    struct Case {
        int kind;
        QStringList lines;
    } cases[] = {
        {3, {"SELECT * FROM ", "[DBO].[CARDS]", "WHERE (A = 1)", " ORDER BY ", "[NAIM] ASC", ",", "[ID] DESC"}},
        {5, {"SELECT * FROM ", "[DBO].[CARDS]", "WHERE (A = 1)", " ORDER BY ", "[NAIM] ASC", ",", "[ID] DESC"}},
        {7, {"SELECT * FROM ", "\"DBO\".\"CARDS\"", "WHERE (A = 1)", " ORDER BY ", "\"NAIM\" ASC", ",",
             "\"ID\" DESC"}},
    };
    for (const Case& c : cases) {
        info.ServerKind = quint8(c.kind);
        // The blanks around NAIM are trimmed, the empty entry between the semicolons is skipped,
        // and a leading tilde means descending order.
        EXPECT_EQ(TableSourceSql(info, "(A = 1)", " NAIM ; ;~ID"), c.lines) << c.kind;
    }
    // 25 names: the first 20 sort.
    QStringList many;
    for (int i = 0; i < 25; ++i) many << (i % 2 ? "ID" : "KOD");
    info.ServerKind = 0;
    const QStringList lines = TableSourceSql(info, {}, many.join(';'));
    // Two lines for SELECT and the table, one for ORDER BY, then 20 names with 19 commas between
    // them, 42 in all. With an empty condition there is no WHERE line.
    EXPECT_EQ(lines.size(), 2 + 1 + 20 + 19);
    EXPECT_EQ(TableSourceSql(info, {}, {}), (QStringList{"SELECT * FROM ", "\"DBO\".\"CARDS\""}));
    // A name that is not a field goes nowhere near the statement.
    for (const QString& bad : {QString("NAIM;X) UNION SELECT"), QString("~NOPE")}) {
        // In the first list NAIM is a good name, yet the bad one after it stops the whole
        // statement.
        try {
            TableSourceSql(info, {}, bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("В таблице 'CARDS' нет поля '")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith("' для сортировки"));
        }
    }
}

TEST(CodeFilters, FiltersSplitIntoSqlAndRecordTestsAndFillTheMacros)
{
    TCodeFilters filters;
    filters.Add("A1", std::make_unique<TestFilter>("A1", "ID > 1", 0));
    filters.Add("B2", std::make_unique<TestFilter>("B2", "KOD <> 'Z'", 1));
    filters.Add("C3", std::make_unique<TestFilter>("C3", "", 2));
    // Switched off, so it gives no condition and is not kept for the records either.
    filters.Add("D4", std::make_unique<TestFilter>("D4", "NOT USED", 0))->Enabled = 0;
    // This mode takes the filter out of the report in the same way, even though it is enabled.
    filters.Add("E5", std::make_unique<TestFilter>("E5", "NOT USED", 1))->ReportMode = 2;
    // A record filter that gives no copy is left out of the kept ones without an error.
    filters.Add("F6", std::make_unique<TestFilter>("F6", "", 2, false));

    struct Case {
        const char* label;
        int macros;  // -1: no query description
        QString condition;
        std::vector<QString> kept;
        std::vector<QString> macroValues;
    } cases[] = {
        {"a table", -1, "(ID > 1) AND (KOD <> 'Z')", {"B2", "C3"}, {}},
        {"a query with two macros", 2, "(ID > 1) AND (KOD <> 'Z')", {"B2", "C3"},
         {" AND ((ID > 1) AND (KOD <> 'Z')) ", " AND ((ID > 1) AND (KOD <> 'Z')) "}},
        {"a query without macros", 0, "", {"A1", "B2", "C3"}, {}},
    };
    // In the last case the query has no macro to carry a condition, so even A1, otherwise pure
    // SQL, is kept as a record test. With two macros both get the same condition, wrapped so that
    // it continues an existing WHERE.
    for (const Case& c : cases) {
        // A new report for each case, because ApplyCodeFilters adds to the filters the report
        // already has.
        TXReport report;
        TQueryInfo info;
        for (int i = 0; i < c.macros; ++i) info.MacroParams.Add()->Value = "1=1";
        EXPECT_EQ(report.ApplyCodeFilters(&filters, c.macros < 0 ? nullptr : &info), c.condition) << c.label;
        std::vector<QString> kept;
        for (const auto& [name, f] : *report.CodeFilters) kept.push_back(name);
        EXPECT_EQ(kept, c.kept) << c.label;
        ASSERT_EQ(report.MacroValues->size(), c.macroValues.size()) << c.label;
        for (size_t i = 0; i < c.macroValues.size(); ++i) {
            EXPECT_EQ((*report.MacroValues)[i].Text(), c.macroValues[i]);
            EXPECT_TRUE((*report.MacroValues)[i].Trusted());
        }
    }
    // Without any condition both macros keep their own texts.
    TCodeFilters recordOnly;
    recordOnly.Add("C3", std::make_unique<TestFilter>("C3", "", 2));
    TXReport report;
    TQueryInfo two;
    two.MacroParams.Add();
    two.MacroParams.Add();
    EXPECT_EQ(report.ApplyCodeFilters(&recordOnly, &two), "");
    // There is still one entry for each macro, and an empty entry leaves the macro's own text in
    // force.
    ASSERT_EQ(report.MacroValues->size(), 2u);
    EXPECT_TRUE((*report.MacroValues)[0].Text().isEmpty());

    // A second filter of a name already kept, and a filter without SQL, raise.
    EXPECT_THROW(report.ApplyCodeFilters(&recordOnly, nullptr), Exception);
    try {
        report.ApplyCodeFilters(&recordOnly, nullptr);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Фильтр с именем 'C3' уже существует");
    }
    TCodeFilters noSql;
    // Kind 0 needs SQL, and this filter raises when asked for it.
    noSql.Add("N", std::make_unique<TestFilter>("N", "-", 0));
    TXReport other;
    try {
        other.ApplyCodeFilters(&noSql, nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Фильтр не может быть преобразован в SQL");
    }
}

// Runs on each driver over the cards table, with a report whose source is that table. Tests that
// need a query change SourceKind or save descriptions to a store first.
class ReportSource : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        MakeCards();
        report.Info->SourceKind = 0;
        report.Info->TableAlias = "CARDS";
    }
    std::vector<int> Ids(TDataSet& ds)
    {
        std::vector<int> ids;
        // Starts from the first record and keeps the order of the data set, so the result checks
        // the sorting as well as the filtering.
        for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("ID").AsInteger());
        return ids;
    }
    void SaveQueries(std::initializer_list<const TQueryInfo*> infos)
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create("queries.dat"));
        store.SetSign(2, "QR");
        for (const TQueryInfo* i : infos) i->Save(store);
        store.Close();
        // The shared query manager is pointed at the new store and reloaded, so that the saved
        // queries can be found by name and alias.
        QueryMan().Path = "queries.dat";
        QueryMan().Load();
    }

    ScriptedPrompts prompts;
    TXReport report;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReportSource, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(ReportSource, ATableOpensWithItsSortFiltersAndTheBoundCondition)
{
    TCodeFilters filters;
    filters.Add("A1", std::make_unique<TestFilter>("A1", "ID <> 2", 0));
    // The value has quotes and an OR in it. It travels as a parameter and is compared as plain
    // text, and since no card has such a name, all three cards pass.
    const TFilterSql extra{"NAIM <> :N1", {{"N1", Variant(QStringLiteral("Станок' OR '1'='1"))}}};
    const QString q = IsFirebird(GetParam()) ? "\"" : "\"";
    struct Case {
        const char* label;
        QString sort;
        bool withFilters;
        const TFilterSql* extra;
        QString where;
        std::vector<int> ids;
    } cases[] = {
        {"sort only", "~SUMMA", false, nullptr, "", {2, 1, 3}},
        {"the condition alone", "ID", false, &extra, "WHERE (NAIM <> :N1)", {1, 2, 3}},
        {"filters and the condition", "~ID", true, &extra, "WHERE (ID <> 2) AND (NAIM <> :N1)", {3, 1}},
    };
    for (const Case& c : cases) {
        report.Info->SortFields = c.sort;
        // Passed by reference: for a table it comes back as the table's alias.
        QString name = "SRC";
        std::unique_ptr<TDataSet> ds = report.OpenSource(name, c.extra, c.withFilters ? &filters : nullptr);
        ASSERT_TRUE(ds) << c.label;
        EXPECT_EQ(name, "CARDS");
        auto* query = dynamic_cast<TQuery*>(ds.get());
        ASSERT_TRUE(query);
        // The first two lines are SELECT and the table. The third is WHERE if there is a
        // condition, otherwise ORDER BY directly.
        EXPECT_EQ(query->SQL.value(2), c.where.isEmpty() ? QString(" ORDER BY ") : c.where) << c.label;
        if (c.extra) EXPECT_EQ(query->ParamByName("N1").Value().toString(), "Станок' OR '1'='1");
        EXPECT_EQ(Ids(*ds), c.ids) << c.label;
        // The cases share one report, so the filters one of them kept are dropped before the next.
        report.CodeFilters = std::make_shared<TCodeFilters>();
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ReportSource, AQuerySourceTakesTheFiltersThroughItsMacros)
{
    auto info = std::make_unique<TQueryInfo>();
    info->Name = "SRCQ";
    // Each %s takes the whole condition, so with two macros it appears twice, which does not
    // change the result.
    info->SQL = "SELECT ID FROM CARDS WHERE 1=1 %s %s ORDER BY ID";
    info->DatabaseName = "XTEST";
    info->MacroParams.Add()->Value = "";
    info->MacroParams.Add()->Value = "";
    SaveQueries({info.get()});
    TCodeFilters filters;
    filters.Add("A1", std::make_unique<TestFilter>("A1", "ID <> 2", 0));
    filters.Add("B2", std::make_unique<TestFilter>("B2", "KOD <> 'Z'", 1));
    report.Info->SourceKind = 1;
    report.Info->QueryAlias = info->ReferenceAlias();
    QString name = "SRC";
    std::unique_ptr<TDataSet> ds = report.OpenSource(name, nullptr, &filters);
    ASSERT_TRUE(ds);
    // For a query the name stays as the caller gave it, unlike for a table.
    EXPECT_EQ(name, "SRC");
    ds->Open();
    // The first condition removes card 2 and the one on KOD removes card 3.
    EXPECT_EQ(Ids(*ds), std::vector<int>{1});
    ASSERT_EQ(report.MacroValues->size(), 2u);
    EXPECT_EQ((*report.MacroValues)[1].Text(), " AND ((ID <> 2) AND (KOD <> 'Z')) ");
    // B2 works both ways: its SQL is in the macros and a copy is kept for testing the records.
    EXPECT_TRUE(report.CodeFilters->Contains("B2"));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(ReportSource, AnUnknownTableOrSortFieldOpensNothing)
{
    struct Case {
        QString alias, sort, fragment;
    } cases[] = {
        {"CARDS", "NAIM;NOPE", "В таблице 'CARDS' нет поля 'NOPE' для сортировки"},
        {"NO_SUCH", "", "NO_SUCH"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts local;
        local.Answer(mrOk);
        report.Info->TableAlias = c.alias;
        report.Info->SortFields = c.sort;
        QString name = "SRC";
        // The error raised for a sort name or an unknown table does not leave OpenSource: it is
        // shown as a message, the result is null and the caller's name stays unchanged.
        EXPECT_EQ(report.OpenSource(name, nullptr, nullptr), nullptr);
        EXPECT_EQ(name, "SRC");
        ASSERT_EQ(local.shown().size(), 1u) << c.alias.toStdString();
        EXPECT_EQ(local.shown()[0].caption, "Менеджер таблиц");
        EXPECT_TRUE(local.shown()[0].text.contains(c.fragment)) << local.shown()[0].text.toStdString();
    }
}

TEST_P(ReportSource, CrosstabColumnsMultiplyByQueryRows)
{
    db->Execute("CREATE TABLE KODS (KOD VARCHAR(10), N INTEGER)");
    db->Execute("INSERT INTO KODS VALUES ('A', 1)");
    // The blank code has the middle number, so the query returns it second. The test can then see
    // it moved behind B.
    db->Execute("INSERT INTO KODS VALUES ('', 2)");
    db->Execute("INSERT INTO KODS VALUES ('B', 3)");
    db->Execute("CREATE TABLE SUBS (KOD VARCHAR(10), S VARCHAR(10))");
    db->Execute("INSERT INTO SUBS VALUES ('A', 'a1')");
    db->Execute("INSERT INTO SUBS VALUES ('A', 'a2')");
    db->Execute("INSERT INTO SUBS VALUES ('B', 'b1')");
    auto describe = [](const char* name, const char* sql) {
        auto info = std::make_unique<TQueryInfo>();
        info->Name = name;
        info->SQL = sql;
        info->DatabaseName = "XTEST";
        return info;
    };
    auto kods = describe("KODS", "SELECT KOD FROM KODS ORDER BY N");
    auto none = describe("NONE", "SELECT KOD FROM KODS WHERE N < 0");
    // The parameter bears the name of the outer query's field and is given no value here: it is
    // filled from the code of the column being expanded.
    auto subs = describe("SUBS", "SELECT S FROM SUBS WHERE KOD = :KOD ORDER BY S");
    TQueryParam* p = subs->Params.Add();
    p->Name = "KOD";
    p->TypeCode = qvtString;
    // Nothing in the test supplies a value for NN, which is the first of the two failures at the
    // end.
    auto unbound = describe("UNBOUND", "SELECT KOD FROM KODS WHERE N = :NN");
    p = unbound->Params.Add();
    p->Name = "NN";
    p->TypeCode = qvtInteger;
    SaveQueries({kods.get(), none.get(), subs.get(), unbound.get()});

    QString name;
    std::unique_ptr<TDataSet> source = report.OpenSource(name, nullptr, nullptr);
    ASSERT_TRUE(source);
    TXRHeaderLevel& top = *report.Header->Root->SubLevel;
    // Makes a template column that is repeated for the rows of a query. CrossKeyField is the field
    // of the source compared with each key, and the formula gives the caption from the query's
    // row.
    auto crosstab = [&](const QString& alias, const QString& formula) {
        TXRHeaderItem* item = report.Header->Root->AddChild();
        item->CaptionText = "Код";
        item->CrossQueryAlias = QueryMan().FindQuery(alias)->ReferenceAlias();
        item->CrossKeyField = "KOD";
        item->CaptionFormula = formula;
        return item;
    };
    // Writes each top column with its sub-columns after slashes, so that A with a1 and a2 reads
    // A/a1/a2.
    auto captions = [&] {
        QStringList list;
        for (int i = 0; i < top.Count(); ++i) {
            TXRHeaderItem* item = top.Items(i);
            QString text = item->CaptionText;
            if (item->SubLevel)
                for (int k = 0; k < item->SubLevel->Count(); ++k) text += "/" + item->SubLevel->Items(k)->CaptionText;
            list << text;
        }
        return list;
    };

    // Three rows, the blank key last (captioned as the template's item, not as its neighbour);
    // formed twice, the same columns.
    crosstab("KODS", "KOD");
    for (int run = 0; run < 2; ++run) {
        // Takes away the columns made by the previous run and leaves the template's own, so the
        // second expansion starts from the same template as the first.
        RemoveGeneratedItems(top);
        ASSERT_TRUE(ExpandQueryColumns(top, report, source.get(), nullptr));
        EXPECT_EQ(captions(), (QStringList{"A", "B", "Код"})) << run << " " << captions().join(",").toStdString();
    }
    // B is a column made from the template, and the mark on it is what lets RemoveGeneratedItems
    // tell it apart.
    EXPECT_EQ(top.Items(1)->Generated, 1);
    EXPECT_TRUE(top.Items(2)->Column()->Keys[0].Value.IsBlank());

    // No rows: one column "(нет)" that never takes a value.
    top.Clear();
    TXRHeaderItem* empty = crosstab("NONE", "KOD");
    ASSERT_TRUE(ExpandQueryColumns(top, report, source.get(), nullptr));
    EXPECT_EQ(captions(), QStringList{"(нет)"});
    ASSERT_EQ(empty->Column()->Keys.size(), 1u);
    // The key is marked as having no row behind it, so the column is printed but matches no record
    // of the source.
    EXPECT_TRUE(empty->Column()->Keys[0].NoRow);

    // Nested: each code's sub-columns come from a query with the code as its parameter.
    top.Clear();
    TXRHeaderItem* outer = crosstab("KODS", "KOD");
    TXRHeaderItem* inner = outer->AddChild();
    inner->CrossQueryAlias = QueryMan().FindQuery("SUBS")->ReferenceAlias();
    inner->CrossKeyField = "NAIM";
    inner->CaptionFormula = "S";
    ASSERT_TRUE(ExpandQueryColumns(top, report, source.get(), nullptr));
    // A has two rows in SUBS and B has one. The blank code has none, so its column gets a single
    // sub-column for the missing rows.
    EXPECT_EQ(captions(), (QStringList{"A/a1/a2", "B/b1", "Код/(нет)"})) << captions().join(",").toStdString();
    const TXColumnKeys& keys = top.Items(0)->SubLevel->Items(1)->Column()->Keys;
    // A nested column carries the keys of every level above it, the outermost first. A record has
    // to match both A and a2 to land in this one.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].Value.AsString(), "A");
    EXPECT_EQ(keys[1].Value.AsString(), "a2");

    // A parameter without a value, and a key field the source lacks.
    struct Bad {
        const char* alias;
        const char* key;
        QString context;
    } bad[] = {{"UNBOUND", "KOD", ",\nпараметр запроса с именем NN:\nНе найдено значение для параметра"},
               {"KODS", "NOPE", ",\nключевое поле для выбора колонки:\n"}};
    // The message names the query and then the step that failed: binding the parameter NN, or
    // finding the key field NOPE in the source.
    for (const Bad& b : bad) {
        top.Clear();
        crosstab(b.alias, "")->CrossKeyField = b.key;
        ScriptedPrompts local;
        local.Answer(mrOk);
        EXPECT_FALSE(ExpandQueryColumns(top, report, source.get(), nullptr));
        ASSERT_EQ(local.shown().size(), 1u);
        EXPECT_TRUE(local.shown()[0].text.startsWith("Ошибка при обработке запроса " +
                                                     QueryMan().FindQuery(b.alias)->ReferenceAlias() + b.context))
            << local.shown()[0].text.toStdString();
    }
}

TEST_P(ReportSource, ColumnsTakeValuesAndTextsPerRecord)
{
    QString name;
    std::unique_ptr<TDataSet> source = report.OpenSource(name, nullptr, nullptr);
    ASSERT_TRUE(source);
    // The table description is there because OpenSource has filled it in, so the value list can be
    // set only after that call.
    TTblField* kod = report.Info->TableInfo->FindFieldByName("KOD");
    ASSERT_TRUE(kod);
    kod->HasValueList = true;
    // Each line is a code, a tab and its text. AA stands before A so that a search for A that is
    // not tied to the line's start would find the wrong text.
    kod->ValueList = "AA\tДругой актив\r\nA\tАктив\r\nB\tБаланс";
    TXRInfo& info = *report.Info;
    // The same string is set as field and as expression, and the value source decides which is
    // used: 0 reads the field, 1 computes the expression, and 3 reads the field and decodes it
    // through the value list.
    auto column = [&](quint8 valueSource, const char* field, quint8 type) {
        TXRColumn* c = report.Columns->Add();
        c->ValueSource = valueSource;
        c->FieldName = field;
        c->Expression = field;
        c->ValueType = type;
        return c;
    };
    TXRColumn* sum = column(0, "SUMMA", 0);
    // Kind 0 adds the joined records up, and kind 1 keeps the last of them.
    sum->SumKind = 0;
    TXRColumn* last = column(0, "SUMMA", 0);
    last->SumKind = 1;
    last->Format = "0.00";
    TXRColumn* text = column(0, "NAIM", 1);
    TXRColumn* expr = column(1, "ID * 10", 0);
    TXRColumn* decoded = column(3, "KOD", 1);
    TXRColumn* date = column(0, "DATA", 2);
    TXRColumn* number = column(1, "", 0);
    number->LineNumbers = 1;
    // An integer field, the last of the joined records and their sum.
    TXRColumn* id = column(0, "ID", 0);
    id->SumKind = 1;
    id->Format = "0";
    TXRColumn* ids = column(0, "ID", 0);
    ids->SumKind = 0;
    ids->Format = "0.00";

    // Done twice to show that Prepare starts the totals again. Without that the second pass would
    // give 4261.50 for the sum in place of 2130.75.
    for (int formation = 0; formation < 2; ++formation) {
        for (int i = 0; i < report.Columns->Count(); ++i) report.Columns->Items(i)->Prepare(info, source.get(), nullptr);
        EXPECT_EQ(decoded->ValueType, 1);
        // The three cards joined into one row.
        int record = 0;
        // The counter is of the rows already formed, so the row numbered here prints as 5.
        FormationRowNumber() = 4;
        for (source->First(); !source->Eof(); source->Next(), ++record)
            for (int i = 0; i < report.Columns->Count(); ++i) {
                report.Columns->Items(i)->CalcValue();
                // The value is calculated before it is formatted. The flag is false for the first
                // record, which starts the row, and true for those joined to it.
                report.Columns->Items(i)->FormatValue(record > 0);
            }
        EXPECT_EQ(sum->Cell.Text, "2130.75");
        EXPECT_EQ(last->Cell.Text, "30.25");
        EXPECT_EQ(text->Cell.Text, "Станок");
        // The expression is computed for each record, and the one shown is that of card 3, 3 * 10.
        EXPECT_EQ(expr->Cell.Text, "30");
        EXPECT_EQ(decoded->Cell.Text, "Актив");
        EXPECT_EQ(date->Cell.Text, "31.01.2024");
        EXPECT_EQ(number->Cell.Text, "5");
        EXPECT_EQ(id->Cell.Text, "3");
        // The sum of the IDs 1, 2 and 3, with decimals from the column's format although the field
        // is an integer.
        EXPECT_EQ(ids->Cell.Text, "6.00");
    }
    // The counter is global, so it goes back to zero for the tests that follow.
    FormationRowNumber() = 0;

    // Codes decode at a line start only; an unknown code shows itself.
    const QString dictionary = "1\tОдин\r\n11\tОдиннадцать\r\nX1\tИкс";
    EXPECT_EQ(DecodeDictionary(dictionary, "1"), "Один");
    EXPECT_EQ(DecodeDictionary(dictionary, "11"), "Одиннадцать");
    EXPECT_EQ(DecodeDictionary(dictionary, "2"), "2");
    // Both lines contain 1 followed by a tab, but neither at its start, so the code is returned as
    // it is. The lines may also be separated by a line feed alone.
    EXPECT_EQ(DecodeDictionary("11\tОдиннадцать\nX1\tИкс", "1"), "1");

    // A missing field and a field of another type.
    struct Bad {
        const char* field;
        quint8 type;
        int number;
    } bad[] = {{"NOPE", 1, 13015}, {"NAIM", 0, 15033}};
    // Both faults show up in Prepare, before any record is read, each with its own number and with
    // the field named in the message.
    for (const Bad& b : bad) {
        TXRColumn* c = column(0, b.field, b.type);
        try {
            c->Prepare(info, source.get(), nullptr);
            ADD_FAILURE() << b.field;
        } catch (const EXReportError& e) {
            EXPECT_EQ(e.Number(), b.number);
            EXPECT_TRUE(e.Message().contains(b.field));
        }
        report.Columns->Delete(c);
    }
    // A format whose sections are all empty falls back to the plain number.
    EXPECT_EQ(FormatReportNumber(";;", 1234.5), "1234.5");
    // The second section serves negative numbers and brings its own brackets in place of the minus
    // sign. The third replaces zero.
    EXPECT_EQ(FormatReportNumber("0.00;(0.00);ноль", -2), "(2.00)");
    EXPECT_EQ(FormatReportNumber("0.00;(0.00);ноль", 0), "ноль");
}

}  // namespace

namespace {

TEST(ReportColumnType, AnEmptySourceIsNotHeldToTheColumnsType)
{
    // A computed column of an empty SQLite result has no type and reads as text: the report prints
    // empty with zero totals instead of refusing; a source with rows is still held to the type.
    for (const bool withRows : {false, true}) {
        MemoryDataSet source(withRows ? std::vector<std::vector<QVariant>>{{QStringLiteral("5")}}
                                      : std::vector<std::vector<QVariant>>{});
        // The field is text while the column below asks for a number, so the two passes differ
        // only in whether there is a row.
        source.FieldDefs().Add("OSTCTOIM", ftString, 20);
        source.Open();
        TXReport report;
        TXRColumn* column = report.Header->Root->AddChild()->Column();
        column->FieldName = "OSTCTOIM";
        column->ValueType = 0;
        column->SumKind = 0;
        if (withRows) {
            try {
                column->Prepare(*report.Info, &source, nullptr);
                ADD_FAILURE() << "a text field taken for a number";
            } catch (const EXReportError& e) {
                EXPECT_EQ(e.Number(), 15033);
            }
        } else {
            EXPECT_NO_THROW(column->Prepare(*report.Info, &source, nullptr));
        }
    }
}

TEST(CrossIndex, OnlyTheColumnOfTheRowsKeyTakesAValue)
{
    // Key 7 has no column, and key 1 comes again after other keys, so a value left over from an
    // earlier record would be noticed.
    MemoryDataSet source({{1, 10.0}, {2, 20.0}, {7, 70.0}, {1, 11.0}});
    source.FieldDefs().Add("KEY", ftInteger);
    source.FieldDefs().Add("VAL", ftFloat);
    source.Open();
    TField* key = source.FindField("KEY");
    TXReport report;
    for (int c = 0; c < 3; ++c) {
        TXRColumn* column = report.Header->Root->AddChild()->Column();
        column->FieldName = "VAL";
        column->ValueType = 0;
        column->Keys.push_back({"KEY", key, TMValue(c), c == 0});  // key 0: the query had no rows
        column->Prepare(*report.Info, &source, nullptr);
    }
    // A column without keys does not belong to the index: it is not counted, and CalcValues leaves
    // it empty in every row below.
    TXRColumn* plain = report.Header->Root->AddChild()->Column();
    plain->FieldName = "VAL";
    plain->ValueType = 0;
    TXRCrossIndex index;
    index.Build(*report.Columns);
    EXPECT_EQ(index.KeyedCount(), 3);
    // One line for each record and one place for each column. Record 3 has key 7 and is empty
    // throughout, so the 20 of record 2 must have been cleared.
    const std::vector<std::vector<QString>> expected = {
        {"", "10", "", ""}, {"", "", "20", ""}, {"", "", "", ""}, {"", "11", "", ""}};
    size_t row = 0;
    for (source.First(); !source.Eof(); source.Next(), ++row) {
        index.CalcValues();
        std::vector<QString> got;
        for (int c = 0; c < report.Columns->Count(); ++c) {
            const TMValue& v = report.Columns->Items(c)->Value;
            // An unfilled value is shown as empty text, which keeps a column that took nothing
            // apart from one holding a number.
            got.push_back(v.Filled() ? v.AsString() : QString());
        }
        EXPECT_EQ(got, expected[row]) << row;
        // The same as each column testing its own keys.
        for (int c = 0; c < 3; ++c) {
            TXRColumn* column = report.Columns->Items(c);
            // Copied first, because CalcValue overwrites the value that the index has set. The two
            // ways must agree on which columns are filled.
            const TMValue before = column->Value;
            column->CalcValue();
            EXPECT_EQ(column->Value.Filled(), before.Filled()) << row << " " << c;
        }
    }
}

}  // namespace
