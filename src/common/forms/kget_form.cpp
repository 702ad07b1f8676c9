/*
 * Turns the closing of a dialog into a chain of checks that its controls and the form itself can
 * refuse. Request and RunCheck call each other along that chain with opposite senses: Request
 * returns true for refused, RunCheck returns true for passed. Controls are asked by messages
 * walked through the widget tree, where the first nonzero answer ends the walk. pendingCheck_
 * tells closeEvent which check a close must still pass, and closeResult_ holds the modal result
 * handed to done. AfterConstruction has to succeed before the form is shown, and ShowModal runs it
 * if the creator did not.
 */
#include "common/forms/kget_form.h"

#include "common/app_exception.h"
#include "common/forms/get_messages.h"
#include "common/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// A function-local static is built on first use, so a test can be installed even while other
// static objects are still being initialised.
TFormLockedTest& LockedTest()
{
    static TFormLockedTest test;
    return test;
}

bool IsTabStop(const QWidget* w)
{
    // isVisibleTo asks whether the control would show once its window does, so this also works
    // before the dialog is on screen.
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(w->window());
}

// The button of the form that answered the default or cancel question, or null: an answer
// is taken only when it names a button of this form.
QAbstractButton* AnsweredButton(const QWidget* form, intptr_t answer)
{
    if (!answer) return nullptr;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (ButtonAnswer(b) == answer) return b;
    return nullptr;
}

// The answer of a button to a message sent to it alone.
intptr_t SendToButton(QAbstractButton* button, int number)
{
    auto* client = dynamic_cast<TGetFormClient*>(button);
    // RunCheck reads 0 as no objection, so a button that is not a TGetFormClient does not block
    // the check.
    if (!client) return 0;
    TGetFormMsg m{number, 0, 0, 0};
    return client->GetFormMessage(m);
}

}  // namespace

TGetFormMsg& MakeGetFormMsg(TGetFormMsg& msg, uint8_t kind, const QString* name)
{
    msg.Msg = gmPlaceNotice;
    msg.WParam = kind;
    // The message carries the address of the name, not a copy: the string must outlive the
    // handling of the message.
    msg.LParam = reinterpret_cast<intptr_t>(name);
    msg.Result = 0;
    return msg;
}

// Walks the tree depth first: a control is asked before its own children, and the first nonzero
// answer stops the walk, so later siblings do not see the message. The parent itself is not asked.
// Child windows are skipped along with everything inside them.
intptr_t DeliverToControls(QWidget* parent, TGetFormMsg& msg)
{
    // A control may remove controls while it answers.
    std::vector<QPointer<QWidget>> controls;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow()) controls.emplace_back(w);
    }
    for (const QPointer<QWidget>& w : controls) {
        if (!w) continue;
        intptr_t answer = 0;
        if (auto* client = dynamic_cast<TGetFormClient*>(w.data()))
            answer = client->GetFormMessage(msg);
        if (answer == 0 && w) answer = DeliverToControls(w, msg);
        if (answer != 0) return answer;
    }
    return 0;
}

TKGetForm* GetParentGetForm(const QWidget* control)
{
    // The cast comes before the window test because a form is normally a window itself. Any other
    // window ends the search, so a control in a foreign dialog is not tied to a form further up.
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TKGetForm*>(w)) return form;
        if (w->isWindow()) break;
    }
    return nullptr;
}

