#pragma once
// How long a transaction on a Firebird attachment waits for a row another connection holds:
// Qt's driver starts every transaction with the server's default parameters, which wait
// without limit; on an attachment given a time-out here those transactions wait at most that
// long and then fail with the server's lock time-out.

class QSqlDatabase;

// `ms` is rounded up to whole seconds (the server's unit); 0 or less waits without limit.
void SetFirebirdLockTimeout(const QSqlDatabase& db, int ms);
void ForgetFirebirdLockTimeout(const QSqlDatabase& db);
