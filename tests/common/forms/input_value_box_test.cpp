/*
 * Opens the input box through InputValueBox and checks the returned flag, the value and the
 * layout. The call blocks while the box is open, so RunBox schedules a callback that finds the
 * box, records its look in Seen and then lets the test's own action type, confirm or cancel. The
 * tests cover confirming by mouse and by keyboard, both ways of cancelling, and prompts too long
 * for the usual size.
 */
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/input_value_box.h"
#include "common/forms/kget_form.h"
#include "support/scripted_prompts.h"
#include "text_fit.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Copies taken while the box is open, so checks made after InputValueBox returns need no pointer
// into it. An editType of -1 means that no box was found.
struct Seen {
    QString caption;
    QSize size;
    QRect label;
    int editType = -1;
};

// Runs `act` on the box once it is shown, and records what it looked like.
bool RunBox(const QString& prompt, TMValue& value, const QString& caption,
            const std::function<void(TKGetForm*, TGetEdit*)>& act, Seen& seen)
{
    // The timer fires inside the modal loop of InputValueBox below. Capturing by reference is fine
    // because RunBox and its arguments are still alive while that call waits.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TKGetForm*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "the box is not shown";
            return;
        }
        auto* edit = box->findChild<TGetEdit*>(QStringLiteral("ValueEdit"));
        seen.caption = box->windowTitle();
        seen.size = box->size();
        seen.label = box->findChild<QLabel*>(QStringLiteral("PromptLabel"))->geometry();
        seen.editType = edit->GetType();
        // The action has to close the box in some way, or InputValueBox keeps waiting and the test
        // hangs.
        act(box, edit);
    });
    return InputValueBox(prompt, value, caption);
}

TEST(InputValueBoxForm, ConfirmedReplacesTheValue)
{
    ScriptedPrompts prompts;
    TMValue value(42);
    Seen seen;
    // A caption of spaces counts as no caption, so the default "Введите значение" is expected
    // below.
    const bool ok = RunBox(QStringLiteral("Номер"), value, QStringLiteral("  "),
                           [](TKGetForm* box, TGetEdit* edit) {
                               // Typing replaces the old content: 42 becomes 77, not 4277.
                               QTest::keyClicks(edit, "77");
                               QTest::mouseClick(box->findChild<TGetButton*>("OkButton"),
                                                 Qt::LeftButton);
                           },
                           seen);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value.Type(), vtInteger);
    EXPECT_EQ(value.AsInteger(), 77);
    EXPECT_EQ(seen.caption, QStringLiteral("Введите значение"));
    EXPECT_EQ(seen.size, QSize(287, 97));
    // The type of the incoming value selects the kind of edit, and the result comes back in the
    // same type.
    EXPECT_EQ(seen.editType, gtInt);
}

TEST(InputValueBoxForm, EnterAcceptsTheTextThenPressesOk)
{
    ScriptedPrompts prompts;
    TMValue value(1.5);
    Seen seen;
    const bool ok = RunBox(QStringLiteral("Сумма"), value, QString(),
                           [](TKGetForm* box, TGetEdit* edit) {
                               QApplication::setActiveWindow(box);
                               edit->setFocus();
                               // The comma is taken as the decimal separator, so "2,25" becomes
                               // 2.25.
                               QTest::keyClicks(edit, "2,25");
                               QTest::keyClick(edit, Qt::Key_Return);
                               // The first Enter only accepts the text and moves the focus on. The
                               // second is sent to whatever widget has the focus now, which must
                               // be the OK button for the box to confirm.
                               QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                           },
                           seen);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value.Type(), vtNumber);
    EXPECT_DOUBLE_EQ(value.AsDouble(), 2.25);
}

TEST(InputValueBoxForm, CancelLeavesTheValueExactlyAsItWas)
{
    ScriptedPrompts prompts;
    // Two ways out are tried: the Cancel button after text was typed, and closing the window with
    // the edit untouched.
    const std::function<void(TKGetForm*, TGetEdit*)> cancels[] = {
        [](TKGetForm* box, TGetEdit* edit) {
            QTest::keyClicks(edit, "abc");
            QTest::mouseClick(box->findChild<TGetButton*>("CancelButton"), Qt::LeftButton);
        },
        [](TKGetForm* box, TGetEdit*) { box->close(); },
    };
    for (const auto& cancel : cancels) {
        TMValue value(QStringLiteral("исходное"));
        Seen seen;
        EXPECT_FALSE(RunBox(QStringLiteral("Текст"), value, QStringLiteral("Наименование"),
                            cancel, seen));
        EXPECT_EQ(seen.caption, QStringLiteral("Наименование"));
        EXPECT_EQ(value.Type(), vtString);
        EXPECT_TRUE(value.Filled());
        EXPECT_EQ(value.AsString(), QStringLiteral("исходное"));
    }
}

TEST(InputValueBoxForm, LongPromptsAreReadableAboveTheEdit)
{
    ScriptedPrompts prompts;
    TMValue value(1.5);
    QStringList twenty;
    for (int i = 1; i <= 20; ++i) twenty << QStringLiteral("Строка подсказки %1").arg(i);
    Seen shortOne;
    QLabel* label = nullptr;
    QRect edit, ok;
    // Shared by all runs: each one overwrites edit and ok, so the comparisons after RunBox use the
    // geometry of the box just closed.
    const auto look = [&](TKGetForm* box, TGetEdit* e) {
        label = box->findChild<QLabel*>(QStringLiteral("PromptLabel"));
        EXPECT_TRUE(ShowsWholeText(label));
        edit = e->geometry();
        ok = box->findChild<TGetButton*>("OkButton")->geometry();
        EXPECT_TRUE(box->rect().contains(ok));
        box->close();
    };
    RunBox(QStringLiteral("Сумма"), value, QString(), look, shortOne);
    EXPECT_EQ(shortOne.size, QSize(287, 97));
    // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first row below
    // the label.
    EXPECT_EQ(shortOne.label.bottom() + 1, 27);  // one line ends just above the edit
    // The first prompt is one long line that has to wrap, the second has twenty explicit lines. In
    // both cases the box must grow and push the edit and OK down.
    for (const QString& prompt :
         {QString(QStringLiteral("Очень длинная подсказка ")).repeated(6), twenty.join('\n')}) {
        Seen seen;
        RunBox(prompt, value, QString(), look, seen);
        EXPECT_GE(seen.label.top(), 0);
        EXPECT_LT(seen.label.bottom(), edit.top());
        EXPECT_GT(seen.size.height(), 97);
        EXPECT_GT(ok.top(), edit.bottom());
    }
}

}  // namespace
