/*
 * Checks how long identifiers of type TEvIdCfg keep a calculated value and what makes them
 * calculate again. OwnCfgIds does this on a hand-built set whose results carry a call number, and
 * CfgFunctionsTest on the registered readers such as c_cfg and n_cfg over a configuration
 * database. The kept values sit in the identifier, not in the evaluator, so evaluators holding the
 * same identifier share them, and the first compilation of another such evaluator drops them. The
 * order of evaluations inside a test therefore decides the expected values, and an extra evaluator
 * that compiles something changes them.
 */
#include "configdb/ev_ids_cfg.h"

#include "configdb/config_db_fixture.h"
#include "formula/ev_id_fml.h"
#include "formula/evaluate.h"
#include "platform/base/sysutils.h"

#include <gtest/gtest.h>

namespace {

// The value of one formula in a new evaluator, or its error.
struct Outcome {
    TEvError error;
    Number_Value result;
};

// Compile also calculates, so the result can be read from the evaluator straight after it. The
// type is set separately, so that the type compared by the tests is the evaluator's own.
Outcome Eval(TEvaluate& ev, const QString& text)
{
    Outcome out{ev.Compile(text), Number_Value()};
    out.result = ev.Result;
    out.result.Type = ev.Result.Type;
    return out;
}

// The evaluator is gone when the pointer is used, so this suits only identifiers that outlive it,
// as the registered ones do. It compiles nothing and so leaves the kept values alone, which lets a
// test look at Cache() through it. Null when the name does not lead to a TEvIdCfg.
TEvIdCfg* Reader(const char16_t* name)
{
    TEvaluate ev;
    return dynamic_cast<TEvIdCfg*>(ev.FindId(QString::fromUtf16(name)));
}

// Identifiers that count their calculations, to see what is kept.
int gCalls = 0;
// The result is the argument, a '#' and the running call number. "a#1" seen twice means one
// calculation and a kept value, while "a#2" would mean a second calculation. Without an argument
// the text starts at the '#'.
Calc_Value CountedName(TEvCallArgs& args)
{
    ++gCalls;
    return Number_Value(QStringLiteral("%1#%2").arg(args.Count() ? args.Arg(0).AsString() : QString()).arg(gCalls));
}
Calc_Value Failing(TEvCallArgs&) { throw Exception(QStringLiteral("нет значения")); }

class OwnCfgIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is global and the expected texts hold absolute call numbers, so each test
        // has to start from zero.
        gCalls = 0;
        set = new TEvIdsCfg(QStringLiteral("own"), QStringLiteral("Свои"));
        for (const char16_t* name : {u"x_cfg", u"my_cfg", u"cfg"}) Add(name, u"", CountedName);
        // The Latin name has no suffix here; only the local one has a single character before
        // "_кфг", so this identifier is a reader by its local name alone.
        Add(u"plain", u"ы_кфг", CountedName);
        Add(u"fails_cfg", u"", Failing);
        Add(u"f_cfg", u"", Failing);
        set->AddId(std::make_unique<TEvIdMem>(QStringLiteral("notkept"), QString(), evtString, CountedName,
                                              QString(), TEvGroup()));
        ev.AddIds(set, true, true);
    }
    void Add(const char16_t* latin, const char16_t* local, TEvIdMem::TCalcFunc calc)
    {
        auto id = std::make_unique<TEvIdCfg>(QString::fromUtf16(latin), QString::fromUtf16(local), evtString, calc,
                                             QString(), TEvGroup());
        id->AddArg(TEvCallArg(evtString, TEvCallArg::MayOmit));
        set->AddId(std::move(id));
    }
    // Uses the fixture's one evaluator, so values kept by an earlier call in the same test are
    // still there. An error comes back as text with "error " in front and cannot be mistaken for a
    // value.
    QString Value(const QString& text)
    {
        const TEvError error = ev.Compile(text);
        return error.Code ? QStringLiteral("error ") + error.GetMessage() : ev.Result.AsString();
    }

    // A second pointer to the set given to ev in SetUp, so that a test can add the same set to
    // another evaluator.
    TEvIdsCfg* set = nullptr;
    TEvaluate ev;
};

}  // namespace

