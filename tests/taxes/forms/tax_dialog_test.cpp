// The dialog "Расчет налогов" driven by keys and clicks over the engine of a field action: the
// scheme chosen in its list, a percent typed and refused, the variants, OK and Отмена.
#include "../tax_fixture.h"

#include "taxes/forms/tax_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using tax_fixture::TaxTest;

// Puts a picture of the widget beside the test program. The result of the save is not checked, so
// a failed write does not fail a test.
void Save(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
}

// Sets up three schemes whose places in the dialog's list are 0, 1 and 2 for the codes 1, 2 and 3.
// The third has a formula for the sum without tax only, which is what makes it unusable from the
// sum with tax.
class TaxDialog : public TaxTest {
protected:
    void SetUp() override
    {
        TaxTest::SetUp();
        InstallTaxDialog();
        Scheme("1", "НДС 18");
        Tax({"1", "01", 18, 15.25, "", "", ""});
        Scheme("2", "НДС 20");
        Tax({"2", "01", 20, 16.67, "", "", ""});
        Scheme("3", "Формула");
        Tax({"3", "01", 0, 0, "безналога*0.1", "", ""});
    }
    // Runs the entry by F7 with the dialog driven by act; true when the entry succeeded.
    bool Run(TMValue& without, TMValue& with, TMValue& tax, TMValue& code, const std::function<void(TFNalogi&)>& act)
    {
        bool reached = false;
        // Queued before the entry is called, because that call does not return until the modal
        // dialog closes; the dialog's own event loop fires the timer.
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<TFNalogi*>(QApplication::activeModalWidget());
            // With no tax dialog on screen reached stays false, and the check after the call
            // reports it.
            if (!form) return;
            reached = true;
            form->activateWindow();
            (void)QTest::qWaitForWindowActive(form, 1000);
            act(*form);
            // A failed ASSERT inside act returns from act alone and would leave the dialog open,
            // with the entry waiting for ever. Rejecting it lets the test go on to report.
            if (form->isVisible()) form->reject();
        });
        TMValue reverse;
        TMValue note{QString()};
        const bool ok = TaxCalcEntry(1, &without, &with, &tax, -1, TMValue(), &code, &reverse, &note, nullptr);
        EXPECT_TRUE(reached) << "the dialog was not shown";
        return ok;
    }
    // Selecting all makes the typed text replace the old value, and Tab moves the focus away so
    // that the edit is finished before the caller looks at the result.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::qWait(10);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_P(TaxDialog, APercentTypedAndRefusedAndTheVariants)
{
    TMValue without(1000.0), with, tax(0.0), code(QStringLiteral("1"));
    // One answer for each of the two refused values below.
    prompts.Answer(mrOk, QStringLiteral("Процент должен быть в диапазоне от 0 до 100"));
    prompts.Answer(mrOk, QStringLiteral("Процент должен быть в диапазоне от 0 до 100"));
    const bool ok = Run(without, with, tax, code, [&](TFNalogi& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Расчет налогов"));
        ASSERT_EQ(f.Rows().size(), 1u);
        EXPECT_TRUE(f.rbEx1->isChecked());
        EXPECT_TRUE(f.bOk->isEnabled());
        EXPECT_TRUE(f.Rows()[0]->Reverse->isReadOnly());
        EXPECT_EQ(f.lItogSm->text(), QStringLiteral("180.00"));
        Save(&f, "taxes_dialog.png");
        QLineEdit* main = f.Rows()[0]->Main;
        // Both values lie just outside the range, and after each refusal the field shows the
        // former 18.00 again.
        for (const char* refused : {"100.01", "-0.01"}) {
            Type(main, QString::fromLatin1(refused));
            EXPECT_EQ(main->text(), QStringLiteral("18.00")) << refused;
        }
        // The upper bound itself is accepted. The reverse percent is 100 * p / (100 + p): 100
        // gives 50.00, and 20 gives 16.67.
        Type(main, QStringLiteral("100"));
        EXPECT_EQ(f.Rows()[0]->Reverse->text(), QStringLiteral("50.00"));
        Type(main, QStringLiteral("20"));
        EXPECT_EQ(f.Rows()[0]->Reverse->text(), QStringLiteral("16.67"));
        EXPECT_EQ(f.lItogPr->text(), QStringLiteral("20.00"));
        EXPECT_EQ(f.lItogPb->text(), QStringLiteral("16.67"));
        EXPECT_EQ(f.lItogSm->text(), QStringLiteral("200.00"));
        // Без налога: every sum 0.00.
        QTest::keyClick(&f, Qt::Key_E, Qt::AltModifier);
        QTest::mouseClick(f.rbEx3, Qt::LeftButton);
        EXPECT_TRUE(f.rbEx3->isChecked());
        EXPECT_EQ(f.Rows()[0]->Sum->text(), QStringLiteral("0.00"));
        // Back to the percent variant before OK, or the zero sums of the third one would be
        // accepted instead of 200 on 1000.
        QTest::mouseClick(f.rbEx1, Qt::LeftButton);
        Save(&f, "taxes_dialog_percent.png");
        QTest::mouseClick(f.bOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(tax.AsDouble(), 200.0);
    EXPECT_EQ(with.AsDouble(), 1200.0);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TaxDialog, NoSchemeSelectedThenChosenByKeys)
{
    // Only the sum with tax is given, and no scheme has the code 9, so the dialog opens with
    // nothing selected.
    TMValue without, with(1200.0), tax(0.0), code(QStringLiteral("9"));
    prompts.Answer(mrOk, QStringLiteral("Эту схему использовать нельзя"));
    const bool ok = Run(without, with, tax, code, [&](TFNalogi& f) {
        QTest::qWait(50);
        EXPECT_EQ(f.cbCxems->currentIndex(), -1);
        EXPECT_FALSE(f.bOk->isEnabled());
        EXPECT_TRUE(f.Rows().empty());
        EXPECT_EQ(f.lItogSm->text(), QStringLiteral("0.00"));
        Save(&f, "taxes_dialog_no_scheme.png");
        // An open list would take the key presses meant for the combo box.
        f.cbCxems->hidePopup();
        // The formula scheme cannot serve from the sum with tax: refused, nothing selected.
        f.cbCxems->setCurrentIndex(2);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to reach the dialog's check.
        emit f.cbCxems->activated(2);
        EXPECT_EQ(f.cbCxems->currentIndex(), -1);
        f.cbCxems->setFocus();
        // From no selection the first press goes to index 0 and the second to index 1, the scheme
        // with code 2.
        QTest::keyClick(f.cbCxems, Qt::Key_Down);
        QTest::keyClick(f.cbCxems, Qt::Key_Down);
        EXPECT_EQ(f.cbCxems->currentIndex(), 1);
        EXPECT_TRUE(f.bOk->isEnabled());
        ASSERT_EQ(f.Rows().size(), 1u);
        // From the sum with tax the reverse percents are the default (kfg_npback on).
        EXPECT_TRUE(f.rbEx2->isChecked());
        // 16.67 % of 1200 is 200.04, which leaves 999.96 as the sum without tax.
        EXPECT_EQ(f.lItogSm->text(), QStringLiteral("200.04"));
        Save(&f, "taxes_dialog_chosen.png");
        QTest::keyClick(f.bOk, Qt::Key_Space);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(code.AsString().trimmed(), QStringLiteral("2"));
    EXPECT_EQ(tax.AsDouble(), 200.04);
    EXPECT_EQ(without.AsDouble(), 999.96);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TaxDialog, CancelWritesNothingBack)
{
    TMValue without(1000.0), with, tax(0.0), code(QStringLiteral("1"));
    const bool ok = Run(without, with, tax, code, [&](TFNalogi& f) { QTest::mouseClick(f.bCancel, Qt::LeftButton); });
    EXPECT_FALSE(ok);
    // with came in unfilled, so anything written back after a cancel would show here.
    EXPECT_FALSE(with.Filled());
    EXPECT_EQ(code.AsString(), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Servers, TaxDialog, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
