// The dialog "Настройка печати" on the offscreen platform: the defaults mode opened by the
// menu's command, its save and cancel questions, the local mode over a template's settings,
// the printer and font choices, and the look of every page.

#include "admin/menu_admin.h"
#include "admin/sys_procs.h"
#include "common/command_services.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "platform/print/forms/qt_print.h"
#include "reports/forms/prt_info_edit_form.h"
#include "reports/prt_info.h"
#include "reports/scripted_printers.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Looks the child up by object name at any depth. A missing name or a wrong type records a failure
// but does not stop the test, so callers that use the pointer at once rely on the name being
// there.
template <class W>
W* Find(QWidget* form, const char* name)
{
    W* w = form->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The button must be enabled, so a click that would do nothing shows up as a failure. The ASSERTs
// leave only this helper; the calling test goes on.
void Click(QWidget* form, const char* name)
{
    QAbstractButton* b = Find<QAbstractButton>(form, name);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->isEnabled()) << name;
    // A check box takes clicks on its box and caption only, at its left.
    const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    // A null QPoint makes QTest click the centre of the widget. That suits push buttons, but the
    // centre of a wide check box can lie past its caption.
    QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(6, b->height() / 2) : QPoint());
}

// Every visible caption is shown whole and none is English.
void ExpectCaptionsFit(QWidget* form)
{
    for (QLabel* label : form->findChildren<QLabel*>()) {
        // Labels on the other tabs and in hidden panels are not visible to the form and are
        // skipped, so one call checks the current page only.
        if (!label->isVisibleTo(form) || label->text().isEmpty()) continue;
        // One pixel of slack: a caption that wants 81 pixels passes in a label 80 wide, and one
        // that wants 82 fails.
        EXPECT_LE(label->sizeHint().width(), label->width() + 1) << label->text().toStdString();
    }
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        // Buttons whose parent is a tab bar belong to Qt's tab bar itself and are not captions of
        // the dialog.
        if (!b->isVisibleTo(form) || b->text().isEmpty() || qobject_cast<QTabBar*>(b->parentWidget())) continue;
        EXPECT_LE(b->sizeHint().width(), b->width() + 1) << b->text().toStdString();
        // One Cyrillic letter is enough to pass; the Latin "OK" is the single exception.
        if (b->text() != "OK") EXPECT_TRUE(b->text().contains(QRegularExpression("[А-Яа-я]"))) << b->text().toStdString();
    }
}

// Makes each page current in turn, since ExpectCaptionsFit sees only what is visible, and saves a
// picture named like "defaults-0.png". It ends on page 0, so a test that needs another page must
// select it afterwards.
void Render(QWidget* form, const QString& name)
{
    auto* pages = form->findChild<QTabWidget*>("pcPages");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // Lets the newly shown page finish its layout before widths are measured.
        QApplication::processEvents();
        ExpectCaptionsFit(form);
        const QString dir = QDir::temp().filePath("tramin-shots");
        QDir().mkpath(dir);
        EXPECT_TRUE(form->grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(i)));
    }
    pages->setCurrentIndex(0);
}

// Each test gets an empty temporary start folder, so CONFIG.DAT does not exist until the dialog
// writes it, together with scripted prompts and two scripted printers. The command window's
// handler and the path list are set through free functions and outlive the fixture, so TearDown
// clears them.
class PrtInfoEditForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        printers.names = {"Laser", "Ink"};
        // The modes are keyed by printer name; the tests later expect these strings in DevMode for
        // the chosen printer.
        printers.modes = {{"Laser", "laser"}, {"Ink", "ink"}};
        printers.defaultIndex = 0;
        InstallPrintSettingsForms();
    }
    void TearDown() override
    {
        SetCommandWindow(TCommandWindow::PrintSettings, {});
        ClearDatPathList();
    }

    // The defaults stored at the root of CONFIG.DAT, or false when there are none.
    bool StoredDefaults(TPrtInfo& info)
    {
        TConfigBase store;
        // A store that cannot be opened counts as no defaults, which is the normal state before
        // the first save.
        if (!store.Open("CONFIG.DAT", false, QString())) return false;
        const bool read = info.Read(store, -1);
        store.Close();
        return read;
    }

    TempFolder dir;
    ScriptedPrompts prompts;
    ScriptedPrinters printers;
};

