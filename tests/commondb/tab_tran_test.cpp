// The translator table of user functions: the three kinds of row, their names, arguments and
// defaults, the nesting limit, the collect functions in each mode, the bound substitution,
// and the set following every saved row.

#include "commondb/collect_functions.h"
#include "commondb/tab_tran_fixture.h"
#include "config/config_base.h"
#include "platform/db/query.h"
#include "platform/os/export_table.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/tab_tran_queries.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    const char* formula;
    // Either the result as text or, for a failing formula, its message after "error: ".
    const char* expected;
};

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(TabTranOptions, TypeLettersAndFlagTexts)
{
    const std::pair<const char*, quint8> letters[] = {{"C", evtString}, {"M", evtString}, {"D", evtDate},
                                                      {"I", evtNumber}, {"N", evtNumber}, {"L", evtLogical},
                                                      {"", evtNone},    {"n", evtNone},   {"X", evtNone}};
    for (const auto& [letter, type] : letters) EXPECT_EQ(ParseTypeLetter(Q(letter)), type) << letter;
    // Positions count from one and the result is always ten characters long, so "1" with position
    // 2 set becomes "11" and eight blanks.
    EXPECT_EQ(SetOptionChar(Q("1"), 2, Q("1")), Q("11        "));
    // A "0" is stored as a blank, which makes a cleared flag look the same as one never set.
    EXPECT_EQ(SetOptionChar(Q("1111"), 2, Q("0")), Q("1 11      "));
    // A longer text is cut to ten: the third character is replaced and the last two are lost.
    EXPECT_EQ(SetOptionChar(Q("123456789012"), 3, Q("x")), Q("12x4567890"));
    // Asking beyond the end of the text gives an empty string, not an error.
    EXPECT_EQ(OptionChar(Q("11"), 5), QString());
    EXPECT_EQ(OptionChar(Q(" 1"), 2), Q("1"));
}

TEST(TabTranCollect, OnlyRegisteredNamesAreFound)
{
    // The answer is a position, so 0 is a successful find and only -1 means absent.
    EXPECT_EQ(CollectFunctions().Find(Q("SBOR_OB")), 0);
    EXPECT_EQ(CollectFunctions().Find(Q("SBOR_SPR")), 2);
    EXPECT_EQ(CollectFunctions().Find(Q("sbor_ob")), -1);
    EXPECT_EQ(CollectFunctions().Item(1)->Caption, Q("Суммирование по журналу и архиву хоз.операций"));
    // The same names must also be found among the program's exports, not only in the registry.
    for (const char* name : {"SBOR_OB", "SBOR_GOD", "SBOR_SPR"}) EXPECT_NE(FindExport(Q(name)), nullptr) << name;
}

// Gives the tests below a CARDS table with known sums: 100.5, 2000, 30.25 and 5, together 2135.75.
class TabTranKinds : public TabTranTest {
protected:
    void SetUp() override
    {
        TabTranTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it is asked for
        // here before the tables are touched.
        if (HasFailure()) return;
        TTblInfo cards;
        DescribeCards(cards);
        TTblIndex* byKod = cards.Indexes.Add();
        byKod->Name = "CARDS_KOD";
        // The codes 12, 120, 12A and 13 are chosen for this index: three of them begin with 12 and
        // the fourth does not.
        byKod->Key = "KOD";
        MakeTable(cards, {{1, Q("Станок"), 100.5, QDate(2024, 1, 31), true, Q("12")},
                          {2, Q("O'Brien"), 2000.0, QDate(2023, 6, 1), false, Q("120")},
                          {3, Q("Авто"), 30.25, QVariant(), true, Q("12A")},
                          {4, Q("Здание"), 5.0, QDate(2022, 1, 1), false, Q("13")}});
    }
    // The extra columns come by value, so they can be completed here. The four named columns
    // overwrite whatever the caller put under them, while RETTYPE is set to number only if the
    // caller left it out.
    void AddCollect(const char* name, const char* func, const char* formula, std::map<QString, QVariant> more)
    {
        more[Q("LATNAME")] = Q(name);
        more[Q("SBORTABLE")] = Q("CARDS");
        more[Q("SBORFUNC")] = Q(func);
        more[Q("FORMULA")] = Q(formula);
        if (!more.count(Q("RETTYPE"))) more[Q("RETTYPE")] = Q("N");
        AddFunction(more);
    }
    // Values and error messages are checked alike, because Calc turns both into text.
    void Expect(const std::vector<TCase>& cases)
    {
        for (const TCase& c : cases) EXPECT_EQ(Calc(Q(c.formula)).toStdString(), std::string(c.expected)) << c.formula;
    }
};

