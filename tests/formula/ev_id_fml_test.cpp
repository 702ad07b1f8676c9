/*
 * Tests identifiers whose value is itself a formula. A call such as plus(2, 3) turns its values
 * into constants named @1 and @2 and calculates the identifier's formula in a nested evaluator,
 * which sees these constants and the caller's sets. The fixture builds one set of such identifiers
 * and hands it to its evaluator before each test. The plain tests at the end build the argument
 * constants by hand and change a constant between the runs of a kept formula.
 */
#include "formula/ev_id_fml.h"

#include "formula/ev_id_const.h"
#include "formula/evaluate.h"

#include <gtest/gtest.h>

namespace {

double gRate = 3;
Calc_Value Rate(TEvCallArgs&) { return Number_Value(gRate); }

// The caller's own set: a memory variable and formula identifiers that use it, their
// arguments and each other.
class FormulaIdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The evaluator becomes the owner, since the last argument of AddIds below is true: the
        // set goes with it and is not deleted here. The raw pointer stays usable for Fml as long
        // as ev lives.
        ids = new TEvIdsBF(QStringLiteral("fml"), QStringLiteral("Формулы"));
        ids->AddId(std::make_unique<TEvIdMem>(QStringLiteral("rate"), QStringLiteral("ставка"), evtNumber,
                                              Rate, QString(), TEvGroup()));
        Fml(u"plus", u"@1 + @2", 2);
        Fml(u"third", u"@3", 2);
        Fml(u"twice", u"plus(@1, @1) * rate", 1);
        Fml(u"noargs", u"@1", 0);
        Fml(u"callsnoargs", u"noargs", 1);
        Fml(u"loop", u"loop(@1 + 1)", 1);
        Fml(u"badtype", u"@1 + 'x'", 1);
        Fml(u"divide", u"1 / @1", 1);
        Fml(u"hello", u"'привет, ' + @1", 1, evtString);
        ev.AddIds(ids, true, true);
    }

    void Fml(const char16_t* name, const char16_t* formula, int argCount, quint8 type = evtNumber)
    {
        auto id = std::make_unique<TEvIdMemFml>(QString::fromUtf16(name), QString(), type,
                                                QString::fromUtf16(formula), QStringLiteral("Тест"),
                                                TEvGroup());
        // Each argument is declared with the type of the result, so hello, a text formula, takes a
        // text. The evaluator refers to this same set, so a formula added after SetUp can be
        // called too.
        for (int i = 0; i < argCount; ++i) id->AddArg(TEvCallArg(type, 0));
        ids->AddId(std::move(id));
    }

    TEvIdsBF* ids = nullptr;
    TEvaluate ev;
};

}  // namespace

TEST_F(FormulaIdsTest, FormulasSeeTheirArgumentsAndTheCallersSets)
{
    struct Case {
        const char16_t* text;
        double value;
    };
    // twice(2) runs plus(2, 2) * rate, that is 4 * 3 = 12, and plus(twice(1), 1) is 2 * 3 + 1 = 7.
    const Case cases[] = {
        {u"plus(2, 3)", 5},
        {u"plus(plus(1, 2), 10)", 13},
        {u"twice(2)", 12},  // nested: twice's @1 is 2 inside plus as well
        {u"plus(twice(1), 1)", 7},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ev.Compile(QString::fromUtf16(c.text)).Code, 0) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(ev.Result.AsDouble(), c.value) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(ev.Result.Type, evtNumber);
    }
    ASSERT_EQ(ev.Compile(QStringLiteral("hello('мир')")).Code, 0);
    EXPECT_EQ(ev.Result.AsString(), u"привет, мир");
}

TEST_F(FormulaIdsTest, ErrorsOfTheFormulaReachTheCaller)
{
    struct Case {
        const char16_t* text;
        int code;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"third(1, 2)", 1013, u"@3"},       // only @1 and @2 exist
        {u"callsnoargs(5)", 1013, u"@1"},    // a called formula never sees its caller's arguments
        {u"loop(1)", 1045, nullptr},         // calls itself until the depth limit
        {u"badtype(1)", 1034, nullptr},
        {u"divide(0)", 1009, nullptr},
    };
    for (const Case& c : cases) {
        const TEvError error = ev.Compile(QString::fromUtf16(c.text));
        EXPECT_EQ(error.Code, c.code) << QString::fromUtf16(c.text).toStdString();
        if (c.name) {
            EXPECT_EQ(error.Name, QString::fromUtf16(c.name));
        }
    }
    // The depth limit is reached at depth 32, never by running out of stack, and the
    // evaluator stays usable.
    const TEvError deep = ev.Compile(QStringLiteral("loop(1)"));
    EXPECT_EQ(deep.Pos, 0);
    ASSERT_EQ(ev.Compile(QStringLiteral("plus(1, 1)")).Code, 0);
    EXPECT_EQ(ev.Result.AsDouble(), 2);
}

