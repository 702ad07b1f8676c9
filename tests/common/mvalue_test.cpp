/*
 * Checks the typed value, its date type with a null state, the date parser and the binary
 * clipboard block. A value carries a type code and a separate filled flag, and its current type
 * decides how text is read into it and how it is written out. Strict and lenient readings of text
 * are tested apart, since they answer bad input differently. Three pieces of shared state are
 * replaced during tests and must be put back: the parameter source, the short date format and the
 * value clipboard.
 */
#include "common/config_params.h"
#include "common/date_text.h"
#include "common/mvalue.h"
#include "common/mvalue_clipboard.h"
#include "platform/base/exception.h"
#include "platform/base/format_settings.h"
#include "support/scripted_prompts.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Returns a TDateTime, so the null flag has to be given separately where a TMDate is built from
// it.
TDateTime Ymd(int y, int m, int d) { return EncodeDate(y, m, d); }

// A parameter source with one integer, for the pivot year.
class OneParam final : public ConfigParamSource {
public:
    OneParam(QString code, std::optional<int> value) : code_(std::move(code)), value_(value)
    {
        // The code and the value are already set when the object registers itself, so a query can
        // be answered from then on.
        previous_ = SetConfigParamSource(this);
    }
    ~OneParam() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString& code) override
    {
        // Other codes get no value, as if the parameter were not set.
        return code == code_ ? value_ : std::nullopt;
    }

private:
    QString code_;
    std::optional<int> value_;
    ConfigParamSource* previous_;
};

TEST(MValue, ConstructorsGiveTypesAndFilledFlag)
{
    EXPECT_EQ(TMValue().Type(), vtOther);
    // Type and filled flag are independent: the default value is unfilled, yet one built from an
    // empty or Null Variant below is filled, though both have type vtOther.
    EXPECT_FALSE(TMValue().Filled());
    struct Case {
        TMValue value;
        TValueType type;
    };
    // Narrow integers join vtInteger, and float and Currency join vtNumber. An OleStr holds text
    // but is still classed as vtOther.
    const Case cases[] = {
        {TMValue(QStringLiteral("a")), vtString},  {TMValue("b"), vtString},
        {TMValue(5), vtInteger},                   {TMValue(2.5), vtNumber},
        {TMValue(true), vtLogical},                {TMValue(Ymd(2007, 3, 5)), vtDate},
        {TMValue(TMDate()), vtDate},               {TMValue(Blob(QByteArray("\0x", 2))), vtBlob},
        {TMValue(Variant(qint16(3))), vtInteger},  {TMValue(Variant(quint8(3))), vtInteger},
        {TMValue(Variant(1.5f)), vtNumber},        {TMValue(Variant(Currency())), vtNumber},
        {TMValue(Variant(Ymd(2000, 1, 1))), vtDate}, {TMValue(Variant(false)), vtLogical},
        {TMValue(Variant(QStringLiteral("s"))), vtString}, {TMValue(Variant()), vtOther},
        {TMValue(Variant::Null()), vtOther},       {TMValue(Variant::OleStr("o")), vtOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.Type(), c.type) << c.value.AsString().toStdString();
        EXPECT_TRUE(c.value.Filled());
    }
    TMValue v(3);
    // Assigning an unfilled value clears the flag again; assigning text sets both type and flag.
    v = TMValue();
    EXPECT_FALSE(v.Filled());
    v = QStringLiteral("x");
    EXPECT_EQ(v.Type(), vtString);
    EXPECT_TRUE(v.Filled());
}

TEST(MValue, NullDateRoundTrip)
{
    const TMValue v{TMDate()};
    // The null date is held as the day number -693594, so it survives a pass through a plain
    // number and is recognised as null on the way back.
    EXPECT_EQ(v.Value().AsDouble(), -693594);
    const TMDate back(v);
    EXPECT_TRUE(back.IsNull());
    EXPECT_EQ(NullDateToDateTime(back), -693594);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(TMDate(TMValue(Ymd(2007, 3, 5))).Day(), 5);
}

