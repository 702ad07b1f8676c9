#pragma once
// The lock engine: TLockOper's lock service over the lock log LOCKSLOG, read and written on
// the lock connection through the stored queries of the group "Блокировки". A lock runs two
// passes: the first reads the holdings that conflict and lets the user decide, then writes
// this holding's rows; the second reads again and marks as broken the rows the user chose to
// break. Rows of programs whose live mark is gone are closed first and never conflict.

#include "accounting/lock_oper.h"

#include <QString>

#include <functional>

// What the locks need of the user administration, which stands above them: the login, the
// right to break another user's lock, and the audit log. Installed at start-up; until then
// nobody may break a lock and nothing is audited.
struct TLockAdminHooks {
    std::function<QString()> UserLogin;
    std::function<bool()> MayBreakLocks;
    std::function<void(const QString& caption, const QString& message)> Audit;
};
TLockAdminHooks& LockAdminHooks();

// Makes the engine the lock service of TLockOper.
void InstallLockEngine();
TLockService& LockEngine();

// True when this holding's value of the parameter and another holding's overlap.
bool MatchLockCodes(const TLockParam& param, const QString& other);
// The compare procedure's answer for the two values; a procedure that cannot be found or
// called, or that fails, answers 1 (a conflict).
int CallLockCompare(const QString& module, const QString& proc, const QString& value, const QString& other);
// The object's caption for protocols: its caption formula's text result, else its title.
QString LockObjectCaption(const TLockObject& object);

// The text a parameter value is written with into PARM: ";" and "=" and "\" inside it are
// escaped with "\", and a value with blanks at either end is put between apostrophes.
QString LockParamText(const QString& value);
// Splits a PARM text into name=value pairs, undoing the escapes.
QStringList SplitLockParamText(const QString& text);

// The stored query alias of a lock statement ("Блокировки." + name).
QString LockQueryAlias(const char* name);
