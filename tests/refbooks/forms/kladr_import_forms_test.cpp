// The dialog "Импорт КЛАДР" driven by keys and clicks: a path typed without ".dbf" enables only
// its code page, leaving the edit appends the extension and enables the street file and the
// region list; the list's lines start grayed, and "Отметить все" (button or pop-up item)
// alternates between all checked and all grayed while a street file is named.

#include "support/scripted_prompts.h"

#include "refbooks/forms/kladr_import_form.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <shapefil.h>

#include <gtest/gtest.h>

namespace {

QString WriteDbf(const QTemporaryDir& dir, const char* name, int codeLength, const std::vector<const char*>& codes)
{
    const QString path = dir.filePath(QLatin1String(name));
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/38");
    DBFAddField(dbf, "NAME", FTString, 40, 0);
    DBFAddField(dbf, "SOCR", FTString, 10, 0);
    DBFAddField(dbf, "CODE", FTString, codeLength, 0);
    DBFAddField(dbf, "INDEX", FTString, 6, 0);
    int i = 0;
    for (const char* code : codes) {
        DBFWriteStringAttribute(dbf, i, 0, "Region");
        DBFWriteStringAttribute(dbf, i, 1, "obl");
        DBFWriteStringAttribute(dbf, i, 2, code);
        DBFWriteStringAttribute(dbf, i, 3, "");
        ++i;
    }
    DBFClose(dbf);
    return path;
}

QList<Qt::CheckState> States(QListWidget* list)
{
    QList<Qt::CheckState> out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->checkState();
    return out;
}

// The state whose picture "Отметить все" shows.
Qt::CheckState Picture(const QPushButton* button) { return Qt::CheckState(button->property("checkState").toInt()); }

TEST(KladrImportForm, TheFilesTheRegionListAndItsMarksFollowTheKeysAndClicks)
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString kladr = WriteDbf(dir, "kladr.dbf", 13, {"7700000000000", "5000000000000", "5001000000000"});
    const QString street = WriteDbf(dir, "street.dbf", 17, {"77000000000000100"});
    TFImportKladr form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.btnLoadRegions->isEnabled());
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_FALSE(form.miCheckAll->isEnabled());
    EXPECT_FALSE(form.miUncheckAll->isEnabled());
    // "Отметить все" shows the grayed state it sets.
    EXPECT_EQ(Picture(form.btnCheckAll), Qt::PartiallyChecked);
    EXPECT_FALSE(form.btnCheckAll->icon().isNull());
    form.fneKladr->setFocus();
    QTest::keyClicks(form.fneKladr, kladr.left(kladr.size() - 4));
    EXPECT_TRUE(form.cbKladrCodePage->isEnabled());
    EXPECT_FALSE(form.btnLoadRegions->isEnabled());
    EXPECT_FALSE(form.fneStreet->isEnabled());
    QTest::keyClick(form.fneKladr, Qt::Key_Tab);
    EXPECT_EQ(form.fneKladr->text(), kladr);
    EXPECT_TRUE(form.btnLoadRegions->isEnabled());
    EXPECT_TRUE(form.fneStreet->isEnabled());
    EXPECT_TRUE(form.btnOK->isEnabled());
    EXPECT_EQ(form.cbKladrCodePage->currentText(), QStringLiteral("Кириллица DOS (CP866)"));
    QTest::mouseClick(form.btnLoadRegions, Qt::LeftButton);
    ASSERT_EQ(form.RegionsList->count(), 2);
    EXPECT_EQ(form.RegionsList->item(0)->text(), QStringLiteral("77 Region obl"));
    EXPECT_EQ(States(form.RegionsList), (QList<Qt::CheckState>{Qt::PartiallyChecked, Qt::PartiallyChecked}));
    EXPECT_TRUE(form.Legend->isVisible());
    EXPECT_TRUE(form.miCheckAll->isEnabled() && form.miUncheckAll->isEnabled());
    // The legend's three pictures, one a state.
    for (const char* name : {"imgChecked", "imgGrayed", "imgUnchecked"}) {
        auto* picture = form.Legend->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_FALSE(picture->pixmap().isNull()) << name;
    }
    EXPECT_NE(form.Legend->findChild<QLabel*>(QStringLiteral("imgChecked"))->pixmap().toImage(),
              form.Legend->findChild<QLabel*>(QStringLiteral("imgGrayed"))->pixmap().toImage());
    // Without a street file "Отметить все" always sets all grayed.
    QTest::mouseClick(form.btnCheckAll, Qt::LeftButton);
    EXPECT_EQ(States(form.RegionsList), (QList<Qt::CheckState>{Qt::PartiallyChecked, Qt::PartiallyChecked}));
    form.fneStreet->setFocus();
    QTest::keyClicks(form.fneStreet, street);
    EXPECT_EQ(form.CheckAllTag, 1);
    EXPECT_EQ(Picture(form.btnCheckAll), Qt::Checked);
    QTest::mouseClick(form.btnCheckAll, Qt::LeftButton);
    EXPECT_EQ(States(form.RegionsList), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
    EXPECT_EQ(form.CheckAllTag, 2);
    EXPECT_EQ(Picture(form.btnCheckAll), Qt::PartiallyChecked);
    // The pop-up item does what the button does: all grayed again.
    form.RegionsMenu->actions().at(0)->trigger();
    EXPECT_EQ(States(form.RegionsList), (QList<Qt::CheckState>{Qt::PartiallyChecked, Qt::PartiallyChecked}));
    EXPECT_EQ(Picture(form.btnCheckAll), Qt::Checked);
    QTest::mouseClick(form.btnUncheckAll, Qt::LeftButton);
    EXPECT_EQ(States(form.RegionsList), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
    form.grab().save(QStringLiteral("/tmp/kladr_import_form.png"));
    // A kladr name that names no file empties the list and the street file.
    form.fneKladr->clear();
    EXPECT_EQ(form.RegionsList->count(), 0);
    EXPECT_TRUE(form.fneStreet->text().isEmpty());
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
