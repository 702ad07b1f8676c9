/*
 * Holds formula values to fixed results: which type an operator yields for a pair of operand
 * types, what it computes, and which code and position it raises for a pair it refuses. Operands
 * are built as Number_Value and results come back as Calc_Value, with the type byte and the
 * payload checked separately because they can disagree. The larger tests are tables of named
 * cases: accepted pairs are computed while the table is built, refused ones are wrapped in lambdas
 * and run through RaisedBy. The last tests go below the operators, to the type table, the
 * comparison routine and the byte order of strings.
 */
#include "formula/ansi_bytes.h"
#include "formula/ev_error.h"
#include "formula/number_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

// Works on a copy, so one value can be tagged with different positions, as bin and bin2 are.
Number_Value At(Number_Value v, int pos)
{
    v.Pos = pos;
    return v;
}

TMDate Day(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

// Typed as a date but holding no day. Adding or subtracting a number leaves it null, a difference
// with it on either side is 0, and it sorts below a real date.
const Number_Value kNullDate{TMDate()};

using Binary = std::function<Calc_Value(const Number_Value&, const Number_Value&)>;

// The error code and position a call raises, or 0 when it raises none.
template <class F>
std::pair<int, int> RaisedBy(F f)
{
    try {
        f();
    } catch (const TEvError& e) {
        // The operators know a code and a position but no identifier, so the name must stay empty.
        EXPECT_TRUE(e.Name.isEmpty());
        return {e.Code, e.Pos};
    }
    // The refusal table expects non-zero codes, so a call that wrongly succeeds shows up as a
    // plain mismatch with this pair.
    return {0, 0};
}

}  // namespace

TEST(NumberValue, TypeFollowsTheValue)
{
    EXPECT_EQ(Number_Value().Type, evtNone);
    EXPECT_EQ(Number_Value(QStringLiteral("a")).Type, evtString);
    EXPECT_EQ(Number_Value(2.5).Type, evtNumber);
    EXPECT_EQ(Number_Value(Day(2007, 3, 5)).Type, evtDate);
    EXPECT_EQ(Number_Value(TMValue(7)).Type, evtNumber);  // an integer counts as a number
    EXPECT_EQ(Number_Value(TMValue(true)).Type, evtLogical);
    EXPECT_EQ(Number_Value(TMValue(Blob(QByteArray("\x01\x02", 2)))).Type, evtBinary);
}

TEST(NumberValue, TypedAssignmentLeavesTheTypeByte)
{
    Number_Value v(QStringLiteral("abc"));
    v.Pos = 12;
    // Assigning a plain value replaces the payload and nothing else: Type stays evtString although
    // Value() now holds a number. Code that changes the kind of a value this way must set Type
    // itself.
    v = 4.0;
    EXPECT_EQ(v.Type, evtString);
    EXPECT_EQ(v.AsDouble(), 4.0);
    EXPECT_EQ(v.Value().Type(), vtNumber);

    // The second argument is the width. Assignment between Calc_Values must carry both it and the
    // position taken over from v, while building from a Number_Value alone leaves the width unset.
    Calc_Value c(v, 7);
    Calc_Value copy;
    copy = c;
    EXPECT_EQ(copy.Width, 7);
    EXPECT_EQ(copy.Pos, 12);
    EXPECT_EQ(Calc_Value(v).Width, kNoWidthHint);
}

TEST(NumberValue, Arithmetic)
{
    const Number_Value a(7.0), b(3.0), s1(QStringLiteral("ab")), s2(QStringLiteral("cd"));
    const Number_Value d(Day(2007, 3, 5));
    struct Case {
        const char* what;
        // Evaluated while the table is being built, so an operator that throws ends the test
        // before the loop starts.
        Calc_Value result;
        quint8 type;
        // The alternative held here decides which reader the loop uses on the result, so a case
        // must store the C++ type that matches its type byte.
        std::variant<double, QString, TMDate> expected;
    };
    // The remainder takes the sign of the left operand: -7 / 3 is cut to -2, which leaves -1,
    // while 7 / -3 also gives -2 but leaves 1. Fractions are kept, so 5.5 % 2 is 1.5. Dates move
    // by whole days across months: 5 March 2007 less 7 days is 26 February.
    const Case cases[] = {
        {"7+3", a + b, evtNumber, 10.0},
        {"7-3", a - b, evtNumber, 4.0},
        {"7*3", a * b, evtNumber, 21.0},
        {"7/2", a / Number_Value(2.0), evtNumber, 3.5},
        {"-7%3", Number_Value(-7.0) % b, evtNumber, -1.0},
        {"7%-3", a % Number_Value(-3.0), evtNumber, 1.0},
        {"5.5%2", Number_Value(5.5) % Number_Value(2.0), evtNumber, 1.5},
        {"-7", -a, evtNumber, -7.0},
        {"ab+cd", s1 + s2, evtString, QStringLiteral("abcd")},
        {"date+3", d + b, evtDate, Day(2007, 3, 8)},
        {"3+date", b + d, evtDate, Day(2007, 3, 8)},
        {"date-7", d - a, evtDate, Day(2007, 2, 26)},
        {"date-date", d - Number_Value(Day(2007, 2, 26)), evtNumber, 7.0},
        {"null+5", kNullDate + Number_Value(5.0), evtDate, TMDate()},
        {"null-5", kNullDate - Number_Value(5.0), evtDate, TMDate()},
        {"null-date", kNullDate - d, evtNumber, 0.0},
        {"date-null", d - kNullDate, evtNumber, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.Type, c.type);
        EXPECT_EQ(c.result.Width, kNoWidthHint);
        if (auto* n = std::get_if<double>(&c.expected)) {
            EXPECT_EQ(c.result.AsDouble(), *n);
        }
        if (auto* t = std::get_if<QString>(&c.expected)) {
            EXPECT_EQ(c.result.AsString(), *t);
        }
        if (auto* dt = std::get_if<TMDate>(&c.expected)) {
            // Nullness is compared first, and day numbers are read only when a real day is
            // expected.
            EXPECT_EQ(c.result.AsDate().IsNull(), dt->IsNull());
            if (!dt->IsNull()) {
                EXPECT_EQ(c.result.AsDate().DayNumber(), dt->DayNumber());
            }
        }
    }
}

