// The filters of an extended table: server filters, the tree and condition-group filters,
// the formula filter, the combined record filter with its four stages and handler rules, the
// filter SQL by mode, and the parser's nodes and positions. On SQLite and Firebird the SQL
// of every filter selects the rows its record test keeps.

#include "cond_fixture.h"
#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "tables/cond_editors.h"
#include "tables/cond_texts.h"
#include "tables/ev_ids_db.h"
#include "tables/expr_parser.h"
#include "tables/tbl_errors.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

using IdList = std::vector<int>;

// Supplies one five-row table, RECS, and two ways to ask which rows a filter keeps: Ids walks the
// extended table with its filters in force, IdsWhere runs a condition as plain SQL. Tests compare
// the two to show that a filter and its SQL agree.
class XFilters : public XTableTest {
protected:
    // ID, G1, G2 (group codes), SUMMA, NAIM.
    void MakeRows()
    {
        TTblInfo info;
        Describe(info, "RECS");
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "G1", 1, 10);
        AddField(info, "G2", 1, 10);
        AddField(info, "SUMMA", 0, 12, 2);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "ROWS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        const QVariant null;
        // The group codes mix empty strings, nulls and a lower-case b, so that blank codes and
        // letter case both matter. The sums 10, 20, 5, 0 and 100 give the comparisons below exact
        // boundary values.
        MakeTable(info, {{1, "A", "", 10.0, "Станок"},
                         {2, "A", "B", 20.0, "Здание"},
                         {3, "b", null, 5.0, "Авто"},
                         {4, null, "A", 0.0, "стол"},
                         {5, "C", "C", 100.0, "o'k"}});
        // The table is left closed, so a test can add stored conditions before it calls Open.
        t.SetTblAlias("RECS");
    }
    // Moves the cursor through the whole table and leaves it at the end. Rows refused by the
    // server or by the record test are both missing from the result.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID").AsInteger());
        return ids;
    }
    // The rows a plain query selects by the condition.
    std::vector<int> IdsWhere(const QString& condition)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        // An empty condition drops the WHERE clause altogether and selects every row. The
        // condition must be unqualified or name RECS itself, as the query sets no alias.
        q.SQL << "SELECT ID FROM RECS" + (condition.isEmpty() ? QString() : " WHERE " + condition) + " ORDER BY ID";
        q.Open();
        std::vector<int> ids;
        for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.Fields()[0].AsInteger());
        q.Close();
        return ids;
    }
    TXTable t;
};
INSTANTIATE_TEST_SUITE_P(Drivers, XFilters, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace

// Checks the list of server filters apart from any table: numbering, joining, protected first
// item, lookup by name and copying.
TEST(ServFilters, IdsNamesAndTheJoinedConditionKeepTheFirstItem)
{
    TServFilters f;
    EXPECT_EQ(f.MaxID(), 0);
    // IDs count up from 1, so these three get 1, 2 and 3.
    TServFilter* a = f.Add("A = 1");
    TServFilter* b = f.Add("");
    TServFilter* c = f.Add("C = 3");
    c->Active = 0;
    EXPECT_EQ(a->ID, 1);
    EXPECT_EQ(c->ID, 3);
    // The item with empty SQL and the inactive one are both left out, so no empty brackets or
    // stray AND appear.
    EXPECT_EQ(f.GetSQL(), "(A = 1)");
    c->Active = 1;
    EXPECT_EQ(f.GetSQL(), "(A = 1) AND (C = 3)");

    // Neither position 0 nor ID 1 removes the first item, and position 7 is out of range, so all
    // three calls change nothing.
    f.Delete(0);
    f.DeleteByID(1);
    f.Delete(7);
    EXPECT_EQ(f.Count(), 3);
    f.DeleteByID(2);
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.FindByID(2), nullptr);
    // The freed ID 2 is not given out again: with IDs 1 and 3 left, the next one is 4.
    EXPECT_EQ(f.Add("x")->ID, 4);
    EXPECT_EQ(f.GetItem(-1), nullptr);
    EXPECT_EQ(f.GetItem(9), nullptr);

    // An empty name finds nothing and creates nothing, even though creation is asked for and
    // unnamed items exist.
    EXPECT_EQ(f.FindByName("", true), nullptr);
    EXPECT_EQ(f.FindByName("Период", false), nullptr);
    // With true, a missing name is added as a new item with empty SQL; the lookup above with false
    // only searched.
    TServFilter* named = f.FindByName("Период", true);
    EXPECT_EQ(named->SQL, "");
    EXPECT_EQ(f.FindByName("период", false), nullptr);  // names compare exactly
    f.SetSQLByName("Период", "D >= '2024-01-01'");
    // No item has this name yet, so setting its SQL creates one.
    f.SetSQLByName("Ветка", "G = 'A'");
    EXPECT_EQ(f.GetSQLByName("Ветка"), "G = 'A'");
    // An unknown name reads as empty SQL here, whereas FilterByName raises an error for it.
    EXPECT_EQ(f.GetSQLByName("Нет"), "");
    EXPECT_EQ(f.FilterByName("Период"), named);
    EXPECT_EQ(ErrorOf([&] { f.FilterByName("Нет"); }), "Фильтр с именем 'Нет' не найден");

    TServFilter source;
    source.ID = 99;
    source.SQL = "Z = 1";
    source.Name = "Z";
    source.Active = 0;
    // Assigning copies SQL, name and the active flag but not the ID: the target keeps 1, not 99.
    // As the copied flag is 0, the new SQL stays out of the joined condition.
    f.AssignAt(0, source);
    f.AssignByID(named->ID, source);
    EXPECT_EQ(f.GetItem(0)->ID, 1);
    EXPECT_EQ(f.GetItem(0)->SQL, "Z = 1");
    EXPECT_EQ(named->Name, "Z");
    EXPECT_FALSE(f.GetSQL().contains("Z = 1"));
}