TEST_F(FormulaIdsTest, TheNestedEvaluatorTakesOverTheOptionWord)
{
    // Without the built-in set a built-in name inside a formula is unknown as well.
    Fml(u"usesupper", u"upper('a')", 0, evtString);
    ASSERT_EQ(ev.Compile(QStringLiteral("usesupper")).Code, 0);
    EXPECT_EQ(ev.Result.AsString(), u"A");
    ev.Flags |= TEvaluate::efNoBaseIds;
    // The flag is set on the outer evaluator alone, yet the name that fails is upper from inside
    // the formula, so the options must reach the nested evaluator.
    const TEvError error = ev.Compile(QStringLiteral("usesupper"));
    EXPECT_EQ(error.Code, 1013);
    EXPECT_EQ(error.Name, u"upper");
}

TEST(FormulaArguments, ConstantsNamedByPosition)
{
    TEvCallArgs none(0, nullptr, nullptr);
    // Without arguments the result is a null pointer, not an empty set, so a caller has to test it
    // before use.
    EXPECT_EQ(MakeArgumentIds(none), nullptr);

    TEvCallArgs args(2, nullptr, nullptr);
    // The type of each constant follows the value it is made from: the text gives evtString, 4.5
    // gives evtNumber.
    args.Arg(0) = Calc_Value(Number_Value(QStringLiteral("текст")));
    args.Arg(1) = Calc_Value(Number_Value(4.5));
    const auto ids = MakeArgumentIds(args);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->GetCaption(), u"ARGUMS");
    TEvId* second = ids->Find(TEvSId(QStringLiteral("@2")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ResultType(), evtNumber);
    EXPECT_EQ(second->LocalName().Text(), u"@2");
    TEvCallArgs call(0, second, nullptr);
    EXPECT_EQ(second->Calc(call, 1, nullptr).AsDouble(), 4.5);
    EXPECT_EQ(ids->Find(TEvSId(QStringLiteral("@1")))->ResultType(), evtString);
    EXPECT_EQ(ids->Find(TEvSId(QStringLiteral("@3"))), nullptr);
}

// A kept formula reads a constant where it stands: every value the constant is given between
// runs is the one the next run sees, a whole number included.
TEST(FormulaArguments, KeptFormulaSeesEachNewValueOfAConstant)
{
    auto* ids = new TEvIdsBF(QStringLiteral("k"), QStringLiteral("Константы"));
    auto* k = static_cast<TEvIdConst*>(
        ids->AddId(std::make_unique<TEvIdConst>(QStringLiteral("k"), QString(), Number_Value(2.0), QString(), TEvGroup())));
    TEvaluate kept;
    kept.AddIds(ids, true, true);
    kept.Flags |= TEvaluate::efKeepPol;
    const QString text = QStringLiteral("k * 3 + 1");
    const Number_Value values[] = {Number_Value(2.0), Number_Value(5.0), Number_Value(TMValue(7)),
                                   Number_Value(-1.5)};
    for (const Number_Value& value : values) {
        k->SetValue(value);
        const TEvError error = kept.Compile(text);
        TEvaluate once;
        // A second evaluator without a kept form gives the reference. It borrows the set, since
        // kept already owns it and a second owner would delete it again.
        once.AddIds(ids, true, false);
        const TEvError expected = once.Compile(text);
        EXPECT_EQ(error.Code, expected.Code) << value.AsString().toStdString();
        EXPECT_EQ(error.Pos, expected.Pos) << value.AsString().toStdString();
        if (!error.Code) {
            EXPECT_EQ(kept.Result.AsDouble(), once.Result.AsDouble()) << value.AsString().toStdString();
        }
    }
    // The last value given was -1.5, and -1.5 * 3 + 1 = -3.5.
    EXPECT_EQ(kept.Result.AsDouble(), -3.5);
}
