// The seven personnel-number settings of a related table: their defaults and the table's
// mode by the built-in rows, one reading while the parameter database stays as it was, and
// the settings two long aliases share by their last eleven characters.

#include "personnel_fixture.h"

#include "modules/personnel/kadr_messages.h"

namespace {

class KadrTableSettings : public PersonnelTest {};

QString Values(const QString& alias)
{
    QStringList v;
    for (int i = 0; i < KadrRel::Count; ++i) v << GetKadrRelSetting(alias, i);
    return v.join(u'|');
}

}  // namespace

TEST_P(KadrTableSettings, TheModeFollowsTheBuiltInRowsAndTheDefaultsTheRowOrNone)
{
    struct TCase {
        const char* alias;
        int mode;
    };
    for (const TCase& c : {TCase{"OWN_TABLE", 0}, TCase{"CH_70_S", 3}, TCase{"LIC_CH", 2}, TCase{"TABRAB", 1},
                           TCase{"tabrab", 0}}) {
        SCOPED_TRACE(c.alias);
        EXPECT_EQ(LoadKadrRelSettings(QLatin1String(c.alias)), c.mode);
    }
    EXPECT_EQ(Values(QStringLiteral("OWN_TABLE")), QStringLiteral("1|ИСТИНА|ЛОЖЬ|ЛОЖЬ|||"));
    EXPECT_EQ(Values(QStringLiteral("TABRAB")), QStringLiteral("1|ИСТИНА|ЛОЖЬ|ЛОЖЬ|TAB_N||"));
    // A stored empty deletion message is the setting's value; the mode stays the row's.
    Store(QStringLiteral("CH_70_S"), KadrRel::MsgNoDelete, QString());
    EXPECT_EQ(LoadKadrRelSettings(QStringLiteral("CH_70_S")), 3);
    EXPECT_EQ(GetKadrRelSetting(QStringLiteral("CH_70_S"), KadrRel::MsgNoDelete), QString());
}

TEST_P(KadrTableSettings, TheSettingsAreReadOnceUntilTheParametersChange)
{
    Store(QStringLiteral("TABRAB"), KadrRel::FieldAlias, QStringLiteral("TAB_N;TAB_N2"));
    EXPECT_EQ(GetKadrRelSetting(QStringLiteral("TABRAB"), KadrRel::FieldAlias), QStringLiteral("TAB_N;TAB_N2"));
    // Changed behind the parameter database's back: the second call does not read it.
    Exec(QStringLiteral("UPDATE X_VALUE SET XVALUE = 'TAB_N3' WHERE XAR_OBOZ = '%1'")
             .arg(KadrRelSettingName(QStringLiteral("TABRAB"), KadrRel::FieldAlias)));
    EXPECT_EQ(LoadKadrRelSettings(QStringLiteral("TABRAB")), 1);
    EXPECT_EQ(GetKadrRelSetting(QStringLiteral("TABRAB"), KadrRel::FieldAlias), QStringLiteral("TAB_N;TAB_N2"));
    cfg->IncConfigChangeCount();
    EXPECT_EQ(GetKadrRelSetting(QStringLiteral("TABRAB"), KadrRel::FieldAlias), QStringLiteral("TAB_N3"));
}

TEST_P(KadrTableSettings, TwoLongAliasesEndingAlikeShareTheirSettingsAndAreWarnedOf)
{
    const QString first = QStringLiteral("WORKERS_ABCDEFGHIJK"), second = QStringLiteral("ARCHIVE_ABCDEFGHIJK");
    EXPECT_EQ(KadrRelSettingName(first, KadrRel::Clear), QStringLiteral("Clr_ABCDEFGHIJK"));
    Store(first, KadrRel::Clear, QStringLiteral("0"));
    EXPECT_EQ(GetKadrRelSetting(second, KadrRel::Clear), QStringLiteral("0"));
    EXPECT_EQ(KadrSharedSettingsWarning(second, {QStringLiteral("NAZN"), first}),
              QStringLiteral("Таблицы WORKERS_ABCDEFGHIJK и ARCHIVE_ABCDEFGHIJK используют одни и те же настройки"));
    EXPECT_EQ(KadrSharedSettingsWarning(second, {QStringLiteral("NAZN"), second}), QString());
    EXPECT_EQ(KadrSharedSettingsWarning(QStringLiteral("TABRAB"), {QStringLiteral("NAZN")}), QString());
}

INSTANTIATE_TEST_SUITE_P(Servers, KadrTableSettings, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
