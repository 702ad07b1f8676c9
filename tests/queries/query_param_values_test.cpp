#include "platform/db/param.h"
#include "queries/query_info.h"
#include "queries/query_param_values.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The user's locale as a Russian one for the length of a test.
class RussianLocale {
public:
    RussianLocale() : previous_(QLocale()) { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~RussianLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

}  // namespace

TEST(QueryParamValues, KeyFiltersFollowTheType)
{
    struct Case {
        int type;
        const char* text;
        bool accepted;
    } cases[] = {
        {qvtNumber, "1", true},     {qvtNumber, "1.", true},   {qvtNumber, "1.5", true},  {qvtNumber, "1,", false},
        {qvtNumber, "-", false},    {qvtNumber, "-2", true},   {qvtNumber, "1.5e3", true}, {qvtCurrency, "x", false},
        {qvtInteger, "12", true},   {qvtInteger, "-", false},  {qvtInteger, "1.", false}, {qvtInteger, "$1F", true},
        {qvtInteger, "$", false},   {qvtInteger, "0x1f", true}, {qvtInteger, "99999999999", false},
        {qvtString, "что угодно", true}, {qvtDate, "3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamTextAccepted(c.type, QString::fromUtf8(c.text)), c.accepted) << c.type << " " << c.text;
}

TEST(QueryParamValues, ConversionsUseThePointAndRealDatesUnderARussianLocale)
{
    RussianLocale russian;
    TParam p(QStringLiteral("P"));
    ASSERT_TRUE(ConvertParamText(qvtNumber, QStringLiteral("1.5"), p));
    EXPECT_DOUBLE_EQ(p.AsFloat(), 1.5);
    EXPECT_FALSE(ConvertParamText(qvtNumber, QStringLiteral("1,5"), p));
    EXPECT_FALSE(ConvertParamText(qvtNumber, QString(), p));
    ASSERT_TRUE(ConvertParamText(qvtCurrency, QStringLiteral("10.25"), p));
    EXPECT_EQ(p.DataType, ftCurrency);
    ASSERT_TRUE(ConvertParamText(qvtInteger, QStringLiteral("$1F"), p));
    EXPECT_EQ(p.AsInteger(), 31);
    ASSERT_TRUE(ConvertParamText(qvtDate, QStringLiteral("29.02.2000"), p));
    EXPECT_EQ(p.Value().toDate(), QDate(2000, 2, 29));
    EXPECT_FALSE(ConvertParamText(qvtDate, QStringLiteral("31.02.2000"), p));
    EXPECT_FALSE(ConvertParamText(qvtDate, QStringLiteral("01.02.2000x"), p));
    ASSERT_TRUE(ConvertParamText(qvtBoolean, QStringLiteral("Да"), p));
    EXPECT_TRUE(p.AsBoolean());
    EXPECT_FALSE(ConvertParamText(qvtBoolean, QStringLiteral("может"), p));
    ASSERT_TRUE(ConvertParamText(qvtString, QStringLiteral("текст"), p));
    EXPECT_EQ(p.AsString(), QStringLiteral("текст"));

    TempFolder dir;
    QFile image(dir.File(QStringLiteral("p.bmp")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("BM\x01\x02", 4);
    image.close();
    ASSERT_TRUE(ConvertParamText(qvtPicture, image.fileName(), p));
    EXPECT_EQ(p.DataType, ftBlob);
    EXPECT_EQ(p.Value().toByteArray(), QByteArray("BM\x01\x02", 4));
    EXPECT_FALSE(ConvertParamText(qvtPicture, dir.File(QStringLiteral("none.bmp")), p));
}

TEST(QueryParamValues, LeavingARowTellsWhatTheValueMustBe)
{
    EXPECT_EQ(ParamLeaveRowError(qvtDate, QStringLiteral("D"), QStringLiteral("31.02.2000")),
              QStringLiteral("Значение параметра D должно быть типа \"дата\""));
    EXPECT_EQ(ParamLeaveRowError(qvtBoolean, QStringLiteral("L"), QStringLiteral("?")),
              QStringLiteral("Значение параметра L должно быть логического тип") + QChar(u'a'));
    EXPECT_TRUE(ParamLeaveRowError(qvtDate, QStringLiteral("D"), QStringLiteral("01.01.2001")).isEmpty());
    EXPECT_TRUE(ParamLeaveRowError(qvtNumber, QStringLiteral("N"), QStringLiteral("abc")).isEmpty());
    EXPECT_EQ(ParamTypeMismatch(QStringLiteral("N")), QStringLiteral("Значение параметра N не соответствует его типу !"));
}
