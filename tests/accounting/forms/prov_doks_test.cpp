// The dialog "Проводка документов" driven by keys and clicks: the date groups with the
// document's own date forbidden before the period, the form and currency boxes, the
// advance-report panel with its split only by accounts, and OK refused for a code that names
// no typical operation until a real one is typed.

#include "../gx_fixture.h"

#include "accounting/forms/prov_doks.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "commondb/forms/inp_all_form.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Fills a TProvDoksChoice, shows the dialog built from it, clicks the controls found by their
// object names and compares the Choice() that comes back. The first three tests show the dialog
// without blocking and work on it directly, while the last one calls ChooseOperForDoc(), which
// blocks, and so acts from a timer. Typed codes rely on 12 being a typical operation and 99 not
// being one. Find() reports a missing control by its name, and Shot() saves pictures only on
// request.
template <class W>
W* Find(QWidget& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Without the TRAMIN_SHOTS variable naming a folder this does nothing.
void Shot(QWidget& w, const char* name)
{
    if (const QString dir = qEnvironmentVariable("TRAMIN_SHOTS"); !dir.isEmpty())
        w.grab().save(dir + u'/' + QLatin1String(name));
}

class ProvDoksDialog : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        MakeKorCh();
    }
    // AfterConstruction() has to succeed before the dialog is shown, and the wait is needed
    // because clicks and focus count on a window that is really on screen.
    void Open(TFProvDoks& dialog)
    {
        ASSERT_TRUE(dialog.AfterConstruction());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
};

TEST_P(ProvDoksDialog, ThePlainTypeAndItsDateGroups)
{
    ScriptedPrompts prompts;
    TProvDoksChoice given;
    given.DocType = 9;
    given.ShowForm = true;
    given.BeforeKeepDisabled = true;  // cfg_dates_warn "21"
    // Rule 2 is shown as EDocRBtn checked; the click on EPerRBtn further down must turn it into 1.
    given.AfterRule = 2;
    TFProvDoks dialog(given);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Проводка документов"));
    // 289 is the height without the advance-report panel; the next test expects more with the
    // panel shown.
    EXPECT_EQ(dialog.height(), 289);
    // No code: the field is blank.
    EXPECT_TRUE(Find<TGetEdit>(dialog, "geOper")->text().trimmed().isEmpty());
    EXPECT_FALSE(Find<QGroupBox>(dialog, "AvotPanel")->isVisible());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "BDocRBtn")->isEnabled());
    // BDocRBtn is disabled, so the group has to stand on another choice.
    EXPECT_TRUE(Find<QRadioButton>(dialog, "BPerRBtn")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog, "EDocRBtn")->isChecked());
    EXPECT_EQ(Find<TGetButton>(dialog, "btOk")->text(), QStringLiteral("Провести"));
    EXPECT_EQ(Find<TGetButton>(dialog, "btCancel")->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(Find<TGetButton>(dialog, "btHelp")->text(), QStringLiteral("Справка"));
    // Every caption fits its control.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (text.isEmpty() || !w->isVisible()) continue;
        // The width of a text is measured line by line, because a caption may have several. A
        // button keeps 18 pixels for its frame or mark: one 100 wide may hold a line of up to 82.
        // Hidden controls were skipped above.
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n"))))
            EXPECT_LE(w->fontMetrics().horizontalAdvance(line), w->width() - (qobject_cast<QAbstractButton*>(w) ? 18 : 0))
                << w->objectName().toStdString();
    }
    Shot(dialog, "prov_doks_plain.png");
    QTest::mouseClick(Find<QRadioButton>(dialog, "BIgRBtn"), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(dialog, "EPerRBtn"), Qt::LeftButton);
    // ShowForm was given as true, so this click clears the box; the next one sets the currency
    // box, which starts unchecked.
    QTest::mouseClick(Find<QCheckBox>(dialog, "cbForm"), Qt::LeftButton);
    QTest::mouseClick(Find<QCheckBox>(dialog, "cbValut"), Qt::LeftButton);
    QTest::mouseClick(Find<TGetButton>(dialog, "btOk"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    // 1 is the value of QDialog::Accepted.
    EXPECT_EQ(dialog.result(), 1);
    const TProvDoksChoice c = dialog.Choice();
    EXPECT_EQ(c.BeforeRule, 0);
    EXPECT_EQ(c.AfterRule, 1);
    EXPECT_FALSE(c.ShowForm);
    EXPECT_TRUE(c.Currency);
    // OK went through with a blank code: only a code that was typed in is checked against the
    // typical operations.
    EXPECT_TRUE(c.Code.isEmpty());
}

TEST_P(ProvDoksDialog, TheAdvanceReportPanel)
{
    ScriptedPrompts prompts;
    TProvDoksChoice given;
    // The blanks in front are not part of the code: Choice() must return "12".
    given.Code = QStringLiteral("  12");
    given.AdvanceReport = true;
    // 16 alone means posting by lines in one multi-line operation, so rbString and cbMulti start
    // checked and the split by accounts is hidden.
    given.AvotMode = 16;
    TFProvDoks dialog(given);
    Open(dialog);
    EXPECT_GT(dialog.height(), 289);
    EXPECT_TRUE(Find<QGroupBox>(dialog, "AvotPanel")->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(dialog, "rbString")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "cbMulti")->isChecked());
    EXPECT_FALSE(Find<QGroupBox>(dialog, "gbCHT")->isVisible());
    // The common way switches cbMulti off without clearing it; its mark has to survive until
    // rbChets enables the box again.
    QTest::mouseClick(Find<QRadioButton>(dialog, "rbCommon"), Qt::LeftButton);
    EXPECT_FALSE(Find<QCheckBox>(dialog, "cbMulti")->isEnabled());
    QTest::mouseClick(Find<QRadioButton>(dialog, "rbChets"), Qt::LeftButton);
    EXPECT_TRUE(Find<QGroupBox>(dialog, "gbCHT")->isVisible());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "cbMulti")->isEnabled());
    QTest::mouseClick(Find<QCheckBox>(dialog, "cbSHZ"), Qt::LeftButton);
    Shot(dialog, "prov_doks_avot.png");
    QTest::mouseClick(Find<TGetButton>(dialog, "btOk"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialog.result(), 1);
    // Posting by accounts gives 1, the split cbSHZ adds 4, and cbMulti, never clicked here, keeps
    // its 16: 21 in all.
    EXPECT_EQ(dialog.Choice().AvotMode, 1 + 4 + 16);
    EXPECT_EQ(dialog.Choice().Code, QStringLiteral("12"));
}

