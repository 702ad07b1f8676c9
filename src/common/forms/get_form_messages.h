#pragma once
// The private messages through which a dialog (TKGetForm) and its input controls negotiate
// leaving editing, validation, cancelling, closing and keyboard navigation. A control takes
// part by implementing TGetFormClient; the form delivers to its controls depth first.

#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>

class QObject;
class QWidget;
class TKGetForm;

enum TGetFormMessageNumber : int {
    gmRequest = 1424,          // closing request; first parameter: the request code
    gmFocusNext = 1425,        // first parameter non-zero: next tab stop, 0: previous
    gmNothing = 1426,
    gmEndKey = 1427,
    gmHomeKey = 1428,
    gmLeaveEditing = 1429,     // answer 1: the control stays in editing
    gmValidL2 = 1430,          // answer 1: refused
    gmDefaultButton = 1431,    // answer: the default button
    gmCancelButton = 1432,     // answer: the cancel button
    gmCancelEditReport = 1433, // answer 1: an editing control cancelled its editing
    gmPressButton = 1434,      // answer 1: the press returned false
    gmCancelEditQuiet = 1435,
    gmPressButtonQuiet = 1436,
    gmReserved = 1437,
    gmPlaceNotice = 1438,      // notice about a place of a screen form
    gmInit = 1439,             // once after construction
    gmDialogKey = 1440,        // first parameter: the key, second: the key data
    // The class library's own dialog-key message: a button answers the keys that press it.
    gmCmDialogKey = 0xB005,
};

// Request codes of gmRequest.
enum TGetFormRequest : int {
    grNone = -1,
    grConfirm = 0,
    grCancel = 1,
    grLeaveEditing = 2,
    grLeaveAndValidate = 3,
    grValidate = 4,
    grCloseNow = 5,
    grNothing = 6,
    grCancelCheck = 7,
    grCancelQuietly = 8,
    grQuietCancelCheck = 9,
    grCancelEditing = 10,
    grCancelEditingQuietly = 11,
};

// Key data of gmDialogKey: the modifiers held, as bits.
enum : intptr_t { gkShift = 1, gkCtrl = 2, gkAlt = 4 };

struct TGetFormMsg {
    int Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// An input control that answers the form's messages; 0 means "not mine".
class TGetFormClient {
public:
    virtual ~TGetFormClient() = default;
    virtual intptr_t GetFormMessage(TGetFormMsg& msg) = 0;
};

// The answer of a button to the default and cancel questions: the button itself.
inline intptr_t ButtonAnswer(QObject* button) { return reinterpret_cast<intptr_t>(button); }

// The notice about the place `name` (the full name of a place, or null) of kind `kind`.
TGetFormMsg& MakeGetFormMsg(TGetFormMsg& msg, uint8_t kind, const QString* name);

// Sends to each control under `parent` in the order of its children, depth first into a
// control that answers 0; the first non-zero answer (or 0).
intptr_t DeliverToControls(QWidget* parent, TGetFormMsg& msg);

// The dialog that holds the control, or null.
TKGetForm* GetParentGetForm(const QWidget* control);
// Sends a message to the control's dialog; without one only gmFocusNext is carried out (by
// the window's own focus chain) and the answer is 0.
intptr_t SendToParentForm(QWidget* control, int msg, intptr_t wParam = 0, intptr_t lParam = 0);

// The gmDialogKey key data of a set of Qt modifiers.
intptr_t KeyDataOf(Qt::KeyboardModifiers modifiers);

// Each label on the control's parent whose focus control is this one takes its Enabled.
void SyncBuddyLabels(QWidget* control);
