/*
 * Checks the variant type from the kind codes of its constructors through conversions, equality,
 * raw bytes and copying. Conversions to text, numbers, dates and booleans are read from the same
 * source values, so the tests also fix how the kinds relate to each other. Two error classes are
 * kept apart: text that cannot be read raises EConvertError, while a Null or a value out of range
 * raises EVariantError. Text conversions follow the global DecimalSeparator, which the test that
 * changes it restores.
 */
#include "platform/base/exception.h"
#include "platform/base/format_settings.h"
#include "platform/base/variant.h"

#include <gtest/gtest.h>

namespace {

TEST(Variant, KindsCarryTheClassLibraryCodes)
{
    // An empty variant and a Null are different kinds, 0 and 1, and they behave differently in
    // conversions and comparisons.
    EXPECT_EQ(Variant().VType(), 0);
    EXPECT_EQ(Variant::Null().VType(), 1);
    EXPECT_EQ(Variant(qint16(5)).VType(), 2);
    EXPECT_EQ(Variant(5).VType(), 3);
    EXPECT_EQ(Variant(1.5f).VType(), 4);
    EXPECT_EQ(Variant(1.5).VType(), 5);
    EXPECT_EQ(Variant(Currency::FromDouble(1.5)).VType(), 6);
    EXPECT_EQ(Variant(TDateTime(1)).VType(), 7);
    EXPECT_EQ(Variant::OleStr(QStringLiteral("x")).VType(), 8);
    EXPECT_EQ(Variant::Error(7).VType(), 10);
    EXPECT_EQ(Variant(true).VType(), 11);
    EXPECT_EQ(Variant(quint8(200)).VType(), 17);
    // A C string converts to bool more readily than to a class type in C++, so without a
    // constructor of its own a literal could end up as code 11 instead of a string.
    EXPECT_EQ(Variant("x").VType(), 0x100);
    EXPECT_EQ(Variant(QStringLiteral("x")).VType(), 0x100);
}

TEST(Variant, ConvertsToStrings)
{
    // Day 39146 is 05.03.2007 and the fraction .75 is 18:00; a date without a fraction prints no
    // time. The float 0.1f prints as "0.1" because it is not written with the fifteen digits of a
    // double.
    const struct {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(), ""},
        {Variant(12), "12"},
        {Variant(qint16(-7)), "-7"},
        {Variant(quint8(255)), "255"},
        {Variant(1.5), "1.5"},
        {Variant(0.1f), "0.1"},
        {Variant(1.0 / 3), "0.333333333333333"},
        {Variant(Currency::FromDouble(1234.5678)), "1234.5678"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(TDateTime(39146)), "05.03.2007"},
        {Variant(TDateTime(39146.75)), "05.03.2007 18:00:00"},
        {Variant::OleStr(QStringLiteral("Текст")), "Текст"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.AsString(), QString::fromUtf8(c.text)) << c.text;
    EXPECT_THROW(Variant::Null().AsString(), EVariantError);
    // VarToStr is the lenient form: it turns a Null into an empty text where AsString raises.
    EXPECT_EQ(VarToStr(Variant::Null()), QString());
    EXPECT_THROW(Variant::Error(1).AsString(), EVariantError);
}

TEST(Variant, ConvertsToNumbers)
{
    EXPECT_EQ(Variant("12").AsInteger(), 12);
    EXPECT_EQ(Variant(" -12").AsInteger(), -12);
    EXPECT_EQ(Variant("2.5").AsInteger(), 2);  // half to even
    EXPECT_EQ(Variant("3.5").AsInteger(), 4);
    // Halves go to the even neighbour, so 2.5 becomes 2 but 3.5 becomes 4, for texts, doubles and
    // currency alike. This differs from FormatFloat, which rounds 2.5 up to "3".
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);
    EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
    EXPECT_EQ(Variant(2.51).AsInteger(), 3);
    EXPECT_EQ(Variant(Currency::FromDouble(2.5)).AsInteger(), 2);
    EXPECT_EQ(Variant(Currency::FromDouble(3.5)).AsInteger(), 4);
    // True is -1 and not 1 as a number, which matters when a stored flag is added up or compared.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(false).AsInteger(), 0);
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Variant("1.5").AsDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Variant("1e3").AsDouble(), 1000);
    EXPECT_DOUBLE_EQ(Variant(true).AsDouble(), -1);
    EXPECT_DOUBLE_EQ(Variant(TDateTime(39146.75)).AsDouble(), 39146.75);
    EXPECT_DOUBLE_EQ(Variant(7).AsDateTime(), 7);
    EXPECT_DOUBLE_EQ(Variant("05.03.2007").AsDateTime(), 39146);
    // Scaled counts ten-thousandths: 1.23456 is 12345.6 of them and rounds to 12346, while
    // -0.00004 is -0.4 and rounds to 0.
    EXPECT_EQ(Variant(1.23456).AsCurrency().Scaled, 12346);
    EXPECT_EQ(Variant("-0.00004").AsCurrency().Scaled, 0);
    // This amount would need 1e20 ten-thousandths, more than a signed 64-bit number can hold.
    EXPECT_THROW(Variant(1e16).AsCurrency(), EVariantError);
}

