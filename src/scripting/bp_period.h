#pragma once
// BP_Period: the script class "BP_Period", a period of two dates and a flag that a procedure
// asks the user for in the period input form; the flag may be remembered as a configuration
// parameter named by the object's "config" text.

#include "common/mdate.h"
#include "scripting/cls_object.h"

#include <functional>

class BP_Period : public TClsObject {
public:
    BP_Period();
    QString ClassName() const override;

    // Shows the input form with the texts given (empty: the defaults); true when the user
    // confirmed, and the dates and the flag are then taken. An error is shown, never raised.
    bool InputPeriod(const QStringList& texts);

    TMDate Begin;
    TMDate End;
    bool Flag = false;
    QString Config;
};

class H_BP_Period : public TClsHandle {
public:
    H_BP_Period() : TClsHandle(QString()) {}
    T_HRef<TClsObject> CreateInstance(BPPrg* program, TValueList& args) override;
};

// What the input form is given and gives back.
struct TPeriodInputRequest {
    QString Caption;      // the form's caption
    QString Description;  // empty: no description
    QString BoxCaption;   // the group's caption, already padded
    QString OkCaption;    // empty: the OK button keeps its own
    QString FlagCaption;  // empty: no check box
    bool Flag = false;
    TMDate Begin;
    TMDate End;
};

// The form "Ввод периода времени", installed by the window layer: true when it was closed
// with OK, the request then holding the dates and the flag.
using TPeriodInputForm = std::function<bool(TPeriodInputRequest& request)>;
void SetPeriodInputForm(TPeriodInputForm form);
