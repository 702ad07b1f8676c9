/*
 * Runs the built-in functions of the formula language on hand-made arguments and checks the value,
 * its width hint or the error raised. Most cases are rows of a table naming a function, its
 * arguments and the expected result, and go through Call, which looks the name up in the shared
 * function table; Text, Number and Raised wrap it for the three kinds of outcome. Argument
 * positions are invented as 10, 20, 30, so an error's position tells which argument was blamed.
 * The closing sweep takes functions by index instead and calls Calc itself, so it sees the result
 * before Call puts the declared type on it.
 */
#include "formula/builtin_functions.h"
#include "formula/ev_error.h"

#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <variant>

namespace {

Calc_Value S(const char16_t* t) { return Number_Value(QString::fromUtf16(t)); }
Calc_Value N(double x) { return Number_Value(x); }
Calc_Value D(int y, int m, int d) { return Number_Value(TMDate(EncodeDate(y, m, d), false)); }
// A date argument that is present but empty, which is not the same as Omitted().
Calc_Value NullDate() { return Number_Value(TMDate()); }
// An argument left out of the call, as the calculation hands it on.
Calc_Value Omitted()
{
    // An argument can be missing in two ways: marked like this, or absent from a shorter list. The
    // substr rows try both, and N(-2) gives "ef" either way.
    Calc_Value v;
    v.Type = evtOmitted;
    v.Omitted = 1;
    return v;
}

// The argument list is sized by what the test passes, not by what the function declares, so calls
// with too few or too many arguments reach the function's own checks.
Calc_Value Call(const char16_t* name, std::initializer_list<Calc_Value> args)
{
    TEvId* id = BuiltInIds().Find(TEvSId(name));
    // This is not a TEvError, so Raised lets it through and a misspelt name fails the test instead
    // of passing for a call without an error.
    if (!id) throw std::runtime_error("no such function");
    TEvCallArgs call(static_cast<int>(args.size()), id, nullptr);
    int i = 0;
    for (const Calc_Value& a : args) {
        call.Arg(i) = a;
        // The first argument stands at 10, the second at 20, the third at 30.
        call.Arg(i).Pos = 10 * (i + 1);
        ++i;
    }
    Calc_Value result = id->Calc(call, 1, nullptr);
    // Calc may leave the type unset, so the declared one is put on here. The type checks in Text
    // and Number therefore test the declaration, and a result of Call can be passed on as an
    // argument of another call.
    result.Type = id->ResultType();
    return result;
}

QString Text(const char16_t* name, std::initializer_list<Calc_Value> args)
{
    const Calc_Value r = Call(name, args);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns one.
    EXPECT_EQ(r.Type, evtString);
    return r.AsString();
}

double Number(const char16_t* name, std::initializer_list<Calc_Value> args)
{
    const Calc_Value r = Call(name, args);
    EXPECT_EQ(r.Type, evtNumber);
    return r.AsDouble();
}

// Gives the error's code and position, or {0, 0} when the call went through.
std::pair<int, int> Raised(const char16_t* name, std::initializer_list<Calc_Value> args)
{
    try {
        Call(name, args);
    } catch (const TEvError& e) {
        return {e.Code, e.Pos};
    }
    return {0, 0};
}

}  // namespace

