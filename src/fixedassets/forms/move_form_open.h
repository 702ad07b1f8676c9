#pragma once
// One movement row edited in the stored screen form "OC_MOVE": the opening from the movement
// table, the store, and OK and Cancel.

#include "fixedassets/movements/move_model.h"

class TFormInterpr;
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
// Installs the opening as the register's F9 on the movement table, and the carry with the
// transfer form as the program's movement operations.
void InstallMoveScreenForm();
