// The dialog of a multi-line advance report: the stored setting 16 shows posting by lines in
// one multi-line operation; choosing by accounts with the split by cipher and a line per
// operation gives the setting 5; the split shows only by accounts, a missing cost item is off.

#include "accounting/forms/prov_avot_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

template <class W>
W* Find(QWidget& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(ProvAvotDialog, TheSettingIsShownAndTheChoiceStored)
{
    TProvAvotChoice given;
    given.HasCostItem = false;
    given.SetSetting(16);
    TFProvAvot dialog(given);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(Find<QRadioButton>(dialog, "rbByLines")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "cbMulti")->isChecked());
    EXPECT_FALSE(Find<QGroupBox>(dialog, "gbCHT")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "cbS_S")->isEnabled());
    // The ordinary way forms no lines of its own.
    QTest::mouseClick(Find<QRadioButton>(dialog, "rbOrdinary"), Qt::LeftButton);
    EXPECT_FALSE(Find<QCheckBox>(dialog, "cbMulti")->isEnabled());
    QTest::mouseClick(Find<QRadioButton>(dialog, "rbByAccounts"), Qt::LeftButton);
    EXPECT_TRUE(Find<QGroupBox>(dialog, "gbCHT")->isVisible());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "cbMulti")->isEnabled());
    QTest::mouseClick(Find<QCheckBox>(dialog, "cbSHZ"), Qt::LeftButton);
    QTest::mouseClick(Find<QCheckBox>(dialog, "cbMulti"), Qt::LeftButton);
    if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
        dialog.grab().save(shot + QStringLiteral("/prov_avot_dialog.png"));
    QTest::mouseClick(Find<QPushButton>(dialog, "bOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().Setting(), 5);
}

}  // namespace
