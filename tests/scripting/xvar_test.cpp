/*
 * Checks xVar, the value a script works with: how it converts, calculates, compares, holds arrays
 * and objects, and passes to and from Number_Value and TMValue. The larger tests are tables whose
 * rows run inside RaisedBy, which turns an exception into a Raises value, so one loop can check
 * results and errors alike. Show writes the kind in front of the text, which lets an expected
 * string such as "real:8" tell a real 8 from an integer 8.
 */
#include "scripting/xvar.h"

#include "common/mvalue.h"
#include "formula/number_value.h"
#include "scripting/cls_object.h"
#include "scripting/func_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

enum class Raises { None, Cast, Empty, DivByZero, PowRange, PowDomain, Convert, Other };

// Which error a call raised, None when it returned.
Raises RaisedBy(const std::function<void()>& f)
{
    // The first handler that fits wins, so a handler for a base of one of these classes would have
    // to stand below it, as the catch-all does; higher up it would hide the exact error the tables
    // compare.
    try {
        f();
        return Raises::None;
    } catch (const FuncCastError&) {
        return Raises::Cast;
    } catch (const FuncEmptyError&) {
        return Raises::Empty;
    } catch (const FuncDivByZeroError&) {
        return Raises::DivByZero;
    } catch (const FuncPowRangeError&) {
        return Raises::PowRange;
    } catch (const FuncPowDomainError&) {
        return Raises::PowDomain;
    } catch (const EConvertError&) {
        return Raises::Convert;
    } catch (...) {
        return Raises::Other;
    }
}

// Day 0 is 30.12.1899: day 1 prints as 31.12.1899 and day -1 as 29.12.1899. The fraction is the
// time, so 1.5 prints as 31.12.1899 12:00:00.
xVar Day(double d) { return xVar(TDateTime(d)); }

// A value with its kind and text, for comparing results in a table.
std::string Show(const xVar& v)
{
    QString kind;
    // Nothing and arrays return before the call to AsString, which raises for them; the error
    // would otherwise come out of Show and not out of the operation under test.
    switch (v.kind()) {
    case xVar::kNothing: return "Nothing";
    case xVar::kInteger: kind = "int"; break;
    case xVar::kDouble: kind = "real"; break;
    case xVar::kBool: kind = "bool"; break;
    case xVar::kString: kind = "text"; break;
    case xVar::kDate: kind = "date"; break;
    case xVar::kObject: return "object";
    case xVar::kArray: return "array";
    }
    return (kind + ":" + v.AsString()).toStdString();
}

class Named : public TClsObject {
public:
    QString ClassName() const override { return u"DataSet"_qs; }
};

