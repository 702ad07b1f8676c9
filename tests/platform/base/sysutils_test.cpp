/*
 * Pins down the text, number and date helpers against tables of inputs and expected texts, with
 * Cyrillic rows beside the Latin ones. Most tests loop over a local table and print the failing
 * row; a few compare two routes to the same answer instead, such as a plain mask against the
 * general layout. Refused inputs are tested by catching the error and comparing its message, which
 * quotes the offending text. DecimalSeparator and ThousandSeparator are global and shared by the
 * tests, so a test that changes them puts the point and the blank back before it ends.
 */
#include "platform/base/exception.h"
#include "platform/base/format_settings.h"
#include "platform/base/plain_fixed.h"
#include "platform/base/sysutils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Tables hold UTF-8 bytes as const char*, so both inputs and expected texts pass through here
// before they are compared as QString.
QString U(const char* s) { return QString::fromUtf8(s); }

TEST(TextFunctions, TrimDropsEveryControlCharacterAndBlank)
{
    // Control characters stand at both ends and one, \x01, stands inside. The inner one has to
    // survive, because trimming works from the ends and stops at the first character above the
    // blank.
    const QString s = QStringLiteral("\t\r\n  текст \x01 x\x1F ");
    EXPECT_EQ(Trim(s), U("текст \x01 x"));
    EXPECT_EQ(TrimLeft(s), U("текст \x01 x\x1F "));
    EXPECT_EQ(TrimRight(s), U("\t\r\n  текст \x01 x"));
    // Nothing is left of a text made of blanks. A null and an empty QString compare equal, so this
    // does not tell which of them comes back.
    EXPECT_EQ(Trim(QStringLiteral(" \t ")), QString());
    // A non-breaking space is not trimmed.
    EXPECT_EQ(Trim(QStringLiteral("\u00A0a")), QStringLiteral("\u00A0a"));
}

// The plain pair leaves Cyrillic letters as they are, while the Ansi pair changes them too, ё
// included, although ё lies apart from the other letters in the code page.
TEST(TextFunctions, PlainCaseFunctionsTouchLatinOnly)
{
    EXPECT_EQ(UpperCase(U("abc Где")), U("ABC Где"));
    EXPECT_EQ(LowerCase(U("ABC ГДЕ")), U("abc ГДЕ"));
    EXPECT_EQ(AnsiUpperCase(U("abc где ёж")), U("ABC ГДЕ ЁЖ"));
    EXPECT_EQ(AnsiLowerCase(U("ABC ГДЕ ЁЖ")), U("abc где ёж"));
}