TEST_F(OwnCfgIds, ReadersKeepOneValuePerNameOthersOneValue)
{
    struct Case {
        const char16_t* formula;
        const char16_t* value;
    };
    // The rows depend on each other, because the call number runs on from row to row: these
    // thirteen formulas lead to nine calculations. Inserting or moving a row shifts the numbers
    // after it.
    const Case cases[] = {
        // One character before "_cfg": a reader, one value per name, names compared exactly.
        {u"x_cfg('a')", u"a#1"}, {u"x_cfg('b')", u"b#2"}, {u"x_cfg('a')", u"a#1"}, {u"x_cfg('A')", u"A#3"},
        // More characters, or none, before the suffix: one value, whatever the argument.
        {u"my_cfg('a')", u"a#4"}, {u"my_cfg('b')", u"a#4"}, {u"cfg('z')", u"z#5"}, {u"cfg('y')", u"z#5"},
        // The local name decides as well.
        {u"plain('p')", u"p#6"}, {u"ы_кфг('q')", u"q#7"}, {u"plain('p')", u"p#6"},
        // A plain memory identifier keeps nothing.
        {u"notkept", u"#8"}, {u"notkept", u"#9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(QString::fromUtf16(c.formula)), QString::fromUtf16(c.value)) << QString::fromUtf16(c.formula).toStdString();
    EXPECT_TRUE(dynamic_cast<TEvIdCfg*>(ev.FindId(QStringLiteral("x_cfg")))->IsParamReader());
    EXPECT_FALSE(dynamic_cast<TEvIdCfg*>(ev.FindId(QStringLiteral("my_cfg")))->IsParamReader());
    // The three kept values are those of 'a', 'b' and 'A'; the repeated 'a' added none.
    EXPECT_EQ(dynamic_cast<TEvIdCfg*>(ev.FindId(QStringLiteral("x_cfg")))->Cache().Count(), 3);
}

TEST_F(OwnCfgIds, FailuresKeepNothing)
{
    // One identifier of each kind: fails_cfg would keep a single value, f_cfg one per name.
    for (const char16_t* formula : {u"fails_cfg('a')", u"f_cfg('a')"}) {
        EXPECT_EQ(Value(QString::fromUtf16(formula)), QStringLiteral("error нет значения"));
        // The name is the part before the bracket, so "f_cfg('a')" gives "f_cfg".
        auto* id = dynamic_cast<TEvIdCfg*>(ev.FindId(QString::fromUtf16(formula).section(u'(', 0, 0)));
        EXPECT_EQ(id->Cache().Count(), 0);
    }
}

TEST_F(OwnCfgIds, AnEvaluatorsFirstCompilationDropsTheKeptValues)
{
    EXPECT_EQ(Value(QStringLiteral("x_cfg('a')")), u"a#1");
    // Further compilations of the same evaluator reuse the value.
    EXPECT_EQ(Value(QStringLiteral("x_cfg('a')")), u"a#1");

    // Another evaluator holding the set begins its first compilation: read anew.
    {
        TEvaluate other;
        // The set has to outlive this evaluator, since ev goes on using x_cfg after the block;
        // false is passed here where SetUp passed true.
        other.AddIds(set, true, false);
        // The formula does not mention x_cfg. Beginning a first compilation is enough to drop the
        // values of the sets the evaluator holds.
        ASSERT_EQ(other.Compile(QStringLiteral("1")).Code, 0);
    }
    EXPECT_EQ(Value(QStringLiteral("x_cfg('a')")), u"a#2");

    // So does the nested evaluator of a formula identifier, in the middle of a calculation.
    auto fml = std::make_unique<TEvIdsBF>(QStringLiteral("fml"), QStringLiteral("Формулы"));
    fml->AddId(std::make_unique<TEvIdMemFml>(QStringLiteral("nested"), QString(), evtString, QStringLiteral("'n'"),
                                             QString(), TEvGroup()));
    ev.AddIds(fml.release(), true, true);
    // Traced: the first x_cfg gives the kept "a#2", nested gives "n" and its own evaluator drops
    // the kept values on the way, so the second x_cfg is calculated again as "a#3".
    EXPECT_EQ(Value(QStringLiteral("x_cfg('a') + nested + x_cfg('a')")), u"a#2na#3");
}

namespace {

// The last argument is the default as text. No test here inserts rows for these codes, so the
// defaults are what is read until SetStr or SetFloat changes a value.
TDescript gParams[] = {
    TDescript(QStringLiteral("cfg_TestName"), QStringLiteral("Имя"), ckString, false, QStringLiteral("первое")),
    TDescript(QStringLiteral("cfg_TestRate"), QStringLiteral("Ставка"), ckReal, false, QStringLiteral("2.5")),
    TDescript(QStringLiteral("cfg_TestOn"), QStringLiteral("Включено"), ckBoolean, false, QStringLiteral("True")),
    TDescript(QStringLiteral("cfg_TestOff"), QStringLiteral("Выключено"), ckBoolean, false, QStringLiteral("False")),
    TDescript(QStringLiteral("cfg_TestDate"), QStringLiteral("Дата"), ckDate, false, QStringLiteral("15.06.2001")),
    TDescript(QStringLiteral("cfg_TestCount"), QStringLiteral("Число"), ckInteger, false, QStringLiteral("12")),
};

class CfgFunctionsTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        // The array is global and outlives a single test, so the stamps go back to zero before it
        // is registered again.
        for (TDescript& d : gParams) d.Stamp = 0;
        cfg->RegisterDescripts(gParams, int(std::size(gParams)));
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        // Values kept by an earlier test belong to its database.
        TEvaluate fresh;
        // The compilation is what drops the values; creating the evaluator alone would not.
        fresh.Compile(QStringLiteral("1"));
    }
};

}  // namespace

