#include "tables/xtransaction.h"

#include "common/message_boxes.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "tables/tbl_messages.h"

TXTransaction::TXTransaction(const QString& databaseName)
{
    const TSession& session = Session();
    for (int i = 0; i < session.DatabaseCount(); ++i) {
        TDatabase* db = session.Databases(i);
        if (db->DatabaseName.compare(databaseName, Qt::CaseInsensitive) == 0) {
            database_ = db;
            break;
        }
    }
}

TXTransaction::TXTransaction(TDatabase* database) : database_(database) {}

TXTransaction::~TXTransaction()
{
    if (!started_) return;
    try {
        Rollback();
    } catch (...) {
        // The connection reports its own failure; the guard's message still comes.
        started_ = false;
    }
    try {
        ShowMsgBox(TblTextOf(TblText::TransactionNotEnded), QString(), QStringLiteral("O"));
    } catch (...) {
        // A destructor raises nothing.
    }
}

bool TXTransaction::InTransaction() const
{
    return database_ && database_->Connected() && database_->InTransaction();
}

void TXTransaction::Start()
{
    if (!database_ || !database_->Connected() || started_ || InTransaction()) return;
    database_->StartTransaction();
    started_ = true;
}

void TXTransaction::Commit()
{
    if (!database_ || !started_) return;
    database_->Commit();
    started_ = false;
}

void TXTransaction::Rollback()
{
    if (!database_ || !started_) return;
    // Ended whatever the server answers: a rollback that fails leaves no transaction the
    // guard could still end.
    started_ = false;
    if (database_->InTransaction()) database_->Rollback();
}
