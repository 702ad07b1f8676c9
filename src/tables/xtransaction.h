#pragma once
// TXTransaction: a scoped guard that brackets a group of writes in one transaction of a
// database. By default it does not nest: inside a transaction begun by anyone else it does
// nothing, and the outer owner alone ends it. A nesting guard marks a savepoint there instead,
// so that its own writes are undone alone while the outer transaction goes on.

#include "platform/db/db_transaction.h"

#include <QString>

class TDatabase;

class TXTransaction {
public:
    // The session's database of that name (letter case ignored); none: the guard does nothing.
    explicit TXTransaction(const QString& databaseName);
    explicit TXTransaction(TDatabase* database);
    enum class TNesting { None, Savepoint };
    TXTransaction(TDatabase* database, TNesting nesting);
    TXTransaction(const QString& databaseName, TNesting nesting);
    // A guard destroyed while it still holds its transaction rolls it back, so that nothing
    // of an unfinished group of writes stays, and says so.
    ~TXTransaction();
    TXTransaction(const TXTransaction&) = delete;
    TXTransaction& operator=(const TXTransaction&) = delete;

    // Begins a transaction unless the database is closed or already inside one (a nesting
    // guard then marks its savepoint); raises when the database refuses to begin.
    void Start();
    // End the guard's own transaction; nothing for a guard that holds none. A failed commit
    // raises and leaves the guard holding the transaction, so a rollback can still end it.
    void Commit();
    void Rollback();
    // Whether the database is inside a transaction now, whoever began it.
    bool InTransaction() const;
    // Whether the guard holds a transaction it began and has not ended.
    bool IsStarted() const { return guard_.IsStarted() || !savepoint_.isEmpty(); }

private:
    void EndSavepoint(bool keep);
    TDbTransactionGuard guard_;
    TNesting nesting_ = TNesting::None;
    // The savepoint a nesting guard holds inside another's transaction; empty without one.
    QString savepoint_;
};
