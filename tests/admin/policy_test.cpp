// The password policy through the parameter database on SQLite and Firebird.

#include "admin/adm_user.h"
#include "configdb/config_db_fixture.h"

using PolicyTest = ConfigDBTest;

TEST_P(PolicyTest, DefaultsThenValuesForEveryOperator)
{
    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    TAdmUser adm;
    EXPECT_EQ(adm.GetMinPassLen(), 0);
    EXPECT_EQ(adm.GetPassValidity(), 30);
    adm.SetMinPassLen(6);
    adm.SetPassValidity(45);
    EXPECT_EQ(adm.GetMinPassLen(), 6);
    EXPECT_EQ(Rows(QStringLiteral("cfg_MinPassLen")), QStringList{QStringLiteral("1900-01-01..2095-12-07=6")});
    EXPECT_EQ(Rows(QStringLiteral("cfg_PassValPer")), QStringList{QStringLiteral("1900-01-01..2095-12-07=45")});
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT COD_OPER FROM X_VALUE WHERE XAR_OBOZ = 'cfg_MinPassLen'");
    q.Open();
    EXPECT_TRUE(q.Fields()[0].AsString().trimmed().isEmpty());
    q.Close();
    // Another administration reads what was written.
    TAdmUser next;
    EXPECT_EQ(next.GetMinPassLen(), 6);
    EXPECT_EQ(next.GetPassValidity(), 45);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PolicyTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
