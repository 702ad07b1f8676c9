// The current settlement month kfg_perm read from the parameter database on each server: the
// stored month once there is one, the default before.

#include "accounting/settle_month.h"
#include "configdb/config_db_fixture.h"
#include "formula/descript.h"

#include <gtest/gtest.h>

namespace {

TDescript gMonthParams[] = {
    TDescript(QStringLiteral("kfg_perm"), QStringLiteral("Текущий расчетный месяц (ггггмм)"), ckString, false, QStringLiteral("199901")),
};

class SettleMonthParam : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        for (TDescript& d : gMonthParams) d.Stamp = 0;
        cfg->RegisterDescripts(gMonthParams, int(std::size(gMonthParams)));
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    }
};

TEST_P(SettleMonthParam, TheCurrentMonthIsTheStoredOne)
{
    EXPECT_EQ(GetCurRgm().trimmed(), QStringLiteral("199901"));
    ASSERT_TRUE(cfg->SetStr(QStringLiteral("kfg_perm"), QStringLiteral("200305")));
    EXPECT_EQ(GetCurRgm().trimmed(), QStringLiteral("200305"));
}

INSTANTIATE_TEST_SUITE_P(Servers, SettleMonthParam, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
