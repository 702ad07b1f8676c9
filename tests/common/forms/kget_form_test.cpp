/*
 * Checks how TKGetForm answers requests to validate, cancel and close. The tests attach handlers
 * to the form and its edits, send requests through Request, SendFormMessage or a window close, and
 * then read the outcome from CloseResult, PendingCheck, result and visibility. The form, its two
 * edits and the scripted prompts come from the shared fixture. A handler refuses by clearing
 * Apply, and a request that was refused answers true.
 */
#include "get_dialog_fixture.h"

#include "platform/base/exception.h"

#include <QLabel>

namespace {

using FormProtocol = GetDialogFixture;

TEST_F(FormProtocol, WithoutChecksAndControlsAWindowCloseGivesCancelAtOnce)
{
    TKGetForm plain;
    plain.show();
    plain.close();
    EXPECT_FALSE(plain.isVisible());
    EXPECT_EQ(plain.result(), mrCancel);
}

TEST_F(FormProtocol, RefusedSecondLevelCheckStopsValidationAndTheNextCloseKeepsResultOk)
{
    int validCalls = 0;
    form.OnValid = [&](TKGetForm*, TValidInfo&) { ++validCalls; };
    // The refusal at the edit ends validation before the form's own OnValid is reached, so
    // validCalls stays 0.
    first->OnValidL2 = [](TGetEdit*, TValidInfo& r) { r.Apply = false; };
    Show();
    EXPECT_TRUE(form.Request(grValidate));
    EXPECT_EQ(validCalls, 0);
    // The result is already mrOk although the check refused. The close request below runs no new
    // check and finishes with this stored result.
    EXPECT_EQ(form.CloseResult(), mrOk);
    EXPECT_EQ(form.PendingCheck(), grCancelQuietly);
    form.Request(grCloseNow);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);
}

TEST_F(FormProtocol, CancelEditingRequestsReportOrPassTheCancelledEdit)
{
    Show();
    Focus(first);
    Type(first, "abc");
    ASSERT_TRUE(first->Editing());
    EXPECT_TRUE(form.Request(grCancelEditing));  // the edit reports its cancelled editing
    EXPECT_FALSE(first->Editing());
    // The typed "abc" is dropped and the edit is back at its empty value.
    EXPECT_EQ(first->Value().AsString(), QString());
    // Nothing is being edited any more, so the same request now answers false.
    EXPECT_FALSE(form.Request(grCancelEditing));
    EXPECT_TRUE(form.isVisible());

    Type(first, "x");
    ASSERT_TRUE(first->Editing());
    // The quiet form of the request also ends the editing, but does not report it: the answer is
    // false where the plain one gave true.
    EXPECT_FALSE(form.Request(grCancelEditingQuietly));
    EXPECT_FALSE(first->Editing());
}

TEST_F(FormProtocol, ConfirmAndCancelPressTheDialogButtonsOrRunTheChecks)
{
    bool allowCancel = false;
    // The flag is captured by reference, so changing it later changes the handler's answer without
    // attaching a new one.
    form.OnVCancel = [&](TKGetForm*, TValidInfo& r) { r.Apply = allowCancel; };
    Show();
    Focus(first);
    Type(first, "abc");
    // Without buttons: confirm leaves the editing and validates; cancel asks VCancel.
    EXPECT_FALSE(form.SendFormMessage(gmRequest, grConfirm));
    EXPECT_FALSE(first->Editing());
    EXPECT_EQ(form.CloseResult(), mrOk);
    EXPECT_TRUE(form.SendFormMessage(gmRequest, grCancel));
    allowCancel = true;
    EXPECT_FALSE(form.SendFormMessage(gmRequest, grCancel));
    EXPECT_EQ(form.CloseResult(), mrCancel);
    // An accepted cancel only sets the result; the form itself stays open.
    EXPECT_TRUE(form.isVisible());

    TGetButton* ok = AddButton("OkButton", "OK", 10);
    ok->setDefault(true);
    // With a default button that closes the form, the same confirm request now ends the dialog,
    // where before it only validated.
    ok->AutoClose = true;
    ok->show();
    EXPECT_FALSE(form.SendFormMessage(gmRequest, grConfirm));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);
}

TEST_F(FormProtocol, RequestsWithoutChecksAnswerZeroAndChangeNothing)
{
    Show();
    // The cast gives the enum value the same type as the plain numbers, which a braced list in a
    // range loop requires.
    for (int code : {int(grNothing), 12, 40}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(form.SendFormMessage(gmRequest, code), 0);
        EXPECT_EQ(form.PendingCheck(), grCancelQuietly);
        EXPECT_EQ(form.CloseResult(), mrCancel);
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(FormProtocol, HomeFocusesTheFieldMarkedFirstOrElseTheFirstTabStop)
{
    Show();
    Focus(second);
    Key(second, Qt::Key_Home);
    EXPECT_TRUE(first->hasFocus());

    // The mark wins over the tab order, in which the first edit would come first.
    second->First = true;
    Key(first, Qt::Key_Home);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(FormProtocol, LockedFormRefusesToCloseWhateverItsHandlerSays)
{
    form.setWindowTitle(QStringLiteral("Проводка"));
    bool validCalled = false;
    form.OnValid = [&](TKGetForm*, TValidInfo&) { validCalled = true; };
    // The lock test is a program-wide hook, so the previous one is kept and put back before the
    // checks.
    const TFormLockedTest previous =
        SetFormLockedTest([this](const QWidget* w) { return w == &form; });
    prompts.Answer(mrOk, QStringLiteral("бизнес-процедура"));
    Show();
    EXPECT_FALSE(form.CloseGetForm(true));
    SetFormLockedTest(previous);
    // The refusal comes without OnValid being called, so the handler has no say in it.
    EXPECT_FALSE(validCalled);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Проводка"));
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("Для этой формы выполняется бизнес-процедура.\nДо завершения "
                             "процедуры форму закрывать нельзя"));
}

TEST_F(FormProtocol, WhenRefusalKeepsTheFormFromShowingAndInitFillsTheFields)
{
    first->OnInit = [](TGetEdit*, TMValue& v) { v = QStringLiteral("начало"); };
    form.OnWhen = [](TKGetForm*, TValidInfo& r) { r.Apply = false; };
    EXPECT_FALSE(form.AfterConstruction());
    // A refused form returns mrCancel without waiting for the user, and the empty text below shows
    // that OnInit did not run either.
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(first->text(), QString());

    form.OnWhen = nullptr;
    EXPECT_TRUE(form.AfterConstruction());
    EXPECT_EQ(first->text(), QStringLiteral("начало"));
}

TEST_F(FormProtocol, AnErrorOfACancelHandlerOnCloseIsShownAndTheDialogStaysOpen)
{
    // The exception must not escape from the close: its text becomes a message, and the form stays
    // open as after a refusal.
    form.OnVCancel = [](TKGetForm*, TValidInfo&) { throw Exception(QStringLiteral("Нельзя")); };
    prompts.Answer(mrOk, QStringLiteral("Нельзя"));
    Show();
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