// First tests the filter by itself against several selections, then hands it to the table and
// compares the rows with those its SQL selects.
TEST_P(XFilters, TheTreeFilterKeepsTheSelectedGroupAsItsSqlDoes)
{
    MakeRows();
    t.Open();
    const QStringList anyKinds{"", ""};
    // Node 0 keeps everything. Node 1 keeps rows with no code outside the list: for "a", row 1 (A
    // and blank) and row 4 (null and A) stay, while row 2 goes because of its B. Node 5 needs one
    // matching code, and letter case does not count, so "B" also finds the b of row 3.
    struct Case {
        const char* name;
        int selection;
        // A code counts only in a key field whose kind agrees, and an empty field kind agrees with
        // any. Code A of kind K2 is not looked for in G1 of kind K1, so only row 4, with A in G2,
        // remains.
        QStringList codes, codeKinds, keyKinds;
        IdList ids;
    } cases[] = {
        {"the first node keeps all", 0, {"a"}, {}, anyKinds, {1, 2, 3, 4, 5}},
        {"the second node: no code outside", 1, {"a"}, {}, anyKinds, {1, 4}},
        {"a group: some code inside", 5, {"a"}, {}, anyKinds, {1, 2, 4}},
        {"two codes", 5, {"B", "C"}, {}, anyKinds, {2, 3, 5}},
        {"a kind that differs", 5, {"A"}, {"K2"}, {"K1", ""}, {4}},
        {"a kind that agrees", 5, {"A"}, {"K1"}, {"K1", ""}, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTfTreeFilter f({"G1", "G2"}, &c.keyKinds, true);
        f.Codes = c.codes;
        f.CodeKinds = c.codeKinds;
        f.Selection = c.selection;
        f.SetDataSet(&t);
        IdList kept;
        // The filter is not attached to the table here, so the loop meets all five rows and asks
        // Accept about each.
        for (t.First(); !t.Eof(); t.Next()) {
            // Starts as false, so a row is kept only if Accept really sets the flag.
            bool accept = false;
            f.Accept(accept);
            if (accept) kept.push_back(t.FieldByName("ID").AsInteger());
        }
        EXPECT_EQ(kept, c.ids);
    }

    // Its SQL is the form's condition, qualified; the table sends it and shows the same rows.
    auto tree = std::make_unique<TTfTreeFilter>(QStringList{"G1", "G2"}, &anyKinds, true);
    tree->Codes = QStringList{"A"};
    tree->Selection = 5;
    // The form supplies this text without an alias; GetSQL puts the alias before each field name.
    tree->Condition = "G1 = 'A' OR G2 = 'A'";
    EXPECT_EQ(tree->Name, "Условие отбора строк с учетом ветки дерева");
    EXPECT_EQ(tree->ReportMode, 1);
    tree->SetDataSet(&t);
    QString sql;
    tree->GetSQL("T", sql);
    EXPECT_EQ(sql, "T.G1 = 'A' OR T.G2 = 'A'");
    // The copy carries the codes, the selection and the data set binding along.
    const std::unique_ptr<TCodeFilter> copy = tree->Clone();
    auto* cloned = dynamic_cast<TTfTreeFilter*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->Codes, tree->Codes);
    EXPECT_EQ(cloned->Selection, 5);
    EXPECT_EQ(cloned->DataSet, &t);
    EXPECT_EQ(TTfTreeFilter({}, nullptr, false).Name,
              "Отчет по данному шаблону не может быть сформирован\nс учетом обора строк в соответствии с веткой дерева");

    // The list takes ownership, so tree is null from here on.
    t.CodeFilters.Add("TfTreeFilter", std::move(tree));
    t.UpdateFiltered();
    EXPECT_EQ(Ids(), (IdList{1, 2, 4}));
    EXPECT_EQ(IdsWhere(t.GetFilterSQL(2, "")), (IdList{1, 2, 4}));
    std::vector<QVariant> binds;
    EXPECT_TRUE(t.SelectSql(binds).contains("G1 = 'A' OR G2 = 'A'"));
    // A key field the table lacks is the data set's own error.
    TTfTreeFilter bad({"NOPE"}, nullptr, true);
    // The names of the key fields are resolved when the data set is bound, not when the filter is
    // built.
    EXPECT_FALSE(ErrorOf([&] { bad.SetDataSet(&t); }).isEmpty());
}

