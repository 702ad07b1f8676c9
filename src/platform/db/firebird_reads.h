#pragma once
// Reads outside the caller's transaction on Firebird share one read-only read-committed
// transaction per connection. Qt's driver gives every statement run outside a transaction one
// of its own (a snapshot, started and committed for each run, and kept by a statement run
// again, which then reads the rows as they were at its first run); a read on the shared one
// costs no transaction of its own, sees every change committed before it runs, and may be
// kept prepared and run again. The shared transaction is committed when a write starts on
// the connection (once no cursor reads on it any more), when the connection closes, and
// after a short idle with no cursor open on it; the next read starts another.

#include <QString>

#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

class TFirebirdReads {
public:
    // `connection` is an open connection of Qt's Firebird driver; its attachment is shared.
    explicit TFirebirdReads(QSqlDatabase& connection);
    ~TFirebirdReads();
    TFirebirdReads(const TFirebirdReads&) = delete;
    TFirebirdReads& operator=(const TFirebirdReads&) = delete;

    // Whether this build can read through the shared transaction (the client library is linked).
    static bool Available();
    // Whether a statement only reads, so that it may run on a read-only transaction: a SELECT
    // that takes no generator value and locks no row.
    static bool OnlyReads(const QString& sql);
    // Whether the columns a SELECT gives follow its tables' structure: a "*" in its list of
    // columns. Any text this does not read through (another statement, a comment, quotes left
    // open) is taken to. A statement kept prepared keeps the columns it was prepared with.
    static bool ColumnsFollowTables(const QString& sql);
    // Which columns of a query of NewQuery or NewWriteQuery are fixed-width texts (CHAR), as its
    // record's server types tell, told without making the record; false, `fixed` left as it
    // is, for any other query.
    static bool FixedTextColumns(const QSqlQuery& query, std::vector<char>& fixed);

    // A query whose statements run on the shared transaction: prepare, bind, exec and read it
    // as any other forward-only query.
    QSqlQuery NewQuery();
    // A write starts on the connection: the transaction of the reads so far is committed as
    // soon as no cursor reads on it, and the next read starts another.
    void WriteStarts();
    // The transaction Qt's driver runs the caller's statements in (0: none now). Queries made
    // by NewWriteQuery run their statements in it; it is the driver's to commit.
    void SetWriteTransaction(unsigned transaction);
    bool HasWriteTransaction() const;
    // A query whose statements run in the write transaction, as Qt's driver would run them
    // there, without the driver's closing of a cursor before every run (which the client
    // library reports by an exception it raises and catches, at a cost of several short
    // statements' runs). Valid while that transaction lasts.
    QSqlQuery NewWriteQuery();
    // Whether `query` is one of NewWriteQuery's on this connection and a write transaction is
    // open: its statement runs in the driver's transaction of the moment, so it stays
    // prepared from one of the caller's transactions to the next (a Firebird statement
    // belongs to its attachment; Qt's driver ties its own to the transaction it was prepared
    // in, so that one is prepared again for every transaction).
    bool RunsNow(const QSqlQuery& query) const;
    // Statements of cursors that read in the write transaction, kept by their text for the
    // next cursor of the same text in this transaction or a later one (a procedure's query
    // made anew for every card of a run): Keep takes one RunsNow answers for (its rows let go
    // of), TakeKept puts one into `query` (false, `query` left as it is, when none can run
    // now). A bounded number is kept, the last given back first; all are let go of when the
    // connection closes, when the program changes the database's structure (ForgetKept), and,
    // where the thread runs an event loop, once none was kept or taken for kIdleMs (each holds
    // its tables in use meanwhile).
    void Keep(const QString& sql, QSqlQuery query);
    bool TakeKept(const QString& sql, QSqlQuery& query);
    void ForgetKept();
    // Commits the shared transaction now, cursors open on it or not (the connection closes).
    void End();
    // How many shared transactions have been started so far (for the tests).
    int TransactionsStarted() const;
    // Whether a shared transaction is open now (for the tests).
    bool TransactionOpen() const;
    // How long the shared transaction stays open without a read.
    static constexpr int kIdleMs = 2000;

    struct TState;

private:
    std::shared_ptr<TState> state_;
};
