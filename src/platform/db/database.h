#pragma once
// TDatabase: one connection to the database of an alias, with its transaction. A connection
// belongs to the thread that opened it; a background reader opens its own.

#include "platform/db/db_types.h"
#include "platform/db/statement_cache.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QThread;
class QSqlQuery;
class TSession;
class TDataSet;
class TParams;
class TFirebirdReads;
struct TKeptColumns;

class TDatabase {
public:
    explicit TDatabase(TSession* session = nullptr);
    virtual ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // The name data sets use to find this database; unique in its session.
    QString DatabaseName;
    // The engine alias whose driver and parameters are used; empty with DriverName set
    // means the parameters alone describe the connection.
    QString AliasName;
    QString DriverName;
    QStringList Params;
    bool LoginPrompt = false;
    bool KeepConnection = true;
    bool Temporary = false;
    TTransIsolation TransIsolation = tiReadCommitted;
    // Asked for the login when LoginPrompt is set: fills "USER NAME" and "PASSWORD".
    std::function<void(TDatabase&, QStringList& loginParams)> OnLogin;
    std::function<void(TDatabase&)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    // Run once a transaction has ended, however it was ended (a data set, a table layer's
    // transaction object, a disconnect): the one place where open views refresh.
    std::function<void(TDatabase&)> AfterCommit, AfterRollback;
    // Steps that wait for the commit of the transaction open now: run once, in the order they
    // were given, right after it commits (after AfterCommit); a rollback or a disconnect drops
    // them unrun. Outside a transaction a step runs at once. A step that raises does not keep
    // the later ones from running; the first error goes on to the committer.
    void RunAfterCommit(std::function<void()> step);
    int PendingAfterCommit() const { return int(afterCommit_.size()); }

    TSession& Session() const { return *session_; }

    void Open();
    void Close();
    bool Connected() const { return connected_; }
    void SetConnected(bool value) { value ? Open() : Close(); }

    // On SQLite the transaction takes the write lock at once (BEGIN IMMEDIATE), so one that
    // reads and then writes waits for another writer instead of failing on a stale snapshot.
    // Raises for a TransIsolation the driver cannot give.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    // Forgets what the catalogue said of the table (kept per connection on SQLite only).
    void FlushSchemaCache(const QString& tableName);

    // Runs a statement that returns no rows; returns the rows affected.
    int Execute(const QString& sql, TParams* params = nullptr);
    // SQLite: runs a statement that returns no rows and leaves the structure alone, its values
    // bound by place (`sql` with ? markers), through the statements this connection keeps
    // prepared by text, whoever runs it; `rows` the rows affected. False, and nothing run, for
    // any other statement or server. Errors name `shown`.
    bool ExecuteKept(const QString& sql, const std::vector<QVariant>& binds, const QString& shown, int& rows);
    // SQLite: a data set's own write of one row (an INSERT, UPDATE or DELETE it worded itself,
    // never a change of structure) on the same kept statements, without working out what the
    // text does; the rows it changed. Errors name `sql`.
    int ExecuteKeptWrite(const QString& sql, const std::vector<QVariant>& binds);
    // The same through a statement the caller holds for the text (TKeptWrite).
    int ExecuteKeptWrite(const QString& sql, const std::vector<QVariant>& binds, TKeptWrite& held);
    // SQLite: the one value a SELECT of one column gives (an aggregate; null without a row),
    // through the same kept statements. False, and nothing run, on any other server.
    bool ReadKept(const QString& sql, const std::vector<QVariant>& binds, const QString& shown, QVariant& value);

    // Whether a statement runs on the shared read transaction of a Firebird connection
    // (see firebird_reads.h): it only reads, and no transaction of the caller is open.
    bool ReadsShared(const QString& sql) const;
    // A table that reads never touch through the shared read transaction: Firebird keeps a
    // table a transaction has read in use until that transaction ends, and the shared one
    // lives on while any cursor of the connection reads on it, so a table made to be dropped
    // soon (a server temporary copy) could not be dropped while another table's cursor stays
    // open. Statements naming it read in a transaction of their own, ended with the cursor.
    void KeepOffSharedReads(const QString& table, bool keepOff);
    // A query for a statement that only reads: on the shared read transaction where
    // ReadsShared says so, else on Handle().
    QSqlQuery ReadQuery(const QString& sql);
    // A query for the statements of the caller's transaction: on Firebird, inside one, a query
    // that runs them in the driver's transaction without the driver's own per-run costs (see
    // TFirebirdReads::NewWriteQuery); else one on Handle(). Kept no longer than the transaction.
    QSqlQuery WriteQuery();
    // A write is about to run outside the caller's transaction (or a transaction starts):
    // the shared read transaction is committed once no cursor reads on it; on SQLite open
    // cursors give up their reader's snapshot where they can start again at their place.
    void NoteWrite();
    // The shared reads of a Firebird connection; null elsewhere (for the tests).
    TFirebirdReads* SharedReads() const { return reads_.get(); }
    // Changes whenever this program changes the database's structure through this
    // connection: statements kept prepared for reading are made anew.
    quint64 SchemaSerial() const { return schemaSerial_; }
    // With a table's name, only what the catalogue said of that table is forgotten.
    void NoteSchemaChange(const QString& table = {});

