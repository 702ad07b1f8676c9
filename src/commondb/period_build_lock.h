#pragma once
// The lock of one period's build of a summary table (the amortisation summary, the material
// report, the consolidated statement): on a server another user's new rows stay unseen until
// he commits, so that two builders of one period would each delete nothing of the other's and
// both builds would stay. Every builder therefore takes the period's row of OC_LOCK inside his
// transaction first; the second one waits for the first to end and is then refused.

#include <QString>

#include <functional>

class TTblInfo;

// Before the builder's transaction: the lock table's description put into the dictionary and
// the table made on the target's server where an older installation has neither. Nothing on
// SQLite.
void PreparePeriodLock(const TTblInfo& target);

// Inside the caller's transaction on the database of `target`: takes the lock row of the
// target's alias and `period` (made when the period has none yet, so an empty period locks as
// well). Another builder holding it, or making it at the same moment, raises `busyText`.
// On SQLite the write transaction itself keeps builders apart: nothing is done.
void LockPeriodBuild(const TTblInfo& target, const QString& period, const QString& busyText);

// Called by the builders inside their transaction, after the period's old rows are deleted and
// before the new ones are written, with the target's alias. Empty in the program; a test sets
// it to hold one builder there while a second one starts.
std::function<void(const QString& tableAlias)>& PeriodBuildPause();
void PausePeriodBuild(const QString& tableAlias);