intptr_t SendToParentForm(QWidget* control, int msg, intptr_t wParam, intptr_t lParam)
{
    if (TKGetForm* form = GetParentGetForm(control)) {
        TGetFormMsg m{msg, wParam, lParam, 0};
        // Perform takes the form's own answer without the general fallback to the controls that
        // SendFormMessage adds.
        return form->Perform(m);
    }
    if (msg == gmFocusNext) {
        // Outside a dialog of ours the window's focus chain carries the move.
        QWidget* w = control->nextInFocusChain();
        // A nonzero wParam moves forward, zero moves back. The focus chain is a ring, so coming
        // round to the control again means there is no other tab stop and the focus stays.
        if (!wParam) w = control->previousInFocusChain();
        while (w && w != control && !IsTabStop(w))
            w = wParam ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w && w != control) w->setFocus(wParam ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    // Outside a dialog of ours Escape of a field still cancels the dialog it stands in.
    if (msg == gmDialogKey && wParam == Qt::Key_Escape)
        if (auto* dialog = qobject_cast<QDialog*>(control->window())) dialog->reject();
    return 0;
}

intptr_t KeyDataOf(Qt::KeyboardModifiers modifiers)
{
    // The form's gmDialogKey branch unpacks these same three bits; other modifiers are dropped
    // here.
    intptr_t data = 0;
    if (modifiers & Qt::ShiftModifier) data |= gkShift;
    if (modifiers & Qt::ControlModifier) data |= gkCtrl;
    if (modifiers & Qt::AltModifier) data |= gkAlt;
    return data;
}

TFormLockedTest SetFormLockedTest(TFormLockedTest test)
{
    // After the swap the parameter holds the previous test, which is returned so that a caller can
    // put it back.
    std::swap(LockedTest(), test);
    return test;
}

bool CheckFormLocked(QWidget* form, const QString& text)
{
    const TFormLockedTest& test = LockedTest();
    if (!test || !form || !test(form)) return false;
    const QString tail = text.isEmpty() ? GetMessage(GetText::FormLockedClose) : text;
    GetPrompts().Message(TMsgKind::Warning, form->windowTitle(),
                         GetMessage(GetText::FormLockedHead) + tail, mbOK, mrOk);
    return true;
}

TKGetForm::TKGetForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(GetMessage(GetText::FormCaption));
    resize(258, 180);
}

bool TKGetForm::AfterConstruction()
{
    // A refusal leaves constructed_ false and skips both OnCreate and gmInit. On success the
    // creator's handler runs before the controls get gmInit, so they start from whatever it has
    // set up.
    if (!When()) return false;
    constructed_ = true;
    if (OnCreate) OnCreate(this);
    BroadcastToControls(gmInit);
    return true;
}

bool TKGetForm::RunValidEvent(const TFormValidEvent& handler)
{
    // No handler counts as consent. Otherwise the verdict is what the handler leaves in Apply,
    // starting from the default of TValidInfo.
    if (!handler) return true;
    TValidInfo info;
    handler(this, info);
    return info.Apply;
}

bool TKGetForm::When() { return RunValidEvent(OnWhen); }

bool TKGetForm::Valid()
{
    // The lock is tested first, so OnValid does not run for a form that may not close anyway.
    if (CheckFormLocked(this, QString())) return false;
    return RunValidEvent(OnValid);
}

bool TKGetForm::VCancel()
{
    if (CheckFormLocked(this, QString())) return false;
    return RunValidEvent(OnVCancel);
}

intptr_t TKGetForm::Perform(TGetFormMsg& msg)
{
    msg.Result = FormMessage(msg);
    return msg.Result;
}

intptr_t TKGetForm::SendFormMessage(TGetFormMsg& msg)
{
    intptr_t answer = FormMessage(msg);
    if (answer == 0) answer = DeliverToControls(this, msg);
    msg.Result = answer;
    return answer;
}

intptr_t TKGetForm::SendFormMessage(int number, intptr_t wParam, intptr_t lParam)
{
    TGetFormMsg m{number, wParam, lParam, 0};
    return SendFormMessage(m);
}

intptr_t TKGetForm::BroadcastToControls(TGetFormMsg& msg)
{
    msg.Result = DeliverToControls(this, msg);
    return msg.Result;
}

intptr_t TKGetForm::BroadcastToControls(int number, intptr_t wParam, intptr_t lParam)
{
    TGetFormMsg m{number, wParam, lParam, 0};
    return BroadcastToControls(m);
}