// Follows a condition filter that SQL can express exactly, then swaps in a condition that it
// cannot, and shows where the rows are tested in each case.
TEST_P(XFilters, TheConditionGroupFilterStateSqlAndBinding)
{
    MakeRows();
    t.Open();
    TCondGroup group("Усл");
    AddCond(group, "SUMMA", coGreater, "5");
    // The filter works on a Conditions group of its own, with its own name, which is why the test
    // can later change that group through the filter.
    auto filter = std::make_unique<TCondGroupFilter>(&group);
    EXPECT_EQ(filter->Conditions.Name, "Фильтр");
    EXPECT_EQ(filter->ForTempCopy, 0);
    // The SQL selects exactly the rows the conditions mean, so no record test is needed on top of
    // it.
    EXPECT_EQ(filter->GetState(), TCodeFilter::fsExactSql);
    filter->SetDataSet(&t);
    QString sql;
    filter->GetSQL("", sql);
    // SUMMA > 5 leaves out row 3, whose sum is exactly 5.
    EXPECT_EQ(IdsWhere(sql), (IdList{1, 2, 5}));
    const std::unique_ptr<TCodeFilter> copy = filter->Clone();
    QString copiedSql;
    copy->GetSQL("", copiedSql);
    EXPECT_EQ(copiedSql, sql);

    // Bound to something that is no extended table, it has no SQL.
    TQuery q;
    q.DatabaseName = "XTEST";
    q.SQL << "SELECT * FROM RECS";
    q.Open();
    TCondGroupFilter onQuery(&group);
    // Binding to a plain query is accepted; the refusal comes only when SQL is asked for.
    onQuery.SetDataSet(&q);
    EXPECT_EQ(ErrorOf([&] {
                  QString s;
                  onQuery.GetSQL("", s);
              }),
              "Фильтр не может быть преобразован в SQL");
    // A condition on a field the source lacks: refused, the former data set kept.
    TCondGroup missing("Усл");
    AddCond(missing, "NOPE", coEqual, "1");
    TCondGroupFilter unbound(&missing);
    EXPECT_EQ(ErrorOf([&] { unbound.SetDataSet(&t); }), "Фильтр не может быть применен к источнику данных");
    EXPECT_EQ(unbound.DataSet, nullptr);

    // The list owns the filter now; the returned pointer stays valid for as long as the filter is
    // in the list.
    TCodeFilter* kept = t.CodeFilters.Add("F6", std::move(filter));
    t.UpdateFiltered();
    EXPECT_EQ(Ids(), (IdList{1, 2, 5}));
    // The rows are already limited by the server, so no filter has to be run record by record.
    EXPECT_FALSE(t.CodeFilters.AnyActive());
    // "похоже на" cannot be written as SQL: mode 2 leaves it out and rows are tested.
    auto* f6 = static_cast<TCondGroupFilter*>(kept);
    f6->Conditions.Clear();
    AddCond(f6->Conditions, "NAIM", coSimilar, "Ст*");
    // Unbinds the filter after its conditions changed, so that UpdateFiltered binds it again with
    // the new ones.
    f6->DataSet = nullptr;
    t.UpdateFiltered();
    EXPECT_TRUE(t.CodeFilters.AnyActive());
    EXPECT_EQ(t.GetFilterSQL(2, ""), "");
    std::vector<QVariant> binds;
    // The column may be named in the select list; no condition on it follows FROM.
    const QString select = t.SelectSql(binds);
    EXPECT_FALSE(select.mid(select.indexOf(QLatin1String(" FROM "))).contains("NAIM")) << select.toStdString();
}