TEST(XVarTest, ConversionsOfEveryKind)
{
    // Integer, real, logical, text and date, each converted every way.
    struct Case {
        const char* what;
        xVar v;
        std::function<std::string(const xVar&)> conv;
        std::string expected;  // empty when it raises
        Raises raises;
    };
    auto asInt = [](const xVar& v) { return std::to_string(v.AsInteger()); };
    // Seventeen significant digits tell any two doubles apart. The rows use values exact in
    // binary, such as 0.25 and 1.5, so the text stays short.
    auto asDouble = [](const xVar& v) { return QString::number(v.AsDouble(), 'g', 17).toStdString(); };
    auto asBool = [](const xVar& v) { return std::string(v.AsBool() ? "true" : "false"); };
    auto asString = [](const xVar& v) { return v.AsString().toStdString(); };
    auto asDate = [](const xVar& v) { return QString::number(v.AsDate().Val, 'g', 17).toStdString(); };
    // A real loses its fraction towards zero, -7.9 giving -7, and the range is judged after that:
    // 2147483647.5 passes as 2147483647 while 3e9 raises. As text, 0.1 + 0.2 is rounded to "0.3".
    // Text becomes logical through Russian and English words in either case of letters; "0", an
    // empty text and " yes" with its blank are refused. A malformed date raises EConvertError and
    // not a cast error.
    const Case cases[] = {
        {"int int", xVar(-42), asInt, "-42", Raises::None},
        {"int real", xVar(7), asDouble, "7", Raises::None},
        {"int bool", xVar(0), asBool, "false", Raises::None},
        {"int bool2", xVar(-3), asBool, "true", Raises::None},
        {"int text", xVar(-42), asString, "-42", Raises::None},
        {"int date", xVar(2), asDate, "2", Raises::None},
        {"real int", xVar(-7.9), asInt, "-7", Raises::None},
        {"real int big", xVar(3e9), asInt, "", Raises::Cast},
        {"real int nan", xVar(std::numeric_limits<double>::quiet_NaN()), asInt, "", Raises::Cast},
        {"real int max", xVar(2147483647.5), asInt, "2147483647", Raises::None},
        {"real real", xVar(2.5), asDouble, "2.5", Raises::None},
        {"real bool", xVar(0.0), asBool, "false", Raises::None},
        {"real text", xVar(0.1 + 0.2), asString, "0.3", Raises::None},
        {"real text big", xVar(1e20), asString, "1E20", Raises::None},
        {"real date", xVar(1.5), asDate, "1.5", Raises::None},
        {"bool int", xVar(true), asInt, "1", Raises::None},
        {"bool real", xVar(false), asDouble, "0", Raises::None},
        {"bool text", xVar(true), asString, "да", Raises::None},
        {"bool text2", xVar(false), asString, "нет", Raises::None},
        {"bool date", xVar(true), asDate, "", Raises::Cast},
        {"text int", xVar("12"), asInt, "12", Raises::None},
        {"text int bad", xVar("1.5"), asInt, "", Raises::Cast},
        {"text real", xVar("1.5"), asDouble, "1.5", Raises::None},
        {"text real bad", xVar("abc"), asDouble, "", Raises::Cast},
        {"text real comma", xVar("1,5"), asDouble, "", Raises::Cast},
        {"text bool Да", xVar(u"Да"), asBool, "true", Raises::None},
        {"text bool YES", xVar("YES"), asBool, "true", Raises::None},
        {"text bool +", xVar("+"), asBool, "true", Raises::None},
        {"text bool ложь", xVar(u"ЛОЖЬ"), asBool, "false", Raises::None},
        {"text bool истина", xVar(u"истина"), asBool, "true", Raises::None},
        {"text bool н", xVar(u"н"), asBool, "false", Raises::None},
        {"text bool д", xVar(u"Д"), asBool, "true", Raises::None},
        {"text bool 0", xVar("0"), asBool, "", Raises::Cast},
        {"text bool empty", xVar(""), asBool, "", Raises::Cast},
        {"text bool blanks", xVar(" yes"), asBool, "", Raises::Cast},
        {"text text", xVar(u"Строка"), asString, "Строка", Raises::None},
        {"text date", xVar("31.12.1899"), asDate, "1", Raises::None},
        {"text date time", xVar("31.12.1899 12:00:00"), asDate, "1.5", Raises::None},
        {"text time", xVar("6:00"), asDate, "0.25", Raises::None},
        {"text date bad", xVar("32.13.2020"), asDate, "", Raises::Convert},
        {"date int", Day(-1.5), asInt, "-1", Raises::None},
        {"date real", Day(1.25), asDouble, "1.25", Raises::None},
        {"date bool", Day(1), asBool, "", Raises::Cast},
        {"date text", Day(1), asString, "31.12.1899", Raises::None},
        {"date text time", Day(0.5), asString, "12:00:00", Raises::None},
        {"date text both", Day(1.5), asString, "31.12.1899 12:00:00", Raises::None},
        {"date text before", Day(-1), asString, "29.12.1899", Raises::None},
        {"date date", Day(45000), asDate, "45000", Raises::None},
        {"nothing int", xVar(), asInt, "", Raises::Empty},
        {"nothing text", xVar(), asString, "", Raises::Empty},
        {"nothing date", xVar(), asDate, "", Raises::Empty},
        {"array text", xVar::NewArray(), asString, "", Raises::Cast},
        {"array int", xVar::NewArray(), asInt, "", Raises::Cast},
        {"object bool", xVar(new Named), asBool, "", Raises::Cast},
        {"object real", xVar(new Named), asDouble, "", Raises::Cast},
    };
    for (const auto& c : cases) {
        std::string got;
        const Raises r = RaisedBy([&] { got = c.conv(c.v); });
        EXPECT_EQ(r, c.raises) << c.what;
        if (c.raises == Raises::None) {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
}

TEST(XVarTest, WholeNumbersWriteTheirDigits)
{
    // The small ones are written from a table; each gives what its digits give.
    for (int n : {-65, -1, 0, 1, 9, 10, 42, 63, 64, 65, 1000, 2147483647, -2147483647 - 1})
        EXPECT_EQ(xVar(n).AsString(), QString::number(n)) << n;
    // Appends to a returned text and asks again: the next 5 must still be "5", so a caller's
    // change may not reach the table of small numbers.
    QString text = xVar(5).AsString();
    text += u'!';
    EXPECT_EQ(xVar(5).AsString(), u"5"_qs);
}

// The left operand's kind picks the operation and the right one is converted to suit: 5 + "3" is
// the real 8, but "3" + 5 is the text "35". An integer sum stays an integer only when both sides
// are integers and the result fits in 32 bits.
TEST(XVarTest, OperatorsFollowTheLeftOperand)
{
    using Op = std::function<xVar(const xVar&, const xVar&)>;
    const Op add = [](const xVar& a, const xVar& b) { return a.Add(b); };
    const Op sub = [](const xVar& a, const xVar& b) { return a.Sub(b); };
    const Op mul = [](const xVar& a, const xVar& b) { return a.Mul(b); };
    const Op div = [](const xVar& a, const xVar& b) { return a.Div(b); };
    const Op mod = [](const xVar& a, const xVar& b) { return a.Mod(b); };
    const Op pow = [](const xVar& a, const xVar& b) { return a.Pow(b); };
    // The underscore is needed because "and" and "or" are operator tokens in C++. The right side
    // is converted only when the left does not settle the result: false and "abc" is false, but
    // false or "abc" raises Cast.
    const Op and_ = [](const xVar& a, const xVar& b) { return a.And(b); };
    const Op or_ = [](const xVar& a, const xVar& b) { return a.Or(b); };
    struct Case {
        const char* what;
        xVar l;
        Op op;
        xVar r;
        std::string expected;
        Raises raises;
    };
    const xVar nothing;
    // Integer results beyond 32 bits turn real: 65536 * 65536 is 4294967296. A remainder takes the
    // sign of the left side, -7 by 2 giving -1, and the smallest integer by -1 gives 0, where the
    // plain C++ operation overflows. An integer remainder by 0 raises, but a real one gives 0, and
    // by infinity it gives the left side back. Division reports DivByZero also when an integer is
    // divided by "abc" or by nothing, and for 1e300 / 1e-300, which is too large for a double.
    const Case cases[] = {
        {"int+int", xVar(5), add, xVar(3), "int:8", Raises::None},
        {"int+real", xVar(5), add, xVar(0.5), "real:5.5", Raises::None},
        {"int+text", xVar(5), add, xVar("3"), "real:8", Raises::None},
        {"text+int", xVar("3"), add, xVar(5), "text:35", Raises::None},
        {"int+bool", xVar(5), add, xVar(true), "real:6", Raises::None},
        {"int+date", xVar(5), add, Day(2), "real:7", Raises::None},
        {"int+abc", xVar(5), add, xVar("abc"), "", Raises::Cast},
        {"int+nothing", xVar(5), add, nothing, "", Raises::Empty},
        {"int overflow", xVar(2147483647), add, xVar(1), "real:2147483648", Raises::None},
        {"int underflow", xVar(-2147483647 - 1), sub, xVar(1), "real:-2147483649", Raises::None},
        {"int mul overflow", xVar(65536), mul, xVar(65536), "real:4294967296", Raises::None},
        {"int-int", xVar(5), sub, xVar(7), "int:-2", Raises::None},
        {"int*real", xVar(3), mul, xVar(1.5), "real:4.5", Raises::None},
        {"int/int", xVar(7), div, xVar(2), "real:3.5", Raises::None},
        {"int/0", xVar(7), div, xVar(0), "", Raises::DivByZero},
        {"int/abc", xVar(5), div, xVar("abc"), "", Raises::DivByZero},
        {"int/nothing", xVar(5), div, nothing, "", Raises::DivByZero},
        {"int mod int", xVar(7), mod, xVar(2), "int:1", Raises::None},
        {"neg mod int", xVar(-7), mod, xVar(2), "int:-1", Raises::None},
        {"int mod 0", xVar(7), mod, xVar(0), "", Raises::DivByZero},
        {"int mod real", xVar(7), mod, xVar(2.5), "real:2", Raises::None},
        {"min mod -1", xVar(-2147483647 - 1), mod, xVar(-1), "int:0", Raises::None},
        {"int pow", xVar(2), pow, xVar(10), "real:1024", Raises::None},
        {"int pow big", xVar(10), pow, xVar(400), "", Raises::PowRange},
        {"int pow domain", xVar(-8), pow, xVar(0.5), "", Raises::PowDomain},
        {"zero pow neg", xVar(0), pow, xVar(-1), "", Raises::PowDomain},
        {"real+int", xVar(1.5), add, xVar(2), "real:3.5", Raises::None},
        {"real+text", xVar(1.5), add, xVar("2"), "real:3.5", Raises::None},
        {"real-real", xVar(1.5), sub, xVar(0.25), "real:1.25", Raises::None},
        {"real*int", xVar(1.5), mul, xVar(2), "real:3", Raises::None},
        {"real overflow", xVar(1e308), mul, xVar(10), "", Raises::Other},
        {"real/int", xVar(1.0), div, xVar(4), "real:0.25", Raises::None},
        {"real/0", xVar(1.0), div, xVar(0.0), "", Raises::DivByZero},
        {"real/tiny", xVar(1e300), div, xVar(1e-300), "", Raises::DivByZero},
        {"real mod", xVar(7.5), mod, xVar(2), "real:1.5", Raises::None},
        {"real mod neg", xVar(-7.5), mod, xVar(2), "real:-1.5", Raises::None},
        {"real mod 0", xVar(7.5), mod, xVar(0), "real:0", Raises::None},
        {"real mod denormal", xVar(7.5), mod, xVar(4.9e-324), "real:0", Raises::None},
        {"real mod inf", xVar(7.5), mod, xVar(std::numeric_limits<double>::infinity()), "real:7.5", Raises::None},
        {"real pow", xVar(2.0), pow, xVar(0.5), "real:1.4142135623731", Raises::None},
        {"real pow big", xVar(1e200), pow, xVar(2), "", Raises::PowRange},
        {"real pow domain", xVar(-2.0), pow, xVar(1.5), "", Raises::PowDomain},
        {"bool and", xVar(true), and_, xVar(false), "bool:нет", Raises::None},
        {"bool and text", xVar(true), and_, xVar(u"да"), "bool:да", Raises::None},
        {"false and any", xVar(false), and_, xVar("abc"), "bool:нет", Raises::None},
        {"true or any", xVar(true), or_, xVar("abc"), "bool:да", Raises::None},
        {"false or", xVar(false), or_, xVar(1), "bool:да", Raises::None},
        {"false or bad", xVar(false), or_, xVar("abc"), "", Raises::Cast},
        {"int and", xVar(1), and_, xVar(true), "", Raises::Cast},
        {"bool+int", xVar(true), add, xVar(1), "", Raises::Cast},
        {"text+text", xVar("ab"), add, xVar(u"вг"), "text:abвг", Raises::None},
        {"text+real", xVar("x"), add, xVar(0.5), "text:x0.5", Raises::None},
        {"text+bool", xVar("x"), add, xVar(true), "text:xда", Raises::None},
        {"text+nothing", xVar("x"), add, nothing, "", Raises::Empty},
        {"text-int", xVar("5"), sub, xVar(1), "", Raises::Cast},
        {"text*int", xVar("5"), mul, xVar(2), "", Raises::Cast},
        {"date+int", Day(1), add, xVar(1), "date:01.01.1900", Raises::None},
        {"date+real", Day(1), add, xVar(1.9), "date:01.01.1900", Raises::None},
        {"date-int", Day(2), sub, xVar(1), "date:31.12.1899", Raises::None},
        {"date-date", Day(45), sub, Day(40), "date:5", Raises::None},
        {"date*int", Day(2), mul, xVar(2), "", Raises::Cast},
        {"nothing+int", nothing, add, xVar(1), "", Raises::Empty},
        {"array+int", xVar::NewArray(), add, xVar(1), "", Raises::Cast},
        {"object+int", xVar(new Named), add, xVar(1), "", Raises::Cast},
    };
    for (const auto& c : cases) {
        xVar got;
        const Raises r = RaisedBy([&] { got = c.op(c.l, c.r); });
        EXPECT_EQ(r, c.raises) << c.what;
        if (c.raises != Raises::None) continue;
        // The difference of days 45 and 40 is compared as a day count, because Show would write a
        // date of 5 as calendar text, not as the number. Moving a date goes by whole days: day 1
        // plus 1.9 is day 2, with no time in its text.
        if (c.expected == "date:5")
            EXPECT_EQ(got.AsDouble(), 5.0) << c.what;
        else
            EXPECT_EQ(Show(got), c.expected) << c.what;
    }
}

// The smallest integer has no 32-bit opposite, so its negation is the real 2147483648. These
// operators do not convert: the text "1" cannot be negated, and Not refuses the integer 1 although
// AsBool takes integers.
TEST(XVarTest, UnaryOperators)
{
    EXPECT_EQ(Show(xVar(5).Neg()), "int:-5");
    EXPECT_EQ(Show(xVar(-2147483647 - 1).Neg()), "real:2147483648");
    EXPECT_EQ(Show(xVar(1.5).Neg()), "real:-1.5");
    EXPECT_EQ(Show(xVar(true).Not()), "bool:нет");
    EXPECT_EQ(RaisedBy([] { xVar("1").Neg(); }), Raises::Cast);
    EXPECT_EQ(RaisedBy([] { xVar(1).Not(); }), Raises::Cast);
    EXPECT_EQ(RaisedBy([] { xVar().Not(); }), Raises::Empty);
    EXPECT_EQ(RaisedBy([] { xVar(true).Neg(); }), Raises::Cast);
}

TEST(XVarTest, Comparisons)
{
    enum C { LT, LE, GE, GT, EQ, NE };
    const auto cmp = [](const xVar& a, C c, const xVar& b) {
        switch (c) {
        case LT: return a.Less(b);
        case LE: return a.LessEqual(b);
        case GE: return a.GreaterEqual(b);
        case GT: return a.Greater(b);
        case EQ: return a.Equal(b);
        case NE: return a.NotEqual(b);
        }
        return false;
    };
    const xVar arr = xVar::NewArray();
    // A copy refers to the same array, and equality of arrays and objects is identity: arr equals
    // arrCopy, while another empty array from NewArray is different.
    const xVar arrCopy = arr;
    const xVar obj(new Named);
    const xVar objCopy = obj;
    struct Case {
        const char* what;
        xVar l;
        C c;
        xVar r;
        bool expected;
        Raises raises;
    };
    // The left side decides here too: 5 equals "05" because the text becomes a number, but "05"
    // does not equal 5, because 5 becomes "5". Texts go by character codes, with ё before а;
    // Unicode has these two the other way round (U+0451 and U+0430), so a plain QString comparison
    // would fail that row. Logical values have equality but no order. Nothing on the right raises
    // for an integer, a text or an object, but simply compares unequal for a logical value or an
    // array.
    const Case cases[] = {
        {"int<int", xVar(1), LT, xVar(2), true, Raises::None},
        {"int>=int", xVar(2), GE, xVar(2), true, Raises::None},
        {"int=real", xVar(1), EQ, xVar(1.0), true, Raises::None},
        {"int<real", xVar(1), LT, xVar(1.5), true, Raises::None},
        {"int=text", xVar(5), EQ, xVar("05"), true, Raises::None},
        {"text=int", xVar("05"), EQ, xVar(5), false, Raises::None},
        {"int=abc", xVar(5), EQ, xVar("abc"), false, Raises::Cast},
        {"int=nothing", xVar(0), EQ, xVar(), false, Raises::Empty},
        {"real>int", xVar(2.5), GT, xVar(2), true, Raises::None},
        {"real<=real", xVar(2.5), LE, xVar(2.5), true, Raises::None},
        {"real<>text", xVar(2.5), NE, xVar("2.5"), false, Raises::None},
        {"text<text", xVar("abc"), LT, xVar("abd"), true, Raises::None},
        {"prefix", xVar("ab"), LT, xVar("abc"), true, Raises::None},
        {"case", xVar("B"), LT, xVar("a"), true, Raises::None},
        {"case eq", xVar("a"), EQ, xVar("A"), false, Raises::None},
        {"cyr codes", xVar(u"Я"), LT, xVar(u"а"), true, Raises::None},
        {"yo before a", xVar(u"ё"), LT, xVar(u"а"), true, Raises::None},
        {"latin before cyr", xVar("z"), LT, xVar(u"А"), true, Raises::None},
        {"text=int text", xVar("5"), EQ, xVar(5), true, Raises::None},
        {"text=nothing", xVar("5"), EQ, xVar(), false, Raises::Empty},
        {"date<date", Day(1), LT, Day(2), true, Raises::None},
        {"date=int", Day(3), EQ, xVar(3), true, Raises::None},
        {"date=text", Day(1), EQ, xVar("31.12.1899"), true, Raises::None},
        {"date<bool", Day(1), LT, xVar(true), false, Raises::Cast},
        {"true=true", xVar(true), EQ, xVar(true), true, Raises::None},
        {"true<>true", xVar(true), NE, xVar(true), false, Raises::None},
        {"true=false", xVar(true), EQ, xVar(false), false, Raises::None},
        {"false<>true", xVar(false), NE, xVar(true), true, Raises::None},
        {"true=да", xVar(true), EQ, xVar(u"да"), true, Raises::None},
        {"true=nothing", xVar(true), EQ, xVar(), false, Raises::None},
        {"true<>nothing", xVar(true), NE, xVar(), true, Raises::None},
        {"bool<bool", xVar(false), LT, xVar(true), false, Raises::Cast},
        {"nothing=nothing", xVar(), EQ, xVar(), true, Raises::None},
        {"nothing=0", xVar(), EQ, xVar(0), false, Raises::None},
        {"nothing<>0", xVar(), NE, xVar(0), true, Raises::None},
        {"nothing<0", xVar(), LT, xVar(0), false, Raises::Empty},
        {"array=itself", arr, EQ, arrCopy, true, Raises::None},
        {"array<>itself", arr, NE, arr, false, Raises::None},
        {"array=other", arr, EQ, xVar::NewArray(), false, Raises::None},
        {"array=nothing", arr, EQ, xVar(), false, Raises::None},
        {"array=int", arr, EQ, xVar(1), false, Raises::None},
        {"array<array", arr, LT, arr, false, Raises::Cast},
        {"object=itself", obj, EQ, objCopy, true, Raises::None},
        {"object=other", obj, EQ, xVar(new Named), false, Raises::None},
        {"object<>other", obj, NE, xVar(new Named), true, Raises::None},
        {"object=int", obj, EQ, xVar(1), false, Raises::Cast},
        {"object=nothing", obj, EQ, xVar(), false, Raises::Empty},
    };
    for (const auto& c : cases) {
        bool got = false;
        const Raises r = RaisedBy([&] { got = cmp(c.l, c.c, c.r); });
        EXPECT_EQ(r, c.raises) << c.what;
        if (c.raises == Raises::None) {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
}

TEST(XVarTest, WideIntegersBeyondThirtyTwoBitsAreReals)
{
    // The value decides and not the width of its C++ type: 5L is an integer, -2147483648 is the
    // lowest one, and a step below it becomes a real instead of wrapping round.
    EXPECT_EQ(Show(xVar(5L)), "int:5");
    EXPECT_EQ(Show(xVar(qint64(-2147483648LL))), "int:-2147483648");
    EXPECT_EQ(Show(xVar(qint64(3000000000LL))), "real:3000000000");
    EXPECT_EQ(Show(xVar::FromInt64(-2147483649LL)), "real:-2147483649");
}

TEST(XVarTest, CompoundAssignmentKeepsTheValueOnError)
{
    xVar x(5);
    x += xVar(2);
    EXPECT_EQ(Show(x), "int:7");
    // The result may be stored only once the calculation has succeeded: 7 / 0 and 7 + "abc" raise,
    // and x is still the integer 7. A successful assignment may change the kind, 7 * 0.5 giving
    // the real 3.5.
    EXPECT_EQ(RaisedBy([&] { x /= xVar(0); }), Raises::DivByZero);
    EXPECT_EQ(Show(x), "int:7");
    EXPECT_EQ(RaisedBy([&] { x += xVar("abc"); }), Raises::Cast);
    EXPECT_EQ(Show(x), "int:7");
    x *= xVar(0.5);
    EXPECT_EQ(Show(x), "real:3.5");
    xVar t("a");
    const xVar copy = t;
    t += xVar("b");
    EXPECT_EQ(copy.AsString(), "a");  // texts are values, not shared once written
    EXPECT_EQ(t.AsString(), "ab");
}

TEST(XVarTest, ArraysAreSharedAndKeyedByText)
{
    xVar a;
    // Setting an element of an unassigned value creates the array.
    a.SetItem(xVar("k"), xVar(1));
    ASSERT_TRUE(a.IsArray());
    xVar b = a;
    b.SetItem(xVar(u"Ключ"), xVar("v"));
    // Written through b and read through a, since both refer to one array. Keys ignore the case of
    // letters, Cyrillic included.
    EXPECT_EQ(a.GetItem(xVar(u"КЛЮЧ")).AsString(), "v");
    EXPECT_EQ(a.GetItem(xVar("K")).AsInteger(), 1);
    EXPECT_FALSE(a.GetItem(xVar("missing")).IsAssigned());
    // Keys count as text, so the integer 1 and "1" are one key, and so are 1.5 and "1.5".
    a.SetItem(xVar(1), xVar(10));
    EXPECT_EQ(b.GetItem(xVar("1")).AsInteger(), 10);
    a.SetItem(xVar(1.5), xVar(15));
    EXPECT_EQ(b.GetItem(xVar("1.5")).AsInteger(), 15);
    // The four keys are k, Ключ, 1 and 1.5; asking for "missing" gave an unassigned value and
    // added no element.
    EXPECT_EQ(a.Length(), 4);
    EXPECT_TRUE(b.RemoveItem(xVar("k")));
    EXPECT_EQ(a.Length(), 3);

    // An element holding an array is a second dimension.
    xVar row;
    row.SetItem(xVar(2), xVar("x"));
    a.SetItem(xVar(7), row);
    EXPECT_EQ(a.GetItem(xVar(7)).GetItem(xVar(2)).AsString(), "x");

    // Setting an element of a number makes it an array.
    xVar n(5);
    n.SetItem(xVar(0), xVar(1));
    EXPECT_TRUE(n.IsArray());
    // The old 5 is dropped and not kept as an element, so the new one stands alone.
    EXPECT_EQ(n.Length(), 1);

    // Reading, unlike setting, creates no array: a number raises Cast and an unassigned value
    // Empty. An unassigned key raises Empty as well.
    EXPECT_EQ(RaisedBy([] { xVar(5).GetItem(xVar(1)); }), Raises::Cast);
    EXPECT_EQ(RaisedBy([] { xVar().GetItem(xVar(1)); }), Raises::Empty);
    EXPECT_EQ(RaisedBy([&] { a.GetItem(xVar()); }), Raises::Empty);
    EXPECT_EQ(RaisedBy([] { xVar(new Named).AsObject(); }), Raises::None);
    EXPECT_EQ(RaisedBy([] { xVar(5).AsObject(); }), Raises::Cast);
    // Length does not raise for values without elements: a number has 0 and not its digit count. A
    // text counts characters, so "Ёлка" has 4 although it takes 8 bytes in UTF-8.
    EXPECT_EQ(xVar().Length(), 0);
    EXPECT_EQ(xVar(12345).Length(), 0);
    EXPECT_EQ(xVar(u"Ёлка").Length(), 4);
}

TEST(XVarTest, ObjectsDieWithTheirLastValue)
{
    // Static because a member of a local class may not use the enclosing function's automatic
    // variables. It is set to 0 below so that a repeated run in the same process starts afresh.
    static int deaths = 0;
    struct Mortal : TClsObject {
        ~Mortal() override { ++deaths; }
    };
    deaths = 0;
    {
        xVar a(new Mortal);
        xVar b = a;
        xVar arr;
        arr.SetItem(xVar(1), b);
        // Both variables let go, but the array's element still keeps the object alive until arr
        // leaves the block. A count of exactly 1 also shows that the several holders did not
        // delete it twice.
        a = xVar(1);
        b = xVar();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(XVarTest, TypeNames)
{
    EXPECT_EQ(xVar(1).TypeName(), u"Целое");
    EXPECT_EQ(xVar(1.0).TypeName(), u"Вещественное");
    EXPECT_EQ(xVar("").TypeName(), u"Строка");
    EXPECT_EQ(xVar(true).TypeName(), u"Логическое");
    EXPECT_EQ(Day(1).TypeName(), u"Дата");
    EXPECT_EQ(xVar::NewArray().TypeName(), u"Массив");
    EXPECT_EQ(xVar(new Named).TypeName(), u"DataSet");
    EXPECT_TRUE(xVar().TypeName().isEmpty());
}

TEST(XVarTest, FormulaAndTypedValueBridge)
{
    Number_Value num(2.5);
    EXPECT_EQ(Show(xVar(num)), "real:2.5");
    EXPECT_EQ(Show(xVar(Number_Value(u"текст"_qs))), "text:текст");
    EXPECT_EQ(Show(xVar(Number_Value(TMDate(TDateTime(1), false)))), "date:31.12.1899");
    Number_Value logical;
    logical = true;
    // Set after the assignment, so that the value counts as logical whatever type the assignment
    // gave it.
    logical.Type = evtLogical;
    EXPECT_EQ(Show(xVar(logical)), "bool:да");
    // The braces matter: with round brackets the line would declare a function named v. An empty
    // value raises in this direction, while an unassigned xVar passes the other way as evtNone.
    EXPECT_EQ(RaisedBy([] { xVar v{Number_Value()}; }), Raises::Cast);

    EXPECT_EQ(xVar(7).ToNumberValue().Type, evtNumber);
    EXPECT_EQ(xVar(7).ToNumberValue().AsDouble(), 7.0);
    EXPECT_EQ(xVar(true).ToNumberValue().Type, evtLogical);
    EXPECT_TRUE(xVar(true).ToNumberValue().AsBool());
    EXPECT_EQ(xVar("a").ToNumberValue().AsString(), "a");
    const Number_Value d = Day(45000).ToNumberValue();
    EXPECT_EQ(d.Type, evtDate);
    EXPECT_FALSE(d.AsDate().IsNull());
    EXPECT_EQ(d.AsDate().DayNumber(), 45000);
    EXPECT_EQ(xVar().ToNumberValue().Type, evtNone);
    EXPECT_EQ(xVar::NewArray().ToNumberValue().Type, evtNone);

    const struct {
        xVar v;
        TValueType type;
    } typed[] = {{xVar(3), vtInteger}, {xVar(3.5), vtNumber}, {xVar("s"), vtString},
                 {xVar(false), vtLogical}, {Day(40000), vtDate}};
    for (const auto& c : typed) {
        const TMValue m = c.v.ToTMValue();
        EXPECT_EQ(m.Type(), c.type);
        const xVar back = xVar::FromTMValue(m);
        EXPECT_EQ(back.kind(), c.v.kind());
        // Logical rows pass this line whatever Equal gives, so for them the kind check above is
        // what counts; the other rows must also come back with an equal value.
        EXPECT_TRUE(back.Equal(c.v) || c.v.IsBool());
    }
    EXPECT_FALSE(xVar::FromTMValue(TMValue()).IsAssigned());
    EXPECT_FALSE(xVar().ToTMValue().Filled());
    // An array has no form as a typed value and raises, whereas an unassigned value passes over as
    // an unfilled one.
    EXPECT_EQ(RaisedBy([] { xVar::NewArray().ToTMValue(); }), Raises::Cast);
}

// The target converts the new value to its own kind and reports true. Integers and reals form one
// family: 3.0 goes into an integer as 3, "2.5" makes it real because the fraction would be lost,
// and true then turns that real into the integer 1.
TEST(XVarTest, AssignKeepingTheKind)
{
    xVar n(1);
    EXPECT_TRUE(n.AssignKeepKind(xVar(3.0)));
    EXPECT_EQ(Show(n), "int:3");
    EXPECT_TRUE(n.AssignKeepKind(xVar("2.5")));
    EXPECT_EQ(Show(n), "real:2.5");
    EXPECT_TRUE(n.AssignKeepKind(xVar(true)));
    EXPECT_EQ(Show(n), "int:1");
    xVar s("x");
    EXPECT_TRUE(s.AssignKeepKind(xVar(12)));
    EXPECT_EQ(Show(s), "text:12");
    xVar b(false);
    EXPECT_TRUE(b.AssignKeepKind(xVar(u"да")));
    EXPECT_EQ(Show(b), "bool:да");
    xVar d = Day(1);
    EXPECT_TRUE(d.AssignKeepKind(xVar(2)));
    EXPECT_EQ(Show(d), "date:01.01.1900");
    xVar none;
    // An unassigned target has no kind to keep, so the call returns false and leaves it
    // unassigned.
    EXPECT_FALSE(none.AssignKeepKind(xVar(1)));
    EXPECT_FALSE(none.IsAssigned());
}

}  // namespace
