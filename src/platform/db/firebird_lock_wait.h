#pragma once
// How long a transaction on a Firebird attachment waits for a row another connection holds:
// Qt's driver starts every transaction with the server's default parameters, which wait
// without limit; on an attachment given a time-out here those transactions wait at most that
// long and then fail with the server's lock time-out.

class QSqlDatabase;

// `ms` is rounded up to whole seconds (the server's unit); 0 or less waits without limit.
void SetFirebirdLockTimeout(const QSqlDatabase& db, int ms);
void ForgetFirebirdLockTimeout(const QSqlDatabase& db);

// The transactions started on the attachment of `db` so far, and the handle of the last one
// (0 when none was seen or the client library is not linked). When Qt's driver has started
// exactly one more while it began its transaction, that one is the driver's: the program's
// own statements can then run in it.
struct TFirebirdStarts {
    unsigned long long count = 0;
    unsigned last = 0;
};
TFirebirdStarts FirebirdTransactionsStarted(const QSqlDatabase& db);
