#include "tables/xtransaction.h"

#include "common/message_boxes.h"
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

TXTransaction::~TXTransaction() = default;

bool TXTransaction::InTransaction() const { return guard_.InTransaction(); }
void TXTransaction::Start() { guard_.Start(); }
void TXTransaction::Commit() { guard_.Commit(); }
void TXTransaction::Rollback() { guard_.Rollback(); }
