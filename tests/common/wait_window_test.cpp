/*
 * Exercises the stack of wait messages directly, through the scope object TWaitBox and through the
 * Stop button. Stack, window and stop state are shared by the program, so what one case leaves
 * behind reaches the next unless it is cleared. Each test creates a ScriptedPrompts before any
 * box; it shows the window, cursor and message boxes to the test and supplies the answers. Stack
 * depth covers the messages of all boxes, while Count belongs to a single box.
 */
#include "common/app_exception.h"
#include "common/choice.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

// The text and the last flag together choose the action: text with the flag pushes, text without
// it replaces the top, and empty text without it pops. Empty text with the flag pops as well but
// also hides the window, although A is still on the stack.
TEST(WaitWindow, StackedCasesPushReplacePopAndHide)
{
    ScriptedPrompts p;
    struct Case {
        const char* text;
        bool newEntry;
        int depth;
        bool visible;
        const char* shown;
    };
    // Starting from a stack of "A" and "B" each time.
    const Case cases[] = {
        {"C", true, 3, true, "C"},
        {"C", false, 2, true, "C"},
        {"", false, 1, true, "A"},
        {"", true, 1, false, "A"},
    };
    for (const Case& c : cases) {
        while (WaitStackDepth() > 0) SetWaitMessage({}, true, false);
        // The loop above empties what the previous case left, so the expected depths count from
        // these two messages.
        PushWaitMessage(QStringLiteral("A"));
        PushWaitMessage(QStringLiteral("B"));
        SetWaitMessage(QString::fromUtf8(c.text), true, c.newEntry);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WaitStackDepth(), c.depth);
        EXPECT_EQ(IsWaitWindowVisible(), c.visible);
        EXPECT_EQ(CurrentWaitMessage(), QString::fromUtf8(c.shown));
    }
    // Popping below empty changes nothing and leaves the window hidden.
    while (WaitStackDepth() > 0) SetWaitMessage({}, true, false);
    SetWaitMessage({}, true, false);
    EXPECT_EQ(WaitStackDepth(), 0);
    EXPECT_FALSE(IsWaitWindowVisible());
}

TEST(WaitBox, InnerBoxTakesOnlyItsOwnMessagesAway)
{
    ScriptedPrompts p;
    {
        TWaitBox outer(QStringLiteral("Открытие формы..."));
        {
            TWaitBox inner(QStringLiteral("Расчет..."));
            inner.Push(QStringLiteral("Карточка 1"));
            // One message from outer and two from inner. Leaving the scope takes away both of
            // inner's, and the caption of outer comes back.
            EXPECT_EQ(WaitStackDepth(), 3);
        }
        EXPECT_TRUE(IsWaitWindowVisible());
        EXPECT_EQ(WaitStackDepth(), 1);
        EXPECT_EQ(p.wait.caption, QStringLiteral("Открытие формы..."));
        outer.Push(QStringLiteral("Ещё"));
        EXPECT_EQ(WaitStackDepth(), 2);
    }
    EXPECT_EQ(WaitStackDepth(), 0);
    EXPECT_FALSE(IsWaitWindowVisible());
    EXPECT_FALSE(IsOperationRunning());
}

TEST(WaitBox, CursorIsHourglassOnlyWithoutStopHandler)
{
    ScriptedPrompts p;
    {
        TWaitBox box(QStringLiteral("Подождите"));
        EXPECT_EQ(p.ScreenCursor(), crHourGlass);
        box.Push(QStringLiteral("x"));
        EXPECT_EQ(p.ScreenCursor(), crHourGlass);
    }
    EXPECT_EQ(p.ScreenCursor(), crDefault);

    p.SetScreenCursor(crHourGlass);  // an operation outside set it
    {
        TWaitBox box(QStringLiteral("Подождите"), [] {});
        // The Stop button must be reachable: every message call sets the arrow.
        EXPECT_EQ(p.ScreenCursor(), crDefault);
        EXPECT_TRUE(p.wait.StopVisible());
    }
    // The box puts back the cursor it found, not the default one, so the hourglass of the
    // surrounding operation survives.
    EXPECT_EQ(p.ScreenCursor(), crHourGlass);
}