TEST_P(ProvDoksDialog, OkIsRefusedForACodeThatIsNoTypicalOperation)
{
    ScriptedPrompts prompts;
    // The scripted answer is tied to the text of the refusal, so AllAnswered() below also proves
    // that this message was shown.
    prompts.Answer(mrOk, QStringLiteral("Такой операции не существует"));
    TProvDoksChoice given;
    TFProvDoks dialog(given);
    Open(dialog);
    auto* code = Find<TGetEdit>(dialog, "geOper");
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("99"));
    QTest::mouseClick(Find<TGetButton>(dialog, "btOk"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(dialog.isVisible());
    // The real one is accepted.
    code->setFocus();
    // The old code must be cleared first, or the new digits would be added to "99".
    code->selectAll();
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, QStringLiteral("12"));
    QTest::mouseClick(Find<TGetButton>(dialog, "btOk"), Qt::LeftButton);
    QApplication::processEvents();
    // On failure the texts of the prompts are printed, which shows why OK was refused.
    EXPECT_FALSE(dialog.isVisible()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(dialog.Choice().Code, QStringLiteral("12"));
}

// The typical operation of one document: the explanation, the code refused until it names a
// typical operation, then taken.
TEST_P(ProvDoksDialog, TheTypicalOperationOfOneDocument)
{
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Такой операции не существует"));
    InstallProvDoksDialogs();
    bool seen = false;
    // Set before ChooseOperForDoc(), which returns only once the dialog is closed. The flag seen
    // proves that the handler really found the dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TInpAll*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Проводка счета"));
        EXPECT_TRUE(dialog->DescLabel->text().startsWith(QStringLiteral("Проводка счета может быть осуществлена\n")));
        EXPECT_EQ(dialog->DescLabel->x(), 7);
        // At least 255 wide, as wide as its longest line needs: nothing is cut.
        EXPECT_GE(dialog->DescLabel->width(), 255);
        for (const QString& line : dialog->DescLabel->text().split(u'\n'))
            EXPECT_LE(dialog->DescLabel->fontMetrics().horizontalAdvance(line), dialog->DescLabel->width());
        // The caption must end before the edit field begins, so the two do not overlap.
        EXPECT_LE(dialog->lbValue->geometry().right(), dialog->geValue->x());
        EXPECT_EQ(dialog->lbValue->text(), QStringLiteral("Типовая операция"));
        EXPECT_EQ(dialog->geValue->width(), 60);
        Shot(*dialog, "choose_oper.png");
        dialog->geValue->setFocus();
        QTest::keyClicks(dialog->geValue, QStringLiteral("99"));
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
        QApplication::processEvents();
        // The refused OK leaves the dialog open, so the correction and the second click can follow
        // in the same handler.
        EXPECT_TRUE(dialog->isVisible());
        dialog->geValue->setFocus();
        QTest::keyClick(dialog->geValue, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog->geValue, Qt::Key_Backspace);
        QTest::keyClicks(dialog->geValue, QStringLiteral("12"));
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    });
    QString code;
    const int result = ChooseOperForDoc(QStringLiteral("Проводка счета"), &code, nullptr);
    // The runners are global; empty ones are put back so that later tests do not open these
    // dialogs.
    SetChooseOperRunner({});
    SetProvDoksRunner({});
    EXPECT_TRUE(seen);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(result, 1);
    // The code may come back padded with blanks, so only the trimmed text is compared.
    EXPECT_EQ(code.trimmed(), QStringLiteral("12"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProvDoksDialog, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