// Each stage refuses a different row, so a missing stage shows at once: the hook refuses 1, the
// application 2, the added code filter 4 and the stored filter 5, whose sum of 100 is not below
// 50. Only row 3 passes them all.
TEST_P(XFilters, TheFourStagesRunInOrderWhileTheRecordPasses)
{
    MakeRows();
    AddCond(t.Conds.Filter, "SUMMA", coLess, "50");
    t.Open();
    std::vector<int> appSaw;
    t.SetLookupFilterHook([](TDataSet& ds, bool& accept) { accept = ds.FieldByName("ID").AsInteger() != 1; });
    // With false the stored conditions are switched on as they are, without asking the editor.
    t.SetTableFilter(false);
    EXPECT_TRUE(t.FTableFilterOn);
    t.SetOnFilterRecord([&](TDataSet& ds, bool& accept) {
        appSaw.push_back(ds.FieldByName("ID").AsInteger());
        accept = ds.FieldByName("ID").AsInteger() != 2;
    });
    TCondGroup notFour("Усл");
    AddCond(notFour, "ID", coNotEqual, "4");
    t.CodeFilters.Add("Не 4", std::make_unique<TCondGroupFilter>(&notFour));
    t.UpdateFiltered();
    // Setting up the filters may already have run the handler, so only the calls made by the walk
    // below are kept.
    appSaw.clear();
    EXPECT_EQ(Ids(), IdList{3});
    // Neither the hook's nor the stored filter's refusals reach the application.
    for (int id : appSaw) EXPECT_TRUE(id == 2 || id == 3 || id == 4) << id;

    // The apply switch off: the stored filter stays on and lets every record through.
    t.FApplyTableFilter = false;
    // Setting the switch alone is not enough; the handler has to be refreshed. Row 5 then returns,
    // while 1, 2 and 4 are still refused.
    t.UpdateFilterHandler(true);
    EXPECT_TRUE(t.FTableFilterOn);
    EXPECT_EQ(Ids(), (IdList{3, 5}));
    t.FApplyTableFilter = true;

    // A failing hook takes itself away; setting it shows the error and raises nothing.
    ScriptedPrompts prompts;
    // The answer has to be scripted first, because the error is shown while the hook is being set.
    prompts.Answer(mrOk, "сбой");
    t.SetLookupFilterHook([](TDataSet&, bool&) { throw Exception("сбой"); });
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(t.FOnLookupFilter);
    // Row 1 is back because the hook is gone. The other stages still refuse 2, 4 and 5.
    EXPECT_EQ(Ids(), (IdList{1, 3}));
}