// The comparison functions promise a sign and not a size, so results are reduced to -1, 0 or 1
// before they meet the table.
int Sgn(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(TextFunctions, Comparisons)
{
    // The three numbers are the expected signs of CompareText, AnsiCompareText and AnsiCompareStr.
    // For "еж" and "ёж" the plain form gives 1, since ё has the lower code, while the Ansi forms
    // give -1. There ё differs from е just as a tie-breaker: "ель" still follows "ёж" because л
    // comes after ж. AnsiCompareStr also breaks ties by case, small letters first, so "abc" stands
    // before "ABC".
    const struct {
        const char *a, *b;
        int text, ansiText, ansiStr;
    } cases[] = {
        {"abc", "ABC", 0, 0, -1},      {"abc", "abd", -1, -1, -1}, {"ab", "abc", -1, -1, -1},
        {"где", "ГДЕ", 1, 0, -1},      {"ель", "ёж", 1, 1, 1},     {"ёж", "жук", -1, -1, -1},
        {"еж", "ёж", 1, -1, -1},       {"Ёж", "еж", -1, 1, 1},     {"ёж", "ЕЖ", -1, 1, 1},
        {"ёж", "а", -1, 1, 1},
        {"Zebra", "арбуз", -1, -1, -1}, {"1", "a", -1, -1, -1},     {"-", "1", -1, -1, -1},
        {"", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Sgn(CompareText(U(c.a), U(c.b))), c.text);
        EXPECT_EQ(Sgn(AnsiCompareText(U(c.a), U(c.b))), c.ansiText);
        // Swapping the arguments must flip the sign, or sorting with this function would have no
        // stable order.
        EXPECT_EQ(Sgn(AnsiCompareText(U(c.b), U(c.a))), -c.ansiText);
        EXPECT_EQ(Sgn(AnsiCompareStr(U(c.a), U(c.b))), c.ansiStr);
        // CompareStr may return zero for identical texts and for no others; its order is checked
        // separately below.
        EXPECT_EQ(Sgn(CompareStr(U(c.a), U(c.b))) == 0, U(c.a) == U(c.b));
    }
    // The plain forms follow the code page: Ё (0xA8) stands before А (0xC0), Latin before both.
    EXPECT_LT(CompareStr(U("Ё"), U("А")), 0);
    // Capitals come first within an alphabet in code order, so "A" precedes "a" here, the reverse
    // of AnsiCompareStr.
    EXPECT_LT(CompareStr(U("Z"), U("А")), 0);
    EXPECT_LT(CompareStr(U("A"), U("a")), 0);
    EXPECT_TRUE(SameText(U("Abc"), U("aBC")));
    // SameText folds Latin letters alone, so Cyrillic words that differ in case are different to
    // it; AnsiSameText on the next line finds such words alike.
    EXPECT_FALSE(SameText(U("Где"), U("где")));
    EXPECT_TRUE(AnsiSameText(U("Где"), U("гДЕ")));
}

// Names alike without case are found as Qt's case-insensitive comparison finds them, the
// letters outside ASCII (Cyrillic, the Kelvin sign folding to k) included.
TEST(TextFunctions, NamesAlikeWithoutCaseAsQtFindsThem)
{
    const QString kelvin = QString(QChar(0x212A));
    // "[X]" with "{x}" and "@" with "`" differ by 0x20 in their codes, just as "A" and "a" do.
    // Folding case by flipping that bit without checking for a letter would wrongly make them
    // equal. "КодA" with "кодb" has a mismatch after a non-ASCII beginning, so the comparison has
    // to go on correctly after leaving ASCII.
    const std::pair<QString, QString> cases[] = {
        {U("COD"), U("cod")},     {U("Cod"), U("COD")},      {U("COD"), U("CODE")},       {U("A_1"), U("a_1")},
        {U("A_1"), U("a-1")},     {U("[X]"), U("{x}")},      {U("@"), U("`")},            {U("Код"), U("кОД")},
        {U("КодA"), U("кодb")},   {U("ИД"), U("ID")},        {kelvin, U("k")},            {U("k") + kelvin, U("KK")},
        {QString(), QString()},   {QString(), U("")},        {U("ё"), U("Ё")},            {U("Z"), U("z")},
    };
    for (const auto& [a, b] : cases) {
        // The expected answer is computed by Qt and not written in the table, so the two cannot
        // drift apart.
        const bool qt = a.compare(b, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(SameNameNoCase(a, b), qt) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(SameNameNoCase(b, a), qt) << b.toStdString() << " / " << a.toStdString();
    }
    // The same object is passed twice, which covers a shortcut for identical operands as well as
    // the ordinary comparison.
    const QString same = U("OC_NOM");
    EXPECT_TRUE(SameNameNoCase(same, same));
}

// AnsiSameText answers as the weights of AnsiCompareText do, for ASCII and other letters alike.
TEST(TextFunctions, AnsiSameTextAsTheWeights)
{
    // A null and an empty string must count as the same text, and "еж" must differ from "ёж" in
    // both functions although they differ by a tie-breaker alone.
    const std::pair<QString, QString> cases[] = {
        {U("COD"), U("cod")}, {U("COD"), U("COE")}, {U("A_1"), U("a-1")}, {U("[x]"), U("{X}")}, {U("Код"), U("кОД")},
        {U("КодA"), U("кодa")}, {U("ёж"), U("ЁЖ")}, {U("еж"), U("ёж")}, {U("Z9"), U("z9")}, {QString(), U("")},
    };
    for (const auto& [a, b] : cases)
        EXPECT_EQ(AnsiSameText(a, b), AnsiCompareText(a, b) == 0) << a.toStdString() << " / " << b.toStdString();
}

// Positions start at 1, which leaves 0 free to mean "not found" in Pos. An empty search text also
// gives 0, not 1.
TEST(TextFunctions, OneBasedPositions)
{
    EXPECT_EQ(Pos(U("c"), U("abcabc")), 3);
    EXPECT_EQ(Pos(U("x"), U("abc")), 0);
    EXPECT_EQ(Pos(QString(), U("abc")), 0);
    EXPECT_EQ(Copy(U("abcdef"), 2, 3), U("bcd"));
    // A start below 1 is read as 1 and the count is not shortened for it, so Copy from 0 with
    // count 2 still gives two characters.
    EXPECT_EQ(Copy(U("abcdef"), 0, 2), U("ab"));
    EXPECT_EQ(Copy(U("abcdef"), 5, 100), U("ef"));
    EXPECT_EQ(Copy(U("abcdef"), 7, 1), QString());
    EXPECT_EQ(Copy(U("abcdef"), 2, -1), QString());
    QString s = U("abcdef");
    Delete(s, 2, 2);
    EXPECT_EQ(s, U("adef"));
    // Unlike Copy, Delete does not move a bad start into range: 0, and 5 in a text of four
    // characters, leave the text alone. A count that is too large is cut at the end, as the later
    // call with 100 shows.
    Delete(s, 0, 2);
    Delete(s, 5, 2);
    EXPECT_EQ(s, U("adef"));
    Delete(s, 3, 100);
    EXPECT_EQ(s, U("ad"));
    // The new text goes before the character at the given position, so "XY" at 2 in "ad" gives
    // "aXYd". Positions outside the text are moved to the nearest end, hence -5 puts "<" in front
    // and 100 puts ">" last.
    Insert(U("XY"), s, 2);
    EXPECT_EQ(s, U("aXYd"));
    Insert(U("<"), s, -5);
    Insert(U(">"), s, 100);
    EXPECT_EQ(s, U("<aXYd>"));
    EXPECT_EQ(QuotedStr(U("d'Artagnan")), U("'d''Artagnan'"));
    EXPECT_EQ(StringOfChar(u'-', 3), U("---"));
}

TEST(TextFunctions, FormatMaskTextPutsTheLiteralsIn)
{
    // A mask has up to three parts split by semicolons: the layout, a flag and a blank character.
    // With flag 0 the value comes without literals and the mask supplies them, so "1234567"
    // becomes "123-45-67"; with 1, or no flag, the value may carry them itself. Missing characters
    // show as spaces, not as the blank character, and surplus ones are appended. "!" fills from
    // the right, so "123" in "99/99" gives " 1.23", where the slash turns into the date separator.
    const struct {
        const char *mask, *value, *text;
    } cases[] = {
        {"000-00-00;0;_", "1234567", "123-45-67"},
        {"000-00-00;0;_", "12345", "123-45-  "},
        {"000-00-00;0;_", "123456789", "123-45-6789"},
        {"!99/99;0;_", "123", " 1.23"},
        {"99:99;0", "1230", "12:30"},
        {">LL\\-000;0", "ab123", "ab-123"},
        {"(999) 000-0000;1;_", "(095) 123-4567", "(095) 123-4567"},
        {"(999) 000-0000;1;_", "095", "(095)    -    "},
        {"00.00.0000", "05.03.2007", "05.03.2007"},
        {"", "abc", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMaskText(U(c.mask), U(c.value)), U(c.text)) << c.mask;
}

TEST(NumberTexts, IntegersReadAndRaiseNamingTheText)
{
    // Leading blanks, a sign and hexadecimal with "$" or "0x" are accepted. A trailing blank is
    // not, so "12 " appears among the refused texts below.
    EXPECT_EQ(StrToInt(U("12")), 12);
    EXPECT_EQ(StrToInt(U("  -12")), -12);
    EXPECT_EQ(StrToInt(U("+7")), 7);
    EXPECT_EQ(StrToInt(U("$1F")), 31);
    EXPECT_EQ(StrToInt(U("0x1f")), 31);
    EXPECT_EQ(StrToInt(U("2147483647")), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minus sign would be
    // applied to a wider type.
    EXPECT_EQ(StrToInt(U("-2147483648")), -2147483647 - 1);
    EXPECT_EQ(StrToInt64(U("9000000000")), 9000000000LL);
    // "2147483648" is one above the int limit and must raise an error instead of wrapping to a
    // negative number. "-" and "$" are prefixes with no digits after them.
    for (const char* bad : {"abc", "", " ", "12 ", "1.5", "2147483648", "-", "$", "12a"}) {
        SCOPED_TRACE(bad);
        try {
            StrToInt(U(bad));
            // Reached when the call returns normally, so a text that is wrongly accepted fails the
            // test instead of passing unnoticed.
            ADD_FAILURE();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' - недопустимое целое значение").arg(U(bad)));
        }
        // The same texts must give the default without raising, so both functions agree on what is
        // a number.
        EXPECT_EQ(StrToIntDef(U(bad), -5), -5);
    }
    EXPECT_EQ(IntToStr(-42), U("-42"));
    EXPECT_EQ(IntToStr(qint64(9000000000)), U("9000000000"));
}

TEST(NumberTexts, FloatToStrGivesFifteenSignificantDigits)
{
    // Rounding to fifteen digits hides binary noise: 0.1 + 0.2 is stored as 0.30000000000000004
    // and prints as "0.3". The exponent form starts where a whole number needs sixteen digits, so
    // 123456789012345 is written out but 1e15 is "1E15". For small values it starts below 0.0001.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},          {1.5, "1.5"},          {-1.5, "-1.5"},         {100, "100"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1e20, "1E20"},
        {1.5e20, "1.5E20"}, {0.0001, "0.0001"},  {0.00001, "1E-5"},     {1.25e-7, "1.25E-7"},
        {-0.5, "-0.5"},    {1234.5678, "1234.5678"}, {99999.999999999999, "100000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), U(c.text)) << c.text;
    EXPECT_EQ(FloatToStr(std::nan("")), U("NAN"));
    EXPECT_EQ(FloatToStr(-INFINITY), U("-INF"));
    // A float holds about seven digits. Printed with fifteen, 0.1f would show its widening error
    // as 0.100000001490116.
    EXPECT_EQ(FloatToStrGeneral(0.1f, 7), U("0.1"));
}

TEST(NumberTexts, StrToFloatUsesTheDecimalSeparator)
{
    EXPECT_DOUBLE_EQ(StrToFloat(U("1.5")), 1.5);
    // Blanks are allowed on both sides here, while StrToInt accepts them in front but refuses them
    // behind.
    EXPECT_DOUBLE_EQ(StrToFloat(U(" -1.5 ")), -1.5);
    EXPECT_DOUBLE_EQ(StrToFloat(U(".5")), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat(U("5.")), 5);
    EXPECT_DOUBLE_EQ(StrToFloat(U("+1.5e3")), 1500);
    EXPECT_DOUBLE_EQ(StrToFloat(U("1E-2")), 0.01);
    // "1e999" is well formed but too large for a double, and "inf" is not a number text although
    // FloatToStr writes infinities. "1,5" is refused because the separator is a point at this
    // moment.
    for (const char* bad : {"1,5", "abc", "", ".", "1.5.2", "1 000", "e5", "1e", "--1", "+-1", "1e999", "inf"}) {
        SCOPED_TRACE(bad);
        try {
            StrToFloat(U(bad));
            ADD_FAILURE();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' - недопустимое значение с плавающей точкой").arg(U(bad)));
        }
        EXPECT_DOUBLE_EQ(StrToFloatDef(U(bad), 7.5), 7.5);
    }
    // The separator replaces the point and does not join it: with a comma set, "1.5" is no longer
    // a number.
    DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(StrToFloat(U("1,5")), 1.5);
    EXPECT_THROW(StrToFloat(U("1.5")), EConvertError);
    EXPECT_EQ(FloatToStr(1.5), U("1,5"));
    DecimalSeparator = u'.';
}

TEST(NumberTexts, LeadingFloatReadsWhatItCan)
{
    // The longest beginning that forms a number counts and the rest is ignored. An exponent
    // without digits is dropped as a whole, so "1e+" reads as 1, and a text with no number at the
    // front gives 0 instead of an error.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5abc", 12.5}, {"  -3", -3}, {"+.5", 0.5}, {"1e3x", 1000}, {"1e", 1}, {"1e+", 1},
        {"2E-2", 0.02},    {"abc", 0},   {"", 0},      {".", 0},       {"-", 0}, {"1,5", 1},
        {"\t7", 7},        {"5.", 5},    {"1 000", 1},
    };
    // The comma is set to show that LeadingFloat does not follow it: "12.5abc" still reads as 12.5
    // and "1,5" stops at 1.
    DecimalSeparator = u',';
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingFloat(U(c.text)), c.value) << c.text;
    DecimalSeparator = u'.';
}

TEST(NumberTexts, FormatFloatMasks)
{
    // "0" forces a digit and "#" shows one if it is there. Rounding works on the decimal digits,
    // half away from zero, so 2.675 gives "2.68" although its double lies slightly below. Sections
    // stand for positive, negative and zero: 0.001 rounds to zero and takes the third one, while
    // an empty negative section falls back to the first with a minus sign. A value such as 1e20
    // leaves the mask and prints in general form.
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"#,##0.00", 1234.5, "1 234.50"},
        {"#,##0.00", 1234567.891, "1 234 567.89"},
        {"#,##0.00", -1234.5, "-1 234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", 5, "5.00"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 0.006, "0.01"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 999.995, "1000.00"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2, "2"},
        {"#.##", 0.5, ".5"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"000", 7, "007"},
        {"#", 1234, "1234"},
        {"0.0", 1234.56, "1234.6"},
        {"00-00", 1234, "12-34"},
        {"0.00 'руб.'", 12.3, "12.30 руб."},
        {"\"№\"0", 5, "№5"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.0E+0", 9.99, "1.0E+1"},
        {"00.0E+0", 1234.5, "12.3E+2"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00;(0.00)", -12.5, "(12.50)"},
        {"0.00;(0.00)", 12.5, "12.50"},
        {"0.00;(0.00);ноль", 0, "ноль"},
        {"0.00;(0.00);ноль", 0.001, "ноль"},
        {"0.00;;ноль", -3, "-3.00"},
        {"0.00", 1e20, "1E20"},
        {"", 1.5, "1.5"},
        {";;", 1.5, "1.5"},
        {";;", -2, "-2"},
        {";(0);", -2, "(2)"},
        {";(0);", 3, "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(U(c.format), c.value), U(c.text)) << c.format << " " << c.value;
}

// The plain masks "0", "0.0" ... take a short road; "#0.0..." lays the same digits out the
// long way, so both must agree on every value, rounding and signs included.
TEST(NumberTexts, PlainMasksAgreeWithTheGeneralLayout)
{
    // Ties, negative zero, values that round to zero from below, and numbers around the
    // fifteen-digit limit are the places where a short calculation and a digit layout are most
    // likely to part.
    const double values[] = {0,        -0.0,      0.005,      -0.005,    0.0049999, 0.125,      2.675,
                             -2.675,   1.5,       -1.5,       9.995,     99.9999,   1234567.891, -0.0001,
                             1e-20,    123456789012345.0,     999999999999999.9, 4.35,      1e17,
                             -7.0000000000001, 0.5,      1.0 / 3,    2.0 / 3,  100.5,     0.00005,    -0.00005};
    for (int decimals = 0; decimals <= 7; ++decimals) {
        // For two decimals this gives ".00", and for none it is empty so that the mask has no
        // point. The tails add empty sections, which must change neither route.
        const QString zeros = decimals ? "." + QString(decimals, u'0') : QString();
        for (double v : values)
            for (const QString& tail : {QString(), QString(";;"), QString(";")})
                EXPECT_EQ(FormatFloat("0" + zeros + tail, v), FormatFloat("#0" + zeros + tail, v))
                    << decimals << " " << v << " " << tail.toStdString();
    }
    // Whole numbers and amounts with no more places than the mask, near the fifteen-digit
    // limit too, and values just beside them.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const QString mask = "0" + (decimals ? "." + QString(decimals, u'0') : QString());
        // For 12.5 the two neighbours are the nearest doubles below and above it. They differ from
        // the exact amount in the last bit, so a shortcut for exact amounts has to notice them or
        // still round them alike.
        for (double v : {12.5, -3.25, 150000.0, 0.01, -0.07, 1e14, 99999999999999.9, 999999999999999.0,
                         -123456789.12, 1e15, 0.1 + 0.2, 1.005, 2.5, -0.5})
            for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)})
                EXPECT_EQ(FormatFloat(mask, w), FormatFloat("#" + mask, w)) << decimals << " " << w;
        // This gives 16004 comparisons for each mask. ASSERT ends the test at the first mismatch,
        // which keeps one error from printing thousands of lines.
        for (int i = -2000; i <= 2000; ++i)
            for (double w : {i * 1.5, i * 0.01, i * 0.25, i / 3.0})
                ASSERT_EQ(FormatFloat(mask, w), FormatFloat("#" + mask, w)) << decimals << " " << w;
    }
    // The mask keeps its point whatever the setting is; the separator matters in the output alone,
    // and the short route has to honour it too.
    DecimalSeparator = u',';
    EXPECT_EQ(FormatFloat(U("0.00;;"), -1234.5), U("-1234,50"));
    DecimalSeparator = u'.';
    // A kept text is written over in place: one of the same length shared with another holder
    // leaves the other's copy as it was.
    QString kept = FormatFloat(U("0.00"), 12.34);
    // QString copies share one buffer until one of them is written. "12.34" and "56.78" both have
    // five characters, so overwriting without first separating the copies would change this one as
    // well.
    const QString shared = kept;
    FormatPlainFixed(56.78, 2, kept);
    EXPECT_EQ(kept, U("56.78"));
    EXPECT_EQ(shared, U("12.34"));
    // By now kept has a buffer of its own, and "-1.50" again has five characters, so writing over
    // the old text must also put the sign in correctly.
    FormatPlainFixed(-1.5, 2, kept);
    EXPECT_EQ(kept, U("-1.50"));
}

// A report keeps a plain fixed number without its text and counts the text's length from the
// number alone: the count must be the length of the text that is written later.
TEST(NumberTexts, PlainFixedTextLengthIsTheLengthOfTheText)
{
    // Returns a single bool so that the loops below can report the places and the value that
    // failed.
    auto check = [](double v, int places) {
        QString text;
        FormatPlainFixed(v, places, text);
        // An exact one is kept in units of its last place, gives the same value back and its
        // length is counted from the units.
        qint64 units = 0;
        // Success means the value is a whole number of units. With two places -1234.5 is -123450
        // units, and turning those back must give the identical double. NaN equals nothing, itself
        // included, so the check passes for it only if it is refused here.
        const bool exact = PlainFixedUnits(v, places, units);
        return PlainFixedTextLength(v, places) == text.size() &&
               (!exact || (PlainFixedValue(units, places) == v && PlainFixedUnitsLength(units, places) == text.size()));
    };
    // Infinity and NaN belong here because a report may hold them, and their texts need a correct
    // length too.
    const double values[] = {0,      -0.0,    0.005,  -0.005, 0.125,   2.675,    9.995,   99.9999,
                             1e-20,  1e14,    1e15,   -1e15,  1e17,    -1e17,    1e18,    -1e19,
                             150000, 9,       10,     99,     100,     999999999999999.0, 999999999999999.9,
                             123456789012345.0, -7.0000000000001, 0.1 + 0.2, 1.005, 0.00005,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // Rounding can add a digit: 999.995 with two places becomes "1000.00", seven characters where
    // the whole part alone suggests six. A length taken from the unrounded number would be one
    // short, so the loops crowd around powers of ten and repeat with negative signs.
    for (int places = 0; places <= 15; ++places) {
        for (double v : values)
            for (double w : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)})
                EXPECT_TRUE(check(w, places)) << places << " " << w;
        // Every length of whole number and amount, and the values where a digit is added.
        for (double p = 1; p < 1e18; p *= 10)
            for (double w : {p, p - 1, p / 100 - 0.01, p / 1000 + 0.001})
                for (double s : {w, -w}) EXPECT_TRUE(check(s, places)) << places << " " << s;
    }
    // The last factor, 12345.67, brings in larger amounts with two decimals, and i / 3.0 brings in
    // values that mostly have no exact form in units.
    for (int places = 0; places <= 4; ++places)
        for (int i = -20000; i <= 20000; ++i)
            for (double w : {i * 1.5, i * 0.01, i * 0.25, i / 3.0, i * 12345.67})
                ASSERT_TRUE(check(w, places)) << places << " " << w;
    qint64 units = 0;
    EXPECT_TRUE(PlainFixedUnits(-1234.5, 2, units));
    EXPECT_EQ(units, -123450);
    // The double 0.1 + 0.2 is not the one nearest to 0.3, so 30 units would give back a different
    // value. It has to be refused even though its text is "0.30".
    EXPECT_FALSE(PlainFixedUnits(0.1 + 0.2, 2, units));
    // 1e18 would still fit a qint64, so the refusal shows that the accepted range ends below the
    // limit of the type.
    EXPECT_FALSE(PlainFixedUnits(1e18, 0, units));
}

