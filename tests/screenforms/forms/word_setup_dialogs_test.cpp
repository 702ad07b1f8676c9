// The dialogs of Word-template printing driven by keys and clicks: "Версия шаблона" choosing
// the version of a new template, and "Поддержка печати документов .docx" telling what the
// workstation has and keeping its check box at once.

#include "configdb/config_lookups.h"
#include "platform/os/locations.h"
#include "screenforms/forms/word_setup_dialogs.h"
#include "screenforms/word_setup.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Runs `step` on the modal dialog once it is shown.
void WhenShown(std::function<void(QDialog*)> step)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        QApplication::setActiveWindow(dialog);
        step(dialog);
    };
    QTimer::singleShot(0, *poll);
}

class WordSetupDialogs : public ::testing::Test {
protected:
    WordSetupDialogs() { SetRegistryFolder(dir.Path()); }
    ~WordSetupDialogs() override
    {
        SetRegistryFolder(QString());
        ConfigLookups().WordSupport = {};
    }
    TempFolder dir;
};

TEST_F(WordSetupDialogs, TheVersionOfANewTemplateIsChosenFromTheList)
{
    // The current version selected; a key moves to another, OK gives it.
    WhenShown([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Версия шаблона");
        auto* list = d->findChild<QComboBox*>("cbVersion");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0), "7.0");
        EXPECT_EQ(list->itemText(1), "97 (8.0)");
        EXPECT_EQ(list->itemText(2), "2000 (9.0)");
        EXPECT_EQ(list->currentText(), "2000 (9.0)");
        EXPECT_EQ(d->findChild<QPushButton*>("bOk")->text(), "OK");
        EXPECT_EQ(d->findChild<QPushButton*>("bCancel")->text(), "Отмена");
        Picture(d, "word_version");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        EXPECT_EQ(list->currentText(), "97 (8.0)");
        QTest::mouseClick(d->findChild<QPushButton*>("bOk"), Qt::LeftButton);
    });
    EXPECT_EQ(ChooseWordVersion(9), 8);

    // No current version: the list takes the focus on Word 97; Enter accepts it.
    WhenShown([](QDialog* d) {
        auto* list = d->findChild<QComboBox*>("cbVersion");
        EXPECT_EQ(list->currentText(), "97 (8.0)");
        EXPECT_EQ(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_EQ(ChooseWordVersion(-1), 9);

    // Cancel, Escape: -1.
    WhenShown([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("bCancel"), Qt::LeftButton); });
    EXPECT_EQ(ChooseWordVersion(7), -1);
    WhenShown([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(ChooseWordVersion(7), -1);
}

TEST_F(WordSetupDialogs, TheSupportDialogTellsWhatIsFoundAndKeepsItsCheckBoxAtOnce)
{
    InstallWordSetupDialogs();
    ASSERT_TRUE(ConfigLookups().WordSupport);
    const QString converter = FindDocxConverter();
    WhenShown([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Поддержка печати документов .docx");
        const QString status = d->findChild<QLabel*>("lConverter")->text();
        if (converter.isEmpty()) EXPECT_TRUE(status.contains("не найдена")) << status.toStdString();
        else EXPECT_TRUE(status.endsWith(QDir::toNativeSeparators(converter))) << status.toStdString();
        auto* show = d->findChild<QCheckBox*>("cbShowDialog");
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->text(), "Показывать этот диалог при каждом запуске");
        EXPECT_TRUE(show->isChecked());  // the default
        Picture(d, "set_word_prt");
        QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(8, show->height() / 2));
        EXPECT_FALSE(show->isChecked());
        EXPECT_FALSE(GetWordShowDialog());  // stored before the dialog closes
        QTest::mouseClick(d->findChild<QPushButton*>("bClose"), Qt::LeftButton);
    });
    ConfigLookups().WordSupport();
    EXPECT_FALSE(GetWordShowDialog());

    // Opened again it shows the stored state; Space on the check box, Escape closes.
    WhenShown([](QDialog* d) {
        auto* show = d->findChild<QCheckBox*>("cbShowDialog");
        EXPECT_FALSE(show->isChecked());
        show->setFocus();
        QTest::keyClick(show, Qt::Key_Space);
        EXPECT_TRUE(GetWordShowDialog());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    RunSetWordPrt();
    EXPECT_TRUE(GetWordShowDialog());

    // A workstation without the programs: both lines say what cannot be done.
    TSetWordPrt bare{QString(), QString()};
    bare.show();
    EXPECT_TRUE(bare.findChild<QLabel*>("lConverter")->text().contains("не найдена"));
    EXPECT_TRUE(bare.findChild<QLabel*>("lViewer")->text().contains("не найдена"));
    Picture(&bare, "set_word_prt_missing");
}

}  // namespace
