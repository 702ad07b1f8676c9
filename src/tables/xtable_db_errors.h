#pragma once
// The database errors of posting and deleting a record of an extended table, told to the
// user once in Russian, in the terms of the table's description.

#include "platform/db/db_types.h"

#include <QString>

class EDatabaseError;
class TDataSet;
class TTblIndex;
class TTblInfo;

// The post and delete error handler of every extended table: one warning box, then the
// record is cancelled and the rows read again only where the error leaves nothing to save
// (a row changed or deleted by another user, a missing index, a read-only table, a broken
// statement); otherwise the record stays in editing with what the user typed. The action
// is always an abort, so no second message follows.
void XTableDbErrorHandler(TDataSet& sender, EDatabaseError& error, TDataAction& action);

// What the handler shows for the error, and whether it cancels and refreshes; `info` is
// the sender's description, null for a data set of no description.
struct TDbErrorTranslation {
    QString Text;
    bool CancelAndRefresh = false;
};
TDbErrorTranslation TranslateDbError(const EDatabaseError& error, const QString& alias, const TTblInfo* info);

// The unique index description that the server's report of a key violation names: the
// columns SQLite lists, or the index or constraint name Firebird quotes. Null when the
// report names none of them.
const TTblIndex* ViolatedIndex(const TTblInfo& info, const QString& report);