// RunSysProcByName returns only when the modal dialog closes, so the checks are queued on a timer
// first, and "ran" proves that they found the dialog.
TEST_F(PrtInfoEditForm, TheMenuOpensTheDefaultsAndSaveWritesThemAtTheRoot)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TPrtInfoEditForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        ran = true;
        EXPECT_EQ(form->windowTitle(), "Настройка печати");
        EXPECT_TRUE(Find<QWidget>(form, "pnlMain")->isVisible());
        EXPECT_FALSE(Find<QWidget>(form, "pnlLocal")->isVisible());
        EXPECT_EQ(Find<QTabWidget>(form, "pcPages")->tabText(0), "Отчет");
        EXPECT_EQ(Find<QComboBox>(form, "cbPrinter")->currentText(), "Laser");
        // Nothing is stored yet, so this and the values below are the ones the dialog starts with
        // by itself.
        EXPECT_EQ(Find<QLineEdit>(form, "edLeftMargin")->text(), "5");
        EXPECT_EQ(Find<QLineEdit>(form, "edReserve")->text(), "0");
        EXPECT_TRUE(Find<QRadioButton>(form, "rbPortrait")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(form, "rbTitleMode1")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(form, "cbVertLines")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(form, "cbHorzLines")->isChecked());
        EXPECT_EQ(Find<QLabel>(form, "pnlFontName")->text(), " Arial");
        EXPECT_EQ(Find<QLabel>(form, "pnlFontSize")->text(), " 10");
        EXPECT_EQ(Find<QLabel>(form, "pnlScreenFontName")->text(), " MS Sans Serif");
        EXPECT_EQ(Find<QListWidget>(form, "lbFontTypes")->count(), 7);
        EXPECT_FALSE(Find<QPushButton>(form, "btnSave")->isEnabled());
        Render(form, "defaults");

        // Render went back to page 0; the check box must be on the visible page to take a mouse
        // click.
        Find<QTabWidget>(form, "pcPages")->setCurrentIndex(2);
        QApplication::processEvents();
        Click(form, "cbHorzLines");
        EXPECT_TRUE(Find<QPushButton>(form, "btnSave")->isEnabled());
        Click(form, "btnSave");
        EXPECT_FALSE(Find<QPushButton>(form, "btnSave")->isEnabled());
        // Read while the dialog is still open, so it was btnSave and not btnOk that wrote the
        // record.
        TPrtInfo stored;
        EXPECT_TRUE(StoredDefaults(stored));
        EXPECT_EQ(stored.HorzLines, 1);
        EXPECT_EQ(stored.PrinterName, "Laser");
        EXPECT_EQ(stored.DevMode, "laser");
        Click(form, "btnOk");
    });
    // The menu's system procedure of that name.
    TMenuAdmin menu;
    RunSysProcByName(menu, "Настройка печати");
    EXPECT_TRUE(ran);
    // Saved before OK: nothing was left unsaved.
    QTimer::singleShot(0, [] { QTest::mouseClick(QApplication::activeModalWidget()->findChild<QPushButton*>("btnOk"), Qt::LeftButton); });
    // The second opening changes nothing, so the command returns false, and neither run has asked
    // a question.
    EXPECT_FALSE(OpenCommandWindow(TCommandWindow::PrintSettings));
    EXPECT_TRUE(prompts.shown().empty());
}