TEST(BuiltIns, TableOfFunctions)
{
    // The end of the table is the first index that gives null, so 45 functions means indexes 0 to
    // 44.
    int count = 0;
    while (BuiltInFunction(count)) ++count;
    EXPECT_EQ(count, 45);
    EXPECT_EQ(BuiltInFunction(45), nullptr);
    EXPECT_EQ(BuiltInFunction(-1), nullptr);

    // Functions are fetched by fixed index here and below, so putting an entry in the middle of
    // the table moves these checks to other functions.
    auto str = BuiltInFunction(32);
    EXPECT_EQ(str->LatinName().Text(), QStringLiteral("STR"));
    EXPECT_EQ(str->Caption(), QStringLiteral("Преобразование числа в строку"));
    EXPECT_EQ(str->Group().Kind, TEvGroup::Numbers);
    EXPECT_TRUE(str->Group().Caption.isEmpty());
    ASSERT_EQ(str->ArgCount(), 3);
    EXPECT_EQ(str->Arg(0).Flags, 0);
    EXPECT_EQ(str->Arg(1).Flags, TEvCallArg::MayOmit);
    EXPECT_EQ(str->Arg(2).Type, evtNumber);

    auto askDate = BuiltInFunction(37);
    EXPECT_EQ(askDate->Caption(), QStringLiteral("Запрос числового значения"));
    EXPECT_EQ(askDate->ResultType(), evtDate);
    EXPECT_EQ(BuiltInFunction(39)->Caption(), QStringLiteral("Квартал"));
    EXPECT_EQ(BuiltInFunction(40)->Caption(), QStringLiteral("Период из даты"));
    EXPECT_EQ(BuiltInFunction(0)->Group().Kind, TEvGroup::Other);

    TEvIdsBF& ids = BuiltInIds();
    EXPECT_EQ(&ids, &BuiltInIds());
    EXPECT_EQ(ids.GetCaption(), QStringLiteral("Базовые функции"));
    // A function answers to its Russian and its Latin name, in either letter case, and both lead
    // to the same entry.
    EXPECT_EQ(ids.Find(TEvSId(u"ВЕР")), ids.Find(TEvSId(u"ver")));
    EXPECT_EQ(ids.Find(TEvSId(u"С_ЗАГЛ")), ids.Find(TEvSId(u"proper")));
    EXPECT_EQ(ids.Find(TEvSId(u"gm_from_date")), ids.Find(TEvSId(u"гм_из_даты")));
    int walked = 0;
    // FindFirst only sets the walk to the start; the first entry comes from the first FindNext, so
    // counting the FindNext calls misses none.
    ids.FindFirst();
    while (ids.FindNext()) ++walked;
    EXPECT_EQ(walked, 45);
}

