// The dialogs "Надстройки" and "О надстройке..." offscreen: the add-ins and their functions
// described, the choice given back, browsing kept inside the add-in folder.

#include "admin/forms/plug_ins_forms.h"
#include "admin/menu_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Walks the list dialog through one whole use: the scan, the first selection, a change of add-in
// and function, browsing for a library, and a double click that accepts. The steps share one
// dialog and build on each other, so the row left current by one step is the starting point of the
// next. The other two tests cover the list with no add-ins and the about box, which is built from
// an add-in's description and a separately filled info record.
TEST_F(MenuTest, TheAddInsDialogDescribesAndGivesBackTheChoice)
{
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    // Added second but expected in row 0 below, so the rows do not follow the order of adding. The
    // returned library path is used later for browsing.
    const QString bare = AddPlugIn(QStringLiteral("Bare"));
    TPlugInsList list;
    list.Scan();
    TFPlugInsList dialog(list, QString());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Надстройки"));
    EXPECT_EQ(dialog.gbOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.gbCancel->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(dialog.gbAbout->text(), QStringLiteral("О надстройке..."));
    EXPECT_EQ(dialog.bBrowse->text(), QStringLiteral("&Найти надстройку..."));
    ASSERT_EQ(dialog.lbPI->count(), 2);
    // The first add-in is chosen at once; it has no manifest, so no functions.
    EXPECT_EQ(dialog.lbPI->currentRow(), 0);
    EXPECT_TRUE(dialog.gbOk->isEnabled());
    EXPECT_EQ(dialog.lName->text(), QStringLiteral("Bare"));
    EXPECT_EQ(dialog.lVersion->text(), QStringLiteral("Версия -1"));
    EXPECT_EQ(dialog.lbFuncs->count(), 0);
    EXPECT_EQ(dialog.lNameF->text(), QString());

    // The labels and the function list are refreshed during this call, so they can be checked at
    // once. Function 0 becomes current by itself, as lNameF shows.
    dialog.lbPI->setCurrentRow(1);
    EXPECT_EQ(dialog.lDescr->text(), QStringLiteral("Тестовая надстройка"));
    EXPECT_EQ(dialog.lVersion->text(), QStringLiteral("Версия 3"));
    ASSERT_EQ(dialog.lbFuncs->count(), 2);
    EXPECT_EQ(dialog.lbFuncs->item(0)->text(), QStringLiteral("Первая функция"));
    EXPECT_EQ(dialog.lNameF->text(), QStringLiteral("RunOne"));
    // A function without a description shows an empty row, its name still below.
    dialog.lbFuncs->setCurrentRow(1);
    EXPECT_EQ(dialog.lbFuncs->item(1)->text(), QString());
    EXPECT_EQ(dialog.lNameF->text(), QStringLiteral("RunTwo"));
    dialog.grab().save(QDir::current().filePath(QStringLiteral("plug_ins_list.png")));

    // Browsing: a library outside the add-in folder is refused, one inside is found again.
    TempFolder elsewhere;
    // The file is a copy of the Bare library, so its folder is what sets it apart from the one
    // accepted later.
    const QString outside = elsewhere.File(QStringLiteral("libEvil.so"));
    ASSERT_TRUE(QFile::copy(bare, outside));
    QString chosen = outside;
    // The lambda stands in for the file dialog and captures chosen by reference, so assigning
    // chosen again changes what the next click returns.
    dialog.BrowseFile = [&] { return chosen; };
    prompts.Answer(mrOk, QStringLiteral("Надстройки подключаются только из папки надстроек"));
    dialog.bBrowse->click();
    EXPECT_EQ(dialog.lbPI->count(), 2);
    chosen = bare;
    dialog.bBrowse->click();
    EXPECT_EQ(dialog.lbPI->count(), 2);
    // Row 1 was made current earlier, so row 0 here shows that browsing selected the existing
    // entry; the unchanged count shows it was not added twice.
    EXPECT_EQ(dialog.lbPI->currentRow(), 0);
    EXPECT_EQ(dialog.lName->text(), QStringLiteral("Bare"));

    dialog.lbPI->setCurrentRow(1);
    dialog.lbFuncs->setCurrentRow(1);
    // visualItemRect gives viewport coordinates, which is why the clicks go to the viewport and
    // not to the list itself.
    const QPoint at = dialog.lbFuncs->visualItemRect(dialog.lbFuncs->item(1)).center();
    // A view takes a double click after the click that starts it.
    QTest::mouseClick(dialog.lbFuncs->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dialog.lbFuncs->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Both results are row numbers counted from zero: add-in 1 is TestPlugIn and its function 1 is
    // RunTwo.
    EXPECT_EQ(dialog.ChosenPlugIn, 1);
    EXPECT_EQ(dialog.ChosenFunction, 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(MenuTest, AnEmptyListLeavesOkAndAboutDisabled)
{
    AddPlugIn(QStringLiteral("Only"), QByteArray());
    // Without its library the add-in is not listed, so the scan leaves the list empty. The name
    // must match the file that AddPlugIn made, or the count below would not be 0.
    QFile::remove(QDir(plugIns.Path()).filePath(QStringLiteral("libOnly.so")));
    TPlugInsList list;
    list.Scan();
    TFPlugInsList dialog(list, QStringLiteral("Выбор надстройки"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор надстройки"));
    EXPECT_EQ(dialog.lbPI->count(), 0);
    EXPECT_FALSE(dialog.gbOk->isEnabled());
    EXPECT_FALSE(dialog.gbAbout->isEnabled());
}

TEST_F(MenuTest, TheAboutBoxOfAnAddIn)
{
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    TPlugIns plugIn(QStringLiteral("TestPlugIn"));
    // Read before the dialog is made, which takes its title and version from the description.
    plugIn.ReadDescription();
    TPlugInsAboutInfo info;
    info.Address[0] = QStringLiteral("Улица, 1");
    TFPlugInsAbout empty(plugIn, info);
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("О надстройке..."));
    EXPECT_EQ(empty.lTitle->text(), QStringLiteral("Тестовая надстройка"));
    EXPECT_EQ(empty.ePath->text(), QStringLiteral("TestPlugIn"));
    EXPECT_TRUE(empty.ePath->isReadOnly());
    // The bare number, where the list dialog puts "Версия" in front of it.
    EXPECT_EQ(empty.lVersion->text(), QStringLiteral("3"));
    // Info has not been filled yet, so the box shows this replacement text.
    EXPECT_EQ(empty.lCopyrightInfo->text(), QStringLiteral("<Информация недоступна>"));
    EXPECT_EQ(empty.lAddress[0]->text(), QStringLiteral("Улица, 1"));
    EXPECT_EQ(empty.bClose->text(), QStringLiteral("Закрыть"));
    info.Info = QStringLiteral("Тестовая надстройка (c) 2026");
    // A second box is made from the same record, now with Info filled, to show that the given text
    // takes the place of the replacement.
    TFPlugInsAbout full(plugIn, info);
    EXPECT_EQ(full.lCopyrightInfo->text(), info.Info);
    full.show();
    full.grab().save(QDir::current().filePath(QStringLiteral("plug_ins_about.png")));
}
