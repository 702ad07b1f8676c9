// The current period read from the parameter database on each server: kfg_perd and kfg_ot_p
// give the period dates, a changed period is read at an evaluator's new start, and an
// override stands for both while it lives.

#include "accounting/buh_period.h"
#include "configdb/config_db_fixture.h"
#include "formula/descript.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"

#include <gtest/gtest.h>

namespace {

TMDate D(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

TDescript gPeriodParams[] = {
    TDescript(QStringLiteral("kfg_perd"), QStringLiteral("Текущий отчетный период"), ckString, false, QStringLiteral("20032")),
    TDescript(QStringLiteral("kfg_ot_p"), QStringLiteral("Размер отчетного периода"), ckInteger, false, QStringLiteral("1")),
    TDescript(QStringLiteral("kfg_okr_b"), QStringLiteral("Округление"), ckInteger, false, QStringLiteral("2")),
    TDescript(QStringLiteral("kfg_gkd"), QStringLiteral("Дата"), ckDate, false, QStringLiteral("15.06.2001")),
};

class PeriodParams : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        for (TDescript& d : gPeriodParams) d.Stamp = 0;
        cfg->RegisterDescripts(gPeriodParams, int(std::size(gPeriodParams)));
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        TEvaluate fresh;
        fresh.Compile(QStringLiteral("1"));
    }
    static TMDate Calc(TEvaluate& ev, const QString& formula)
    {
        ev.CalcText(formula);
        return ev.Result.AsDate();
    }
};

TEST_P(PeriodParams, PeriodDatesFollowTheParameters)
{
    EXPECT_EQ(BuhPeriodIsQuarterly(), 1);
    EXPECT_EQ(BuhPeriodFirstMonth(), 4);
    EXPECT_EQ(BuhPeriodBegDate(), D(2003, 4, 1));
    EXPECT_EQ(BuhPeriodEndDate(), D(2003, 6, 30));
    EXPECT_EQ(BalanceRoundDigits(), 2);
    EXPECT_EQ(CfgDateGkd(), D(2001, 6, 15));

    TEvaluate ev;
    EXPECT_EQ(Calc(ev, QStringLiteral("end_per")), D(2003, 6, 30));
    ASSERT_TRUE(cfg->SetStr(QStringLiteral("kfg_perd"), QStringLiteral("200402")));
    ASSERT_TRUE(cfg->SetInt(QStringLiteral("kfg_ot_p"), 0));
    // Kept by the evaluator until one begins anew.
    EXPECT_EQ(Calc(ev, QStringLiteral("end_per")), D(2003, 6, 30));
    TEvaluate fresh;
    EXPECT_EQ(Calc(fresh, QStringLiteral("end_per")), D(2004, 2, 29));
    EXPECT_EQ(Calc(fresh, QStringLiteral("beg_per_date([15.11.2005])")), D(2005, 11, 1));
    {
        TFakedPeriod faked(1, QStringLiteral("20054"));
        EXPECT_EQ(BuhPeriodBegDate(), D(2005, 10, 1));
    }
    EXPECT_EQ(BuhPeriodBegDate(), D(2004, 2, 1));
    // A server's fixed-width column gives the text back padded: the period is still the period.
    ASSERT_TRUE(cfg->SetStr(QStringLiteral("kfg_perd"), QStringLiteral("200403      ")));
    EXPECT_EQ(BuhPeriodBegDate(), D(2004, 3, 1));
    EXPECT_EQ(BuhPeriodEndDate(), D(2004, 3, 31));
}

INSTANTIATE_TEST_SUITE_P(Servers, PeriodParams, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
