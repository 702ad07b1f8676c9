// "Свойства шаблона" driven on the offscreen platform: the page as the printer gives it, the
// spinners and typed sizes, the margins' printable-area check with its three answers, the
// working copy copied back only on OK, and the sample drawn whatever the page.

#include "screenforms/forms/temp_params.h"

#include "screenforms/forms/prt_host_fixture.h"
#include "support/scripted_prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace prttest;

namespace {

// Drives a page-settings dialog over a printer whose sheet has an unprintable edge. The dialog
// tests hand the fixture's A4 settings, or a copy of them, to a TTempParams, act on its widgets
// and read the outcome in up to three places: the text on screen, the dialog's Working() copy and
// the caller's TWizPrinter. Sizes are typed and shown in centimetres but held in tenths of a
// millimetre, so 29.7 on screen is 2970 inside. Messages are scripted: an answer is queued before
// the action that raises the question, and AllAnswered() afterwards confirms that none is left
// over.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Members are destroyed in reverse order, so the settings go first and the printers scope,
// declared first, outlives them.
class TempParams : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unprintable band of 4.2 mm: 99 dots at 600 dots per inch.
        scope.printers.offset = {99, 99};
        // Made here rather than in the member's initializer, so the offsets above are already in
        // place when the printer settings are built.
        settings = std::make_unique<TWizPrinter>();
        settings->RefreshPapers();
        settings->SelectPaper(1);  // A4
    }
    // Replaces the text as a user would and ends with Return, after which the tests expect the
    // size to be applied or refused. An empty text sends no character keys, so the field is left
    // cleared and Return is pressed on nothing.
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    PrintersScope scope;
    ScriptedPrompts prompts;
    std::unique_ptr<TWizPrinter> settings;
};

}  // namespace

TEST_F(TempParams, ShowsThePageAndSpinsItsSizeByAMillimetre)
{
    TTempParams dialog(*settings);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), Q(u"Свойства шаблона"));
    EXPECT_EQ(dialog.pcParams->count(), 2);  // no page of formulas that would be dropped
    EXPECT_EQ(dialog.pcParams->tabText(0), Q(u"Страница"));
    EXPECT_EQ(dialog.pcParams->tabText(1), Q(u"Поля"));
    EXPECT_FALSE(dialog.GroupBox2->isEnabled());
    EXPECT_EQ(dialog.cbPSize->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(dialog.cbPSize->itemText(dialog.cbPSize->count() - 1), Q(u"Специальный"));
    EXPECT_TRUE(dialog.rbPortrait->isChecked());
    EXPECT_EQ(dialog.eWidth->text(), QStringLiteral("21"));
    EXPECT_EQ(dialog.eLength->text(), QStringLiteral("29.7"));
    EXPECT_EQ(dialog.eOffsTop->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.eOffsLeft->text(), QStringLiteral("2.5"));

    // One click is 0.1 cm: 21 becomes 21.1, which matches no listed paper, so the list moves to
    // its last, custom entry.
    QTest::mouseClick(dialog.UpDown1Up, Qt::LeftButton);
    EXPECT_EQ(dialog.eWidth->text(), QStringLiteral("21.1"));
    EXPECT_EQ(dialog.cbPSize->currentText(), Q(u"Специальный"));
    QTest::mouseClick(dialog.UpDown1Down, Qt::LeftButton);
    EXPECT_EQ(dialog.eWidth->text(), QStringLiteral("21"));
    EXPECT_EQ(dialog.cbPSize->currentText(), QStringLiteral("A4"));  // a paper of that size exists

    // Landscape turns the sheet; A5 chosen from the list shows its size.
    QTest::mouseClick(dialog.rbLandscape, Qt::LeftButton);
    EXPECT_EQ(dialog.eWidth->text(), QStringLiteral("29.7"));
    EXPECT_EQ(dialog.eLength->text(), QStringLiteral("21"));
    dialog.cbPSize->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand. A5 comes out as 21 by 14.8 because the landscape turn still holds.
    emit dialog.cbPSize->activated(2);
    EXPECT_EQ(dialog.eWidth->text(), QStringLiteral("21"));
    EXPECT_EQ(dialog.eLength->text(), QStringLiteral("14.8"));
    // Nothing reaches the caller before OK.
    EXPECT_FALSE(settings->Landscape());
    EXPECT_EQ(settings->PaperIndex(), 1);
}

TEST_F(TempParams, ATypedSizeIsAppliedWhenItIsOneToAHundredCentimetres)
{
    TTempParams dialog(*settings);
    dialog.show();
    // Key focus needs an active window, which the offscreen platform may not give by itself; Type
    // relies on it.
    QApplication::setActiveWindow(&dialog);
    Type(dialog.eLength, QStringLiteral("30"));
    EXPECT_EQ(dialog.Working().PaperHeight(), 3000);
    EXPECT_EQ(dialog.eLength->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog.cbPSize->currentText(), Q(u"Специальный"));
    // A comma is taken as the decimal sign too, though the field later shows the value with a
    // point.
    Type(dialog.eWidth, QStringLiteral("14,8"));
    EXPECT_EQ(dialog.Working().PaperWidth(), 1480);

    // Below the range, not a number, above the range and empty. Each is refused with the same
    // message, and both the working width and the text return to the last good value, 1480 and
    // 14.8.
    for (const char* bad : {"0", "abc", "150", ""}) {
        SCOPED_TRACE(bad);
        prompts.Answer(mrOk, Q(u"Размер страницы должен быть от 1 до 100 см"));
        Type(dialog.eWidth, QLatin1String(bad));
        EXPECT_EQ(dialog.Working().PaperWidth(), 1480);
        EXPECT_EQ(dialog.eWidth->text(), QStringLiteral("14.8"));
    }
    EXPECT_TRUE(prompts.AllAnswered());
    QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings->PaperWidth(), 1480);
    EXPECT_EQ(settings->PaperHeight(), 3000);
}