TEST_P(XFilters, HandlerAndFilteredFollowTheFilterState)
{
    MakeRows();
    t.Open();
    auto app = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("ID").AsInteger() > 3; };
    t.SetOnFilterRecord(app);
    ASSERT_TRUE(t.OnFilterRecord);
    // target_type equals the lambda's own type only if the lambda is stored without a wrapper
    // around it.
    EXPECT_EQ(t.OnFilterRecord.target_type(), typeid(app));  // installed directly
    EXPECT_TRUE(t.Filtered());
    EXPECT_EQ(Ids(), (IdList{4, 5}));
    // Switching filtering off does not discard the handler: switching it on again below brings it
    // back into force.
    t.SetXFiltered(false);
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(Ids(), (IdList{1, 2, 3, 4, 5}));
    t.SetXFiltered(true);

    TCondGroup group("Усл");
    AddCond(group, "SUMMA", coGreater, "5");
    TCodeFilter* f = t.CodeFilters.Add("F6", std::make_unique<TCondGroupFilter>(&group));
    t.UpdateFiltered();
    EXPECT_NE(t.OnFilterRecord.target_type(), typeid(app));  // the combined handler
    // Both conditions apply at once: the handler keeps rows 4 and 5, and SUMMA > 5 drops row 4
    // with its sum of 0.
    EXPECT_EQ(Ids(), IdList{5});
    // With the code filter disabled and the application's handler removed, nothing is left to
    // filter by, so the table drops the combined handler as well.
    f->Enabled = 0;
    t.SetOnFilterRecord(nullptr);
    EXPECT_FALSE(t.Filtered());
    EXPECT_FALSE(t.OnFilterRecord);
    EXPECT_EQ(Ids(), (IdList{1, 2, 3, 4, 5}));
    // The stored filter with no set condition is not active and leaves the table unfiltered.
    AddCond(t.Conds.Filter, "SUMMA", coNone);
    t.SetTableFilter(false);
    EXPECT_FALSE(t.FTableFilterOn);
    EXPECT_FALSE(t.Filtered());
}

TEST_P(XFilters, TheStoredFilterIsSentToTheServerAndEditedThroughTheEditor)
{
    MakeRows();
    AddCond(t.Conds.Filter, "SUMMA", coRange, "5", "20");
    t.FSettingsStore = "CONFIG.DAT";
    t.FSettingsPath = "TFORMS\\ROWS\\";
    t.Open();
    // No editor registered: "cancelled", nothing changes.
    t.SetTableFilter(true);
    EXPECT_FALSE(t.FTableFilterOn);
    QString node;
    // The registration is shared, not part of the table, so the previous editor is kept and put
    // back right after use.
    const TEditCondGroup previous = SetEditCondGroup([&](TCondGroup& g, int mode, const QString& store,
                                                         const QString& schemeNode, TXTable&) {
        node = QString::number(mode) + store + schemeNode;
        // Returning true means the edit was accepted. It does so only if it got the table's own
        // group rather than a copy.
        return &g == &t.Conds.Filter;
    });
    t.SetTableFilter(true);
    SetEditCondGroup(previous);
    EXPECT_EQ(node, "1CONFIG.DATTFORMS\\ROWS\\TABLE_FILTER\\");
    EXPECT_TRUE(t.FTableFilterOn);
    // The range includes both bounds: the sums 5 and 20 belong to rows 3 and 2, with row 1 between
    // them.
    EXPECT_EQ(Ids(), (IdList{1, 2, 3}));
    std::vector<QVariant> binds;
    const QString select = t.SelectSql(binds);
    EXPECT_TRUE(select.contains("SUMMA")) << select.toStdString();
    EXPECT_EQ(IdsWhere(t.Conds.Filter.BuildWhere(ServerKind())), (IdList{1, 2, 3}));
}

