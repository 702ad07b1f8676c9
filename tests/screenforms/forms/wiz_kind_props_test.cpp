// The stored formats of the control kinds' values: a grid calculation's data kept on one line.

#include "platform/base/exception.h"
#include "screenforms/forms/wiz_kind_props.h"

#include <gtest/gtest.h>

// Every kind of line break is kept as the pair 0x01 0x01 and read back as CR LF; only the pair
// reads as a break, so a lone 0x01 in a stored line stays; data holding 0x01 is refused.
TEST(WizCalcData, LineBreaksAreKeptAsThePairAndReadBack)
{
    struct Case {
        const char16_t* data;
        const char16_t* stored;
        const char16_t* read;
    };
    const Case cases[] = {
        {u"SUMMA", u"SUMMA", u"SUMMA"},
        {u"", u"", u""},
        {u"SELECT SUM(S)\r\nFROM T", u"SELECT SUM(S)\x01\x01" u"FROM T", u"SELECT SUM(S)\r\nFROM T"},
        {u"a\nb", u"a\x01\x01" u"b", u"a\r\nb"},
        {u"a\rb", u"a\x01\x01" u"b", u"a\r\nb"},
        {u"a\n\r\nb\r", u"a\x01\x01\x01\x01" u"b\x01\x01", u"a\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        const QString data = QString::fromUtf16(c.data);
        SCOPED_TRACE(data.toStdString());
        const QString stored = EncodeCalcData(data);
        EXPECT_EQ(stored, QString::fromUtf16(c.stored));
        EXPECT_FALSE(stored.contains(u'\r') || stored.contains(u'\n'));
        EXPECT_EQ(DecodeCalcData(stored), QString::fromUtf16(c.read));
    }

    const std::pair<const char16_t*, const char16_t*> read[] = {
        {u"a\x01" u"b", u"a\x01" u"b"},
        {u"a\x01\x01\x01" u"b", u"a\r\n\x01" u"b"},
        {u"\x01", u"\x01"},
    };
    for (const auto& [stored, expected] : read) EXPECT_EQ(DecodeCalcData(QString::fromUtf16(stored)), QString::fromUtf16(expected));

    try {
        EncodeCalcData(QStringLiteral("a\x01" "b"));
        ADD_FAILURE() << "data holding 0x01 was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Недопустимый символ в тексте"));
    }
}