TEST(NumberValue, ComparisonsByType)
{
    auto S = [](const char16_t* t) { return Number_Value(QString::fromUtf16(t)); };
    auto N = [](double x) { return Number_Value(x); };
    auto L = [](bool b) {
        Number_Value v;
        v = b;
        // Needed because the bool assignment leaves the type of a default value at evtNone, and
        // the logical operators go by the type byte.
        v.Type = evtLogical;
        return v;
    };
    const Number_Value d1(Day(2000, 1, 1)), d2(Day(2000, 1, 2));
    struct Case {
        const char* what;
        Calc_Value result;
        bool expected;
    };
    // Numbers compare without tolerance: 0.1 + 0.2 is slightly above 0.3 in binary floating point,
    // so equality is false. A null date equals itself, hence < is false and <= is true for two
    // nulls. A string that is a prefix of another is the smaller one.
    const Case cases[] = {
        {"1<2", N(1) < N(2), true},
        {"2<=2", N(2) <= N(2), true},
        {"2>=3", N(2) >= N(3), false},
        {"0.1+0.2==0.3 exactly", (N(0.1) + N(0.2)) == N(0.3), false},
        {"abc<abd", S(u"abc") < S(u"abd"), true},
        {"ab<abc", S(u"ab") < S(u"abc"), true},
        {"abc>ab", S(u"abc") > S(u"ab"), true},
        {"Z<a", S(u"Z") < S(u"a"), true},
        {"a!=A", S(u"a") != S(u"A"), true},
        {"a==A", S(u"a") == S(u"A"), false},
        // Code-page order: ё (0xB8) stands before а (0xE0), unlike in Unicode.
        {"ё<а", S(u"ё") < S(u"а"), true},
        {"я>а", S(u"я") > S(u"а"), true},
        {"z<а", S(u"z") < S(u"а"), true},
        {"d1<d2", d1 < d2, true},
        {"null<d1", kNullDate < d1, true},
        {"null<null", kNullDate < kNullDate, false},
        {"null<=null", kNullDate <= kNullDate, true},
        {"d1>=null", d1 >= kNullDate, true},
        {"true==true", L(true) == L(true), true},
        {"true!=false", L(true) != L(false), true},
        {"true&false", L(true) && L(false), false},
        {"true|false", L(true) || L(false), true},
        {"!false", !L(false), true},
        {"!true", !L(true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.Type, evtLogical);
        EXPECT_EQ(c.result.AsBool(), c.expected);
    }
    // Not of a logical holds a number, and reads as a logical all the same.
    EXPECT_EQ((!L(false)).Value().Type(), vtNumber);
}

TEST(NumberValue, RefusedPairsRaiseAtTheRightOperand)
{
    // The operands carry different positions, so the position in the error tells which one was
    // blamed: n + s reports 5, and s + n reports 3.
    const Number_Value n = At(Number_Value(1.0), 3);
    const Number_Value s = At(Number_Value(QStringLiteral("x")), 5);
    const Number_Value d = At(Number_Value(Day(2000, 1, 1)), 7);
    const Number_Value zero = At(Number_Value(0.0), 9);
    Number_Value l = At(Number_Value(), 11);
    l = true;
    l.Type = evtLogical;
    const Number_Value bin = At(Number_Value(TMValue(Blob(QByteArray("x")))), 13);
    // Same bytes as bin at another position. Comparing bin with itself could not show which side
    // is reported.
    const Number_Value bin2 = At(bin, 15);

    struct Case {
        const char* what;
        // Deferred so that the exception is thrown inside RaisedBy and not while the table is
        // built.
        std::function<Calc_Value()> op;
        int code;
        int pos;
    };
    // Overloaded && and || evaluate both operands, so l || n is refused although l is true. A
    // unary operator reports its single operand, and a zero divisor has its own code, reported at
    // the divisor.
    const Case cases[] = {
        {"n+s", [&] { return n + s; }, 1034, 5},
        {"s+n", [&] { return s + n; }, 1034, 3},
        {"n-d", [&] { return n - d; }, 1034, 7},
        {"s-s", [&] { return s - s; }, 1034, 5},
        {"d*n", [&] { return d * n; }, 1034, 3},
        {"d+d", [&] { return d + d; }, 1034, 7},
        {"l<l", [&] { return l < l; }, 1034, 11},
        {"n==s", [&] { return n == s; }, 1034, 5},
        {"n&l", [&] { return n && l; }, 1034, 11},
        {"l|n", [&] { return l || n; }, 1034, 3},
        {"bin==bin", [&] { return bin == bin2; }, 1034, 15},
        {"bin+bin", [&] { return bin + bin2; }, 1034, 15},
        {"-s", [&] { return -s; }, 1034, 5},
        {"-bin", [&] { return -bin; }, 1034, 13},
        {"!n", [&] { return !n; }, 1034, 3},
        {"n/0", [&] { return n / zero; }, 1009, 9},
        {"n%0", [&] { return n % zero; }, 1009, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedBy(c.op), std::make_pair(c.code, c.pos));
    }
}

TEST(NumberValue, OperandTypeTable)
{
    // Every pair of the table, the refusals included.
    const quint8 types[] = {evtNumber, evtString, evtDate, evtLogical, evtFormula, evtOmitted, evtNone, evtBinary};
    // Counting all pairs catches one that becomes allowed by accident, which spot checks would
    // miss. Plus, for example, has four: two numbers, two strings, and a date with a number in
    // either order. The codes 7 and 20 have no share in the expected sum, so they must allow
    // nothing.
    int allowed = 0;
    for (int op : std::initializer_list<int>{evoAdd, evoSub, evoMul, evoDiv, evoMod, evoNeg, evoLess, evoGreater, evoLessEq,
                   evoGreaterEq, evoEqual, evoNotEqual, evoAnd, evoNot, evoOr, 7, 20})
        for (quint8 l : types)
            for (quint8 r : types)
                if (EvOpResultType(op, l, r) != evtNone) ++allowed;
    // + 4, - 3, * / % 1 each, unary minus 1, four orderings 3 each, two equalities 4 each,
    // and, or 1 each, not 1.
    EXPECT_EQ(allowed, 4 + 3 + 3 + 1 + 12 + 8 + 2 + 1);
    EXPECT_EQ(EvOpResultType(evoSub, evtDate, evtDate), evtNumber);
    EXPECT_EQ(EvOpResultType(evoAdd, evtNumber, evtDate), evtDate);
    // A unary operator passes its operand as the right type and evtNone as the left. Were the left
    // type ignored, minus would count eight times in the total above instead of once.
    EXPECT_EQ(EvOpResultType(evoNeg, evtNone, evtNumber), evtNumber);
    EXPECT_EQ(EvOpResultType(evoNot, evtNone, evtLogical), evtLogical);
    EXPECT_EQ(EvOpResultType(evoEqual, evtLogical, evtLogical), evtLogical);
    EXPECT_EQ(EvOpResultType(evoLess, evtLogical, evtLogical), evtNone);
}

TEST(NumberValue, CompareValuesLeavesUnknownTypesEmpty)
{
    // Starts with a number so that the test can tell a cleared result from one that was never
    // touched.
    Number_Value result(5.0);
    Number_Value odd;
    odd.Type = evtFormula;
    CompareValues(odd, evoEqual, odd, result);
    EXPECT_EQ(result.Type, evtNone);
    EXPECT_EQ(result.Value().Type(), vtOther);
}

TEST(AnsiBytes, CodePageOrder)
{
    // The steps follow the bytes of code page 1251: Ё is 0xA8, ё 0xB8, А 0xC0, Я 0xDF and а 0xE0.
    // Both forms of ё therefore come before the rest of the Russian alphabet.
    EXPECT_LT(CompareAnsiBytes(QStringLiteral("Ё"), QStringLiteral("ё")), 0);
    EXPECT_LT(CompareAnsiBytes(QStringLiteral("ё"), QStringLiteral("А")), 0);
    EXPECT_LT(CompareAnsiBytes(QStringLiteral("Я"), QStringLiteral("а")), 0);
    EXPECT_EQ(CompareAnsiBytes(QStringLiteral("abc"), QStringLiteral("abc")), 0);
    EXPECT_GT(CompareAnsiBytes(QStringLiteral("abc"), QStringLiteral("ab")), 0);
    EXPECT_LT(CompareAnsiBytes(QString(), QStringLiteral("a")), 0);
}