TEST_P(TabTranKinds, FormulaKindNamesArgumentsDefaultsAndNesting)
{
    // One row gives the function two names: the Latin and the local one call the same formula, and
    // the Latin name is found in any case.
    AddFunction({{"LATNAME", "double_it"}, {"LOCNAME", Q("удвоить")}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"},
                 {"FORMULA", "@1*2"}});
    // The first argument column is blank: the function has one argument, described by the second.
    AddFunction({{"LATNAME", "plus_def"}, {"RETTYPE", "N"}, {"ARG2TYPE", "N"}, {"ARG2DEF", "10"},
                 {"FORMULA", "@1+1"}});
    // The formula mentions a third argument that the row does not describe. The row is saved all
    // the same, and the error about @3 comes when the function is calculated.
    AddFunction({{"LATNAME", "two_args"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"ARG2TYPE", "N"},
                 {"FORMULA", "@1+@2+@3"}});
    // This function calls itself without end; the calculation must stop with code 1045 and not run
    // until the stack is gone.
    AddFunction({{"LATNAME", "self_call"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "self_call(@1)"}});
    // With neither an argument nor a default the call fails with 1044, whereas plus_def() above
    // falls back on its default 10 and gives 11.
    AddFunction({{"LATNAME", "no_def"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "@1"}});
    // A name that is the local name of one row and the Latin name of another.
    AddFunction({{"LATNAME", "one_loc"}, {"LOCNAME", Q("ДВА")}, {"FORMULA", "1"}});
    // Both rows answer to this name, and the expected result is 1: the earlier row wins by its
    // local name over the later one's Latin name.
    AddFunction({{"LATNAME", Q("ДВА")}, {"LOCNAME", Q("другое")}, {"FORMULA", "2"}});
    // The inner call takes its default and gives 10+1=11, the outer doubles it to 22, so each call
    // must see its own @1.
    AddFunction({{"LATNAME", "caller"}, {"RETTYPE", "N"}, {"FORMULA", "double_it(plus_def())"}});
    Expect({{"double_it(21)", "42"},
            {"удвоить(2)", "4"},
            {"DOUBLE_IT(1) + 1", "3"},
            {"plus_def()", "11"},
            {"plus_def(5)", "6"},
            {"ДВА", "1"},
            {"caller", "22"},
            {"two_args(1, 2)", "error: Неопределенное имя '@3'"}});
    EXPECT_EQ(ErrorCode(Q("self_call(1)")), 1045);
    EXPECT_EQ(ErrorCode(Q("no_def()")), 1044);
    // The argument is declared a number, so a text is refused with a code of its own.
    EXPECT_EQ(ErrorCode(Q("double_it(\"a\")")), 1028);
}

TEST_P(TabTranKinds, SavedRowIsKnownAtOnceAndHiddenRowsAreHidden)
{
    AddFunction({{"LATNAME", "first_f"}, {"RETTYPE", "N"}, {"FORMULA", "1"}});
    EXPECT_EQ(Calc(Q("first_f")).toStdString(), "1");
    // Asked for before it exists, on purpose: the failed search must not be remembered once the
    // row is saved on the next line.
    EXPECT_EQ(ErrorCode(Q("later_f")), 1013);
    // The first option character hides the function. Hidden functions still calculate, here 1+1=2.
    AddFunction({{"LATNAME", "later_f"}, {"RETTYPE", "N"}, {"FORMULA", "first_f + 1"}, {"OPTIONS", "1"}});
    EXPECT_EQ(Calc(Q("later_f")).toStdString(), "2");
    TEvId* id = TabTranSet()->Lookup(TEvSId(Q("later_f")));
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->IsHidden());
    // An identifier obtained by Lookup is given back to the set once it is no longer needed.
    TabTranSet()->ReleaseId(id);
}

