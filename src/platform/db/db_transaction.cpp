#include "platform/db/db_transaction.h"

#include "platform/base/sysutils.h"

#include "platform/db/database.h"
#include "platform/db/session.h"

TDbTransactionGuard::TDbTransactionGuard(TDatabase* database, std::function<void()> onAbandoned)
    : database_(database), onAbandoned_(std::move(onAbandoned))
{
}

TDbTransactionGuard::~TDbTransactionGuard()
{
    if (!started_) return;
    try {
        Rollback();
    } catch (...) {
        // The connection reports its own failure; the owner's report still comes.
        started_ = false;
    }
    if (!onAbandoned_) return;
    try {
        onAbandoned_();
    } catch (...) {
        // A destructor raises nothing.
    }
}

bool TDbTransactionGuard::InTransaction() const
{
    return database_ && database_->Connected() && database_->InTransaction();
}

void TDbTransactionGuard::Start()
{
    if (!database_ || !database_->Connected() || started_ || InTransaction()) return;
    database_->StartTransaction();
    started_ = true;
}

void TDbTransactionGuard::Commit()
{
    if (!database_ || !started_) return;
    database_->Commit();
    started_ = false;
}

void TDbTransactionGuard::Rollback()
{
    if (!database_ || !started_) return;
    // Ended whatever the server answers: a rollback that fails leaves no transaction the
    // guard could still end.
    started_ = false;
    if (database_->InTransaction()) database_->Rollback();
}

TDatabase* FindSessionDatabaseByName(const QString& databaseName)
{
    const TSession& session = Session();
    for (int i = 0; i < session.DatabaseCount(); ++i) {
        TDatabase* db = session.Databases(i);
        if (SameNameNoCase(db->DatabaseName, databaseName)) return db;
    }
    return nullptr;
}
