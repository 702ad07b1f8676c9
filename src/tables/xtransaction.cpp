/*
 * Brackets writes through guard_ or, when a nesting guard starts inside an open transaction,
 * through a savepoint. The name in savepoint_ chooses the path: while it is set, Commit and
 * Rollback end only that part, otherwise they go to guard_.
 */
#include "tables/xtransaction.h"

#include <utility>

#include "common/message_boxes.h"
#include "platform/db/database.h"
#include "tables/tbl_messages.h"

namespace {

void SayNotEnded()
{
    ShowMsgBox(TblTextOf(TblText::TransactionNotEnded), QString(), QStringLiteral("O"));
}

}  // namespace

TXTransaction::TXTransaction(const QString& databaseName)
    : guard_(FindSessionDatabaseByName(databaseName), SayNotEnded)
{
}

TXTransaction::TXTransaction(TDatabase* database) : guard_(database, SayNotEnded) {}

TXTransaction::TXTransaction(TDatabase* database, TNesting nesting) : guard_(database, SayNotEnded), nesting_(nesting) {}

TXTransaction::TXTransaction(const QString& databaseName, TNesting nesting)
    : guard_(FindSessionDatabaseByName(databaseName), SayNotEnded), nesting_(nesting)
{
}

TXTransaction::~TXTransaction()
{
    // An unfinished part of another's transaction is undone; the outer owner goes on.
    if (!savepoint_.isEmpty()) {
        // An exception leaving a destructor would end the program, so a failed undo is swallowed.
        try {
            EndSavepoint(false);
        } catch (const std::exception&) {
        }
    }
}

bool TXTransaction::InTransaction() const { return guard_.InTransaction(); }

void TXTransaction::Start()
{
    if (nesting_ == TNesting::Savepoint && savepoint_.isEmpty() && !guard_.IsStarted() && guard_.InTransaction()) {
        // Each nesting guard has a name of its own, so that guards nested in one another end
        // only their own part.
        static quint64 serial = 0;
        const QString name = QStringLiteral("TRAMIN_PART%1").arg(++serial);
        guard_.Database()->Execute(QStringLiteral("SAVEPOINT ") + name);
        // Stored only after the database accepted the savepoint, so a refusal leaves nothing to
        // end.
        savepoint_ = name;
        return;
    }
    guard_.Start();
}

void TXTransaction::EndSavepoint(bool keep)
{
    const QString name = std::exchange(savepoint_, QString());
    TDatabase* db = guard_.Database();
    // Once the connection or the outer transaction is gone, the savepoint went with it.
    if (!db || !db->Connected() || !db->InTransaction()) return;
    // Rolling back to a savepoint leaves it standing, so the release follows in both cases; alone,
    // it hands the writes to the outer transaction.
    if (!keep) db->Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    db->Execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

void TXTransaction::Commit()
{
    if (!savepoint_.isEmpty()) {
        EndSavepoint(true);
        return;
    }
    guard_.Commit();
}

void TXTransaction::Rollback()
{
    if (!savepoint_.isEmpty()) {
        EndSavepoint(false);
        return;
    }
    guard_.Rollback();
}
