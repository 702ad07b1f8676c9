#pragma once
// TKGetForm: the base form of the data-entry dialogs. It runs the checks When (after
// construction), Valid (closing with OK) and VCancel (closing with Cancel), and a fixed
// closing protocol of questions to its controls before its own check: any refusal keeps the
// dialog open. Modal results are 1 (OK) and 2 (Cancel).

#include "common/forms/get_form_messages.h"
#include "common/valid_info.h"

#include <QDialog>

#include <functional>

class TKGetForm;

using TFormValidEvent = std::function<void(TKGetForm* sender, TValidInfo& res)>;

// Whether a business procedure runs for the form; the table forms install the register of
// locked forms. Without one no form is locked.
using TFormLockedTest = std::function<bool(const QWidget* form)>;
TFormLockedTest SetFormLockedTest(TFormLockedTest test);
// True (after telling the user, the form's caption as title) when the form may not be closed
// now; `text` ends the message (empty: the stock ending).
bool CheckFormLocked(QWidget* form, const QString& text);

class TKGetForm : public QDialog {
    Q_OBJECT
public:
    explicit TKGetForm(QWidget* parent = nullptr);

    TFormValidEvent OnWhen, OnValid, OnVCancel;
    // Runs after the creation event, when When passed (the creation event of the class
    // library's form).
    std::function<void(TKGetForm*)> OnCreate;

    // The step after construction: When, then the creation event and gmInit to the controls.
    // False when When refused: the creator must then discard the form without showing it.
    bool AfterConstruction();
    bool Constructed() const { return constructed_; }

    virtual bool When();
    virtual bool Valid();
    virtual bool VCancel();

    // The form answers first; when it answers 0 the controls are asked. The answer is also
    // stored in msg.Result.
    intptr_t SendFormMessage(TGetFormMsg& msg);
    // The form's own answer only (what a control sends to its form).
    intptr_t Perform(TGetFormMsg& msg);
    intptr_t SendFormMessage(int number, intptr_t wParam = 0, intptr_t lParam = 0);
    intptr_t BroadcastToControls(TGetFormMsg& msg);
    intptr_t BroadcastToControls(int number, intptr_t wParam = 0, intptr_t lParam = 0);
    // A closing request; true when its checks refused.
    bool Request(int code);
    // OK: validate and close; not OK: cancel and close. Returns whether the form closed.
    bool CloseGetForm(bool ok);

    // Shows the dialog modally (running the step after construction first when the creator
    // did not); 1 or 2. A form whose When refused is not shown and gives 2.
    int ShowModal();

    int PendingCheck() const { return pendingCheck_; }
    int CloseResult() const { return closeResult_; }

    // The dialog-key processing of the form: default and cancel buttons, Tab and arrows.
    // True when the key was handled.
    bool DialogKey(int key, Qt::KeyboardModifiers modifiers);

    // A close that does not come from the checks runs them (request 8 unless one is under way).
    void reject() override;

protected:
    // The form's own answers to the form messages; derived dialogs may add theirs.
    virtual intptr_t FormMessage(TGetFormMsg& msg);
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool RunCheck(int code);
    bool HomeKey();
    bool RunValidEvent(const TFormValidEvent& handler);

    int pendingCheck_ = grCancelQuietly;
    int closeResult_ = 2;
    bool constructed_ = false;
};