intptr_t TKGetForm::FormMessage(TGetFormMsg& msg)
{
    switch (msg.Msg) {
    // The low byte of WParam is the request code, and the answer 1 means the request was refused.
    case gmRequest: return Request(static_cast<int>(msg.WParam & 0xFF)) ? 1 : 0;
    case gmFocusNext: focusNextPrevChild(msg.WParam != 0); return 0;
    case gmEndKey: return BroadcastToControls(msg);
    case gmHomeKey: return HomeKey() ? 1 : 0;
    case gmDialogKey: {
        // The controls hear the key first, but their answer is ignored: whether it was handled is
        // decided by DialogKey alone.
        BroadcastToControls(msg);
        Qt::KeyboardModifiers mods;
        if (msg.LParam & gkShift) mods |= Qt::ShiftModifier;
        if (msg.LParam & gkCtrl) mods |= Qt::ControlModifier;
        if (msg.LParam & gkAlt) mods |= Qt::AltModifier;
        return DialogKey(static_cast<int>(msg.WParam), mods) ? 1 : 0;
    }
    default: return 0;
    }
}

bool TKGetForm::HomeKey()
{
    // A control may take the key itself; otherwise the focus goes to the first tab stop in the
    // form's chain. The result is true only if that control really received the focus.
    if (BroadcastToControls(gmHomeKey) != 0) return true;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && IsTabStop(w)) {
            w->setFocus(Qt::TabFocusReason);
            return w->hasFocus();
        }
    }
    return false;
}

bool TKGetForm::Request(int code)
{
    // Closing at once bypasses the saving below, since RunCheck sets pendingCheck_ itself around
    // close().
    if (code == grCloseNow) {
        RunCheck(code);
        return false;
    }
    if (code < 0 || code == grNothing || code > grCancelEditingQuietly) return false;
    // While a check runs, its code stands in pendingCheck_, so a close arriving meanwhile meets
    // that check instead of the quiet cancel. The former code is restored on an exception too;
    // otherwise later closes would run the wrong check.
    const int saved = pendingCheck_;
    pendingCheck_ = code;
    bool passed = false;
    try {
        passed = RunCheck(code);
    } catch (...) {
        pendingCheck_ = saved;
        throw;
    }
    pendingCheck_ = saved;
    return !passed;
}

// Returns true when the check passed, hence the negated Request calls. An OK runs from grConfirm
// through grLeaveAndValidate to grLeaveEditing and then grValidate; && stops at the first refusal,
// so Valid is not reached while a control still objects.
bool TKGetForm::RunCheck(int code)
{
    switch (code) {
    case grConfirm: {
        if (QAbstractButton* button = AnsweredButton(this, BroadcastToControls(gmDefaultButton))) {
            if (SendToButton(button, gmPressButton) != 0) return false;
        } else if (QWidget* active = focusWidget()) {
            // With no default button to press, the focused control is asked to finish its editing
            // before the whole form is validated.
            if (auto* client = dynamic_cast<TGetFormClient*>(active)) {
                TGetFormMsg m{gmLeaveEditing, 0, 0, 0};
                if (client->GetFormMessage(m) != 0) return false;
            }
        }
        return !Request(grLeaveAndValidate);
    }
    case grCancel: {
        if (QAbstractButton* button = AnsweredButton(this, BroadcastToControls(gmCancelButton)))
            return SendToButton(button, gmPressButton) == 0;
        return !Request(grCancelCheck);
    }
    case grLeaveEditing:
        // Set before the controls are asked, so that a close following this check reports OK; the
        // cancel checks overwrite it in the same way.
        closeResult_ = mrOk;
        return BroadcastToControls(gmLeaveEditing) == 0;
    case grLeaveAndValidate:
        closeResult_ = mrOk;
        return !Request(grLeaveEditing) && !Request(grValidate);
    case grValidate:
        closeResult_ = mrOk;
        if (BroadcastToControls(gmValidL2) != 0) return false;
        return Valid();
    case grCloseNow:
        // grNone lets closeEvent through without asking again. Afterwards the quiet cancel is
        // armed once more, so a form shown again is guarded.
        pendingCheck_ = grNone;
        close();
        pendingCheck_ = grCancelQuietly;
        return true;
    case grCancelCheck: return !Request(grCancelEditing) && VCancel();
    case grCancelQuietly: {
        if (QAbstractButton* button = AnsweredButton(this, BroadcastToControls(gmCancelButton)))
            return SendToButton(button, gmPressButtonQuiet) == 0;
        return !Request(grQuietCancelCheck);
    }
    case grQuietCancelCheck: return !Request(grCancelEditingQuietly) && VCancel();
    case grCancelEditing:
        closeResult_ = mrCancel;
        return BroadcastToControls(gmCancelEditReport) == 0;
    case grCancelEditingQuietly:
        closeResult_ = mrCancel;
        return BroadcastToControls(gmCancelEditQuiet) == 0;
    default: return true;
    }
}

