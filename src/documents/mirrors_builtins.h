#pragma once
// The posting schemes outside a document's transaction: a stand-alone run of one moment, the
// actions a button of a document form names to run the schemes of saving or deleting over the
// form's values, and the functions the schemes' formulas and procedures use ("bprun_str",
// "ID_SRVC", "ID_SRVC2" of the set "BP", and "EnumerateID" of the procedure language).

#include <QString>

class TDatabase;
class TEvaluate;
class TMasOb;
class TMesto;
struct TFieldActionEnv;
struct TValidInfo;

// Runs one moment of the action's ("BE" or "BD") schemes for the array, without a transaction.
void RunMirrors(const QString& action, const QString& moment, TMasOb* array);

void TMirrorBEValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TMirrorBDValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TMirrorTestValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TMirrorTestMirrorAction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

// The function set "BP" into the formula language and "EnumerateID" into the procedure
// language; once, at start-up.
void RegisterMirrorFunctions();
// An evaluator that must not run procedures (lock captions, link properties) drops the set.
void WithoutSystemProcedures(TEvaluate& evaluator);

// Whether the database is inside a transaction; false without one or unconnected.
bool DatabaseInTransaction(TDatabase* database);

// The checks of a physical table and field name and a database name given to ID_SRVC2:
// identifiers, described in the table dictionary, the database open; else
// "Недопустимое имя: <name>".
void CheckIdServiceNames(const QString& table, const QString& field, const QString& database);