// Comma and point inside a mask are fixed symbols for grouping and decimals. The characters
// written come from the settings, so the same mask gives "1.234,50" once they are swapped.
TEST(NumberTexts, FormatFloatFollowsTheSeparators)
{
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    EXPECT_EQ(FormatFloat(U("#,##0.00"), 1234.5), U("1.234,50"));
    DecimalSeparator = u'.';
    ThousandSeparator = u' ';
}

// Parts left out are zero, so At(y, m, d) is midnight of that day.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0)
{
    return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, z));
}

TEST(DateTexts, FormatDateTimePatterns)
{
    // Day, month, hour and second differ, and most have one digit, so swapped fields and missing
    // padding both show. The 45 milliseconds print as "045" with zzz and as "45" with z.
    const TDateTime t = At(2007, 3, 5, 18, 7, 9, 45);
    // "mm" means minutes right after an hour and months elsewhere, so "hh.mm dd.mm" gives "18.07
    // 05.03". An am/pm mark switches the hour to twelve-hour form, 18 becoming 6, and its letters
    // are copied in the case of the mask, so "Am/pM" prints "pM". A slash prints the date
    // separator, while a hyphen stays as it is.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"dd.mm.yyyy", "05.03.2007"},
        {"d.m.yy", "5.3.07"},
        {"dd/mm/yyyy", "05.03.2007"},
        {"ddd dddd", "Пн понедельник"},
        {"mmm mmmm", "мар Март"},
        {"d mmmm yyyy 'г.'", "5 Март 2007 г."},
        {"hh:nn:ss.zzz", "18:07:09.045"},
        {"h:n:s.z", "18:7:9.45"},
        {"hh:mm", "18:07"},
        {"hh.mm dd.mm", "18.07 05.03"},
        {"h am/pm", "6 pm"},
        {"h a/p", "6 p"},
        {"H A/P", "6 P"},
        {"h AM/PM", "6 PM"},
        {"h Am/pM", "6 pM"},
        {"c", "05.03.2007 18:07:09"},
        {"ddddd", "05.03.2007"},
        {"t", "18:07"},
        {"tt", "18:07:09"},
        {"\"Дата:\" yyyy", "Дата: 2007"},
        {"yyyymm", "200703"},
        {"yyyy-mm-dd", "2007-03-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(U(c.format), t), U(c.text)) << c.format;
    // Day numbers count from 30.12.1899, so zero is a real date and cannot serve as "no date".
    EXPECT_EQ(FormatDateTime(U("dd.mm.yyyy"), TDateTime(0)), U("30.12.1899"));
    // Midnight is hour 0 but reads as 12 on a twelve-hour clock.
    EXPECT_EQ(FormatDateTime(U("h am/pm"), At(2007, 3, 5, 0)), U("12 am"));
    EXPECT_EQ(FormatDateTime(U("hh:nn a/p"), At(2007, 3, 5, 11, 59)), U("11:59 a"));
    // With "c" the time is left out when it is exactly midnight.
    EXPECT_EQ(FormatDateTime(U("c"), EncodeDate(2007, 3, 5)), U("05.03.2007"));
    // The day before 01.01.0001 stands for "no date" and formats as zeros.
    EXPECT_EQ(FormatDateTime(U("dd.mm.yyyy"), TDateTime(-693594)), U("00.00.0000"));
    // There is no month zero, so the month name is empty and the blank from the mask is what
    // remains after the "0".
    EXPECT_EQ(FormatDateTime(U("d mmmm"), TDateTime(-693594)), U("0 "));
}

TEST(DateTexts, ShortFormsAndDayNames)
{
    EXPECT_EQ(DateToStr(TDateTime(0)), U("30.12.1899"));
    // The time of day is dropped and must not round the date up: 18:00 is 0.75 of a day.
    EXPECT_EQ(DateToStr(At(2007, 3, 5, 18)), U("05.03.2007"));
    // The hour has no leading zero in the standard time text, while minutes and seconds keep
    // theirs.
    EXPECT_EQ(TimeToStr(At(2007, 3, 5, 9, 5)), U("9:05:00"));
    EXPECT_EQ(DateTimeToStr(At(2007, 3, 5, 9, 5)), U("05.03.2007 9:05:00"));
    EXPECT_EQ(DateTimeToStr(EncodeDate(2007, 3, 5)), U("05.03.2007"));
    EXPECT_EQ(FormatDateTime(U("mmmm"), EncodeDate(2007, 12, 1)), U("Декабрь"));
    EXPECT_EQ(FormatDateTime(U("dddd"), EncodeDate(2007, 3, 4)), U("воскресенье"));
}

TEST(DateTexts, StrToDateReadsDayMonthYear)
{
    int year, m, d;
    // A text without a year, such as "05.03", takes the current one, so the expected value needs
    // today's year.
    DecodeDate(Date(), year, m, d);
    const struct {
        const char* text;
        double day;
    } cases[] = {
        {"05.03.2007", EncodeDate(2007, 3, 5)},
        {"5.3.2007", EncodeDate(2007, 3, 5)},
        {" 5 . 3 . 2007 ", EncodeDate(2007, 3, 5)},
        {"30.12.1899", 0},
        {"29.02.2000", EncodeDate(2000, 2, 29)},
        {"05.03", EncodeDate(year, 3, 5)},
        {"05.03.07", EncodeDate(2007, 3, 5)},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToDate(U(c.text)), c.day) << c.text;
    // "31.02.2007" and "05.13.2007" have the right shape but name no real day. "05/03/2007" fails
    // because the separator is a point, and "05..2007" has an empty part in the middle.
    for (const char* bad : {"abc", "", "31.02.2007", "05/03/2007", "05.03.2007x", "5", "05.13.2007", "05..2007"}) {
        SCOPED_TRACE(bad);
        try {
            StrToDate(U(bad));
            ADD_FAILURE();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' - недопустимая дата").arg(U(bad)));
        }
    }
}

TEST(DateTexts, TwoDigitYearsLieWithinFiftyYearsOfToday)
{
    int year, m, d;
    DecodeDate(Date(), year, m, d);
    // The window is half open and covers a hundred years, so a two-digit year has exactly one
    // place in it. If today were in 2024 it would run from 1974 to 2073, giving 1975 for 75 and
    // 2051 for 51.
    for (int yy : {0, 25, 49, 50, 51, 75, 99}) {
        int y, mm, dd;
        // The number is padded to two digits with a zero, so 0 is tested as "01.01.00".
        DecodeDate(StrToDate(QStringLiteral("01.01.%1").arg(yy, 2, 10, QLatin1Char('0'))), y, mm, dd);
        EXPECT_EQ(y % 100, yy);
        EXPECT_GE(y, year - 50);
        EXPECT_LT(y, year + 50);
    }
}

// A time is a fraction of a day, so 18:00 is 0.75 and 1.5 seconds are 1.5 / 86400. An hour without
// minutes is not taken as a time.
TEST(DateTexts, TimesAndDateTimesRead)
{
    EXPECT_DOUBLE_EQ(StrToTime(U("18:00")), 0.75);
    EXPECT_DOUBLE_EQ(StrToTime(U("6:00:00")), 0.25);
    EXPECT_DOUBLE_EQ(StrToTime(U("6:00 PM")), 0.75);
    EXPECT_DOUBLE_EQ(StrToTime(U("12:00 am")), 0);
    EXPECT_DOUBLE_EQ(StrToTime(U("0:00:01.500")), 1.5 / 86400);
    EXPECT_THROW(StrToTime(U("25:00")), EConvertError);
    EXPECT_THROW(StrToTime(U("18")), EConvertError);
    EXPECT_DOUBLE_EQ(StrToDateTime(U("05.03.2007 18:00")), EncodeDate(2007, 3, 5) + 0.75);
    EXPECT_DOUBLE_EQ(StrToDateTime(U("05.03.2007")), EncodeDate(2007, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDateTime(U("18:00")), 0.75);
    // Before day zero the fraction still counts forward within the day but is written away from
    // zero: day -1 with 0.25 of a day is -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(StrToDateTime(U("29.12.1899 06:00")), -1.25);
    try {
        // The date part is valid here, yet the message must quote the whole text and not just the
        // part that failed.
        StrToDateTime(U("05.03.2007 x"));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), U("'05.03.2007 x' - недопустимые дата и время"));
    }
    // The text keeps whole seconds, so the value has no milliseconds; otherwise the round trip
    // would lose them.
    const TDateTime t = At(2007, 3, 5, 9, 5, 7);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(t)), t);
}

}  // namespace

