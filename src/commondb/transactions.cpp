/*
 * Begins and ends database transactions and makes their ends known to the open table forms.
 * DbStartTransaction, DbCommit and DbRollback are the plain steps; the dataset functions pick a
 * database and call them, while TTransaction calls the database itself and owns what it began.
 * These paths hang the notice hook before they start or end a transaction, so it is in place when
 * the event fires. Locks taken by add_lock and by TTransaction share one map, which records whose
 * release has to commit.
 */
#include "commondb/transactions.h"

#include "commondb/commondb_seams.h"
#include "commondb/db_scope_messages.h"
#include "common/app_exception.h"
#include "common/prompts.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

#include <functional>
#include <map>

namespace {

// The handler hung on a database's transaction events; its type tells that it is ours.
struct TNoticeHook {
    std::function<void(TDatabase&)> Previous;
    const char16_t* Notice;
    void operator()(TDatabase& db) const
    {
        // Calling an empty std::function raises, hence the test for a database that had no handler
        // before.
        if (Previous) Previous(db);
        RefreshTableForms(DbScopeMessage(Notice), nullptr);
    }
};

TDatabase& DatabaseOf(TDBDataSet* dataSet)
{
    TDatabase* db = dataSet ? &dataSet->Database() : MainDatabase();
    if (!db) throw Exception(DbScopeMessage(DbScopeText::NoMainDatabase));
    return *db;
}

// Tables whose write lock is held, with whether the lock began the transaction.
std::map<TTable*, bool>& HeldLocks()
{
    static std::map<TTable*, bool> locks;
    return locks;
}

// Locks do not nest: a second call for a held table changes nothing, and one release frees it. If
// table A's lock begins the transaction and table B of the same database is locked next, A is
// stored with true and B with false, so only A's release commits.
void LockTable(TTable& table)
{
    if (HeldLocks().count(&table)) return;
    TDatabase& db = table.Database();
    bool began = false;
    if (!db.InTransaction()) {
        DbStartTransaction(db);
        began = true;
    }
    HeldLocks()[&table] = began;
}

void UnlockTable(TTable& table)
{
    auto it = HeldLocks().find(&table);
    if (it == HeldLocks().end()) return;
    // Copied out first, since erasing the entry invalidates the iterator. The entry goes before
    // the commit, so a commit that raises leaves no lock recorded.
    const bool began = it->second;
    HeldLocks().erase(it);
    TDatabase& db = table.Database();
    if (began && db.InTransaction()) DbCommit(db);
}

}  // namespace

void HangTransactionNotices(TDatabase& database)
{
    // target gives a pointer only when the handler is a TNoticeHook itself, so repeated calls do
    // not chain hook upon hook.
    if (!database.AfterCommit.target<TNoticeHook>())
        database.AfterCommit = TNoticeHook{database.AfterCommit, DbScopeText::CommitNotice};
    if (!database.AfterRollback.target<TNoticeHook>())
        database.AfterRollback = TNoticeHook{database.AfterRollback, DbScopeText::RollbackNotice};
}

void DbStartTransaction(TDatabase& database)
{
    HangTransactionNotices(database);
    database.TransIsolation = database.IsSQLBased() ? tiReadCommitted : tiDirtyRead;
    database.StartTransaction();
}

void DbCommit(TDatabase& database)
{
    HangTransactionNotices(database);
    database.Commit();
}

void DbRollback(TDatabase& database)
{
    HangTransactionNotices(database);
    database.Rollback();
}

TTransaction::TTransaction(TDatabase* database, TTable* table) : Table(table), Database(database)
{
    Start(false);
}

TTransaction::~TTransaction()
{
    try {
        Rollback();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTransaction::Start(bool lockTable)
{
    if (Database) {
        HangTransactionNotices(*Database);
        if (!Database->IsSQLBased()) Database->TransIsolation = tiDirtyRead;
        try {
            Database->StartTransaction();
        } catch (...) {
            // The scope must not own a transaction that did not start, or a later End would act on
            // it.
            Database = nullptr;
            throw;
        }
        return;
    }
    if (!Table) return;
    TDatabase& db = Table->Database();
    if (lockTable && !db.IsSQLBased()) {
        LockTable(*Table);
        Locked = true;
    }
    // A running transaction belongs to whoever began it: Database stays null, Owns() answers false
    // and End leaves it alone.
    if (db.InTransaction()) return;
    // Without a database the transaction begun on the table's database is owned as well, so
    // that Commit and Rollback end it and a forgotten scope does not leave it open.
    HangTransactionNotices(db);
    if (!db.IsSQLBased()) db.TransIsolation = tiDirtyRead;
    db.StartTransaction();
    Database = &db;
}

void TTransaction::End(bool commit)
{
    if (TDatabase* db = Database) {
        Database = nullptr;
        HangTransactionNotices(*db);
        // The transaction may have been ended elsewhere in the meantime; then there is nothing
        // left to commit or roll back.
        if (db->InTransaction()) commit ? db->Commit() : db->Rollback();
    }
    if (Table && Locked) {
        TTable* table = Table;
        Table = nullptr;
        Locked = false;
        UnlockTable(*table);
    }
}

void TTransaction::Commit() { End(true); }
void TTransaction::Rollback() { End(false); }

void StartTableTransaction(TDBDataSet* dataSet)
{
    TDatabase& db = DatabaseOf(dataSet);
    if (!db.InTransaction()) {
        DbStartTransaction(db);
        return;
    }
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(),
                                            DbScopeMessage(DbScopeText::TransactionStartedAskRollback),
                                            mbYes | mbNo, mrYes);
    // Any answer but Yes raises and leaves the running transaction as it is.
    if (answer != mrYes) throw Exception(DbScopeMessage(DbScopeText::TransactionStarted));
    RollbackTableTransaction(dataSet);
    DbStartTransaction(db);
}

void CommitTableTransaction(TDBDataSet* dataSet)
{
    TDatabase& db = DatabaseOf(dataSet);
    if (db.InTransaction()) DbCommit(db);
}

void RollbackTableTransaction(TDBDataSet* dataSet)
{
    TDatabase& db = DatabaseOf(dataSet);
    if (db.InTransaction()) DbRollback(db);
}

void AskCommitTableTransaction(TDBDataSet* dataSet)
{
    // The question comes even when no transaction runs; both branches then do nothing.
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, DbScopeMessage(DbScopeText::ConfirmCaption),
                                            DbScopeMessage(DbScopeText::AskSaveChanges), mbYes | mbNo, mrYes);
    if (answer == mrYes)
        CommitTableTransaction(dataSet);
    else
        RollbackTableTransaction(dataSet);
}

int add_lock(int mode, TTable* table)
{
    try {
        // Raised inside the try, so mode 1, for instance, is shown to the user and gives 0. A null
        // table gives 0 with no message.
        if (mode != 0 && mode != 2)
            throw Exception(DbScopeMessage(DbScopeText::BadAddLockMode) + QString::number(mode));
        if (!table) return 0;
        if (mode == 2)
            LockTable(*table);
        else
            UnlockTable(*table);
        return 1;
    } catch (const Exception& e) {
        ShowAppException(e);
        return 0;
    }
}
