#include "configdb/config_db_fixture.h"
#include "formula/descript.h"
#include "tableforms/tf_cache_config.h"
#include "tables/tbl_info.h"

namespace {

class TfCacheConfigTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        fresh.params.Register(*cfg);
    }
    // The operator's own value of the form's parameter, from 2001 on.
    void Set(const QString& prefix, const QString& alias, int value)
    {
        AddRow(TTfCacheConfig::ParamName(prefix, alias), user.code, "2001-01-01", "", QString::number(value));
        cfg->IncConfigChangeCount();
    }
    FreshConfigParams fresh;
};
INSTANTIATE_TEST_SUITE_P(Drivers, TfCacheConfigTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// The answer for one form: automatic by where its table lives, never, always, and in the
// background where the form offers it.
TEST_P(TfCacheConfigTest, AFormIsShownOnACopyAsItsParametersSay)
{
    TTfCacheConfig config;
    config.Register(TCacheForm{"REG_WITH_A_LONG_ALIAS", "Реестр", 1});
    config.Register(TCacheForm{"REG_WITH_A_LONG_OTHER", "Другой", 0});
    config.Register(TCacheForm{"PLAIN", "Простой", 0});
    EXPECT_EQ(config.TmpList().Object(0)->Descript.Name, QStringLiteral("tmp_REG_WITH_A_"));
    EXPECT_EQ(config.ThrList().Object(0)->Descript.Name, QStringLiteral("thr_REG_WITH_A_"));
    EXPECT_EQ(config.ThrList().Count(), 1);
    TTblInfo server;
    server.Database = "TRAMIN";
    // Left at -1: a copy exactly when the table is on a database server.
    const int automatic = GetParam() == TestDriver::Firebird ? 1 : 0;
    EXPECT_EQ(config.Apply("PLAIN", &server), automatic);
    TTblInfo nowhere;
    EXPECT_EQ(config.Apply("PLAIN", &nowhere), 0);
    EXPECT_EQ(config.Apply("NOT_REGISTERED", &server), 0);
    // No parameter database read yet: the default, automatic, and not a word about it.
    {
        TConfigDB none;
        TConfigDB* installed = SetConfigDB(&none);
        EXPECT_EQ(config.Apply("REG_WITH_A_LONG_ALIAS", &server), automatic);
        SetConfigDB(installed);
        EXPECT_TRUE(prompts.shown().empty());
    }
    struct Case {
        int tmp, thr, answer;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 2}, Case{0, 1, 0}, Case{-1, 1, automatic ? 2 : 0}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.tmp).arg(c.thr).toStdString());
        Exec("DELETE FROM X_VALUE WHERE XAR_OBOZ LIKE 'tmp_%' OR XAR_OBOZ LIKE 'thr_%'");
        Set("tmp_", "REG_WITH_A_LONG_ALIAS", c.tmp);
        Set("thr_", "REG_WITH_A_LONG_ALIAS", c.thr);
        EXPECT_EQ(config.Apply("reg_with_a_long_alias", &server), c.answer);
        // Another alias of the same first 11 characters shares the parameter, without the
        // background choice.
        EXPECT_EQ(config.Apply("REG_WITH_A_LONG_OTHER", &server), std::min(c.answer, 1));
    }
}

// The register forms named in "kfg_Ree_All" register on every answer; blank pieces are skipped.
TEST_P(TfCacheConfigTest, TheRegistersOfTheSettingRegisterOnEveryAnswer)
{
    ASSERT_TRUE(cfg->SetStr("kfg_Ree_All", "REE_A; ;REE_B;"));
    TTfCacheConfig config;
    Set("tmp_", "REE_B", 1);
    EXPECT_EQ(config.Apply("REE_B", nullptr), 1);
    ASSERT_EQ(config.TmpList().Count(), 2);
    EXPECT_EQ(config.TmpList().Alias(0), QStringLiteral("REE_A"));
    EXPECT_EQ(config.TmpList().Alias(1), QStringLiteral("REE_B"));
    EXPECT_EQ(config.ThrList().Count(), 0);
    config.LoadRegisters();
    EXPECT_EQ(config.TmpList().Count(), 2);
    EXPECT_TRUE(prompts.shown().empty());
}

// The program registers its settings before the table forms install the one configuration:
// the forms the shipped settings offer for caching reach it all the same, and an offer
// made again adds nothing twice.
TEST_P(TfCacheConfigTest, TheShippedCacheFormsReachTheConfigurationInstalledAfterThem)
{
    const std::vector<TCacheForm>& shipped = PackageCacheForms();
    ASSERT_FALSE(shipped.empty());
    const TCacheFormAdder before = SetCacheFormAdder(nullptr);
    InstallTfCacheConfig();
    const TCacheFormAdder installed = SetCacheFormAdder(nullptr);
    ASSERT_TRUE(installed);
    const TTfCacheConfig& config = GetTfCacheConfig();
    const auto times = [](const TConfigDescList& list, const QString& alias) {
        int n = 0;
        for (int i = 0; i < list.Count(); ++i) n += list.Alias(i).compare(alias, Qt::CaseInsensitive) == 0;
        return n;
    };
    bool chart = false, async = false;
    for (int round = 0; round < 2; ++round) {
        for (const TCacheForm& form : shipped) {
            SCOPED_TRACE(form.Alias.toStdString() + " " + std::to_string(round));
            EXPECT_EQ(times(config.TmpList(), form.Alias), 1);
            EXPECT_EQ(times(config.ThrList(), form.Alias), form.Async ? 1 : 0);
            chart = chart || form.Alias == QLatin1String("PLAN_CH");
            async = async || form.Async;
        }
        for (const TCacheForm& form : shipped) installed(form);
    }
    EXPECT_TRUE(chart);
    EXPECT_TRUE(async);
    SetCacheFormAdder(before);
}

}  // namespace
