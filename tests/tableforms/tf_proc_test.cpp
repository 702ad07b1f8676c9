// Form locks and the event procedures of table forms: counts, the exclusive refusal, the
// close refusal, deferred calls, the procedure answers through a recording manager, and the
// two opening routines.

#include "common/app_exception.h"
#include "support/error_text.h"
#include "tableforms/form_locks.h"
#include "tableforms/tf_proc_messages.h"
#include "tf_man_fixture.h"
#include "tf_proc_fixture.h"
#include "support/memory_data_set.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace {

// The locks' messages share this beginning and differ in the tail that names the forbidden action,
// so tests join the two.
const QString kFrame = QStringLiteral("Для этой формы выполняется бизнес-процедура.\nДо завершения процедуры ");

// A plain object with a windowTitle property is enough for the locks, which take the caption of
// their boxes from it. No real window is needed.
std::unique_ptr<QObject> Form(const QString& title)
{
    auto form = std::make_unique<QObject>();
    form->setProperty("windowTitle", title);
    return form;
}

// Whether a close request reaches the form (the window system's close, as an event).
bool CloseAccepted(QObject* form)
{
    QEvent close(QEvent::Close);
    // The event starts out accepted and a plain object does not change that, so a false result
    // means the lock stopped the request. sendEvent returns after delivery, which makes the flag
    // ready to read.
    close.accept();
    QCoreApplication::sendEvent(form, &close);
    return close.isAccepted();
}

}  // namespace