// Out-of-range arguments give a shortened or empty text here, not an error. cr takes one character
// and falls back on the first character of its third argument when the position lies outside the
// text: position 5 of "abc" with "xyz" gives "x". Position 0 gives an empty text even with a
// fallback. crn does the same on the number's text, so position 2 of 3.5 is the point.
TEST(BuiltIns, TextFunctions)
{
    struct Case {
        const char16_t* name;
        // An initializer_list only refers to its values. They live as long as cases because each
        // row is braced in place; a list assigned to a row later would be left dangling.
        std::initializer_list<Calc_Value> args;
        const char16_t* expected;
    };
    // substr counts from 1, and a negative start counts from the end: -3 in "abcdef" is "d", so
    // two characters give "de". A start before the text begins at its first character with the
    // count uncut (-9 and 2 give "ab"), while start 0 gives nothing. Fractions are cut off: 2.9
    // and 2.9 act as 2 and 2, giving "bc".
    const Case cases[] = {
        {u"ver", {}, u"V3.00 "},
        {u"lower", {S(u"АбВ Ёж XY")}, u"абв ёж xy"},
        {u"upper", {S(u"абв ёж xy")}, u"АБВ ЁЖ XY"},
        {u"left", {S(u"abcdef"), N(2)}, u"ab"},
        {u"left", {S(u"abc"), N(0)}, u""},
        {u"left", {S(u"abc"), N(-1)}, u""},
        {u"left", {S(u"abc"), N(9)}, u"abc"},
        {u"left", {S(u"abc"), N(1e30)}, u"abc"},
        {u"right", {S(u"abcdef"), N(2)}, u"ef"},
        {u"right", {S(u"abc"), N(9)}, u"abc"},
        {u"right", {S(u"abc"), N(-2)}, u""},
        {u"substr", {S(u"abcdef"), N(2), N(3)}, u"bcd"},
        {u"substr", {S(u"abcdef"), N(-2), Omitted()}, u"ef"},
        {u"substr", {S(u"abcdef"), N(-2)}, u"ef"},
        {u"substr", {S(u"abcdef"), N(0), N(3)}, u""},
        {u"substr", {S(u"abcdef"), N(3), Omitted()}, u"cdef"},
        {u"substr", {S(u"abcdef"), N(-3), N(2)}, u"de"},
        {u"substr", {S(u"abcdef"), N(9), N(2)}, u""},
        {u"substr", {S(u"abcdef"), N(-9), N(2)}, u"ab"},
        {u"substr", {S(u"abcdef"), N(2), N(-1)}, u""},
        {u"substr", {S(u"abcdef"), N(2.9), N(2.9)}, u"bc"},
        {u"substr", {S(u"abcdef"), N(-9)}, u"abcdef"},
        {u"substr", {S(u"abcdef"), N(4), N(100)}, u"def"},
        {u"substr", {S(u"abcdef"), N(7)}, u""},
        {u"cr", {S(u"abc"), N(-1), Omitted()}, u"c"},
        {u"cr", {S(u"abc"), N(2), Omitted()}, u"b"},
        {u"cr", {S(u"abc"), N(5), S(u"xyz")}, u"x"},
        {u"cr", {S(u"abc"), N(5), Omitted()}, u""},
        {u"cr", {S(u"abc"), N(5), S(u"")}, u""},
        {u"cr", {S(u"abc"), N(0), S(u"xyz")}, u""},
        {u"cr", {S(u"abc"), N(-4), S(u"q")}, u"q"},
        {u"crn", {N(3.5), N(2), Omitted()}, u"."},
        {u"crn", {N(1234), N(-1), Omitted()}, u"4"},
        {u"trim", {S(u" \t a b \n")}, u"a b"},
        {u"alltrim", {S(u"  x  ")}, u"x"},
        {u"ltrim", {S(u"  x  ")}, u"x  "},
        {u"rtrim", {S(u"  x  ")}, u"  x"},
        {u"space", {N(3)}, u"   "},
        {u"space", {N(-3)}, u""},
        {u"replicate", {S(u"ab"), N(3)}, u"ababab"},
        {u"repl", {S(u"ab"), N(0)}, u""},
        {u"proper", {S(u"иВАН пЕТРОВ")}, u"Иван петров"},
        {u"proper", {S(u"")}, u""},
        {u"stuff", {S(u"abcdef"), N(2), N(3), S(u"XY")}, u"aXYef"},
        {u"stuff", {S(u"abc"), N(-2), N(-1), S(u"X")}, u"aXc"},
        {u"stuff", {S(u"abc"), N(9), N(2), S(u"X")}, u"abcX"},
        {u"stuff", {S(u"abc"), N(0), N(0), S(u"X")}, u"Xabc"},
        {u"padl", {S(u"abcdef"), N(3)}, u"def"},
        {u"padl", {S(u"ab"), N(4)}, u"  ab"},
        {u"padr", {S(u"abcdef"), N(3)}, u"abc"},
        {u"padr", {S(u"ab"), N(4)}, u"ab  "},
        {u"padl", {S(u"ab"), N(-1)}, u""},
        {u"strtran", {S(u"aaa"), S(u"a"), S(u"aa")}, u"aaaaaa"},
        {u"strtran", {S(u"abcabc"), S(u"bc"), S(u"")}, u"aa"},
        {u"strtran", {S(u"abc"), S(u""), S(u"x")}, u"abc"},
        {u"parsedelim", {S(u"a;b;"), S(u";"), N(3)}, u""},
        {u"parsedelim", {S(u"a;b;"), S(u";"), N(2)}, u"b"},
        {u"parsedelim", {S(u"a;b;"), S(u";"), N(1)}, u"a"},
        {u"parsedelim", {S(u"a;b;"), S(u";"), N(0)}, u""},
        {u"parsedelim", {S(u"a;b;"), S(u";"), N(0.5)}, u"a"},
        {u"parsedelim", {S(u"a;b"), S(u""), N(1)}, u"a;b"},
        {u"parsedelim", {S(u"a::b"), S(u"::"), N(2)}, u"b"},
    };
    // Some rows fix a choice that is easy to upset. padl cuts a long text from the left ("def")
    // and padr from the right ("abc"). strtran doesn't search what it has just put in, so "aaa"
    // with "a" to "aa" ends at six letters, and an empty search text changes nothing. parsedelim
    // gives the first piece for 0.5 but none for 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(Text(c.name, c.args), QString::fromUtf16(c.expected));
    }
    // The blank at the end belongs to the version text and is its sixth character.
    EXPECT_EQ(Text(u"ver", {}).size(), 6);
}

