// The designers' preferences dialog on the offscreen platform: the step checks, what OK
// stores, the label font from the font dialog, and the designer's "Предпочтения..." that makes
// the preferences the program's, repaints every open surface and stores them, or on Cancel
// changes and writes nothing.

#include "admin/forms/test_main_window.h"
#include "platform/os/locations.h"
#include "platform/os/registry.h"
#include "screenforms/forms/wiz_designer_fixture.h"
#include "screenforms/forms/wiz_font_text.h"
#include "screenforms/forms/wiz_params_form.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kBadStep = QStringLiteral("Размер координатной сетки должен быть больше 0 и меньше 128!");

void SavePng(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Runs `step` on the modal window that the next action opens.
void OnNextModal(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

// A click on the box of a check box, where a user clicks it.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

void SetText(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

class WizParamsDialog : public ::testing::Test {
protected:
    WizParamsDialog() { SetRegistryFolder(registry.Path()); }
    ~WizParamsDialog() override { SetRegistryFolder({}); }

    TempFolder registry;
    ScriptedPrompts prompts;
};

}  // namespace

TEST_F(WizParamsDialog, ShowsThePreferencesItEdits)
{
    TWizParams params = TWizParams::Defaults();
    params.GridX = 12;
    params.GridY = 6;
    params.ShowGrid = false;
    params.OCButtons = true;
    params.Font = QStringLiteral("0;14;1;0;0;0;204;;;;;DejaVu Sans");
    TWizFParam dialog(params);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Предпочтения"));
    EXPECT_EQ(dialog.eGridX->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog.eGridY->text(), QStringLiteral("6"));
    EXPECT_FALSE(dialog.cbGrid->isChecked());
    EXPECT_TRUE(dialog.cbGridAlign->isChecked());
    EXPECT_TRUE(dialog.cbOCButtons->isChecked());
    EXPECT_EQ(dialog.lSample->font().pointSize(), 14);
    EXPECT_TRUE(dialog.lSample->font().bold());
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Шрифт для Метки..."));
    EXPECT_EQ(dialog.cbOCButtons->text(), QStringLiteral("Кнопки OK и Отмена в поле ввода"));
    dialog.show();
    SavePng(&dialog, "wiz_params_dialog");

    // A stored font text that does not read leaves the default font, never fails.
    params.Font = QStringLiteral("red;big;;");
    TWizFParam damaged(params);
    EXPECT_EQ(damaged.lSample->font(), QFont());
}

// Each step must lie from 1 to 127, read from the number its text begins with; a bad one
// keeps the dialog open on its field and changes nothing.
TEST_F(WizParamsDialog, StepsOutsideOneTo127KeepTheDialogOpen)
{
    struct Case {
        const char* x;
        const char* y;
        bool accepted;
        int gridX, gridY;
        const char* focus;
    };
    const Case cases[] = {
        {"1", "127", true, 1, 127, nullptr},
        {"12px", " 7", true, 12, 7, nullptr},
        {"0", "8", false, 0, 0, "eGridX"},
        {"128", "8", false, 0, 0, "eGridX"},
        {"abc", "8", false, 0, 0, "eGridX"},
        {"-5", "8", false, 0, 0, "eGridX"},
        {"99999999999", "8", false, 0, 0, "eGridX"},
        {"8", "", false, 0, 0, "eGridY"},
        {"8", "128", false, 0, 0, "eGridY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " / " + c.y);
        TWizParams params = TWizParams::Defaults();
        params.GridX = 20;
        params.GridY = 30;
        TWizFParam dialog(params);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        SetText(dialog.eGridX, QLatin1String(c.x));
        SetText(dialog.eGridY, QLatin1String(c.y));
        dialog.cbGrid->setFocus();
        if (!c.accepted) prompts.Answer(mrOk, kBadStep);
        QTest::mouseClick(dialog.bOK, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : 0);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(params.GridX, c.gridX);
            EXPECT_EQ(params.GridY, c.gridY);
        } else {
            EXPECT_EQ(params.GridX, 20);
            EXPECT_EQ(params.GridY, 30);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focus));
        }
    }
}