// Combines a text filter with a code filter and checks how the SQL differs between modes.
TEST_P(XFilters, TheFilterSqlJoinsTheTextFilterAndTheCodeFiltersOfTheMode)
{
    MakeRows();
    t.Open();
    EXPECT_EQ(t.GetFilterSQL(2, "T"), "");
    // Row 1 fails this because its sum is exactly 10, so row 2 is the only match; the code filter
    // added below, ID < 3, lets it through as well.
    t.SetFilter("G1 = 'A' AND [SUMMA] > 10");
    TCondGroup group("Усл");
    AddCond(group, "ID", coLess, "3");
    TCodeFilter* f = t.CodeFilters.Add("F6", std::make_unique<TCondGroupFilter>(&group));
    t.UpdateFiltered();
    EXPECT_EQ(Ids(), IdList{2});
    const QString sql = t.GetFilterSQL(2, "T");
    // The text filter comes first in its own brackets, with its fields qualified and the square
    // brackets removed; the code filter follows after AND.
    EXPECT_TRUE(sql.startsWith("(T.G1 = 'A' AND T.SUMMA > 10) AND (")) << sql.toStdString();
    // Asked for without an alias this time, because IdsWhere selects from RECS directly.
    EXPECT_EQ(IdsWhere(t.GetFilterSQL(2, "")), IdList{2});
    // The condition filter is left out of the temporary copy's reload.
    EXPECT_EQ(t.GetFilterSQL(1, "T"), "(T.G1 = 'A' AND T.SUMMA > 10)");
    f->Enabled = 0;
    t.SetFilter("");
    // With nothing active the result is an empty string, not a pair of empty brackets.
    EXPECT_EQ(t.GetFilterSQL(0, ""), "");
}

// Only a formula with a logical result can filter. A number or a broken formula raises an error
// that names the table and quotes the formula.
TEST(ExprFilter, ALogicalFormulaDecidesAndAnythingElseIsAnError)
{
    CondMemoryDataSet ds({{"A", QVariant(), 1.0, QVariant(), QVariant(), QVariant()}});
    DefineCondFields(ds);
    ds.Open();
    struct Case {
        const char* formula;
        bool accept;
        const char* error;  // the start of the message
    } cases[] = {
        {"1 > 0", true, ""},
        {"1 < 0", false, ""},
        {"1 + 1", false, "Таблица:  RECS\nНеправильное описание таблицы или табличной формы!\nНеверный тип выражения:\n'1 + 1'"},
        {"1 +", false, "Таблица:  RECS\nОшибка вычисления формулы:\n'1 +'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // The filter takes over the evaluator; the second argument is the table name used in its
        // messages.
        TExprFilter filter(std::make_unique<TEvaluate>(c.formula, 0, false), "RECS");
        filter.Install(ds);
        // Starts as the opposite of the expected answer, so a handler that leaves the flag
        // untouched fails the test.
        bool accept = !c.accept;
        // Calls the installed handler directly, so its exception arrives here and not in the
        // middle of moving through records.
        const QString error = ErrorOf([&] { ds.OnFilterRecord(ds, accept); });
        if (*c.error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        }
        if (!*c.error) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(accept, c.accept);
        }
    }
}