namespace {

TEST(NumberTexts, FormatFillsItsSpecifiers)
{
    // An index moves the argument counter too: after "%1:s %0:s" a plain "%s" takes argument 1,
    // giving "b a b". A star takes width or precision from the arguments, so 6, 1 and 2.25 give
    // "2.3" padded to six. In "%.3d" the precision counts digits without the sign, hence "-005",
    // while in "%.3e" it counts significant digits, hence "-1.23E-004".
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {Format(U("Нет поля с псевдонимом '%s'"), {U("CODE")}), "Нет поля с псевдонимом 'CODE'"},
        {Format(U("%d из %d"), {3, 10}), "3 из 10"},
        {Format(U("%5d|%-5d|%.3d"), {42, 42, -5}), "   42|42   |-005"},
        {Format(U("%8.2f"), {3.14159}), "    3.14"},
        {Format(U("%.2f"), {2.675}), "2.68"},
        {Format(U("%f"), {-1.5}), "-1.50"},
        {Format(U("%.0f"), {2.5}), "3"},
        {Format(U("%f"), {7}), "7.00"},
        {Format(U("%n"), {1234567.891}), "1 234 567.89"},
        {Format(U("%m"), {-1234.5}), "-1 234.50р."},
        {Format(U("%e"), {1234.5}), "1.23450000000000E+003"},
        {Format(U("%.3e"), {-0.00012345}), "-1.23E-004"},
        {Format(U("%g"), {0.1 + 0.2}), "0.3"},
        {Format(U("%x %.4x %x"), {255, 255, -1}), "FF 00FF FFFFFFFF"},
        {Format(U("%u"), {-1}), "4294967295"},
        {Format(U("%.3s|%6s"), {U("abcdef"), "ab"}), "abc|    ab"},
        {Format(U("%1:s %0:s %s"), {U("a"), U("b")}), "b a b"},
        {Format(U("%*d|%-*.*f"), {4, 7, 6, 1, 2.25}), "   7|2.3   "},
        {Format(U("100%%"), {}), "100%"},
        {Format(U("%p"), {static_cast<const void*>(nullptr)}), "00000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, U(c.expected));
    // With the single argument 1 these fail in turn on a wrong type, a missing second argument, an
    // unknown letter and a specifier that breaks off.
    for (const char* bad : {"%s", "%d %d", "%z", "%"}) {
        try {
            Format(U(bad), {1});
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Формат '%1' недопустим или несовместим с аргументом").arg(U(bad)));
        }
    }
    // The conversion goes one way: "%f" accepts the integer 7, but "%d" does not silently cut 1.5.
    EXPECT_THROW(Format(U("%d"), {1.5}), EConvertError);
    EXPECT_EQ(CurrToStr(Currency::FromDouble(-1234.5678)), U("-1234.5678"));
}

TEST(NumberTexts, FormatRefusesWidthsNoTextNeeds)
{
    // Widths whose digits overflow an int, or that would pad to gigabytes, are a damaged
    // format; a wide but sane width still pads.
    for (const char* bad : {"%4294967297d", "%99999999999999999999s", "%2000000000d", "%.2000000000s", "%70000d"}) {
        try {
            Format(U(bad), {1});
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(U(bad))) << bad;
        }
    }
    // A width that comes from an argument has to pass the same limit as one written in the format.
    EXPECT_THROW(Format(U("%*d"), {1000000000, 5}), EConvertError);
    EXPECT_EQ(Format(U("%1000d"), {5}).size(), 1000);
}

}  // namespace
