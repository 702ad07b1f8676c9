// The font kept as a configuration parameter in the parameter database: written for everybody
// over the whole range of dates, read back by another user, and a write that could not be
// stored reported.

#include "common/config_params.h"
#include "common/forms/protocol_forms.h"
#include "configdb/config_db_fixture.h"

#include <QFont>

// The parameter database's own source of the common services' parameters.
void InstallConfigParamSource();

namespace {

class FontConfigParamTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        before_ = SetConfigParamSource(nullptr);
        SetConfigParamSource(before_);
        InstallConfigParamSource();
    }
    void TearDown() override
    {
        SetConfigParamSource(before_);
        ConfigDBTest::TearDown();
    }
    ConfigParamSource* before_ = nullptr;
};

const QString kKey = QStringLiteral("cfg_editfont");
const QString kCaption = QStringLiteral("Описание шрифта для редактора");

TEST_P(FontConfigParamTest, AFontIsStoredForEverybodyOverTheWholeRangeAndReadBack)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    font.setItalic(true);
    // Before the parameters are loaded nothing can be stored, and the caller is told.
    EXPECT_FALSE(FontConfigParam(font, kKey, kCaption, true));

    ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
    EXPECT_TRUE(FontConfigParam(font, kKey, kCaption, true));
    EXPECT_EQ(Rows(kKey), QStringList{QStringLiteral("1900-01-01..2095-12-07=3Arial;10")});

    // Another user reads the same font.
    user.code = QStringLiteral("PETROV");
    cfg->IncConfigChangeCount();
    QFont read(QStringLiteral("Courier"));
    read.setPointSize(14);
    read.setUnderline(true);
    EXPECT_TRUE(FontConfigParam(read, kKey, kCaption, false));
    EXPECT_EQ(read.family(), QStringLiteral("Arial"));
    EXPECT_EQ(read.pointSize(), 10);
    EXPECT_TRUE(read.bold());
    EXPECT_TRUE(read.italic());
    EXPECT_TRUE(read.underline());

    // A second write replaces the value in its row.
    QFont plain(QStringLiteral("Times"));
    plain.setPointSize(12);
    EXPECT_TRUE(FontConfigParam(plain, kKey, kCaption, true));
    EXPECT_EQ(Rows(kKey), QStringList{QStringLiteral("1900-01-01..2095-12-07=0Times;12")});
}

INSTANTIATE_TEST_SUITE_P(Drivers, FontConfigParamTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