// Checks the parser's node list: what each node is, in which order nodes are made and which
// characters they cover.
TEST(ExprParser, NodesCarryKindsOperatorsAndTheRangesOfTheirTokens)
{
    CondMemoryDataSet ds({});
    DefineCondFields(ds);
    ds.FieldDefs().Add("OK", ftBoolean);
    ds.FieldDefs().Add("A", ftInteger);
    ds.Open();
    // first and last are character positions counted from 1, both included. In NAME = 'A' the
    // constant covers 8 to 10 because its quotes belong to it; the brackets of [NAME] count in the
    // same way.
    struct Node {
        int kind, op;
        QVariant value;
        int first, last;
    };
    struct Case {
        const char* text;
        // Operands come before their operator, so AND follows both of its comparisons. An empty
        // list means that only the operator codes are compared.
        std::vector<Node> oldestFirst;
    } cases[] = {
        {"NAME = 'A' AND SUMMA > 10",
         {{enField, 0, "NAME", 1, 4},
          {enConst, 0, "A", 8, 10},
          {enOperator, 3, {}, 6, 6},
          {enField, 0, "SUMMA", 16, 20},
          {enConst, 0, "10", 24, 25},
          {enOperator, 5, {}, 22, 22},
          {enOperator, 10, {}, 12, 14}}},
        {"NOT A = 1", {{enField, 0, "A", 5, 5}, {enConst, 0, "1", 9, 9}, {enOperator, 3, {}, 7, 7}, {enOperator, 9, {}, 1, 3}}},
        {"[NAME] <> NULL or OK",
         {{enField, 0, "NAME", 1, 6},
          {enConst, 0, QVariant(), 11, 14},
          {enOperator, 4, {}, 8, 9},
          {enField, 0, "OK", 19, 20},
          {enOperator, 11, {}, 16, 17}}},
        {"SUMMA >= 1 AND SUMMA <= 2 AND SUMMA < 3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TExprParser parser(&ds, 0, c.text);
        std::vector<const TExprNode*> chain;
        // The parser links its newest node first; inserting at the front turns the chain into
        // order of creation.
        for (const TExprNode* n = parser.Nodes(); n; n = n->next) chain.insert(chain.begin(), n);
        // The outermost operator is created last, so the root is also the head of the list.
        EXPECT_EQ(parser.Root(), parser.Nodes());
        if (c.oldestFirst.empty()) {
            std::vector<int> ops;
            for (const TExprNode* n : chain)
                if (n->kind == enOperator) ops.push_back(n->op);
            // The first two comparisons are joined by AND before the third is read, so a chain of
            // ANDs groups from the left: 7, 8, 10, then 6, 10.
            EXPECT_EQ(ops, (std::vector<int>{7, 8, 10, 6, 10}));
            continue;
        }
        ASSERT_EQ(chain.size(), c.oldestFirst.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chain[i]->kind, c.oldestFirst[i].kind);
            EXPECT_EQ(chain[i]->op, c.oldestFirst[i].op);
            // Operator nodes are identified by op, so their value is not compared.
            if (chain[i]->kind != enOperator) {
                EXPECT_EQ(chain[i]->value, c.oldestFirst[i].value);
            }
            EXPECT_EQ(chain[i]->first, c.oldestFirst[i].first);
            EXPECT_EQ(chain[i]->last, c.oldestFirst[i].last);
        }
    }
    const TExprNode* notNode = TExprParser(&ds, 0, "NOT A = 1").Root();
    ASSERT_NE(notNode, nullptr);
    // A bracketed name is replaced whole, brackets and all.
    EXPECT_EQ(MakeFilterCondition(&ds, "[NAME] = 'x' AND NAME2 = NULL", 0, "T").toStdString(),
              "T.NAME = 'x' AND T.NAME2 IS NULL ");
    // Without an alias the brackets still go, but no prefix takes their place.
    EXPECT_EQ(MakeFilterCondition(&ds, "[NAME] = 'x'", 0, ""), "NAME = 'x'");
    // Blank text is not an error; it just produces no nodes.
    EXPECT_EQ(TExprParser(&ds, 0, "  ").Nodes(), nullptr);
}

// Each text breaks one rule, and the constructor itself raises the error, so a parser never exists
// for a bad text.
TEST(ExprParser, BadTextsRaiseTheDataLayersFilterErrors)
{
    CondMemoryDataSet ds({});
    DefineCondFields(ds);
    // A field may be a whole condition only if it is logical; this one is the accepted counterpart
    // to NAME, which is refused.
    ds.FieldDefs().Add("OK", ftBoolean);
    ds.Open();
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"NAME = 'A", "не закрыта строковая константа"},
        {"[NAME = 'A'", "не закрыта квадратная скобка"},
        {"NAME = 'A' ?", "недопустимый символ '?'"},
        {"SUMMA > NULL", "NULL допустим только с '=' и '<>'"},
        {"NAME", "поле 'NAME' не логического типа"},
        {"NOPE = 1", "поле 'NOPE' не найдено"},
        {"(NAME = 'A'", "ожидается ')'"},
        {"NAME = 'A' NAME2", "лишний текст"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString error = ErrorOf([&] { TExprParser(&ds, 0, c.text); });
        // Looks for the characteristic part only, as the full message may hold more around it.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
    EXPECT_TRUE(ErrorOf([&] { TExprParser(&ds, 0, "OK"); }).isEmpty());
}