bool TKGetForm::CloseGetForm(bool ok)
{
    // The checks come first and the close second: grCloseNow asks nothing. The OK way starts at
    // grValidate, so this call does not itself send gmLeaveEditing.
    if (Request(ok ? grValidate : grCancelCheck)) return false;
    Request(grCloseNow);
    return true;
}

int TKGetForm::ShowModal()
{
    if (!constructed_ && !AfterConstruction()) return mrCancel;
    pendingCheck_ = grCancelQuietly;
    return exec();
}

// QDialog's own reject would end the dialog directly; going through close() makes closeEvent run
// the pending check.
void TKGetForm::reject() { close(); }

void TKGetForm::showEvent(QShowEvent* event)
{
    pendingCheck_ = grCancelQuietly;
    QDialog::showEvent(event);
}

void TKGetForm::closeEvent(QCloseEvent* event)
{
    if (pendingCheck_ != grNone) {
        // Assumed refused until the check returns, so an exception caught below keeps the dialog
        // open.
        bool refused = true;
        try {
            refused = Request(pendingCheck_);
        } catch (const std::exception& e) {
            // A close from the window frame has no caller to take the error: the dialog
            // stays open and says why.
            ShowAppException(e);
        }
        if (refused) {
            event->ignore();
            return;
        }
    }
    event->accept();
    done(closeResult_);
}

void TKGetForm::keyPressEvent(QKeyEvent* event)
{
    // Keys no control took: the dialog keys of the form. Esc without a cancel button does
    // nothing, as in every dialog of the system.
    if (DialogKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Skips QDialog's handler on purpose: it would act on Enter and Escape by itself, outside the
    // form's protocol.
    QWidget::keyPressEvent(event);
}

bool TKGetForm::DialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // With Ctrl or Alt held, Tab and the arrows do not move the focus but are offered to the
    // controls below like any other key.
    const bool ctrlAlt = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (ctrlAlt) break;
        focusNextPrevChild(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (ctrlAlt) break;
        focusNextPrevChild(false);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (ctrlAlt) break;
        focusNextPrevChild(true);
        return true;
    default: break;
    }
    TGetFormMsg m{gmCmDialogKey, key, KeyDataOf(modifiers), 0};
    if (BroadcastToControls(m) != 0) return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !modifiers) {
        // A plain push button of the class library answers Enter when it is the default.
        for (QPushButton* b : findChildren<QPushButton*>()) {
            // Buttons that are TGetFormClient were already offered the key by the broadcast above
            // and are left out here, so they are not pressed a second time.
            if (!dynamic_cast<TGetFormClient*>(b) && b->isDefault() && b->isEnabled() &&
                b->isVisibleTo(this)) {
                b->click();
                return true;
            }
        }
    }
    return false;
}

void SyncBuddyLabels(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    // Only labels with the same direct parent are matched. Call this after the control's enabled
    // state has changed, since the label copies the state of that moment.
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == control) label->setEnabled(control->isEnabled());
}
