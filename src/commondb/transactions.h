#pragma once
// Transaction scopes of the common services: TTransaction rolls its transaction back unless
// it was committed, the table-transaction functions work on a dataset's database or the main
// one, and add_lock takes and releases a table's write lock. Every commit and rollback of a
// database these helpers touched is followed by the notice "commit tran" / "rollback tran"
// to the open table forms, also when another part of the program ends the transaction.

#include <QString>

class TDatabase;
class TDBDataSet;
class TTable;

// Hangs the notices on the database's commit and rollback events (once; an earlier handler
// still runs first).
void HangTransactionNotices(TDatabase& database);

// Read committed on a server, dirty read on a local database (the only level the local
// engines had), then a transaction; on SQLite it takes the write lock at once.
void DbStartTransaction(TDatabase& database);
void DbCommit(TDatabase& database);
void DbRollback(TDatabase& database);

class TTransaction {
public:
    // Starts at once. On a local database a table given with the database no longer stands
    // for the transaction by its write lock: the database takes a real transaction, so a
    // rollback undoes the writes as on the servers.
    TTransaction(TDatabase* database, TTable* table = nullptr);
    // Rolls back unless committed; errors of that rollback are shown, never raised.
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void Start(bool lockTable);
    // The owned transaction is let go before the database is asked, so a failed commit is
    // never tried again by the destructor (it stays open for the caller's rollback).
    void Commit();
    void Rollback();
    bool Owns() const { return Database != nullptr; }

    TTable* Table;
    TDatabase* Database;
    bool Locked = false;

private:
    void End(bool commit);
};

// On the dataset's database, or for null the main connection's.
void StartTableTransaction(TDBDataSet* dataSet);
void CommitTableTransaction(TDBDataSet* dataSet);
void RollbackTableTransaction(TDBDataSet* dataSet);
void AskCommitTableTransaction(TDBDataSet* dataSet);

// Mode 2 takes the write lock of the table, 0 releases it; 1 on success. A table's write
// lock is its database's write transaction, begun by the lock when none runs and committed
// when the lock that began it is released. Failures are shown and give 0.
int add_lock(int mode, TTable* table);