    // The driver name of the connection as the engine reports it (alias driver or own).
    QString ResolvedDriverName() const;
    bool IsSQLBased() const;
    int ServerKind() const { return serverKind_; }
    // Changes whenever a transaction starts or ends: a Firebird statement prepared inside a
    // transaction is bound to it, so statements kept for reuse are dropped when it changes.
    quint64 TransactionSerial() const { return transactionSerial_; }
    // SQLite and Firebird: how long a write waits for another's lock (0 on other servers).
    int BusyTimeoutMs() const { return busyTimeoutMs_; }
    // The SQLite file, the Firebird database or the ODBC data source.
    const QString& Location() const { return location_; }

    // The Qt connection, for this thread only; raises when the database is closed or another
    // thread asks.
    QSqlDatabase& Handle();
    void CheckThread() const;
    // The connection a cursor that reads on demand runs on. SQLite keeps a connection on the
    // snapshot of its unfinished statement, which would hide later changes of other users and
    // make this connection's writes fail; so outside a transaction each such cursor gets a
    // reading connection of its own, given back when the lease ends.
    std::shared_ptr<QSqlDatabase> CursorConnection();
    // The same, a reader that keeps a statement of `sql` preferred (see TakeKeptCursor).
    std::shared_ptr<QSqlDatabase> CursorConnection(const QString& sql);
    // SQLite: cursors read on the connection itself outside a transaction too, never on readers
    // of their own; for a file no other connection opens (a local copy kept to itself). Turned
    // on, the cursors that can start again at their place let go of their readers and the idle
    // readers close: false, nothing changed, while a reader is still in use. Turned off, the
    // cursors reading on the connection let go of their statements where they can.
    bool SetReadsOnOwnConnection(bool on);
    bool ReadsOnOwnConnection() const { return ownReads_; }

    // Statements of cursors kept prepared on each connection cursors read on (the program's
    // own and every reader of the pool), by their text and shared by all the data sets of the
    // database, so that a table opened again, or a search on another table of the same shape,
    // prepares nothing (SQLite). A cursor takes a statement while it reads on it and gives it
    // back when it is done. Each is noted with the schema version it was prepared under:
    // one of another version is not run again, since the Qt driver sizes its row by the
    // columns the statement had. Let go of when the connection closes.
    // Answers an inactive query where none is kept; `schema` the version it was made under.
    // A data set that worked out the statement's columns gives them back with it (`columns`),
    // for the next data set that takes it.
    QSqlQuery TakeKeptCursor(const QSqlDatabase& connection, const QString& sql, long long& schema,
                             std::shared_ptr<const TKeptColumns>* columns = nullptr);
    void KeepCursor(const QSqlDatabase& connection, const QString& sql, QSqlQuery query, long long schema)
    {
        KeepCursor(connection.connectionName(), sql, std::move(query), schema);
    }
    void KeepCursor(const QString& connectionName, const QString& sql, QSqlQuery query, long long schema,
                    std::shared_ptr<const TKeptColumns> columns = nullptr);
    // The schema version of the database as a connection of it reads it now, through a
    // statement kept on that connection (SQLite; -1 when it cannot be read).
    long long KeptSchemaVersion(QSqlDatabase& connection);

    // Data sets register so that closing the database closes them first.
    void RegisterDataSet(TDataSet* ds);
    void UnregisterDataSet(TDataSet* ds);
    int DataSetCount() const { return int(dataSets_.size()); }

    // The rows an executed statement changed; 0 for statements that change no rows (DDL),
    // which some drivers cannot count.
    static int RowsAffected(QSqlQuery& query, const QString& sql);

    // Called by data sets on a failed statement.
    [[noreturn]] void RaiseError(const class QSqlError& error, const QString& statement) const;

    // What the catalogue said of this connection's tables (see ReadTableCatalog); dropped
    // whenever the connection opens or closes.
    std::shared_ptr<void> CatalogCache;

private:
    void OpenSqlite(const QStringList& params);
    void OpenFirebird(const QStringList& params);
    void OpenOdbc(const QStringList& params);
    QStringList EffectiveParams(QString& driver) const;
    void AskLogin(QStringList& params);
    void CheckIsolation() const;
    void EndTransaction(bool commit);

    TSession* session_;
    QSqlDatabase db_;
    QString connectionName_;
    QString location_;
    QThread* thread_ = nullptr;
    int serverKind_ = skLocal;
    quint64 transactionSerial_ = 0;
    quint64 schemaSerial_ = 0;
    std::unique_ptr<TFirebirdReads> reads_;
    QStringList offSharedReads_;  // upper case
    int busyTimeoutMs_ = 0;  // SQLite: how long a write waits for another's lock
    bool connected_ = false;
    bool inTransaction_ = false;
    std::vector<TDataSet*> dataSets_;
    std::vector<std::function<void()>> afterCommit_;
    std::vector<QString> idleReaders_;
    std::vector<QString> allReaders_;
    bool ownReads_ = false;  // SetReadsOnOwnConnection
    struct TKeptCursors;
    std::unique_ptr<TKeptCursors> keptCursors_;
    // The statements Execute ran on SQLite, kept prepared by their text (a structure change
    // lets them go).
    TStatementCache executed_;
};
