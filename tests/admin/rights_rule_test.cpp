// The rule of the rights and the access of items without rights, read from the parameter
// database at start-up.

#include "admin/adm_user.h"
#include "configdb/config_db_fixture.h"

using RightsRuleTest = ConfigDBTest;

TEST_P(RightsRuleTest, DefaultsDenyThenStoredValuesCount)
{
    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    TAdmUser adm;
    adm.NewRights = 5;
    adm.UnlistedItemsOpen = true;
    adm.ReadRightsRule();
    EXPECT_EQ(adm.NewRights, 0);
    EXPECT_FALSE(adm.UnlistedItemsOpen);
    TAcsUser r;
    adm.GetItemAccess(QStringLiteral("UNLISTED"), 0, r);
    EXPECT_EQ(r.Level, kAccessNone);

    ASSERT_TRUE(cfg->SetInt(QStringLiteral("kfg_NewRights"), 1));
    ASSERT_TRUE(cfg->SetBool(QStringLiteral("kfg_OpenNoRight"), true));
    // Read once: the values count from the next start.
    EXPECT_EQ(adm.NewRights, 0);
    TAdmUser next;
    next.ReadRightsRule();
    EXPECT_EQ(next.NewRights, 1);
    EXPECT_TRUE(next.UnlistedItemsOpen);
    next.NewRights = 0;
    next.GetItemAccess(QStringLiteral("UNLISTED"), 0, r);
    EXPECT_EQ(r.Level, kAccessFull);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RightsRuleTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