TEST_F(TempParams, MarginsInTheUnprintableBandAreAskedAbout)
{
    // Each answer differs in what it leaves behind. The band is 99 / 600 * 25.4 = 4.19 mm, so
    // "yes" turns 0.3 into 0.42 but keeps the dialog open and the caller at 200; only "no" closes
    // it and stores 30.
    struct Case {
        const char* name;
        int answer;
        bool accepted;
        const char* shown;  // the top margin's text afterwards
        int stored;         // the caller's top margin afterwards, tenths of a millimetre
    } cases[] = {
        {"yes sets the offsets and stays", mrYes, false, "0.42", 200},
        {"no accepts them as typed", mrNo, true, "0.3", 30},
        {"cancel stays", mrCancel, false, "0.3", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case: the "no" case writes 30 into its caller, and the cancel case
        // after it still has to start from 200.
        TWizPrinter caller(*settings);
        TTempParams dialog(caller);
        dialog.show();
        dialog.pcParams->setCurrentIndex(1);
        dialog.eOffsTop->setText(QStringLiteral("0.3"));
        dialog.eOffsLeft->setText(QStringLiteral("0.3"));
        prompts.Answer(c.answer, Q(u"Одно или несколько полей лежат вне области печати."));
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.eOffsTop->text(), QLatin1String(c.shown));
        EXPECT_EQ(dialog.eOffsLeft->text(), QLatin1String(c.shown));
        EXPECT_EQ(caller.Margin(0), c.stored);
        EXPECT_EQ(dialog.eOffsBottom->text(), QStringLiteral("2"));  // inside the area: untouched
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, Q(u"Свойства шаблона"));
}

TEST_F(TempParams, LeavingTheMarginsPageNeedsTheCheckAndCancelCopiesNothing)
{
    TTempParams dialog(*settings);
    dialog.show();
    dialog.pcParams->setCurrentIndex(1);
    dialog.eOffsRight->setText(QStringLiteral("0.1"));
    prompts.Answer(mrCancel, Q(u"вне области печати"));
    // Changing the page from code runs the same check as a click on the tab; after the cancelled
    // question the dialog has gone back to the margins page.
    dialog.pcParams->setCurrentIndex(0);
    EXPECT_EQ(dialog.pcParams->currentIndex(), 1);

    // A margin that is no number is told of and keeps the page.
    dialog.eOffsRight->setText(QStringLiteral("1,5"));
    dialog.eOffsTop->setText(QStringLiteral("два"));
    prompts.Answer(mrOk, Q(u"два"));
    dialog.pcParams->setCurrentIndex(0);
    EXPECT_EQ(dialog.pcParams->currentIndex(), 1);
    dialog.eOffsTop->setText(QStringLiteral("1"));
    // All margins are now numbers outside the 0.42 cm band, so the page changes without a
    // question, and leaving it is enough to put the margins into the working copy, 1.5 cm as 150.
    dialog.pcParams->setCurrentIndex(0);
    EXPECT_EQ(dialog.pcParams->currentIndex(), 0);
    EXPECT_EQ(dialog.Working().Margin(3), 150);
    EXPECT_EQ(dialog.Working().Margin(0), 100);
    EXPECT_TRUE(prompts.AllAnswered());

    QTest::mouseClick(dialog.bCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The working copy held 150 and 100 by now, yet the caller keeps the margins it started with.
    EXPECT_EQ(settings->Margin(3), 250);
    EXPECT_EQ(settings->Margin(0), 200);
}

TEST_F(TempParams, TheSampleDrawsThePageInRealArithmeticAndNothingForNoPage)
{
    TSampleView view;
    view.resize(100, 150);
    struct Case {
        const char* name;
        // A zero in one size is enough to mean no page: 2100 by 0 expects an untouched image just
        // as 0 by 0 does.
        int width, height;
        bool drawn;
    } cases[] = {
        {"A4", 2100, 2970, true},
        {"a page narrower than the box", 50, 70, true},  // whole-number scale would be 0
        {"no page", 0, 0, false},
        {"no height", 2100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetPage(c.width, c.height, 0, 0, 0, 0);
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::gray);
        // DrawChildren alone leaves out the window background, which would otherwise cover the
        // gray and make even the cases without a page look drawn.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The middle pixel of the 100 by 150 box stands for the whole picture: a colour other than
        // the gray fill means that something was painted.
        EXPECT_EQ(image.pixelColor(50, 75) != QColor(Qt::gray), c.drawn);
    }
    view.resize(0, 0);
    view.SetPage(2100, 2970, 200, 200, 200, 200);
    QImage none(1, 1, QImage::Format_ARGB32);
    view.render(&none);  // an empty box: nothing, no fault

    TTempParams dialog(*settings);
    dialog.show();
    // The pictures of both pages are for viewing by eye, with no expectation on them; the fixed
    // names mean that a later run replaces them.
    const QString png = QDir::temp().filePath(QStringLiteral("temp_params.png"));
    dialog.grab().save(png);
    dialog.pcParams->setCurrentIndex(1);
    dialog.grab().save(QDir::temp().filePath(QStringLiteral("temp_params_margins.png")));
}