namespace {

// Read anew at each use of v, so a test can change the variable between runs without compiling the
// formula again.
double gV = 0;
Calc_Value VarV(TEvCallArgs&) { return Number_Value(gV); }

// The caller's variable v.
TEvIdsBF& CallerVariables()
{
    // Built on the first call and kept until the program ends, since evaluators receive only a
    // pointer to the set.
    static const std::unique_ptr<TEvIdsBF> ids = [] {
        auto set = std::make_unique<TEvIdsBF>(QStringLiteral("caller"), QStringLiteral("Вызывающего"));
        set->AddId(std::make_unique<TEvIdMem>(QStringLiteral("v"), QString(), evtNumber, VarV, QString(), TEvGroup()));
        return set;
    }();
    return *ids;
}

}  // namespace

// Formula functions called on numbers by a kept formula give, run after run, what a
// calculation once through gives: the value, the errors with their positions and names,
// while the caller's variable changes between the runs.
TEST_P(TabTranKinds, KeptCallsOnNumbersAgreeWithACalculationOnceThrough)
{
    AddFunction({{"LATNAME", "scale"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "@1 * 1.2 + 5"}});
    // Divides by zero when the argument is 3, which puts an error in the middle of the runs below.
    AddFunction({{"LATNAME", "ratio"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "10 / (@1 - 3)"}});
    // The body uses v, which is neither an argument nor a constant: it must be looked up in the
    // caller's identifiers at each run.
    AddFunction({{"LATNAME", "diff"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"ARG2TYPE", "N"}, {"FORMULA", "@1 - @2 * v"}});
    // Calls two other functions and passes its own argument on, so nested calls are covered as
    // well.
    AddFunction({{"LATNAME", "outer"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "scale(@1) + diff(@1, 1)"}});
    // Declared to return a number but gives a text, so both ways of calculating must treat the
    // mismatch alike.
    AddFunction({{"LATNAME", "texty"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "'a'"}});
    // Passes a growing argument to itself, so the nesting limit must be met in the same way by
    // both calculations.
    AddFunction({{"LATNAME", "self_n"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "self_n(@1 + 1)"}});
    AddFunction({{"LATNAME", "choose"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", Q("если(@1 > 2, @1, 0 - @1)")}});
    AddFunction({{"LATNAME", "whole"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "@1"}});
    // Arguments as variables, as numbers written in the formula and as numbers worked out.
    const char* formulas[] = {"scale(10) + 1",
                              "scale(v)",
                              "scale(v + 0)",
                              "ratio(v * 1) * 2",
                              "diff(v, 2) + diff(1 * v, v - 0)",
                              "outer(v + 0) - 1",
                              "texty(1) + 1",
                              "texty(v + 1)",
                              "self_n(1)",
                              "choose(v - 0) + scale(choose(v + 0) * 1)",
                              "1 + ratio(3)",
                              "whole(v * 1) * 2",
                              "scale(whole(v + 0) + 0)"};
    for (const char* formula : formulas) {
        const QString text = Q(formula);
        // Created once per formula and kept over all the values of v, so each later run works from
        // what the first one compiled.
        TEvaluate kept(text, TEvaluate::efKeepPol, true);
        kept.AddIds(&CallerVariables(), true, false);
        // At 3 ratio(v * 1) fails and at 4 it works again, which shows that an error leaves
        // nothing behind in the kept formula. The second 2 must repeat the earlier result after
        // other values have passed through.
        for (const double v : {1.0, 2.0, 3.0, 4.0, 2.0}) {
            gV = v;
            const TEvError got = kept.Check();
            // A new evaluator for each value is the reference, as it cannot carry anything over
            // from an earlier run.
            TEvaluate once(text, 0, true);
            once.AddIds(&CallerVariables(), true, false);
            const TEvError expected = once.Check();
            const std::string where = text.toStdString() + " at v=" + std::to_string(v);
            EXPECT_EQ(got.Code, expected.Code) << where;
            EXPECT_EQ(got.Pos, expected.Pos) << where;
            EXPECT_EQ(got.GetMessage(), expected.GetMessage()) << where;
            // After an error there is no result worth comparing; the checks above have already
            // matched code, position and message.
            if (got.Code || expected.Code) continue;
            // The type and the text are compared separately, because a number and a text could
            // look the same when printed.
            EXPECT_EQ(kept.Result.Type, once.Result.Type) << where;
            EXPECT_EQ(kept.Result.Value().Type(), once.Result.Value().Type()) << where;
            EXPECT_EQ(kept.Result.AsString(), once.Result.AsString()) << where;
        }
    }
    gV = 4;
    // The caller's v plays no part here: 10*1.2+5 is 17, plus 1 is 18.
    EXPECT_EQ(Calc(Q("scale(10) + 1")).toStdString(), "18");
}

// A function changed by the program, or straight in the database by another workstation, is
// what the next compilation calculates, after kept calls on numbers ran over its old text.
TEST_P(TabTranKinds, ChangedFunctionIsWhatTheNextCompilationCalculates)
{
    AddFunction({{"LATNAME", "scale"}, {"RETTYPE", "N"}, {"ARG1TYPE", "N"}, {"FORMULA", "@1 * 2"}});
    TEvaluate kept(Q("scale(10) + 1"), TEvaluate::efKeepPol, true);
    // Several runs, so that the kept calls are really in use before the function changes:
    // 10*2+1=21 each time.
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(kept.Check().Code, 0);
        EXPECT_EQ(kept.Result.AsDouble(), 21);
    }
    {
        TXTable t;
        t.SetTblAlias(Q("TABTRAN"));
        t.Open();
        // Locate wants the physical field name, which is taken from the alias. The check is fatal,
        // since Edit would otherwise change some other row.
        ASSERT_TRUE(t.Locate(t.FieldByAlias(Q("LATNAME")).FieldName(), Variant(Q("scale"))));
        t.Edit();
        t.FieldByAlias(Q("FORMULA")).SetValue(Q("@1 * 3"));
        t.Post();
    }
    // A new evaluator already sees the saved formula: 10*3+1=31.
    EXPECT_EQ(Calc(Q("scale(10) + 1")).toStdString(), "31");
    // The old evaluator is given a new text and must not reuse the function body it kept:
    // 10*3+2=32, where the old one would give 22. The result can be read straight after Compile.
    ASSERT_EQ(kept.Compile(Q("scale(10) + 2")).Code, 0);
    EXPECT_EQ(kept.Result.AsDouble(), 32);

    TTblInfo info;
    // The direct statement needs the physical table and field names, which the description
    // supplies.
    GetTblMan()->ReadTblInfo(Q("TABTRAN"), info);
    // This goes past the extended table, so no saved row tells the set about the change; the next
    // compilation has to notice it from the database.
    db->Execute(Q("UPDATE %1 SET %2 = '@1 * 4' WHERE %3 = 'scale'")
                    .arg(info.PhysicalName, info.FindField(Q("FORMULA"))->FieldName,
                         info.FindField(Q("LATNAME"))->FieldName));
    EXPECT_EQ(Calc(Q("scale(10) + 1")).toStdString(), "41");
    // Again the evaluator that had compiled the earlier body: 10*4+3=43.
    ASSERT_EQ(kept.Compile(Q("scale(10) + 3")).Code, 0);
    EXPECT_EQ(kept.Result.AsDouble(), 43);
}

TEST_P(TabTranKinds, CollectFunctionsInFormulaSqlAndIndexModes)
{
    const QVariant yes(true);
    // SBORJFPT1 is a condition calculated for each record, and ARG1ALL lets the caller pass * to
    // drop it. Above 50 remain 100.5 and 2000, which gives 2100.5, while * gives the full 2135.75.
    AddCollect("sum_fml", "SBOR_OB", "SUMMA", {{"ARG1TYPE", "N"}, {"ARG1ALL", yes}, {"SBORJFPT1", "SUMMA > @1"}});
    AddCollect("sum_sql", "SBOR_OB", "SUMMA",
               {{"ARG1TYPE", "N"}, {"ARG1ALL", yes}, {"OPTIONS", " 1"}, {"SBORSQL1", "SUMMA > @1"}});
    // A "1" as the second option character makes the server do the collecting. With no arguments
    // and no condition it sums the whole table.
    AddCollect("all_sql", "SBOR_OB", "SUMMA", {{"OPTIONS", " 1"}});
    // The <{@1}> mark passes the argument as a value, so quotes inside it cannot change the
    // statement.
    AddCollect("name_sql", "SBOR_OB", "SUMMA", {{"ARG1TYPE", "C"}, {"OPTIONS", " 1"}, {"SBORSQL1", "NAIM = <{@1}>"}});
    // The same condition column also works without the SQL option, and must give the same 2000.
    AddCollect("name_fml", "SBOR_OB", "SUMMA", {{"ARG1TYPE", "C"}, {"SBORSQL1", "NAIM = @1"}});
    // The <[@1]> mark puts the argument into the statement as text, so the caller names the field
    // to sum.
    AddCollect("field_sql", "SBOR_OB", "<[@1]>", {{"ARG1TYPE", "C"}, {"OPTIONS", " 1"}});
    // SBOR_SPR returns the formula's value for the record found, not a sum, so the result may be
    // text.
    AddCollect("find_fml", "SBOR_SPR", "NAIM", {{"RETTYPE", "C"}, {"ARG1TYPE", "N"}, {"SBORJFPT1", "ID = @1"}});
    AddCollect("find_sql", "SBOR_SPR", "NAIM",
               {{"RETTYPE", "C"}, {"ARG1TYPE", "N"}, {"OPTIONS", " 1"}, {"SBORSQL1", "ID = @1"}});
    // The argument becomes the beginning of an index key. For 12 the sum is
    // 100.5+2000+30.25=2130.75, which leaves out the row with code 13.
    AddCollect("by_kod", "SBOR_OB", "SUMMA",
               {{"ARG1TYPE", "C"}, {"ARG1ALL", yes}, {"SBORINDEX", "CARDS_KOD"}, {"SBORIND1", "@1"}});
    Expect({{"sum_fml(50)", "2100.5"},
            {"sum_fml(*)", "2135.75"},
            {"sum_fml(99999)", "0"},
            {"sum_sql(50)", "2100.5"},
            {"sum_sql(*)", "2135.75"},
            {"all_sql", "2135.75"},
            {"name_sql(\"O'Brien\")", "2000"},
            {"name_fml(\"O'Brien\")", "2000"},
            // The quoted text is a value: no row is called so.
            {"name_sql(\"x' OR 'a'='a\")", "0"},
            {"field_sql(\"SUMMA\")", "2135.75"},
            {"find_fml(2)", "O'Brien"},
            {"find_sql(3)", "Авто"},
            // 12, 120 and 12A follow the key 12 in the index and begin with it.
            {"by_kod(\"12\")", "2130.75"},
            {"by_kod(\"14\")", "0"},
            {"by_kod(*)", "2135.75"}});
}

TEST_P(TabTranKinds, CollectFunctionErrorsReachTheFormula)
{
    // The condition gives a number where a yes or no is needed, and this must be reported, not
    // read as true.
    AddCollect("bad_filter", "SBOR_OB", "SUMMA", {{"SBORJFPT1", "SUMMA"}});
    AddCollect("text_sum", "SBOR_OB", "NAIM", {});
    // With no condition the search stops at the first record, so this is the one definition in the
    // group that yields a value.
    AddCollect("text_find", "SBOR_SPR", "NAIM", {{"RETTYPE", "C"}});
    AddCollect("unknown", "sbor_ob", "SUMMA", {});
    // SBOR_GOD works on a pair of journal and archive tables, so CARDS is refused by its name.
    AddCollect("god", "SBOR_GOD", "SUMMA", {});
    // The argument would continue the statement beyond a field name. The substitution is refused
    // and the message quotes the text.
    AddCollect("splice", "SBOR_OB", "<[@1]>", {{"ARG1TYPE", "C"}, {"OPTIONS", " 1"}});
    AddCollect("no_index", "SBOR_OB", "SUMMA", {{"SBORINDEX", "NO_SUCH"}, {"SBORIND1", "1"}});
    // The index exists, but the key expression gives a number where KOD holds text.
    AddCollect("bad_key", "SBOR_OB", "SUMMA", {{"SBORINDEX", "CARDS_KOD"}, {"SBORIND1", "1"}});
    AddFunction({{"LATNAME", "no_table"}, {"SBORTABLE", "NO_TABLE"}, {"SBORFUNC", "SBOR_OB"}, {"FORMULA", "1"}});
    Expect({{"bad_filter", "error: Условие фильтра в функции сбора имеет не логический тип"},
            {"text_sum", "error: Ошибка в формуле функции сбора: Формула выдала не число"},
            {"text_find", "Станок"},
            {"god", "error: Ошибка в функции SBOR_GOD: допустимы только таблицы G_X и ARX_G_X"},
            {"splice(\"SUMMA) FROM CARDS --\")", "error: Ошибка в SQL-подcтановке функции сбора: SUMMA) FROM CARDS --"},
            {"no_index", "error: Ошибка в формуле функции сбора: Нет описания индекса NO_SUCH"},
            {"bad_key", "error: Ошибка в формуле функции сбора: Неверное значение индекса для поля KOD"}});
    EXPECT_EQ(ErrorCode(Q("unknown")), 1077);
    // The registry is searched by the exact name: a lower-case one is not the program's
    // SBOR_OB, and the message says which name was looked for.
    EXPECT_EQ(TEvaluate(Q("unknown"), 0, true).Check().GetMessage(),
              Q("Функция сбора 'sbor_ob' не найдена среди функций программы"));
    // Only the presence of an error is required; its wording is not fixed by this check.
    EXPECT_NE(Calc(Q("no_table")).indexOf(Q("error: ")), -1);
}

TEST_P(TabTranKinds, SborGodAddsTheArchiveToTheJournal)
{
    for (const auto& [alias, sums] : {std::pair{"G_X", std::vector<double>{10, 20.5}}, std::pair{"ARX_G_X", std::vector<double>{100}}}) {
        TTblInfo info;
        Describe(info, Q(alias));
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "SUMMA", 0, 12, 2);
        std::vector<QVariantList> rows;
        // The records are numbered from one, and each list of sums fills one of the two tables.
        for (std::size_t i = 0; i < sums.size(); ++i) rows.push_back({int(i + 1), sums[i]});
        MakeTable(info, rows);
    }
    // Naming the journal adds the archive to it: 10+20.5+100=130.5.
    AddFunction({{"LATNAME", "journal"}, {"RETTYPE", "N"}, {"SBORTABLE", "G_X"}, {"SBORFUNC", "SBOR_GOD"}, {"FORMULA", "SUMMA"}});
    // Naming the archive covers the same two tables, and the condition applies to both: 10 drops
    // out, which leaves 20.5+100=120.5.
    AddFunction({{"LATNAME", "archive"}, {"RETTYPE", "N"}, {"SBORTABLE", "ARX_G_X"}, {"SBORFUNC", "SBOR_GOD"},
                 {"FORMULA", "SUMMA"}, {"SBORJFPT1", "SUMMA > 15"}});
    Expect({{"journal", "130.5"}, {"archive", "120.5"}});
}

TEST_P(TabTranKinds, CollectTableKeepsItsFilterWhenTheCallFails)
{
    // The identifier is built directly, without a row in TABTRAN, so that the test can reach the
    // table inside it.
    TEvIdTabTran id(Q("x"), QString(), evtNumber, Q("SUMMA"), QString(), TEvGroup());
    id.Info().SborTable = Q("CARDS");
    id.Info().SborFunc = Q("SBOR_OB");
    // Not a logical condition, so the call is bound to fail while it is working with the table.
    id.Info().FmlConds[0] = Q("SUMMA");
    // The test supplies an open table with its own filter and position; this is the state that the
    // call has to put back.
    id.Info().Table = std::make_unique<TXTable>();
    TXTable& table = *id.Info().Table;
    table.SetTblAlias(Q("CARDS"));
    table.Open();
    int asked = 0;
    table.OnFilterRecord = [&asked](TDataSet&, bool& accept) {
        ++asked;
        accept = true;
    };
    table.SetFiltered(true);
    // Places the table on record 4, away from the start, so a position left by the collecting
    // would be noticed.
    table.Last();
    TEvCallArgs args(0, &id, nullptr);
    EXPECT_THROW(id.Calc(args, 1, nullptr), Exception);
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(table.FieldByName(Q("ID")).AsInteger(), 4);
    // The check is fatal because the rest of the test relies on a filter function being present.
    ASSERT_TRUE(table.OnFilterRecord);
    // Cleared after the call, so the count shows that the test's own filter, and not merely some
    // filter, is run by First.
    asked = 0;
    table.First();
    EXPECT_GT(asked, 0);
}

// Adds a stored query with one parameter to the CARDS table, and stands in for the dialog that
// asks the user for parameter values.
class TabTranSql : public TabTranKinds {
protected:
    void SetUp() override
    {
        TabTranKinds::SetUp();
        if (HasFailure()) return;
        InstallTabTranQueries();
        TQueryInfo info;
        info.Name = Q("Q_SUM");
        info.DatabaseName = Q("XTEST");
        info.SQL = Q("SELECT NAIM, SUMMA, OK FROM CARDS WHERE SUMMA > :MINSUM ORDER BY ID");
        TQueryParam* p = info.Params.Add();
        p->Name = Q("MINSUM");
        p->TypeCode = qvtNumber;
        // The query is written to a configuration file in the test's directory and the file is
        // closed, after which the functions find the query by its name.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(Q("QUERTRAN.DAT"))));
        store.SetSign(2, Q("QR"));
        info.Save(store);
        store.Close();
        previousAsk = SetAskQueryParams([this](TQueryCom& com, TDBDataSet& rows) {
            // Noted before the answer is chosen, so that the value offered to the user can be
            // checked even when the dialog is refused.
            shownDefault = com.QueryInfo()->Params.Find(Q("MINSUM"))->Value;
            if (!acceptDialog) return false;
            // The user's answer goes straight into the query: above 1000 only the row with 2000
            // remains.
            dynamic_cast<TQuery&>(rows).ParamByName(Q("MINSUM")).SetAsFloat(1000);
            return true;
        });
    }
    void TearDown() override
    {
        // Done ahead of the base clean-up, so the hook no longer refers to a fixture that is being
        // taken down.
        SetAskQueryParams(previousAsk);
        TabTranKinds::TearDown();
    }
    // Works like AddCollect, but names the stored query in place of a table and a collect
    // function.
    void AddSql(const char* name, const char* formula, std::map<QString, QVariant> more)
    {
        more[Q("LATNAME")] = Q(name);
        more[Q("SQL_NAME")] = Q("Q_SUM");
        more[Q("FORMULA")] = Q(formula);
        if (!more.count(Q("RETTYPE"))) more[Q("RETTYPE")] = Q("N");
        AddFunction(more);
    }

    TAskQueryParams previousAsk;
    bool acceptDialog = false;
    QString shownDefault;
};

TEST_P(TabTranSql, SqlKindSumsFiltersAndChecksTypes)
{
    const QVariant yes(true);
    // The first argument feeds the query's MINSUM and the second filters the rows it returns.
    // Above 50 the sum is 2100.5; with true only the row whose OK is set stays, 100.5. SQL_DOSUM
    // asks for the sum of all the rows.
    AddSql("sql_sum", "SUMMA",
           {{"SQL_DOSUM", "1"}, {"ARG1TYPE", "N"}, {"ARG2TYPE", "L"}, {"ARG2ALL", yes}, {"SBORJFPT2", "OK = @2"},
            {"SQL_PRM_NAME1", "MINSUM"}, {"SQL_PRM_VALUE1", "@1"}, {"SQL_PRM_ISVAL", "0"}});
    // A row that names a table as well is still of the SQL kind.
    AddSql("sql_first", "SUMMA",
           {{"SBORTABLE", "CARDS"}, {"SBORFUNC", "SBOR_OB"}, {"SQL_PRM_NAME2", "minsum"},
            {"SQL_PRM_VALUE2", "1000"}, {"SQL_PRM_ISVAL", "1"}});
    // The row declares no return type, so the number found cannot be accepted as a result.
    AddSql("sql_untyped", "SUMMA", {{"RETTYPE", ""}, {"SQL_PRM_NAME1", "MINSUM"}, {"SQL_PRM_VALUE1", "0"}});
    // Summing is asked for, but the formula gives a name, which has its own message.
    AddSql("sql_text", "NAIM",
           {{"SQL_DOSUM", "1"}, {"SQL_PRM_NAME1", "MINSUM"}, {"SQL_PRM_VALUE1", "0"}, {"SQL_PRM_ISVAL", "1"}});
    AddSql("sql_badfilter", "SUMMA",
           {{"SQL_DOSUM", "1"}, {"ARG1TYPE", "N"}, {"SBORJFPT1", "SUMMA"}, {"SQL_PRM_NAME1", "MINSUM"},
            {"SQL_PRM_VALUE1", "0"}});
    // The query name is looked up when the function is calculated, so the row can be saved and
    // fails only on use.
    AddFunction({{"LATNAME", "sql_missing"}, {"SQL_NAME", "NO_SUCH"}, {"FORMULA", "1"}, {"RETTYPE", "N"}});
    Expect({{"sql_sum(50, *)", "2100.5"},
            {"sql_sum(50, true)", "100.5"},
            {"sql_sum(99999, *)", "0"},
            {"sql_first", "2000"},
            {"sql_untyped", "error: Неверный тип выражения после вычисления по результатам SQL-запроса"},
            {"sql_text", "error: SQL-запрос выдал не число"},
            {"sql_badfilter(1)", "error: Условие фильтра в функции сбора имеет не логический тип"},
            {"sql_missing", "error: Запрос с псевдонимом NO_SUCH не найден"}});
}

TEST_P(TabTranSql, ParameterAskedFromTheUser)
{
    // Kind 2 asks the first value; the second, a formula, counts, and the dialog shows it.
    AddSql("sql_ask", "SUMMA",
           {{"SQL_PRM_NAME1", "MINSUM"}, {"SQL_PRM_VALUE1", "1"}, {"SQL_PRM_ISVAL", "2"}});
    acceptDialog = false;
    // A refused dialog ends the calculation with an error and does not fall back on the value
    // stored in the row.
    EXPECT_EQ(Calc(Q("sql_ask")).toStdString(), "error: Пользователь отказался от заполнения параметров запроса");
    acceptDialog = true;
    // The dialog's 1000 decides. The stored value 1 would have let the first record through and
    // given 100.5.
    EXPECT_EQ(Calc(Q("sql_ask")).toStdString(), "2000");
    // The row fills in no second value, so the dialog is offered an empty default, not the 1 from
    // the first column.
    EXPECT_EQ(shownDefault, QString());
}

INSTANTIATE_TEST_SUITE_P(Servers, TabTranKinds, kBothServers, XTableDriverName);
INSTANTIATE_TEST_SUITE_P(Servers, TabTranSql, kBothServers, XTableDriverName);