// One changed margin is cancelled with each of the three answers: Cancel keeps the dialog open, No
// closes it without saving, and Yes saves and closes. Only Yes makes ChangedOnOk true.
TEST_F(PrtInfoEditForm, CancellingChangedDefaultsAsksFirst)
{
    struct Case {
        int answer;
        bool closed, stored, result;
    } const cases[] = {
        {mrCancel, false, false, false},
        {mrNo, true, false, false},
        {mrYes, true, true, true},
    };
    for (const Case& c : cases) {
        // Without this, a record left by an earlier case could pass for one written by this case.
        QFile::remove(dir.File("CONFIG.DAT"));
        // The prompts pile up over the cases, one for each, so "first" is 0, 1 and then 2 and
        // points at this case's own question.
        const size_t first = prompts.shown().size();
        TPrtInfoEditForm form(nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QLineEdit* left = Find<QLineEdit>(&form, "edLeftMargin");
        // Selecting first makes the typed 12 replace the old margin instead of joining its digits.
        left->selectAll();
        QTest::keyClicks(left, "12");
        // Queued before the click, because the question comes up and is answered while the click
        // is being handled.
        prompts.Answer(c.answer, "Сохранить изменения?");
        Click(&form, "btnCancel");
        ASSERT_EQ(prompts.shown().size(), first + 1);
        EXPECT_EQ(prompts.shown()[first].caption, "Внимание!");
        EXPECT_EQ(prompts.shown()[first].kind, TMsgKind::Confirmation);
        EXPECT_EQ(prompts.shown()[first].buttons, int(mbYes | mbNo | mbCancel));
        EXPECT_EQ(!form.isVisible(), c.closed) << c.answer;
        TPrtInfo stored;
        EXPECT_EQ(StoredDefaults(stored), c.stored) << c.answer;
        if (c.stored) EXPECT_EQ(stored.LeftMargin, 12);
        EXPECT_EQ(form.ChangedOnOk(), c.result);
        if (!c.closed) {
            // Without changes the dialog closes at once.
            TPrtInfoEditForm clean(nullptr);
            clean.show();
            Click(&clean, "btnCancel");
            EXPECT_FALSE(clean.isVisible());
            EXPECT_EQ(prompts.shown().size(), first + 1);
        }
    }
}

// Three dialogs in turn work over the same settings object: one is cancelled, one is confirmed
// with saving ticked, and one is confirmed untouched. What an earlier dialog gave back is what the
// next one starts from.
TEST_F(PrtInfoEditForm, TheLocalModeEditsACopyAndGivesItBackOnOk)
{
    TPrtInfo settings;
    settings.PrinterName = "Ink";
    // The store name and path travel with the settings and decide where a ticked cbSaveSettings
    // writes them.
    settings.StoreName = "CONFIG.DAT";
    settings.StorePath = "TFORMS\\OC_CARDS";
    settings.TitleMode = 2;
    {
        TPrtInfoEditForm form(nullptr, &settings, "Ведомость амортизации", true);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_FALSE(Find<QWidget>(&form, "pnlMain")->isVisible());
        EXPECT_TRUE(Find<QWidget>(&form, "pnlLocal")->isVisible());
        EXPECT_TRUE(Find<QCheckBox>(&form, "cbSaveSettings")->isVisible());
        EXPECT_EQ(Find<QTabWidget>(&form, "pcPages")->tabText(0), "Отчет: Ведомость амортизации");
        EXPECT_EQ(Find<QComboBox>(&form, "cbPrinter")->currentText(), "Ink");
        EXPECT_TRUE(Find<QRadioButton>(&form, "rbTitleMode2")->isChecked());
        Render(&form, "local");
        QLineEdit* top = Find<QLineEdit>(&form, "edTopMargin");
        top->selectAll();
        QTest::keyClicks(top, "20");
        // Cancel never asks in this mode and gives nothing back.
        Click(&form, "btnLocalCancel");
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(prompts.shown().empty());
        // Still the starting value: the typed 20 went into the form's copy only.
        EXPECT_EQ(settings.TopMargin, 5);
    }
    {
        TPrtInfoEditForm form(nullptr, &settings, "Ведомость", true);
        form.show();
        QLineEdit* top = Find<QLineEdit>(&form, "edTopMargin");
        top->selectAll();
        QTest::keyClicks(top, "20");
        Click(&form, "cbSaveSettings");
        Click(&form, "btnLocalOk");
        EXPECT_TRUE(form.ChangedOnOk());
        EXPECT_EQ(settings.TopMargin, 20);
        // A field that was not edited comes back with the value it went in with.
        EXPECT_EQ(settings.TitleMode, 2);
    }
    // Saved at the settings' own path.
    TConfigBase store;
    ASSERT_TRUE(store.Open("CONFIG.DAT", false, QString()));
    TPrtInfo back;
    EXPECT_TRUE(back.Read(store, store.OpenPath(-1, "TFORMS\\OC_CARDS", false, false)));
    EXPECT_EQ(back.TopMargin, 20);
    // There is no record at the root, so saving a template's settings leaves the common defaults
    // alone.
    EXPECT_FALSE(back.Read(store, -1));
    store.Close();
    {
        // The last argument decides whether saving is offered: false hides cbSaveSettings. OK
        // without an edit then reports no change.
        TPrtInfoEditForm form(nullptr, &settings, "Ведомость", false);
        form.show();
        EXPECT_FALSE(Find<QCheckBox>(&form, "cbSaveSettings")->isVisible());
        Click(&form, "btnLocalOk");
        EXPECT_FALSE(form.ChangedOnOk());
    }
}

TEST_F(PrtInfoEditForm, ThePrinterBoxChoosesAndSetsUpThePrinter)
{
    TPrtInfoEditForm form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QComboBox* combo = Find<QComboBox>(&form, "cbPrinter");
    combo->setFocus();
    // One step down from "Laser", the default printer, selects "Ink" and must count as the user's
    // own choice.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Ink");
    EXPECT_EQ(form.Working().PrinterName, "Ink");
    // Choosing a printer also brings in its device mode, so the name and the mode stay a pair.
    EXPECT_EQ(form.Working().DevMode, "ink");
    EXPECT_TRUE(Find<QPushButton>(&form, "btnSave")->isEnabled());
    // The scripted set-up will answer with landscape, which the form must take over into its radio
    // button.
    printers.setupLandscape = true;
    Click(&form, "btnPrinterSetup");
    // Set-up ran once, for index 1, which is "Ink" in the list of names.
    EXPECT_EQ(printers.setups, QList<int>{1});
    EXPECT_TRUE(Find<QRadioButton>(&form, "rbLandscape")->isChecked());
    // In the defaults mode OK stores unsaved changes itself, without btnSave being pressed.
    Click(&form, "btnOk");
    TPrtInfo stored;
    ASSERT_TRUE(StoredDefaults(stored));
    EXPECT_EQ(stored.PrinterName, "Ink");
    EXPECT_EQ(stored.Landscape, 1);

    // No printer to select: set-up and the print font are not offered.
    printers.names.clear();
    // Built after the names are cleared, so this form starts with an empty printer list. The
    // screen font does not depend on a printer and stays on offer.
    TPrtInfoEditForm none(nullptr);
    none.show();
    EXPECT_FALSE(Find<QPushButton>(&none, "btnPrinterSetup")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(&none, "btnChooseFont")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(&none, "btnChooseScreenFont")->isEnabled());
}

// Changes the totals font through the real font dialog, then compares every font from
// pfTotalsStyled on, and the turned column titles, to show that the new size and slant reach the
// totals variants and go no further.
TEST_F(PrtInfoEditForm, ANewTotalsFontRebuildsOnlyItsVariants)
{
    TPrtInfoEditForm form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Find<QTabWidget>(&form, "pcPages")->setCurrentIndex(1);
    QListWidget* types = Find<QListWidget>(&form, "lbFontTypes");
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(types->item(6)).center());
    ASSERT_EQ(types->currentRow(), 6);
    // Default-constructed fonts serve as the baseline: with no CONFIG.DAT the form starts from the
    // same ones.
    const TPrnFonts before;
    bool chosen = false;
    // Must be queued before btnChooseFont is clicked, since that click does not return until the
    // font dialog is accepted.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QFont f(SansSerifFamily());
        f.setPointSize(14);
        f.setItalic(true);
        dialog->setCurrentFont(f);
        dialog->accept();
        chosen = true;
    });
    Click(&form, "btnChooseFont");
    ASSERT_TRUE(chosen);
    const TPrnFonts& fonts = form.Working().Fonts;
    EXPECT_EQ(fonts[pfTotals].PointSize, 14);
    EXPECT_EQ(fonts[pfTotals].LogFont.Face(), SansSerifFamily());
    EXPECT_EQ(fonts[pfTotals].LogFont.Italic, 1);
    // The variants derived from the totals font fill the range from pfTotalsStyled up to, but not
    // including, pfDataStyled.
    for (int type = pfTotalsStyled; type < pfDataStyled; ++type) {
        EXPECT_EQ(fonts.At(type).PointSize, 14) << type;
        EXPECT_EQ(fonts.At(type).LogFont.Italic, 1) << type;
    }
    EXPECT_EQ(fonts[pfColTitlesTurned].ToBytes(), before[pfColTitlesTurned].ToBytes());
    // From pfDataStyled to the end each font must match the baseline byte for byte, so a change in
    // any stored field would show, not just in size or slant.
    for (int type = pfDataStyled; type < kPrnFontCount; ++type)
        EXPECT_EQ(fonts.At(type).ToBytes(), before.At(type).ToBytes()) << type;
    EXPECT_EQ(Find<QLabel>(&form, "pnlFontSize")->text(), " 14");
    EXPECT_TRUE(Find<QPushButton>(&form, "btnSave")->isEnabled());
}

}  // namespace