// OK stores the flags, the steps and the font chosen in the font dialog (opened by the button
// or by a click on the sample); a font dialog closed with Cancel changes nothing.
TEST_F(WizParamsDialog, OkStoresTheFlagsAndTheChosenFont)
{
    TWizParams params = TWizParams::Defaults();
    TWizFParam dialog(params);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(15);
    chosen.setItalic(true);
    OnNextModal([&](QWidget* modal) {
        auto* fonts = qobject_cast<QFontDialog*>(modal);
        ASSERT_NE(fonts, nullptr);
        fonts->setCurrentFont(chosen);
        fonts->accept();
    });
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(dialog.lSample->font().pointSize(), 15);
    EXPECT_TRUE(dialog.lSample->font().italic());

    OnNextModal([](QWidget* modal) {
        auto* fonts = qobject_cast<QFontDialog*>(modal);
        ASSERT_NE(fonts, nullptr);
        fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 30));
        fonts->reject();
    });
    QTest::mouseClick(dialog.lSample, Qt::LeftButton);
    EXPECT_EQ(dialog.lSample->font().pointSize(), 15);

    ClickBox(dialog.cbGrid);
    ClickBox(dialog.cbOCButtons);
    SetText(dialog.eGridX, QStringLiteral("10"));
    QTest::mouseClick(dialog.bOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(params.ShowGrid);
    EXPECT_TRUE(params.AlignToGrid);
    EXPECT_TRUE(params.OCButtons);
    EXPECT_EQ(params.GridX, 10);
    EXPECT_EQ(params.GridY, 8);
    TWizFont read;
    FontFromText(params.Font, read);
    EXPECT_EQ(read.Font.pointSize(), 15);
    EXPECT_TRUE(read.Font.italic());
    EXPECT_EQ(read.Font.family(), dialog.lSample->font().family());
}

// From the designer's menu: OK makes the preferences the program's, repaints every open
// surface and stores them; Cancel changes nothing and writes nothing.
TEST_F(WizParamsDialog, TheDesignersPreferencesApplyToEveryOpenDesigner)
{
    TestMainWindow main;
    main.window.show();
    const TWizParams before = WizParams();
    WizParams() = TWizParams::Defaults();
    auto* first = new wiztest::Designer;
    auto* second = new wiztest::Designer;
    first->ShowInMainWindow();
    second->ShowInMainWindow();
    QCoreApplication::processEvents();
    QMenuBar* bar = main.MainMenuBar();
    const auto choosePreferences = [&] {
        QAction* form = bar->actions().value(0);
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form).center());
        QMenu* menu = form->menu();
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Предпочтения...")) item = a;
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };

    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TWizFParam*>(modal);
        ASSERT_NE(dialog, nullptr);
        SetText(dialog->eGridX, QStringLiteral("16"));
        QTest::mouseClick(dialog->bCancel, Qt::LeftButton);
    });
    choosePreferences();
    EXPECT_EQ(WizParams().GridX, 8);
    EXPECT_EQ(first->surface->repaints + second->surface->repaints, 0);
    {
        TRegistry reg;
        const bool written = reg.OpenKeyReadOnly(QStringLiteral("Software\\Tramin\\SQL\\FormWizard")) &&
                             reg.ValueExists(QStringLiteral("GridX"));
        EXPECT_FALSE(written);
    }

    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TWizFParam*>(modal);
        ASSERT_NE(dialog, nullptr);
        SetText(dialog->eGridX, QStringLiteral("16"));
        SetText(dialog->eGridY, QStringLiteral("4"));
        ClickBox(dialog->cbGridAlign);
        QTest::mouseClick(dialog->bOK, Qt::LeftButton);
    });
    choosePreferences();
    EXPECT_EQ(WizParams().GridX, 16);
    EXPECT_EQ(WizParams().GridY, 4);
    EXPECT_FALSE(WizParams().AlignToGrid);
    EXPECT_EQ(first->surface->repaints, 1);
    EXPECT_EQ(second->surface->repaints, 1);
    const TWizParams stored;
    EXPECT_EQ(stored.GridX, 16);
    EXPECT_EQ(stored.GridY, 4);
    EXPECT_FALSE(stored.AlignToGrid);

    for (QMdiSubWindow* sub : main.mdi->subWindowList()) delete sub;
    WizParams() = before;
}