TEST(BuiltIns, NumberFunctions)
{
    struct Case {
        const char16_t* name;
        std::initializer_list<Calc_Value> args;
        double expected;
    };
    // at and rat give positions from 1, and 0 for an absent or empty search text. round takes
    // halves away from zero (-1.5 to -2), and negative decimals round to the left of the point
    // (1234 with -2 to 1200). val skips leading blanks and reads as far as the text is a number:
    // "1e" gives 1, and "12,5" gives 12 because the comma ends it. dow runs from Sunday as 1 to
    // Saturday as 7.
    const Case cases[] = {
        {u"at", {S(u"cd"), S(u"abcdcd")}, 3},
        {u"at", {S(u""), S(u"abc")}, 0},
        {u"at", {S(u"x"), S(u"abc")}, 0},
        {u"rat", {S(u"b"), S(u"abcb")}, 4},
        {u"rat", {S(u"bc"), S(u"abcbc")}, 4},
        {u"rat", {S(u""), S(u"abc")}, 0},
        {u"rat", {S(u"x"), S(u"abc")}, 0},
        {u"len", {S(u"Привет")}, 6},
        {u"len", {S(u"")}, 0},
        {u"abs", {N(-2.5)}, 2.5},
        {u"round", {N(2.5), N(0)}, 3},
        {u"round", {N(-1.5), N(0)}, -2},
        {u"round", {N(1234), N(-2)}, 1200},
        {u"round", {N(1.005), N(1)}, 1.0},
        {u"val", {S(u"  12.5abc")}, 12.5},
        {u"val", {S(u"-3e2")}, -300},
        {u"val", {S(u"+.5")}, 0.5},
        {u"val", {S(u"1e")}, 1},
        {u"val", {S(u"abc")}, 0},
        {u"val", {S(u"")}, 0},
        {u"val", {S(u".")}, 0},
        {u"val", {S(u"12,5")}, 12},
        {u"year", {D(2007, 3, 5)}, 2007},
        {u"month", {D(2007, 3, 5)}, 3},
        {u"day", {D(2007, 3, 5)}, 5},
        {u"квартал", {D(2007, 3, 31)}, 1},
        {u"квартал", {D(2007, 4, 1)}, 2},
        {u"квартал", {D(2007, 12, 1)}, 4},
        {u"dow", {D(2026, 12, 20)}, 1},  // a Sunday
        {u"dow", {D(2026, 12, 21)}, 2},
        {u"dow", {D(2026, 12, 19)}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_DOUBLE_EQ(Number(c.name, c.args), c.expected);
    }
    // The width travels with the value and is what str uses when no width is given: a year with
    // hint 5 prints as " 2007". abs passes on no hint, and str then falls back on ten characters.
    EXPECT_EQ(Call(u"year", {D(2007, 3, 5)}).Width, 5);
    EXPECT_EQ(Call(u"month", {D(2007, 3, 5)}).Width, 3);
    EXPECT_EQ(Call(u"day", {D(2007, 3, 5)}).Width, 3);
    EXPECT_EQ(Call(u"val", {S(u"1")}).Width, 3);
    EXPECT_EQ(Call(u"abs", {N(1)}).Width, kNoWidthHint);
}

TEST(BuiltIns, Str)
{
    // Builds a number with a width hint, like the one year or month gives.
    auto hinted = [](double x, short width) { return Calc_Value(Number_Value(x), width); };
    struct Case {
        std::initializer_list<Calc_Value> args;
        const char16_t* expected;
    };
    // A width that was asked for is kept: a number that doesn't fit becomes that many stars, as
    // 123.456 in 3 gives "***". The default of ten is only a minimum, so 1e20 is written out in
    // all its 21 digits. The sign of the decimals is ignored (-2 acts as 2), and a value that
    // rounds to zero loses its minus: -0.001 gives 0.00.
    const Case cases[] = {
        {{N(2)}, u"         2"},
        {{N(3.5)}, u"       3.5"},
        {{N(2), Omitted(), Omitted()}, u"         2"},
        {{N(2.5), N(6), N(2)}, u"  2.50"},
        {{N(123.456), N(3)}, u"***"},
        {{N(123.456), N(7)}, u"123.456"},
        {{N(123456.789), N(5), N(2)}, u"*****"},
        {{N(3.14159), N(8), N(2)}, u"    3.14"},
        {{N(-2.5), N(6), N(-2)}, u" -2.50"},
        {{N(100), N(5)}, u"  100"},
        {{N(0), N(3)}, u"  0"},
        {{N(2.126), Omitted(), N(2)}, u"      2.13"},
        // An exact half rounds up with and without a width, as amounts are rounded.
        {{N(2.125), Omitted(), N(2)}, u"      2.13"},
        {{N(2.125), N(6), N(2)}, u"  2.13"},
        {{N(-0.001), Omitted(), N(2)}, u"      0.00"},
        {{N(1.5), Omitted(), N(0)}, u"         2"},
        {{hinted(2007, 5)}, u" 2007"},
        {{hinted(42, 3), Omitted(), Omitted()}, u" 42"},
        {{N(1e20)}, u"100000000000000000000"},
        // More decimals than a double holds are held at thirty.
        {{N(0.5), Omitted(), N(1e9)}, u"0.500000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        // The expected text marks the row, as the function's name is the same in all of them.
        SCOPED_TRACE(QString::fromUtf16(c.expected).toStdString());
        EXPECT_EQ(Text(u"str", c.args), QString::fromUtf16(c.expected));
    }
}

TEST(BuiltIns, DateFunctions)
{
    EXPECT_EQ(Text(u"dtos", {D(2007, 3, 5)}), QStringLiteral("20070305"));
    // A null date keeps the width of a filled one in the fixed-width forms: eight blanks, six
    // blanks, or the two dots among blanks. The names of day and month come out empty instead.
    EXPECT_EQ(Text(u"dtos", {NullDate()}), QString(8, u' '));
    EXPECT_EQ(Text(u"dper", {D(2007, 3, 5)}), QStringLiteral("200703"));
    EXPECT_EQ(Text(u"dper", {NullDate()}), QString(6, u' '));
    EXPECT_EQ(Text(u"гм_из_даты", {D(2007, 3, 5)}), QStringLiteral("200703"));
    EXPECT_EQ(Text(u"dtoc", {D(2007, 3, 5)}), QStringLiteral("05.03.2007"));
    EXPECT_EQ(Text(u"dtoc", {NullDate()}), QStringLiteral("  .  .    "));
    EXPECT_EQ(Text(u"cdow", {D(2026, 12, 21)}), QStringLiteral("Понедельник"));
    EXPECT_EQ(Text(u"cmonth", {D(2026, 12, 21)}), QStringLiteral("Декабрь"));
    EXPECT_EQ(Text(u"cdow", {NullDate()}), QString());
    EXPECT_EQ(Text(u"cmonth", {NullDate()}), QString());

    // A two-digit year 07 is read as 2007. A day that doesn't exist, such as 31 February, gives a
    // null date and no error.
    const Calc_Value parsed = Call(u"ctod", {S(u"05.03.07")});
    EXPECT_EQ(parsed.Type, evtDate);
    EXPECT_EQ(parsed.AsDate(), TMDate(EncodeDate(2007, 3, 5), false));
    EXPECT_TRUE(Call(u"ctod", {S(u"31.02.2007")}).AsDate().IsNull());
    EXPECT_TRUE(Call(u"ctod", {S(u"")}).AsDate().IsNull());

    const Calc_Value today = Call(u"date", {});
    EXPECT_FALSE(today.AsDate().IsNull());
    EXPECT_EQ(ToQDate(today.AsDate().DateTime()), QDate::currentDate());
    const QString now = Text(u"time", {});
    ASSERT_EQ(now.size(), 8);
    EXPECT_EQ(now[2], u':');
    EXPECT_EQ(now[5], u':');
    // The hour may be padded with a blank, which the parser wouldn't take for hh: " 9:05:07" is
    // trimmed to seven characters and filled up to "09:05:07".
    EXPECT_TRUE(QTime::fromString(now.trimmed().rightJustified(8, u'0'), u"hh:mm:ss").isValid());
}

TEST(BuiltIns, InputFunctionsAskThroughPrompts)
{
    ScriptedPrompts prompts;
    // The answers are used up in this order, two for each function. One given with false brings
    // back 0, an empty text or a null date, even where the call passed a default such as N(3).
    prompts.AnswerText(QStringLiteral("12.5"))
        .AnswerText(QString(), false)
        .AnswerText(QStringLiteral("текст"))
        .AnswerText(QString(), false)
        .AnswerText(QStringLiteral("05.03.2007"))
        .AnswerText(QString(), false);
    EXPECT_EQ(Number(u"?n", {S(u"Сумма"), Omitted()}), 12.5);
    EXPECT_EQ(Number(u"?n", {S(u"Сумма"), N(3)}), 0);
    EXPECT_EQ(Text(u"?s", {S(u"Имя"), S(u"было")}), QStringLiteral("текст"));
    EXPECT_EQ(Text(u"?s", {S(u"Имя"), S(u"было")}), QString());
    EXPECT_EQ(Call(u"?d", {S(u"Дата"), Omitted()}).AsDate(), TMDate(EncodeDate(2007, 3, 5), false));
    EXPECT_TRUE(Call(u"?d", {S(u"Дата"), D(2000, 1, 1)}).AsDate().IsNull());
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 6u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Введите значение"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Сумма"));
}

