// The timer list shared by the program: one timer drives every enabled event.

#include "common/timer_events.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerList, CallsEachEnabledEventWhenItsIntervalHasPassed)
{
    TRxTimerList* list = nullptr;
    int a = 0, b = 0;
    // The list pointer is passed by reference, and the first call creates the list in it.
    TRxTimerEvent* ea = AddTimerEvent(list, [&] { ++a; });
    TRxTimerEvent* eb = AddTimerEvent(list, [&] { ++b; });
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Active());
    eb->SetInterval(300);
    EXPECT_EQ(list->TimerPeriod(), 300);
    EXPECT_TRUE(list->TimerRunning());
    // Tick takes the time as an argument, so the test moves the clock by hand and never waits.
    const qint64 t0 = list->Now();
    list->Tick(t0 + 350);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // By now b is overdue by more than one interval, 750 since its last call against 300, yet it
    // is called once: missed intervals are not made up.
    list->Tick(t0 + 1100);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    ea->SetEnabled(false);
    list->Tick(t0 + 2500);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    eb->SetEnabled(false);
    EXPECT_FALSE(list->TimerRunning());
    delete list;
}

TEST(TimerList, AnEventMayRemoveAnotherWhileTheListRuns)
{
    TRxTimerList* list = nullptr;
    int calls = 0;
    TRxTimerEvent* second = nullptr;
    // The callback captures second by reference because the pointer is set only afterwards. Both
    // events are due in the same tick, so the removed one must be skipped within the running pass.
    AddTimerEvent(list, [&] {
        ++calls;
        RemoveTimerEvent(list, second);
    });
    second = AddTimerEvent(list, [&] { ++calls; });
    list->Tick(list->Now() + 5000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list->Count(), 1);
    delete list;
}

// Removing never creates a list, while adding does, even with an empty callback.
TEST(TimerList, RemovingFromAListNeverMadeChangesNothing)
{
    TRxTimerList* list = nullptr;
    TRxTimerEvent stray;
    RemoveTimerEvent(list, &stray);
    RemoveTimerEvent(list, nullptr);
    EXPECT_EQ(list, nullptr);
    AddTimerEvent(list, {});
    RemoveTimerEvent(list, &stray);  // not in the list: handle 0
    EXPECT_EQ(list->Count(), 1);
    delete list;
}

TEST(TimerList, AnInactiveListCallsNothingAndAddingKeepsItInactive)
{
    TRxTimerList* list = nullptr;
    // Creates the list without an event, so that it can be switched off before the first one is
    // added.
    EnsureTimerList(list);
    list->SetActive(false);
    int calls = 0;
    AddTimerEvent(list, [&] { ++calls; });
    EXPECT_FALSE(list->Active());
    list->Tick(list->Now() + 5000);
    EXPECT_EQ(calls, 0);
    delete list;
}

TEST(TimerList, GetTimerOwnsItsEventOnTheSharedList)
{
    {
        TGetTimer timer([] {});
        ASSERT_NE(TimerList, nullptr);
        // Counts are compared with this value because the shared list may hold the events of other
        // timers.
        const int before = TimerList->Count();
        {
            TGetTimer second([] {});
            EXPECT_EQ(TimerList->Count(), before + 1);
            second.SetEnabled(false);
            EXPECT_FALSE(second.Enabled());
            EXPECT_FALSE(second.Event->Enabled());
        }
        EXPECT_EQ(TimerList->Count(), before);
        EXPECT_TRUE(timer.Enabled());
    }
    EXPECT_EQ(TimerList->Count(), 0);
}

}  // namespace
