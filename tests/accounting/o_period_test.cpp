/*
 * Checks the Russian text a TOPeriod builds from Period and Kind, set directly or filled by Load
 * from a TestParamSource, which serves parameters only while it lives.
 */
#include "accounting/o_period.h"
#include "common/period_text.h"
#include "param_source_fixture.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

namespace {

TEST(OPeriod, TextOfMonthsAndQuartersWithMalformedPeriodsGivingAnEmptyMonth)
{
    struct Case {
        const char16_t* period;
        int kind;
        const char16_t* text;
    };
    // Kind 1 gives a quarter, while 0 and 7 both give a month: "19991" is January under 0 and
    // quarter 1 under 1. Month 13 or "x1" leaves the name empty but keeps the space before the
    // year; a quarter of 0 is printed as it is.
    const Case cases[] = {
        {u"199901", 0, u"Январь 1999 г."},   {u"19994", 1, u"4 квартал 1999 г."}, {u"19991", 1, u"1 квартал 1999 г."},
        {u"199912", 7, u"Декабрь 1999 г."},  {u"199913", 0, u" 1999 г."},         {u"", 0, u"  г."},
        {u"1999", 0, u" 1999 г."},           {u"19991", 0, u"Январь 1999 г."},    {u"1999x1", 0, u" 1999 г."},
        {u"20000", 1, u"0 квартал 2000 г."},
    };
    for (const Case& c : cases) {
        TOPeriod p;
        p.Period = QString::fromUtf16(c.period);
        p.Kind = static_cast<qint16>(c.kind);
        EXPECT_EQ(p.Text(), QString::fromUtf16(c.text)) << p.Period.toStdString() << " kind " << c.kind;
    }
}

TEST(OPeriod, LoadReadsBothParametersAndKeepsTheLowSixteenBitsOfTheKind)
{
    TestParamSource source;
    source.texts[QStringLiteral("kfg_perd")] = QStringLiteral("20013");
    // 65537 is 0x10001, so its low sixteen bits are 1, and "20013" reads as the third quarter.
    source.integers[QStringLiteral("kfg_ot_p")] = 65537;
    TOPeriod p;
    p.Load();
    EXPECT_EQ(p.Period, QStringLiteral("20013"));
    EXPECT_EQ(p.Kind, 1);
    EXPECT_EQ(p.Text(), QStringLiteral("3 квартал 2001 г."));
}

TEST(OPeriod, AParameterDefinedNowhereRaisesItsMessage)
{
    TestParamSource source;
    // With the kind supplied, kfg_perd is the one parameter Load can miss, so the message must
    // name it.
    source.integers[QStringLiteral("kfg_ot_p")] = 0;
    TOPeriod p;
    EXPECT_EQ(ErrorOf([&] { p.Load(); }), QStringLiteral("Неизвестный конфигурационный параметр: kfg_perd"));
    // The lenient readers of the common services take the same failure for an unset value.
    EXPECT_FALSE(ReadTextParam(QStringLiteral("kfg_perd")).has_value());
}

}  // namespace