TEST(FormLocks, CountsRefusalsAndTheCloseRefusal)
{
    ScriptedPrompts prompts;
    TLockForms& locks = GetLockForms();
    auto form = Form(QStringLiteral("Карточки"));
    // A null form has nothing to hold, so even an exclusive lock succeeds and no box appears.
    EXPECT_TRUE(locks.Lock(nullptr, true));
    EXPECT_TRUE(CloseAccepted(form.get()));

    // Shared locks add up: two calls give a count of 2, and the form can be closed again only
    // after two Unlock calls.
    ASSERT_TRUE(locks.Lock(form.get(), false));
    ASSERT_TRUE(locks.Lock(form.get(), false));
    EXPECT_EQ(locks.LockCount(form.get()), 2);
    prompts.Answer(mrOk, QStringLiteral("форму закрывать нельзя"));
    EXPECT_FALSE(CloseAccepted(form.get()));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Карточки"));
    EXPECT_EQ(prompts.shown()[0].text, kFrame + QStringLiteral("форму закрывать нельзя"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Information);

    // An exclusive lock of a locked form is refused and changes nothing.
    prompts.Answer(mrOk, QStringLiteral("вторую запускать нельзя"));
    EXPECT_FALSE(locks.Lock(form.get(), true));
    EXPECT_EQ(locks.LockCount(form.get()), 2);

    // This brings the count from 2 to 1, and one remaining lock is enough to refuse the close.
    locks.Unlock(form.get());
    prompts.Answer(mrOk, QStringLiteral("форму закрывать нельзя"));
    EXPECT_FALSE(CloseAccepted(form.get()));
    locks.Unlock(form.get());
    EXPECT_FALSE(locks.IsLocked(form.get()));
    EXPECT_TRUE(CloseAccepted(form.get()));
    // Unlocking a form that is not locked does nothing.
    locks.Unlock(form.get());
    auto other = Form(QStringLiteral("Другая"));
    locks.Unlock(other.get());
    EXPECT_TRUE(prompts.AllAnswered());
    // The three boxes are two refused closes and one refused exclusive lock. The needless Unlock
    // calls added none.
    EXPECT_EQ(prompts.shown().size(), 3u);
}

TEST(FormLocks, CheckFormLockedShowsTheReason)
{
    ScriptedPrompts prompts;
    auto form = Form(QStringLiteral("Справочник"));
    // No answer is prepared here because a form that is not locked, or a null one, must not
    // produce a box.
    EXPECT_FALSE(CheckFormLocked(form.get(), TfProcMsg::Text(TfProcMsg::ReasonSort)));
    EXPECT_FALSE(CheckFormLocked(nullptr, QString()));
    {
        TLockForm lock(form.get(), true);
        ASSERT_TRUE(lock.Locked());
        // A reason is the tail of the message. One made of blanks only falls back to the text
        // about closing the form.
        const struct {
            QString reason, tail;
        } cases[] = {
            {TfProcMsg::Text(TfProcMsg::ReasonSort), QStringLiteral("сортировку менять нельзя")},
            {TfProcMsg::Text(TfProcMsg::ReasonDelete), QStringLiteral("удалять строки нельзя")},
            {QStringLiteral("   "), QStringLiteral("форму закрывать нельзя")},
        };
        for (const auto& c : cases) {
            prompts.Answer(mrOk);
            EXPECT_TRUE(CheckFormLocked(form.get(), c.reason));
            EXPECT_EQ(prompts.shown().back().text, kFrame + c.tail);
        }
        // A second exclusive guard is refused and does not unlock the first when it ends.
        prompts.Answer(mrOk, QStringLiteral("вторую запускать нельзя"));
        {
            // The refused guard has to remember that it holds nothing. If its destructor unlocked
            // anyway, the first guard's lock would vanish while its work was still going on.
            TLockForm second(form.get(), true);
            EXPECT_FALSE(second.Locked());
        }
        EXPECT_TRUE(GetLockForms().IsLocked(form.get()));
    }
    EXPECT_FALSE(GetLockForms().IsLocked(form.get()));
}

TEST(FormLocks, DeferredCallsRunOnceEachInOrderWhenTheLockEnds)
{
    ScriptedPrompts prompts;
    auto form = Form(QStringLiteral("Карточки"));
    QObject a, b;
    QStringList calls;
    // With no lock in force the call is dropped. It runs neither now nor when a later lock ends,
    // as the final list of calls shows.
    DeferWhileLocked(form.get(), &a, [&](QObject*) { calls << "not locked"; });
    EXPECT_TRUE(calls.isEmpty());
    {
        TLockForm lock(form.get(), false);
        DeferWhileLocked(form.get(), &a, [&](QObject* s) { calls << (s == &a ? "a" : "?"); });
        // A receiver has at most one call waiting on the form. The first one stays and this one is
        // dropped, so the result holds "a" but not "a again".
        DeferWhileLocked(form.get(), &a, [&](QObject*) { calls << "a again"; });
        DeferWhileLocked(form.get(), &b, [&](QObject*) {
            calls << "b";
            throw Exception(QStringLiteral("Сбой отложенного вызова"));
        });
        // A null receiver is allowed, and the call is then made with null.
        DeferWhileLocked(form.get(), nullptr, [&](QObject* s) { calls << (s ? "?" : "none"); });
        {
            // This receiver dies before the lock ends, so its waiting call must be skipped and not
            // run with a dangling pointer.
            auto gone = std::make_unique<QObject>();
            DeferWhileLocked(form.get(), gone.get(), [&](QObject*) { calls << "gone"; });
        }
        EXPECT_TRUE(calls.isEmpty());
        // The answer has to be ready before the closing brace, because the guard's destructor runs
        // the waiting calls and the error box of b appears there.
        prompts.Answer(mrOk, QStringLiteral("Сбой отложенного вызова"));
    }
    // A failing call is shown and the rest still run; an object gone meanwhile asks nothing.
    EXPECT_EQ(calls, (QStringList{"a", "b", "none"}));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(GetLockForms().IsLocked(form.get()));
    EXPECT_TRUE(CloseAccepted(form.get()));
}

TEST(FormLocks, AFormDestroyedWhileLockedTakesItsLockAlong)
{
    ScriptedPrompts prompts;
    QStringList calls;
    auto form = Form(QStringLiteral("Карточки"));
    // After the reset below this pointer is only an address to look up and must not be
    // dereferenced.
    QObject* raw = form.get();
    {
        TLockForm lock(raw, true);
        DeferWhileLocked(raw, nullptr, [&](QObject*) { calls << "deferred"; });
        // The form goes while its guard is still alive. The guard's destructor must then neither
        // touch the form nor run the deferred call.
        form.reset();
        EXPECT_FALSE(GetLockForms().IsLocked(raw));
    }
    EXPECT_TRUE(calls.isEmpty());
    // A new form may be given the address of the destroyed one. A lock record left behind would
    // then refuse this exclusive lock.
    auto next = Form(QStringLiteral("Новая"));
    TLockForm again(next.get(), true);
    EXPECT_TRUE(again.Locked());
}

// The recorder is in place before SetUp and goes after TearDown, so no run in these tests reaches
// the default procedures.
class TfEventProcTest : public TfManTest {
protected:
    RecordingProcedures procs;
    ScriptedPrompts prompts;
};

TEST_F(TfEventProcTest, OnlyTheAnswerZeroGoesOn)
{
    // A blank setting runs nothing and lets the event go on, whatever the answer is. An alias is
    // trimmed, while a line break makes the setting a text that is passed on unchanged with an
    // empty name. The answer is not trimmed: "0" goes on, but " 0", an empty string or any other
    // text stops the event.
    const struct {
        QString setting, answer;
        bool result;
        QString run;
    } cases[] = {
        {"", "1", true, ""},
        {"   ", "1", true, ""},
        {"CHECK_CARD", "0", true, "alias:CHECK_CARD"},
        {" CHECK_CARD ", "0", true, "alias:CHECK_CARD"},
        {"CHECK_CARD", "", false, "alias:CHECK_CARD"},
        {"CHECK_CARD", "1", false, "alias:CHECK_CARD"},
        {"CHECK_CARD", "ошибка", false, "alias:CHECK_CARD"},
        {"CHECK_CARD", " 0", false, "alias:CHECK_CARD"},
        {"CHECK_CARD\n", "0", true, "text:CHECK_CARD\n|"},
        {"Return(1);\n", "1", false, "text:Return(1);\n|"},
    };
    for (const auto& c : cases) {
        procs.runs.clear();
        procs.answer = c.answer;
        EXPECT_EQ(RunTfEventProc(c.setting, nullptr, nullptr, nullptr), c.result) << c.setting.toStdString();
        EXPECT_EQ(procs.runs.join(u';'), c.run) << c.setting.toStdString();
    }
}

TEST_F(TfEventProcTest, AWindowRunsOneProcedureAtATimeButCountsItsEvents)
{
    LockableWindow window(QStringLiteral("Карточки"));
    TTfCom com;
    com.Form = &window;
    TXTable table;
    // Hooking links the table to the component, through which the window is found from the data
    // set alone.
    com.HookTable(table);
    ASSERT_EQ(FormOfDataSet(&table), &window);

    bool nested = false, second = true;
    // The recorder moves this step out before calling it, so the nested run does not start it
    // again. SAVE passes only the data set and is let through, while OTHER passes the window
    // itself and is refused.
    procs.during = [&] {
        // A save event of the same window during the run is counted; a second top-level
        // run for it is refused.
        nested = RunTfEventProc(QStringLiteral("SAVE"), &table, nullptr, nullptr);
        prompts.Answer(mrOk, QStringLiteral("вторую запускать нельзя"));
        second = RunTfEventProc(QStringLiteral("OTHER"), &table, nullptr, &window);
        // Only BUTTON's own lock is left: SAVE has given back what it took and OTHER took nothing.
        EXPECT_EQ(GetLockForms().LockCount(&window), 1);
    };
    EXPECT_TRUE(RunTfEventProc(QStringLiteral("BUTTON"), &table, nullptr, &window));
    EXPECT_TRUE(nested);
    EXPECT_FALSE(second);
    EXPECT_EQ(procs.runs, (QStringList{"alias:BUTTON", "alias:SAVE"}));
    // SAVE was recorded after BUTTON, so these fields hold its arguments, and the null control is
    // SAVE's.
    EXPECT_EQ(procs.lastControl, nullptr);
    EXPECT_EQ(procs.lastDataSet, &table);
    EXPECT_FALSE(GetLockForms().IsLocked(&window));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Карточки"));
}

TEST_F(TfEventProcTest, AFailingRunReleasesTheLockAndPassesItsErrorOn)
{
    LockableWindow window(QStringLiteral("Карточки"));
    procs.during = [&] {
        EXPECT_TRUE(GetLockForms().IsLocked(&window));
        throw Exception(QStringLiteral("Деление на ноль"));
    };
    // The error has to reach the caller as it was thrown, with the lock released on the way out.
    EXPECT_EQ(ErrorOf([&] { RunTfEventProc(QStringLiteral("BAD"), nullptr, nullptr, &window); }),
              QStringLiteral("Деление на ноль"));
    EXPECT_FALSE(GetLockForms().IsLocked(&window));
}

TEST_F(TfEventProcTest, AWindowClosedDuringTheRunLeavesNoLock)
{
    auto window = std::make_unique<LockableWindow>(QStringLiteral("Карточки"));
    QObject* raw = window.get();
    // The procedure destroys the window that its own run has locked. The run must still return its
    // answer, and releasing the lock must not touch the window.
    procs.during = [&] { window.reset(); };
    EXPECT_TRUE(RunTfEventProc(QStringLiteral("CLOSE"), nullptr, nullptr, raw));
    EXPECT_FALSE(GetLockForms().IsLocked(raw));
}

TEST_F(TfEventProcTest, CommonPlacesGivenAreUsed)
{
    TestPlaces places(QStringLiteral("given"));
    EXPECT_TRUE(RunTfEventProc(QStringLiteral("P"), nullptr, &places, nullptr));
    // The caller's places are handed on as the same object, not as a copy.
    EXPECT_EQ(procs.lastPlaces, &places);
}

TEST(TfEventProcDefaults, WithoutTheProcedureLanguageAliasesAreUnknownAndTextsFail)
{
    // There is no recorder in this test, so the default procedures answer. They treat the two
    // kinds of setting differently: an alias raises an error, while a text shows a box and returns
    // false.
    ScriptedPrompts prompts;
    EXPECT_EQ(ErrorOf([] { RunTfEventProc(QStringLiteral("CHECK_CARD"), nullptr, nullptr, nullptr); }),
              QStringLiteral("Нет бизнес-процедуры с псевдонимом CHECK_CARD"));
    prompts.Answer(mrOk, QStringLiteral("Бизнес-процедуры недоступны"));
    EXPECT_FALSE(RunTfEventProc(QStringLiteral("Return;\n"), nullptr, nullptr, nullptr));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(TfEventProcTest, ShowTfByAliasOpensListedFormsAndWarnsOfOthers)
{
    Store(QStringLiteral("CARDS_TF"), QStringLiteral("Карточки"), QStringLiteral("CARDS"), true);
    SetApplicationTitle(QStringLiteral("Трамин"));
    prompts.Answer(mrOk, QStringLiteral("Нет описания табличной формы"));
    // An unknown alias ends in a warning under the application's title. Nothing is thrown and no
    // window is asked for.
    ShowTfByAlias(nullptr, QStringLiteral("NOSUCH"), false, nullptr);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Трамин"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Нет описания табличной формы\nс псевдонимом 'NOSUCH'"));
    EXPECT_TRUE(windows.shown.isEmpty());

    TTfCom com;
    ShowTfByAlias(nullptr, QStringLiteral("CARDS_TF"), true, &com);
    EXPECT_EQ(windows.shown, (QStringList{"CARDS_TF/modal"}));

    QStringList opened;
    TTfFormOpener previous = SetTfFormOpener([&](QObject*, const QString& alias, bool modal, TTfCom* c) {
        opened << alias + (modal ? "/modal" : "/modeless") + (c ? "/com" : "/none");
    });
    // The description is found without regard to case, but the opener receives the alias as the
    // caller wrote it, here in small letters.
    ShowTfByAlias(nullptr, QStringLiteral("cards_tf"), false, nullptr);
    // The opener writes to a local list, so it is taken out before that list goes out of scope.
    SetTfFormOpener(std::move(previous));
    EXPECT_EQ(opened, (QStringList{"cards_tf/modeless/none"}));
    SetApplicationTitle(QString());
}

