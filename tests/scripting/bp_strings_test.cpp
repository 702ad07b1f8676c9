// The string functions of procedures: their values and kinds, and their errors.

#include "bp_run_fixture.h"

namespace {

using BPStringsTest = BPRunTest;

constexpr char16_t kParamError[] = u"Ошибка в строке 1:\nОшибка в параметрах функции";

// Every case is a one-line script with the text its run must give, be it a result or an error.
// Where a function gives an empty string the script joins "|" on, so an expected "|" means that
// the call succeeded with nothing in it.
TEST_F(BPStringsTest, StringFunctionsCutSearchTrimAndConvert)
{
    // SubString counts from 1 and takes a lower start as 1 without shortening the count: start -3
    // with count 2 still gives "ab". Char cuts the fraction and keeps the code within 0 to 255:
    // 321 - 256 = 65 is "A", -1 becomes 255, and 192.9 becomes 192.
    const BPCase cases[] = {
        {u"Return Left(\"abc\", 5)", u"abc"},
        {u"Return Left(\"abc\", -1) + \"|\"", u"|"},
        {u"Return Right(\"abc\", 2)", u"bc"},
        {u"Return Right(\"abc\", 0) + \"|\"", u"|"},
        {u"Return SubString(\"abcdef\", 3, 2)", u"cd"},
        {u"Return SubString(\"abcdef\", 0, 2)", u"ab"},
        {u"Return SubString(\"abcdef\", 5)", u"ef"},
        {u"Return SubString(\"abcdef\", 7, 1) + \"|\"", u"|"},
        {u"Return SubString(\"abc\", -3, 2)", u"ab"},
        {u"Return SubString(\"abc\", 2, -1) + \"|\"", u"|"},
        {u"Return SubString(\"\", 1, 1) + \"|\"", u"|"},
        {u"Return Pos(\"abcabc\", \"ca\")", u"3"},
        {u"Return Pos(\"aAa\", \"A\")", u"2"},
        {u"Return Pos(\"abc\", \"\")", u"0"},
        {u"Return Pos(\"\", \"a\")", u"0"},
        {u"Return Pos(\"abc\", \"x\")", u"0"},
        {u"Return \"[\" + Trim(Char(9) + \"x\" + Char(13) + Char(10)) + \"]\"", u"[x]"},
        {u"Return \"[\" + LTrim(\"  x  \") + \"]\"", u"[x  ]"},
        {u"Return \"[\" + RTrim(\"  x  \") + \"]\"", u"[  x]"},
        {u"Return \"[\" + Trim(\"   \") + \"]\"", u"[]"},
        {u"Return Upper(\"ёж abc\")", u"ЁЖ ABC"},
        {u"Return Lower(\"ЁЖ ABC\")", u"ёж abc"},
        {u"Return Char(65)", u"A"},
        {u"Return Char(321)", u"A"},
        {u"Return Char(-1)", u"я"},
        {u"Return Char(192.9)", u"А"},
        {u"Return Str(12) + Str(2.5)", u"122.5"},
        {u"Return StrToInt(\" 12\") + 1", u"13"},
        {u"Return StrToInt(\"$1F\")", u"31"},
        {u"Return StrToInt(\"x1F\")", u"31"},
        {u"Return StrToInt(\"-0x10\")", u"-16"},
        {u"Return StrToInt(\"2.5\") * 2", u"5"},
        {u"Return StrToInt(\"abc\")", kParamError},
        {u"Return StrToInt(\"2,5\")", kParamError},
        {u"Return SubString(\"abc\")", kParamError},
        {u"Return SubString(\"abc\", 1, 1, 1)", kParamError},
        {u"Return Left(\"abc\")", kParamError},
        {u"Upper \"a\"", u"Ошибка в строке 1:\nФункция не может быть исполняемой"},
        {u"Return Left(\"abc\", \"z\")", u"Ошибка в строке 1:\nОшибка преобразования типа"},
    };
    CheckCases(cases);

    // The integer parse refuses a trailing blank, the real parse takes it.
    EXPECT_TRUE(CallGlobal(u"StrToInt", {xVar(u" 12"_qs)}).IsInteger());
    // A whole real prints like an integer in a script's result, so the kind is asked of the
    // returned value itself.
    const xVar real = CallGlobal(u"StrToInt", {xVar(u"12 "_qs)});
    EXPECT_TRUE(real.IsDouble());
    EXPECT_EQ(real.AsDouble(), 12.0);
    EXPECT_TRUE(CallGlobal(u"Pos", {xVar(u"ab"_qs), xVar(u"b"_qs)}).IsInteger());
    // 256 wraps to 0, and the result is a string of one zero character, not an empty string.
    EXPECT_EQ(CallGlobal(u"Char", {xVar(256)}).AsString(), QString(QChar(0)));
}

}  // namespace
