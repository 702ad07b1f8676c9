#pragma once
// The handler sets of the lock configuration's and the lock log's table forms: the parameter
// lists of operations and objects opened from their rows and deleted with them, the formula
// constructor and the check of an object's caption formula, and the administrators' commands
// on the log, LOGCLEAR (deleting finished holdings) and LOGCLOSE (closing holdings never
// unlocked), with the two parameters that remember how far back they reach.

#include "common/config_params.h"

#include <vector>

class TField;
class TTfCom;

// kfg_LockLogD and kfg_LockLogC with their captions and defaults.
const std::vector<TParamDef>& LockLogParams();

// Registers the handler sets of LOCKOPER, LOCKSOBJ, LOCKLIST and LOCKSLOG with the table-form
// manager (once).
void RegisterLockComponents();

// The button command of a LOCKLIST or LOCKSLOG window.
void RunLockLogCommand(TTfCom& com, const QString& command);
// The check of a LOCKLIST field: raises the message that refuses the new value.
void CheckLockListField(TField& field);