TEST_F(TfEventProcTest, TheScreenFormOfADescription)
{
    RecordingScreenForms screens;
    MemoryDataSet empty({});
    empty.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    empty.Open();
    TTfInfo info;
    info.TfAlias = QStringLiteral("CARDS_TF");

    prompts.Answer(mrOk, QStringLiteral("Не задана экранная форма"));
    EXPECT_FALSE(ShowScreenFormOfTf(empty, info));
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Не задана экранная форма в описании табличной формы CARDS_TF"));
    // The missing form name is noticed before any record is begun, so the data set is still
    // browsing.
    EXPECT_EQ(empty.State(), dsBrowse);

    // An empty data set opens the form on a new record.
    info.ScrForm = QStringLiteral("CARD_FORM");
    EXPECT_TRUE(ShowScreenFormOfTf(empty, info));
    EXPECT_EQ(screens.shown, (QStringList{"CARD_FORM/new"}));
    EXPECT_TRUE(screens.shownWithPlaces);
    // Each opening builds its own common places and must let go of them by the time it returns.
    // Their deleter counts in the recorder, so they may not outlive it.
    EXPECT_EQ(screens.built, 1);
    EXPECT_EQ(screens.freed, 1);
    // The new record is still open after the form returns, and Cancel drops it.
    empty.Cancel();

    MemoryDataSet rows({{1}, {2}});
    rows.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    rows.Open();
    screens.shown.clear();
    EXPECT_TRUE(ShowScreenFormOfTf(rows, info));
    EXPECT_EQ(screens.shown, (QStringList{"CARD_FORM/current"}));

    screens.loads = false;
    prompts.Answer(mrOk, QStringLiteral("Не могу открыть экранную форму CARD_FORM"));
    EXPECT_FALSE(ShowScreenFormOfTf(rows, info));
    // A form that fails to load must release its places too, so the totals over all the openings
    // still agree.
    EXPECT_EQ(screens.freed, screens.built);
    EXPECT_TRUE(prompts.AllAnswered());
}
