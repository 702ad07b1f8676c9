#pragma once
// One movement row edited in the stored screen form "OC_MOVE": the opening from the movement
// table, the store, and OK and Cancel.

#include "fixedassets/movements/move_model.h"

class QString;
class TFormInterpr;
class TTfCtl;
class TXTable;
struct TFISaveInfo;
struct TFIValidInfo;

// The interpreter's store: checked again, then the places go into the row, which posts (and
// the movement after-save work follows). A refusal or failure clears `info.Done`.
void MoveFormStore(TMoveEditState& edit, TDataSet& row, TFISaveInfo& info);
// OK and Cancel of the form.
void MoveFormFinish(TMoveEditState& edit, TFormInterpr& interpreter, TFIValidInfo& info);
// The current row of the movement table in the screen form (a row being inserted as a new
// record); errors are shown.
void OpenMoveScreenForm(TXTable& moves, bool typeFixed);
// The grid's screen-form command in the card form: its row in the stored form its description
// names (a card opened for the first time is stored first); errors are shown.
void OpenGridMoveForm(TMoveEditState& edit, TTfCtl& grid);
// An operation of that type for the open card: the card grid's row of the type (for "МОДЕР" of
// a component, of that component) or a new one, in the grid's screen form; the row of a
// component's modernisation takes the component's differences. False when the card form has
// no movement grid, the row could not begin or the form could not open; a declined store of a
// new card opens nothing and gives true.
bool OpenCardMoveForm(TMoveEditState& edit, const QString& typeText, bool showAsNew);
// The handlers of the card form's movement grid: the movement rules on its rows, the card's
// values in a new row, its screen form by the grid's command.
void CardMoveGridHandlers(TTfCtl& grid);
// Installs the opening as the register's F9 on the movement table, and the carry with the
// transfer form as the program's movement operations, the
// card grid's handlers and the card form's step that opens an operation.
void InstallMoveScreenForm();