TEST_P(CfgFunctionsTest, TheReadersAreRegisteredHidden)
{
    struct Case {
        const char16_t* latin;
        const char16_t* local;
        quint8 type;
    };
    const Case cases[] = {
        {u"c_cfg", u"с_кфг", evtString},
        {u"n_cfg", u"ч_кфг", evtNumber},
        {u"d_cfg", u"д_кфг", evtDate},
        {u"b_cfg", u"л_кфг", evtString},
    };
    for (const Case& c : cases) {
        TEvIdCfg* id = Reader(c.latin);
        ASSERT_NE(id, nullptr) << QString::fromUtf16(c.latin).toStdString();
        // Both names lead to the same object, so a value read under one name is also found under
        // the other.
        EXPECT_EQ(Reader(c.local), id);
        EXPECT_TRUE(id->IsHidden());
        EXPECT_TRUE(id->IsParamReader());
        EXPECT_EQ(id->ResultType(), c.type);
        EXPECT_EQ(id->Caption(), QStringLiteral("Доступ к конфигурационным переменным"));
        EXPECT_EQ(id->Group().Kind, 5);
        EXPECT_TRUE(id->Group().Caption.isEmpty());
        ASSERT_EQ(id->ArgCount(), 1);
        EXPECT_EQ(id->Arg(0).Type, evtString);
        EXPECT_EQ(id->Arg(0).Flags, 0);
        EXPECT_TRUE(id->Arg(0).Default.isEmpty());
    }
    // Registering again adds nothing.
    const int sets = EvFuncList().Count();
    RegisterCfgFunctions();
    EXPECT_EQ(EvFuncList().Count(), sets);
}

TEST_P(CfgFunctionsTest, ParametersByName)
{
    struct Case {
        const char16_t* formula;
        quint8 type;
        const char16_t* value;  // as text
    };
    // The parameter name is found in any letter case. c_cfg gives the value as text whatever its
    // kind, n_cfg a number (2.5 * 2 = 5), and d_cfg a date to which 1 adds a day. b_cfg gives the
    // text "1" or "0", which is why adding 'x' makes "1x".
    const Case cases[] = {
        {u"c_cfg('cfg_TestName')", evtString, u"первое"},
        {u"с_кфг('cfg_testname')", evtString, u"первое"},
        {u"n_cfg('cfg_TestRate') * 2", evtNumber, u"5"},
        {u"c_cfg('cfg_TestRate')", evtString, u"2.5"},
        {u"b_cfg('cfg_TestOn')", evtString, u"1"},
        {u"b_cfg('cfg_TestOff')", evtString, u"0"},
        {u"b_cfg('cfg_TestOn') + 'x'", evtString, u"1x"},
        {u"d_cfg('cfg_TestDate') + 1", evtDate, u"16.06.2001"},
        {u"ч_кфг('cfg_TestCount') + 1", evtNumber, u"13"},
    };
    for (const Case& c : cases) {
        // A new evaluator for each row, so its first compilation drops what the rows before it
        // left and the parameter is really read.
        TEvaluate ev;
        const Outcome out = Eval(ev, QString::fromUtf16(c.formula));
        ASSERT_EQ(out.error.Code, 0) << QString::fromUtf16(c.formula).toStdString() << ' '
                                      << out.error.GetMessage().toStdString();
        EXPECT_EQ(out.result.Type, c.type) << QString::fromUtf16(c.formula).toStdString();
        const QString text = out.result.Type == evtDate ? FormatDateTime(QStringLiteral("dd.mm.yyyy"), out.result.AsDate().DateTime()) : out.result.AsString();
        EXPECT_EQ(text, QString::fromUtf16(c.value)) << QString::fromUtf16(c.formula).toStdString();
    }
    EXPECT_EQ(CfgStr(QStringLiteral("cfg_TestName")), u"первое");
    EXPECT_EQ(CfgNum(QStringLiteral("cfg_TestRate")), 2.5);
    EXPECT_EQ(CfgInt(QStringLiteral("cfg_TestCount")), 12);
    EXPECT_TRUE(CfgBool(QStringLiteral("cfg_TestOn")));
    EXPECT_EQ(CfgDate(QStringLiteral("cfg_TestDate")), TMDate(EncodeDate(2001, 6, 15), false));
}

