// The calculator offscreen: the four operations by keys and buttons.

#include "common/forms/calculator_form.h"
#include "common/forms/dialog_pictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Calculator, KeysComputeFromLeftToRight)
{
    // There is no precedence: 2+3*4 is (2+3)*4 = 20. "<" deletes the last digit, "C" also clears
    // the error state, and a second point is ignored, so "..5" is 0.5.
    const struct {
        const char* keys;
        const char* display;
    } cases[] = {
        {"2+3=", "5"},      {"2+3*4=", "20"}, {"10/4=", "2.5"}, {"7-9=", "-2"},
        {"1.5*2=", "3"},    {"5/0=", "E"},    {"5/0=C", "0"},   {"3+", "3"},
        {"12<=", "1"},      {"..5+1=", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new form for each case, so no pending operation or error carries over.
        TCalculatorForm f(0);
        for (const char* k = c.keys; *k; ++k) f.Press(QLatin1Char(*k));
        EXPECT_EQ(f.Display->text(), QString::fromLatin1(c.display));
    }
}

TEST(Calculator, StartsAtTheValueAndOkGivesTheResult)
{
    double value = 4;
    // ShowCalculator blocks until the dialog closes, so the keys are scheduled beforehand and run
    // inside its event loop.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TCalculatorForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), u"Калькулятор");
        // The frame has room for the whole title beside its icon and buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(f->width(), QFontMetrics(bold).horizontalAdvance(f->windowTitle()) + 100);
        EXPECT_EQ(f->Display->text(), u"4");
        QTest::keyClicks(f, QStringLiteral("*2.5"));
        f->grab().save(DialogPicturesFolder() + QStringLiteral("/calculator.png"));
        // No "=" was pressed: OK itself finishes the pending 4*2.5 and hands back 10.
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(ShowCalculator(value), 1);
    EXPECT_DOUBLE_EQ(value, 10);
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TCalculatorForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f, QStringLiteral("+1"));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // Escape gives 2, and the value keeps its 10 although "+1" was typed.
    EXPECT_EQ(ShowCalculator(value), 2);
    EXPECT_DOUBLE_EQ(value, 10);
}

}  // namespace
