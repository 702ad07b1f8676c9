#pragma once
// The one rule for transactions of a database: a guard begins one only when the database is
// connected and not inside one already, never nests, and ends only the transaction it began.
// A guard destroyed while it still holds its transaction rolls it back and reports that
// through the handler its owner gives (the layers above show the user a message).

#include <QString>

#include <functional>

class TDatabase;

class TDbTransactionGuard {
public:
    explicit TDbTransactionGuard(TDatabase* database, std::function<void()> onAbandoned = {});
    ~TDbTransactionGuard();
    TDbTransactionGuard(const TDbTransactionGuard&) = delete;
    TDbTransactionGuard& operator=(const TDbTransactionGuard&) = delete;

    // Raises when the database refuses to begin.
    void Start();
    // A failed commit raises and leaves the guard holding the transaction, so a rollback can
    // still end it.
    void Commit();
    void Rollback();
    bool InTransaction() const;
    bool IsStarted() const { return started_; }
    TDatabase* Database() const { return database_; }

private:
    TDatabase* database_ = nullptr;
    std::function<void()> onAbandoned_;
    bool started_ = false;
};

// The session's database of that name, letter case ignored; null when none is open by it.
TDatabase* FindSessionDatabaseByName(const QString& databaseName);