TEST_P(CfgFunctionsTest, ValuesAreKeptUntilAnEvaluatorBeginsAnew)
{
    TEvaluate ev;
    const QString formula = QStringLiteral("c_cfg('cfg_TestName')");
    ASSERT_EQ(Eval(ev, formula).result.AsString(), u"первое");
    ASSERT_EQ(Eval(ev, QStringLiteral("n_cfg('cfg_TestRate')")).result.AsDouble(), 2.5);

    ASSERT_TRUE(cfg->SetStr(QStringLiteral("cfg_TestName"), QStringLiteral("второе")));
    ASSERT_TRUE(cfg->SetFloat(QStringLiteral("cfg_TestRate"), 4));
    // The direct accessor does not go through the identifiers' kept values and sees the change at
    // once.
    EXPECT_EQ(CfgStr(QStringLiteral("cfg_TestName")), u"второе");
    // The same evaluator keeps what it read, and n_cfg keeps its value apart from c_cfg.
    EXPECT_EQ(Eval(ev, formula).result.AsString(), u"первое");
    // c_cfg has not been asked for this parameter before, so it reads the new 4, while n_cfg still
    // answers with its 2.5.
    EXPECT_EQ(Eval(ev, QStringLiteral("c_cfg('cfg_TestRate')")).result.AsString(), u"4");
    EXPECT_EQ(Eval(ev, QStringLiteral("n_cfg('cfg_TestRate')")).result.AsDouble(), 2.5);
    EXPECT_EQ(Reader(u"c_cfg")->Cache().Count(), 2);
    EXPECT_EQ(Reader(u"n_cfg")->Cache().Count(), 1);

    // A new evaluator begins its first compilation: every evaluator reads anew, the old one
    // included.
    TEvaluate fresh;
    ASSERT_EQ(Eval(fresh, QStringLiteral("2")).error.Code, 0);
    EXPECT_EQ(Reader(u"c_cfg")->Cache().Count(), 0);
    EXPECT_EQ(Eval(ev, formula).result.AsString(), u"второе");
    EXPECT_EQ(Eval(ev, QStringLiteral("n_cfg('cfg_TestRate')")).result.AsDouble(), 4);
}

TEST_P(CfgFunctionsTest, AnUnknownParameterIsNamedAndNothingIsKept)
{
    TEvaluate ev;
    ASSERT_EQ(Eval(ev, QStringLiteral("c_cfg('cfg_TestName')")).error.Code, 0);
    TEvIdCfg* reader = dynamic_cast<TEvIdCfg*>(ev.FindId(QStringLiteral("c_cfg")));
    ASSERT_EQ(reader->Cache().Count(), 1);
    // The second round shows that the failure is not kept either: the same error is raised again,
    // and the one kept value is still that of cfg_TestName.
    for (int i = 0; i < 2; ++i) {
        const Outcome out = Eval(ev, QStringLiteral("c_cfg('cfg_NoSuchParam')"));
        EXPECT_EQ(out.error.Code, -1);
        EXPECT_EQ(out.error.GetMessage(), QStringLiteral("Неизвестный конфигурационный параметр: cfg_NoSuchParam"));
        EXPECT_EQ(reader->Cache().Count(), 1);
    }
    EXPECT_THROW(CfgInt(QStringLiteral("cfg_NoSuchParam")), Exception);
}

TEST_P(CfgFunctionsTest, TheDatabasesOwnIdentifiersAreKeptTheSameWay)
{
    TEvaluate ev;
    ASSERT_EQ(Eval(ev, QStringLiteral("UserName")).result.AsString(), u"IVANOV");
    EXPECT_NE(dynamic_cast<TEvIdCfg*>(ev.FindId(QStringLiteral("КОД_ПОЛЬЗОВАТЕЛЯ"))), nullptr);
    user.code = QStringLiteral("PETROV");
    // The first use of this name comes after the change and still gives the old code: the value is
    // kept for the identifier, which UserName has already calculated, and not for the name used.
    EXPECT_EQ(Eval(ev, QStringLiteral("КОД_ПОЛЬЗОВАТЕЛЯ")).result.AsString(), u"IVANOV");
    TEvaluate fresh;
    EXPECT_EQ(Eval(fresh, QStringLiteral("UserName")).result.AsString(), u"PETROV");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, CfgFunctionsTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);
