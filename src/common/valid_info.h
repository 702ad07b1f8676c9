#pragma once
// The records of the check and look-up handlers of dialogs and their input controls: a
// check handler refuses by clearing Apply, a look-up handler sets Apply to have its value
// taken.

#include "common/mvalue.h"

#include <cstdint>

class QObject;

struct TValidInfo {
    TValidInfo() = default;
    // The record of a change away from `oldValue`.
    explicit TValidInfo(const TMValue& oldValue) : OldValue(oldValue) {}

    TMValue Value;     // the proposed value; the handler may replace it
    TMValue OldValue;  // the value before the change
    bool Apply = true;
    // A control that takes the focus after acceptance (a widget of the window layer).
    QObject* FocusTo = nullptr;
    // On refusal: 1 keeps the edit editing, 2 cancels the edit and restores the old value.
    int16_t RefuseAction = 1;
    bool FromLookup = false;
};

// What a look-up edit does with the value a look-up handler accepted.
enum TF7Action : int16_t {
    f7aValidate = 1,       // take and validate
    f7aLeaveEditing = 2,   // take and leave editing
    f7aEnterEditing = 5,   // take and enter editing
    f7aMarkModified = 6,   // take without validation and mark modified
};

// The look-up key variants: F7, Shift+F7, Alt+F7, Ctrl+F7.
enum TShiftF7 : uint8_t { sfF7 = 0, sfShiftF7 = 1, sfAltF7 = 2, sfCtrlF7 = 3 };

struct TF7Info {
    TMValue Value;   // the current value; the handler puts the chosen one here
    TMValue Value2;  // not used by the input controls
    bool Apply = false;
    int16_t Action = f7aValidate;
    uint8_t KeyVariant = sfF7;
};