TEST(BuiltIns, BadCallsGiveNumberedErrors)
{
    struct Case {
        const char16_t* name;
        std::initializer_list<Calc_Value> args;
        std::pair<int, int> raised;
    };
    // Code 1028 covers both a wrong type and a count that is too large; 1025 means too few
    // arguments. The position is that of the argument at fault, so replicate's count gives 20.
    // With too few it is the last one given (substr with one: 10), or 0 when there are none. An
    // argument too many is no error, as the dtos row shows.
    const Case cases[] = {
        // Counts that would need more memory than any formula deserves.
        {u"space", {N(1e12)}, {1028, 10}},
        {u"space", {N(2147483647)}, {1028, 10}},
        {u"replicate", {S(u"abc"), N(1e8)}, {1028, 20}},
        {u"padl", {S(u"a"), N(1e9)}, {1028, 20}},
        {u"padr", {S(u"a"), N(1e9)}, {1028, 20}},
        {u"str", {N(1), N(1e9)}, {1028, 20}},
        {u"str", {N(1), N(-1e9), N(2)}, {1028, 20}},
        // Arguments of another type than declared, and too few of them.
        {u"upper", {N(1)}, {1028, 10}},
        {u"len", {Number_Value(TMValue(Blob(QByteArray("ab"))))}, {1028, 10}},
        {u"year", {S(u"2007")}, {1028, 10}},
        {u"abs", {D(2000, 1, 1)}, {1028, 10}},
        {u"substr", {S(u"abc")}, {1025, 10}},
        {u"stuff", {}, {1025, 0}},
        {u"dtos", {NullDate(), N(1)}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(Raised(c.name, c.args), c.raised);
    }
    // The first row above already proves that this call throws; only the message is checked here.
    // It speaks of a wrong argument type for an oversized count too, since both share the code.
    try {
        Call(u"space", {N(1e12)});
    } catch (const TEvError& e) {
        EXPECT_EQ(e.GetMessage(),
                  QStringLiteral("Неверный тип аргумента при вызове функции 'space'"));
    }
}

TEST(BuiltIns, StrtranRefusesAResultBeyondTheLimit)
{
    // The text is 1,048,576 letters long. Turning each into 1,024 blanks would make 1,073,741,824
    // characters, which is refused at the replacement, position 30. Turning each into two letters
    // makes 2,097,152 and goes through.
    const Calc_Value big = Call(u"replicate", {S(u"a"), N(1 << 20)});
    EXPECT_EQ(Raised(u"strtran", {big, S(u"a"), Call(u"space", {N(1 << 10)})}),
              std::make_pair(1028, 30));
    EXPECT_EQ(Text(u"strtran", {big, S(u"a"), S(u"bb")}).size(), 2 << 20);
}

// Every function over the awkward values of its parameter types: each call gives a value of
// the declared type or a numbered error, never a crash.
TEST(BuiltIns, AwkwardArgumentsNeverCrash)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Calc_Value> numbers = {N(0), N(-1), N(1e300), N(-1e300), N(inf), N(-inf),
                                             N(std::nan("")), N(2147483648.0)};
    const std::vector<Calc_Value> texts = {S(u""), S(u" "), S(u"ё;Ё"), S(u"\n")};
    // The null date is there twice, made directly and by way of a TMValue, followed by the two
    // ends of the calendar.
    const std::vector<Calc_Value> dates = {NullDate(), Number_Value(TMDate(TMValue(TMDate()))),
                                           D(1, 1, 1), D(9999, 12, 31)};
    int calls = 0;
    for (int index = 0;; ++index) {
        // The caller owns the function it gets, and id has to outlive the TEvCallArgs below, which
        // holds a plain pointer to it.
        std::unique_ptr<TEvIdMem> id = BuiltInFunction(index);
        if (!id) break;
        // The functions whose Latin names begin with "?" ask the user for a value, and no scripted
        // prompts are set up here.
        if (id->LatinName().Text().startsWith(u'?')) continue;
        SCOPED_TRACE(id->LatinName().Text().toStdString());
        const int count = id->ArgCount();
        // Each parameter runs through its values while the others stay at their first.
        for (int p = 0; p < std::max(count, 1); ++p) {
            const std::vector<Calc_Value>* pool = nullptr;
            if (count) {
                const quint8 t = id->Arg(p).Type;
                pool = t == evtString ? &texts : t == evtNumber ? &numbers : &dates;
            }
            // A function without parameters has no pool and is still called once. Otherwise the
            // calls add up over the parameters: one text and two numbers make 4 + 8 + 8 = 20.
            for (std::size_t v = 0; v < (pool ? pool->size() : 1); ++v) {
                TEvCallArgs call(count, id.get(), nullptr);
                for (int i = 0; i < count; ++i) {
                    const quint8 t = id->Arg(i).Type;
                    const auto& own = t == evtString ? texts : t == evtNumber ? numbers : dates;
                    call.Arg(i) = i == p ? (*pool)[v] : own.front();
                }
                ++calls;
                try {
                    const Calc_Value r = id->Calc(call, 1, nullptr);
                    // evtNone is allowed because Calc may leave the type to its caller, and
                    // nothing fills it in here as Call does.
                    EXPECT_TRUE(r.Type == id->ResultType() || r.Type == evtNone);
                } catch (const TEvError& e) {
                    // The number of arguments always matches the declaration, so 1025 can't come
                    // up.
                    EXPECT_EQ(e.Code, 1028);
                }
            }
        }
    }
    EXPECT_GT(calls, 200);  // the sweep did run
}