TEST(Variant, FailedConversionsNameTheText)
{
    // The field named what selects the conversion in the switch below, so one loop can check the
    // message of each target type.
    const struct {
        Variant value;
        int what;  // 0 integer, 1 double, 2 date, 3 bool
        const char* message;
    } cases[] = {
        {Variant("abc"), 0, "'abc' - недопустимое целое значение"},
        {Variant("1,5"), 1, "'1,5' - недопустимое значение с плавающей точкой"},
        {Variant(""), 1, "'' - недопустимое значение с плавающей точкой"},
        {Variant("32.13.2007"), 2, "'32.13.2007' - недопустимые дата и время"},
        {Variant("может быть"), 3, "'может быть' - недопустимое логическое значение"},
    };
    for (const auto& c : cases) {
        try {
            switch (c.what) {
            case 0: c.value.AsInteger(); break;
            case 1: c.value.AsDouble(); break;
            case 2: c.value.AsDateTime(); break;
            default: c.value.AsBool(); break;
            }
            ADD_FAILURE() << c.message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(Variant, NullAndOverflowRaiseVariantErrors)
{
    EXPECT_THROW(Variant::Null().AsDouble(), EVariantError);
    EXPECT_THROW(Variant::Null().AsInteger(), EVariantError);
    EXPECT_THROW(Variant::Null().AsBool(), EVariantError);
    EXPECT_THROW(Variant::Null().AsDateTime(), EVariantError);
    // 1e10 lies above the int limit of 2147483647. The text on the next line is a proper number
    // that is too large, so it raises the variant error and not the one for unreadable text.
    EXPECT_THROW(Variant(1e10).AsInteger(), EVariantError);
    EXPECT_THROW(Variant("99999999999").AsInteger(), EVariantError);
    // A smallint ends at 32767 and a byte runs from 0 to 255, so both values must be refused and
    // not cut to their low bits.
    EXPECT_THROW(Variant(70000).AsType(varSmallint), EVariantError);
    EXPECT_THROW(Variant(-1).AsType(varByte), EVariantError);
    // The message names the source and the target kind. That this call raises at all is already
    // checked at the start of the test.
    try {
        Variant::Null().AsDouble();
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не удалось преобразовать вариант типа (Null) в тип (Double)"));
    }
}

TEST(Variant, BooleansReadTrueFalseTextsAndNumbers)
{
    EXPECT_TRUE(Variant("True").AsBool());
    EXPECT_TRUE(Variant("true").AsBool());
    EXPECT_FALSE(Variant("FALSE").AsBool());
    EXPECT_TRUE(Variant("-1").AsBool());
    EXPECT_TRUE(Variant("5").AsBool());
    EXPECT_FALSE(Variant("0").AsBool());
    // The test is against zero without rounding first; as an integer 0.5 would become 0 and read
    // as false.
    EXPECT_TRUE(Variant(0.5).AsBool());
    EXPECT_FALSE(Variant().AsBool());
    // A boolean turns into the word "True" and not into "-1", and the next line reads that word
    // back.
    EXPECT_EQ(Variant(true).AsType(varString).AsString(), QStringLiteral("True"));
    EXPECT_TRUE(Variant("True").AsType(varBoolean).AsBool());
}

TEST(Variant, ChangesKind)
{
    Variant v("12");
    // ChangeType converts the variant in place, step by step here from text to integer to double
    // and back to text. The final "12" shows that passing through a double adds no decimals.
    v.ChangeType(varInteger);
    EXPECT_EQ(v.VType(), varInteger);
    EXPECT_EQ(v.AsInteger(), 12);
    v.ChangeType(varDouble);
    EXPECT_EQ(v.VType(), varDouble);
    v.ChangeType(varOleStr);
    EXPECT_EQ(v.VType(), varOleStr);
    EXPECT_EQ(v.AsString(), QStringLiteral("12"));
    EXPECT_EQ(Variant(200).AsType(varByte).VType(), varByte);
    EXPECT_EQ(VarAsType(Variant(39146.0), varDate).AsString(), QStringLiteral("05.03.2007"));
}

TEST(Variant, StringConversionsFollowTheDecimalSeparator)
{
    // The old separator is kept and put back at the end, so this test works whatever the setting
    // was before.
    const QChar saved = DecimalSeparator;
    DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(Variant("1,5").AsDouble(), 1.5);
    EXPECT_THROW(Variant("1.5").AsDouble(), EConvertError);
    EXPECT_EQ(Variant(1.5).AsString(), QStringLiteral("1,5"));
    DecimalSeparator = saved;
}

TEST(Variant, Equality)
{
    // Numbers and dates compare by value across kinds, so the "no date" day equals the plain
    // integer -693594.
    EXPECT_TRUE(Variant(TDateTime(-693594)) == -693594);
    EXPECT_TRUE(Variant(-693594.0) == Variant(-693594));
    EXPECT_FALSE(Variant(TDateTime(0)) == -693594);
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    // Null equals another Null but neither an empty variant nor 0, while an empty variant equals
    // both 0 and an empty text.
    EXPECT_FALSE(Variant::Null() == Variant());
    EXPECT_FALSE(Variant::Null() == 0);
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_TRUE(Variant() == 0);
    EXPECT_TRUE(Variant() == "");
    EXPECT_TRUE(Variant("abc") == Variant::OleStr(QStringLiteral("abc")));
    EXPECT_FALSE(Variant("abc") == "ABC");
    // Text beside a number is read as a number, leading blank included. Text that cannot be read,
    // such as "abc" or "", makes the two unequal and raises nothing.
    EXPECT_TRUE(Variant("12") == 12);
    EXPECT_TRUE(12.0 == Variant(" 12"));
    EXPECT_FALSE(Variant("") == -693594);
    EXPECT_FALSE(Variant("abc") == 0);
    EXPECT_TRUE(Variant(true) == -1);
    EXPECT_TRUE(Variant(qint16(3)) == 3.0);
    EXPECT_TRUE(Variant::Error(3) == Variant::Error(3));
    // An error variant does not compare as its number, so Error(3) differs from 3.
    EXPECT_FALSE(Variant::Error(3) == 3);
}

TEST(Variant, BytesSurviveAsAString)
{
    QByteArray all;
    // The 256 byte values include zero, which would cut a C string short, and those above 127,
    // which a code page conversion could change.
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const Variant v = Variant::FromBytes(all);
    EXPECT_EQ(v.VType(), varString);
    EXPECT_EQ(v.AsBytes(), all);
    EXPECT_EQ(Variant(v).AsBytes(), all);
}

TEST(Variant, StaysSmall)
{
    // The bound guards memory use: a new member that pushes the type past 48 bytes fails here.
    EXPECT_LE(sizeof(Variant), 48u);
    Variant a("abc"), b = a;
    // Giving a new value to the source must leave the copy untouched, even if the two shared their
    // text until now.
    a = Variant(1);
    EXPECT_EQ(b.AsString(), QStringLiteral("abc"));
}

}  // namespace