TEST(WaitBox, ShowCountsOnlyNonBlankTextOnHiddenWindowAndDetailNeedsVisibleWindow)
{
    ScriptedPrompts p;
    TWaitBox box(TNotifyEvent{});
    // With no window on screen the detail text is dropped, not kept for later.
    box.SetText(QStringLiteral("деталь"));
    EXPECT_TRUE(p.wait.detail.isEmpty());
    // A blank text does open the window, but it is not counted as a message of this box.
    box.Show(QStringLiteral("   "));
    EXPECT_EQ(box.Count(), 0);
    EXPECT_TRUE(IsWaitWindowVisible());
    EXPECT_EQ(p.wait.caption, QStringLiteral("   "));
    HideWaitWindow();
    box.Show(QStringLiteral("Текст"));
    EXPECT_EQ(box.Count(), 1);
    EXPECT_EQ(p.wait.caption, QStringLiteral("Текст"));
    box.SetText(QStringLiteral("деталь"));
    EXPECT_EQ(p.wait.detail, QStringLiteral("деталь"));
}

// Its own count stops a box from popping messages that belong to another. The failed Pop leaves
// the count at 0.
TEST(WaitBox, PopBelowItsOwnCountRaisesAndChangesNothing)
{
    ScriptedPrompts p;
    TWaitBox box(QStringLiteral("A"));
    box.Pop();
    try {
        box.Pop();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWaitBox - stack underflow"));
    }
    EXPECT_EQ(box.Count(), 0);
}

TEST(WaitClick, StopDuringALongLoopAsksAndStops)
{
    struct Case {
        const char* question;
        int answer;  // 0: no box expected
        bool keepWait;
        bool stopped;
        bool waitVisibleAfter;
    };
    // Without a question Stop takes effect at once and the window stays. Yes hides it unless
    // FKeepWait is set; after No the loop runs on with the window back on screen.
    const Case cases[] = {
        {"", 0, false, true, true},
        {"Вы действительно хотите прервать обработку?\n", mrYes, false, true, false},
        {"Вы действительно хотите прервать обработку?\n", mrYes, true, true, true},
        {"Вы действительно хотите прервать обработку?\n", mrNo, false, false, true},
    };
    SetApplicationTitle(QStringLiteral("Dezareri zirod"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        ScriptedPrompts p;
        if (c.answer) p.Answer(c.answer, QStringLiteral("прервать"));
        // WaitClick returns one shared object, so its fields are set again for each case. A
        // leftover FStopped would end the loop before its first step.
        TWaitClick& wc = WaitClick();
        wc.FQuestion = QString::fromUtf8(c.question);
        wc.FStopped = false;
        wc.FKeepWait = c.keepWait;
        int step = 0;
        bool pressed = false;
        // Stands in for the user: SetText lets events run, and the press arrives during step 3.
        p.onProcessMessages = [&] {
            if (step == 3 && !pressed) {
                pressed = true;  // the question box runs its own events: press once
                p.wait.PressStop();
            }
        };
        TWaitBox box(QStringLiteral("Расчет"), wc.Handler());
        for (step = 0; step < 10 && !wc.FStopped; ++step) box.SetText(QString::number(step));
        // The hook refers to locals that are destroyed before p, so it is removed while they still
        // exist.
        p.onProcessMessages = nullptr;
        EXPECT_EQ(wc.FStopped, c.stopped);
        // The loop increments step before it tests FStopped, so a stop during step 3 leaves 4.
        EXPECT_EQ(step, c.stopped ? 4 : 10);
        EXPECT_EQ(IsWaitWindowVisible(), c.waitVisibleAfter);
        if (c.answer) {
            ASSERT_EQ(p.shown().size(), 1u);
            EXPECT_EQ(p.shown()[0].caption, QStringLiteral("Dezareri zirod"));
            // The wait window is out of the way while the question is on screen.
            EXPECT_FALSE(p.shown()[0].waitVisible);
        }
    }
}