TEST(MValue, EmptinessByType)
{
    struct Case {
        TMValue value;
        bool empty;
    };
    // Logical values count as empty whether true or false, and so does a blob with bytes in it.
    // IsEmpty therefore can't tell whether one of these was set; Filled can.
    const Case cases[] = {
        {TMValue(true), true},   {TMValue(false), true},    {TMValue(0.0), true},
        {TMValue(0), true},      {TMValue(0.1), false},     {TMValue(-1), false},
        {TMValue("a"), false},   {TMValue("  "), true},     {TMValue(), true},
        {TMValue(Blob(QByteArray("ab"))), true},            {TMValue(Ymd(2000, 1, 1)), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.IsEmpty(), c.empty) << c.value.AsString().toStdString();
    EXPECT_TRUE(TMValue("a").IsNullOrEmpty() == false);
    EXPECT_TRUE(TMValue().IsNullOrEmpty());
}

TEST(MValue, AsBoolMatchesWholeWordsOnly)
{
    struct Case {
        const char16_t* text;
        bool result;
    };
    // Known words match in either case, numeric text is true unless it is zero, and blank text is
    // false. Anything else throws.
    const Case cases[] = {
        {u"Да", true},  {u"yes", true}, {u"1", true},  {u"True", true},  {u"д", true},
        {u"Нет", false}, {u"no", false}, {u"0", false}, {u"FALSE", false}, {u"5", true},
        {u"-2", true},  {u"", false},   {u"  ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMValue(QString::fromUtf16(c.text)).AsBool(), c.result)
            << QString::fromUtf16(c.text).toStdString();
    EXPECT_FALSE(TMValue().AsBool());
    EXPECT_TRUE(TMValue(true).AsBool());
    EXPECT_TRUE(TMValue(2.0).AsBool());

    // Pieces of the word lists are not words.
    for (const char16_t* piece : {u"x", u"e", u"es", u"ru", u"1;t", u";"}) {
        // A plain search in a joined list would find "es" inside "yes" and "ru" inside "true", so
        // whole words must be compared.
        try {
            TMValue(QString::fromUtf16(piece)).AsBool();
            ADD_FAILURE() << QString::fromUtf16(piece).toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Значение '") + QString::fromUtf16(piece) +
                                       QStringLiteral("'\n не является логическим !"));
        }
    }
}

TEST(MValue, TextsByType)
{
    EXPECT_EQ(TMValue(2.5).AsText(), QStringLiteral("2.5"));
    // Numbers are written with 15 significant digits.
    EXPECT_EQ(TMValue(1.0 / 3).AsText(), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(TMValue(42).AsText(), QStringLiteral("42"));
    EXPECT_EQ(TMValue(true).AsText(), QStringLiteral("Да"));
    EXPECT_EQ(TMValue(false).AsText(), QStringLiteral("Нет"));
    EXPECT_EQ(TMValue(Ymd(2007, 3, 5)).AsText(), QStringLiteral("05.03.2007"));
    EXPECT_EQ(TMValue(TMDate()).AsText(), QStringLiteral("  .  .    "));
    // A value without a type throws here instead of giving an empty text.
    EXPECT_THROW(TMValue().AsText(), EVariantError);
    EXPECT_THROW(TMValue(Blob()).FormatText("0"), EVariantError);

    // The pattern is read according to the type: a number format, a date format or an edit mask
    // for strings. Logical values ignore it.
    EXPECT_EQ(TMValue(1234.5).FormatText("0.00"), QStringLiteral("1234.50"));
    EXPECT_EQ(TMValue(7).FormatText("000"), QStringLiteral("007"));
    EXPECT_EQ(TMValue(true).FormatText("0.00"), QStringLiteral("Да"));
    EXPECT_EQ(TMValue(Ymd(2007, 3, 5)).FormatText("yyyy-mm-dd"), QStringLiteral("2007-03-05"));
    // The seven digits fill the seven zeros of the mask from left to right and the mask supplies
    // the dashes.
    EXPECT_EQ(TMValue("1234567").FormatText("000-00-00;0;_"), QStringLiteral("123-45-67"));
    EXPECT_EQ(TMValue("abc").FormatText(">ccc"), QStringLiteral("ABC"));
    // A blank pattern falls back to the plain text of the number.
    EXPECT_EQ(TMValue(3.5).FormatText("  "), QStringLiteral("3.5"));
}

TEST(MValue, AsDoubleAndAsIntegerOfBlankAndTexts)
{
    // Blank and Null read as zero, and blanks around a number are skipped, but text that is not a
    // number throws.
    EXPECT_EQ(TMValue().AsDouble(), 0);
    EXPECT_EQ(TMValue("  ").AsDouble(), 0);
    EXPECT_EQ(TMValue(" 2.5 ").AsDouble(), 2.5);
    EXPECT_EQ(TMValue(Variant::Null()).AsInteger(), 0);
    EXPECT_EQ(TMValue(7).AsDouble(), 7);
    EXPECT_THROW(TMValue("abc").AsDouble(), EConvertError);
}

TEST(MValue, EmptyOfTypeAndChangeType)
{
    TMValue v(12.5);
    // ChangeType alters the object itself: it takes the new type and is emptied, so 12.5 is not
    // carried over as text. The filled flag stays set.
    const TMValue s = v.ChangeType(vtString);
    EXPECT_EQ(v.Type(), vtString);
    EXPECT_EQ(v.AsString(), QString());
    EXPECT_TRUE(v.Filled());
    EXPECT_EQ(s.Type(), vtString);

    TMValue blank;
    // Emptying gives the value a type but does not mark it as filled.
    blank.EmptyOfType(vtDate);
    EXPECT_FALSE(blank.Filled());
    EXPECT_TRUE(TMDate(blank).IsNull());
    blank.EmptyOfType(vtOther);
    EXPECT_TRUE(blank.Value().IsString());

    TMValue special(5);
    // A special type replaces just the type code; the 5 stays in place.
    special.EmptyOfType(vtSpecial1);
    EXPECT_EQ(special.Type(), vtSpecial1);
    EXPECT_EQ(special.Value().AsInteger(), 5);
}

TEST(MValue, SetFromTextByType)
{
    // The target's present type chooses the parser, so an integer stays an integer. The second
    // argument makes a failure throw.
    TMValue n(0.0);
    EXPECT_TRUE(n.SetFromText("12.25", true));
    EXPECT_EQ(n.AsDouble(), 12.25);
    TMValue i(0);
    EXPECT_TRUE(i.SetFromText("-17", true));
    EXPECT_EQ(i.AsInteger(), -17);
    EXPECT_EQ(i.Type(), vtInteger);

    TMValue b(false);
    for (const char16_t* t : {u" ДА ", u"yes", u"Истина", u"1", u"TRUE"}) {
        ASSERT_TRUE(b.SetFromText(QString::fromUtf16(t), true));
        EXPECT_TRUE(b.AsBool()) << QString::fromUtf16(t).toStdString();
    }
    // An unknown word quietly becomes false here, whereas AsBool throws on one.
    ASSERT_TRUE(b.SetFromText("whatever", true));
    EXPECT_FALSE(b.AsBool());

    TMValue d(TMDate{});
    EXPECT_TRUE(d.SetFromText("5-MAR-2001", true));
    EXPECT_EQ(d.Value().AsDouble(), Ymd(2001, 3, 5).Val);
    EXPECT_TRUE(d.SetFromText("05.03.2007", true));
    EXPECT_EQ(d.Value().AsDouble(), Ymd(2007, 3, 5).Val);
    // The mask with blank places means the null date, but a wholly empty text is an error.
    EXPECT_TRUE(d.SetFromText("  .  .    ", true));
    EXPECT_TRUE(TMDate(d).IsNull());
    EXPECT_THROW(d.SetFromText("5-XYZ-2001", true), Exception);
    try {
        d.SetFromText("", true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неверный формат даты"));
    }

    TMValue blob(Blob(QByteArray("xy")));
    // For a blob the call reports success and leaves the bytes as they were.
    EXPECT_TRUE(blob.SetFromText("zz", true));
    EXPECT_EQ(Blob(blob.Value()).Bytes(), QByteArray("xy"));
}

TEST(MValue, SetFromTextShowsTheFailureWhenNotRaising)
{
    ScriptedPrompts prompts;
    // The answer is set up before the call because the prompt opens inside it.
    prompts.Answer(mrOk, QStringLiteral("недопустимое"));
    TMValue n(3.0);
    EXPECT_FALSE(n.SetFromText("abc", false));
    // A failed reading leaves the old number in place.
    EXPECT_EQ(n.AsDouble(), 3.0);
    // Stops the test before the first prompt is indexed if none was shown.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка"));
}

TEST(MValue, AssignFromTextIsLenient)
{
    struct Case {
        const char* text;
        double number;
        int integer;
    };
    // The longest numeric beginning counts and the rest is ignored: "1e2x" gives 100, while "1e"
    // gives 1 because its exponent has no digits. Integers drop the fraction toward zero, so -3.9
    // becomes -3.
    const Case cases[] = {
        {"12.5abc", 12.5, 12}, {"  -3.9", -3.9, -3}, {"abc", 0, 0},
        {"1e2x", 100, 100},    {"1e", 1, 1},         {".5", 0.5, 0},
        {"", 0, 0},            {"+7", 7, 7},
    };
    for (const Case& c : cases) {
        TMValue n(0.0), i(0);
        n.AssignFromText(c.text);
        i.AssignFromText(c.text);
        EXPECT_DOUBLE_EQ(n.AsDouble(), c.number) << c.text;
        EXPECT_EQ(i.AsInteger(), c.integer) << c.text;
        EXPECT_EQ(i.Type(), vtInteger);
    }
    TMValue huge(0);
    // Overflow is not forgiven: it throws and the integer keeps its 0.
    EXPECT_THROW(huge.AssignFromText("99999999999"), EConvertError);
    EXPECT_EQ(huge.AsInteger(), 0);

    TMValue d(Ymd(2000, 1, 1));
    // An impossible date becomes the null date instead of an error.
    d.AssignFromText("31.02.2007");
    EXPECT_TRUE(TMDate(d).IsNull());
    d.AssignFromText("01.02.2007");
    EXPECT_EQ(TMDate(d).Month(), 2);
    // Logical values have no lenient reading, so even "1" throws.
    EXPECT_THROW(TMValue(true).AssignFromText("1"), EVariantError);
}

TEST(MValue, TypeCodeFunctions)
{
    EXPECT_TRUE(SameValueType(vtNumber, vtInteger));
    EXPECT_TRUE(SameValueType(vtInteger, vtNumber));
    EXPECT_FALSE(SameValueType(vtNumber, vtString));
    const TValueType types[] = {vtNumber, vtString, vtDate, vtLogical, vtInteger, vtBlob, 0x8001};
    // The second argument is the last index, not a count: 4 takes in five types. With 6 all seven
    // are included, and the code 0x8001 enters the mask as itself.
    EXPECT_EQ(ValueTypesMask(types, 4), 1u | 2 | 8 | 16 | 64);
    EXPECT_EQ(ValueTypesMask(types, 6), 1u | 2 | 8 | 16 | 64 | 32 | 0x8001);
    EXPECT_EQ(ValueTypeName(vtNumber, 1), QStringLiteral("Число"));
    EXPECT_EQ(ValueTypeName(vtInteger, 0), QStringLiteral("Целый"));
    EXPECT_EQ(ValueTypeName(vtDate, 0), QStringLiteral("Дата"));
    EXPECT_EQ(ValueTypeName(vtString, 2), QString());
    // Form 2 is empty for a string, yet a blob gives the word for an unknown type in that same
    // form.
    EXPECT_EQ(ValueTypeName(vtBlob, 2), QStringLiteral("Неизвестный"));
}

TEST(MDate, NullOrdering)
{
    const TMDate null;
    const TMDate nullFromValue{TMValue(TMDate())};
    const TMDate d2000(Ymd(2000, 1, 1), false);
    const TMDate d2001(Ymd(2001, 1, 1), false);
    // A null date sorts below real dates, and two nulls satisfy <= and >= but not < or >.
    EXPECT_TRUE(null < d2000);
    EXPECT_FALSE(null < null);
    EXPECT_FALSE(d2000 < null);
    EXPECT_TRUE(d2000 > null);
    EXPECT_FALSE(null > null);
    EXPECT_TRUE(null <= null);
    EXPECT_TRUE(null >= null);
    EXPECT_FALSE(d2000 <= null);
    EXPECT_FALSE(null >= d2000);
    EXPECT_TRUE(d2000 <= d2001);
    EXPECT_TRUE(d2001 >= d2000);
    EXPECT_TRUE(null == TMDate());
    // Equality also looks at the day number, so == can't serve as a test for null; IsNull can.
    EXPECT_FALSE(null == nullFromValue);  // the same null, other day numbers
    EXPECT_TRUE(null != nullFromValue);
    // 2000 is a leap year, hence 366. A difference with a null date is 0, and adding days to null
    // leaves it null.
    EXPECT_EQ(d2001 - d2000, 366);
    EXPECT_EQ(d2001 - null, 0);
    EXPECT_TRUE((null + 5).IsNull());
    EXPECT_EQ((d2000 + 31).Month(), 2);
    EXPECT_EQ(d2000.SubDays(1).Year(), 1999);
}

TEST(DateText, StrToDateExCases)
{
    struct Case {
        const char* text;
        bool ok;
        TDateTime date;  // 0 for the null date
    };
    // The text must close with ']', after which blanks and line breaks may follow but no other
    // character. Two-digit years up to 50 fall in the 2000s and from 51 in the 1900s; three digits
    // are refused. Wholly empty text is a valid null date, but a lone ']' is not.
    const Case cases[] = {
        {"05.03.07]", true, Ymd(2007, 3, 5)},    {"05.03.51]", true, Ymd(1951, 3, 5)},
        {"05.03.50]", true, Ymd(2050, 3, 5)},    {"05.03.2007]", true, Ymd(2007, 3, 5)},
        {"  .  .    ]", true, TDateTime()},      {"05/03/2007]", true, Ymd(2007, 3, 5)},
        {"5.3.2007] ", true, Ymd(2007, 3, 5)},   {"05.03.2007]\n", true, Ymd(2007, 3, 5)},
        {"31.02.2007]", false, TDateTime()},     {"05.03.200]", false, TDateTime()},
        {"05.03.2007", false, TDateTime()},      {"05.03.]", false, TDateTime()},
        {"05.03.2007]x", false, TDateTime()},    {"05-03-2007]", false, TDateTime()},
        {"99999999999.03.2007]", false, TDateTime()},
        {"", true, TDateTime()},                 {"]", false, TDateTime()},
    };
    for (const Case& c : cases) {
        // Starts as false, so a true result must have been written by the call.
        bool ok = false;
        const TMDate d = StrToDateEx(c.text, false, nullptr, nullptr, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(d.IsNull(), c.date.Val == 0) << c.text;
        if (!d.IsNull()) {
            EXPECT_EQ(d.DayNumber(), c.date.Val) << c.text;
        }
    }
}

TEST(DateText, FailureCodesEndPositionTerminatorAndPivot)
{
    // Gives the code of the failure, or -1 when the text parses. A missing ']' has code 1 and a
    // wrong date code 0.
    auto code = [](const char* text) {
        try {
            StrToDateEx(text, true);
        } catch (const EDateTextFailure& f) {
            return f.Code;
        }
        return -1;
    };
    EXPECT_EQ(code("05.03.2007"), 1);
    EXPECT_EQ(code("31.02.2007]"), 0);
    EXPECT_EQ(code("05.03.200]"), 0);
    EXPECT_EQ(code("05.03.2007]"), -1);

    int end = 0;
    // The callback accepts '+' as the character that ends the date, so the text after it is no
    // error. The '+' is the twelfth character, and the end position is 12.
    StrToDateEx("05.03.2007]+1", false, &end, [](QChar c) { return c == u'+'; });
    EXPECT_EQ(end, 12);

    // Moves the last year of the 2000s from 50 to 20, so 21 becomes 1921 and 20 becomes 2020. The
    // object must live through both calls.
    const OneParam pivot(QStringLiteral("cfg_inp_year"), 20);
    bool ok;
    EXPECT_EQ(StrToDateEx("01.01.21]", false, nullptr, nullptr, &ok).Year(), 1921);
    EXPECT_EQ(StrToDateEx("01.01.20]", false, nullptr, nullptr, &ok).Year(), 2020);
}

TEST(DateText, DateFormatMaskFollowsTheShortFormat)
{
    // The format is shared by the whole process and is put back below; the checks between are
    // EXPECT, which go on after a failure, so the restoring line is still reached.
    const QString saved = ShortDateFormat;
    ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    EXPECT_EQ(DateFormatMask(TMDate(Ymd(2007, 3, 5), false)), QStringLiteral("05.03.2007"));
    EXPECT_EQ(DateFormatMask(TMDate()), QStringLiteral("  .  .    "));
    ShortDateFormat = QStringLiteral("d/M/yy");
    EXPECT_EQ(DateFormatMask(TMDate(Ymd(2007, 3, 5), false)), QStringLiteral("5.3.07"));
    // A null date gets one blank for each letter of the format: one for d, one for M and two for
    // yy. The slashes come out as dots.
    EXPECT_EQ(DateFormatMask(TMDate()), QStringLiteral(" . .  "));
    ShortDateFormat = saved;

    EXPECT_TRUE(TMDate(QStringLiteral("31.02.2007")).IsNull());
    EXPECT_EQ(TMDate(QStringLiteral("28.02.2007")).Day(), 28);
}

// ---- the clipboard block, on the clipboard of the process

QByteArray Header(quint32 type, qint32 size)
{
    // Eight bytes: the type code, then the signed length of the data that follows, both
    // little-endian on any machine.
    QByteArray b(8, '\0');
    qToLittleEndian(type, b.data());
    qToLittleEndian(size, b.data() + 4);
    return b;
}

TEST(ValueClipboardBlock, ExactBytesOfEveryType)
{
    EXPECT_EQ(MValueClipboardBlock(TMValue(7)), Header(8, 4) + QByteArray("\x07\0\0\0", 4));
    EXPECT_EQ(MValueClipboardBlock(TMValue(true)), Header(3, 1) + QByteArray("\x01", 1));
    // Two letters take two bytes and the closing zero makes three, so the text is stored with one
    // byte per letter, not as UTF-8.
    EXPECT_EQ(MValueClipboardBlock(TMValue(QStringLiteral("Да"))),
              Header(1, 3) + QByteArray("\xC4\xE0\0", 3));
    // The zero inside the blob is kept; a further one is added at the end and counted in the
    // length.
    EXPECT_EQ(MValueClipboardBlock(TMValue(Blob(QByteArray("a\0b", 3)))),
              Header(9, 4) + QByteArray("a\0b\0", 4));
    const QByteArray date = MValueClipboardBlock(TMValue(TMDate()));
    // 8 bytes of header, 8 of day number and 4 of null flag. The size is asserted first because
    // the next lines read at fixed offsets.
    ASSERT_EQ(date.size(), 20);
    EXPECT_EQ(qFromLittleEndian<double>(date.constData() + 8), -693594);
    EXPECT_EQ(date.mid(16), QByteArray("\x01\0\0\0", 4));
    EXPECT_EQ(MValueClipboardBlock(TMValue(1.5)).size(), 16);
    EXPECT_TRUE(MValueClipboardBlock(TMValue()).isEmpty());
}

TEST(ValueClipboardBlock, KeepTypeConvertsOrRefuses)
{
    TMValue(7.9).CopyToClipboard();
    TMValue i(0);
    // With true the target keeps its type, so 7.9 is converted to 7 with the fraction dropped.
    EXPECT_TRUE(i.PasteFromClipboard(true));
    EXPECT_EQ(i.Type(), vtInteger);
    EXPECT_EQ(i.AsInteger(), 7);

    TMValue(5).CopyToClipboard();
    TMValue n(0.0);
    EXPECT_TRUE(n.PasteFromClipboard(true));
    EXPECT_EQ(n.Type(), vtNumber);

    TMValue(Ymd(2007, 3, 5)).CopyToClipboard();
    TMValue s("old");
    EXPECT_TRUE(s.PasteFromClipboard(true));
    EXPECT_EQ(s.AsString(), QStringLiteral("05.03.2007"));
    TMValue b(false);
    // The date copied above is still on the clipboard. It has no logical reading, so the paste
    // reports false and the value stays as it was.
    EXPECT_FALSE(b.PasteFromClipboard(true));
    EXPECT_FALSE(b.AsBool());
    TMValue any;
    // An untyped target takes the type of the block even when asked to keep its own.
    EXPECT_TRUE(any.PasteFromClipboard(true));
    EXPECT_EQ(any.Type(), vtDate);
}

// Replaces the value clipboard with one fixed block for as long as it lives, then puts the former
// one back. It ignores writes and offers no text, so a paste has just the block to go by.
class ForeignBlock final : public ValueClipboard {
public:
    explicit ForeignBlock(QByteArray block) : block_(std::move(block)) { previous_ = SetValueClipboard(this); }
    ~ForeignBlock() override { SetValueClipboard(previous_); }
    void Put(const QByteArray&, const std::optional<QString>&) override {}
    std::optional<QByteArray> Block() const override { return block_; }
    std::optional<QString> Text() const override { return std::nullopt; }

private:
    QByteArray block_;
    ValueClipboard* previous_;
};

TEST(ValueClipboardBlock, DamagedBlocksChangeNothing)
{
    const QByteArray damaged[] = {
        QByteArray("\x01\0\0", 3),                          // shorter than its header
        Header(1, 100) + QByteArray("abc\0", 4),            // N beyond the block
        Header(1, -5) + QByteArray("abc\0", 4),             // negative N
        Header(1, 3) + QByteArray("abcd", 4),               // no terminator within N
        Header(9, 3) + QByteArray("abc", 3),                // blob not ended by its zero
        Header(9, 0),                                       // blob without its zero
        Header(0, 4) + QByteArray("\0\0\0\0", 4),           // a number of 4 bytes
        Header(2, 8) + QByteArray(8, '\0'),                 // a date without its flag
    };
    for (const QByteArray& block : damaged) {
        const ForeignBlock clipboard(block);
        TMValue v("keep");
        // Passing false would let the paste change the type, so a value that is still the old
        // string shows that the block is checked before anything is assigned.
        EXPECT_THROW(v.PasteFromClipboard(false), Exception) << block.toHex().toStdString();
        EXPECT_EQ(v.AsString(), QStringLiteral("keep"));
        EXPECT_EQ(v.Type(), vtString);
    }
    // A well-formed block of an unknown type is not damage: the paste returns false without
    // throwing.
    const ForeignBlock unknown(Header(7, 0));
    TMValue v("keep");
    EXPECT_FALSE(v.PasteFromClipboard(false));
    EXPECT_EQ(v.AsString(), QStringLiteral("keep"));
}

}  // namespace
