// The password policy through the parameter database on SQLite and Firebird.

#include "admin/adm_user.h"
#include "configdb/config_db_fixture.h"
#include "support/user_kind_scope.h"

using PolicyTest = ConfigDBTest;

TEST_P(PolicyTest, DefaultsThenValuesForEveryOperator)
{
    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    TAdmUser adm;
    // Nothing has been written yet, so these are the defaults: no minimum length and 30 days.
    EXPECT_EQ(adm.GetMinPassLen(), 0);
    EXPECT_EQ(adm.GetPassValidity(), 30);
    adm.SetMinPassLen(6);
    adm.SetPassValidity(45);
    EXPECT_EQ(adm.GetMinPassLen(), 6);
    // A single row spans the whole date range, so the value holds for any day and not from today
    // on.
    EXPECT_EQ(Rows(QStringLiteral("cfg_MinPassLen")), QStringList{QStringLiteral("1900-01-01..2095-12-07=6")});
    EXPECT_EQ(Rows(QStringLiteral("cfg_PassValPer")), QStringList{QStringLiteral("1900-01-01..2095-12-07=45")});
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT COD_OPER FROM X_VALUE WHERE XAR_OBOZ = 'cfg_MinPassLen'");
    q.Open();
    // A blank operator code means the row belongs to no single operator. Trimming makes a padded
    // column and an empty one compare alike.
    EXPECT_TRUE(q.Fields()[0].AsString().trimmed().isEmpty());
    q.Close();
    // Another administration reads what was written.
    TAdmUser next;
    EXPECT_EQ(next.GetMinPassLen(), 6);
    EXPECT_EQ(next.GetPassValidity(), 45);
}

// The password rules bind every user: an ordinary user changes neither, through the
// administration or through the parameter database.
TEST_P(PolicyTest, AnOrdinaryUserChangesNoRule)
{
    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    TAdmUser adm;
    adm.SetMinPassLen(8);
    adm.SetPassValidity(45);
    // Taken while the rules may still be changed, to compare the stored rows after the refusals.
    const QStringList length = Rows(QStringLiteral("cfg_MinPassLen")), validity = Rows(QStringLiteral("cfg_PassValPer"));
    // The setters above must run before this line, or they would be refused too.
    const UserKindScope ordinary(ukOrdinary);
    const QString refused = QStringLiteral("Команда доступна только администратору");
    const auto error = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        // An empty result means nothing was thrown, so a change that slips through cannot equal
        // the refusal.
        return QString();
    };
    EXPECT_EQ(error([&] { adm.SetMinPassLen(0); }), refused);
    EXPECT_EQ(error([&] { adm.SetPassValidity(9999); }), refused);
    TDescript minimum(QStringLiteral("cfg_MinPassLen"), QString(), ckInteger, false, QStringLiteral("0"));
    // The parameter database does not throw: it shows the refusal as a prompt and returns false,
    // so the answer is scripted first.
    prompts.Answer(mrOk, refused);
    EXPECT_FALSE(cfg->WriteValue(minimum, QStringLiteral("0"), QStringLiteral(" "), QStringLiteral(" ")));
    EXPECT_EQ(Rows(QStringLiteral("cfg_MinPassLen")), length);
    EXPECT_EQ(Rows(QStringLiteral("cfg_PassValPer")), validity);
    // The refused setter must not leave 0 behind in adm either; the fresh object on the next line
    // reads the stored value.
    EXPECT_EQ(adm.GetMinPassLen(), 8);
    EXPECT_EQ(TAdmUser().GetPassValidity(), 45);
}

// Each test above runs once per driver.
INSTANTIATE_TEST_SUITE_P(Drivers, PolicyTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
