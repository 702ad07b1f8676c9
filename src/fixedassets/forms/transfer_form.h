#pragma once
// The transfer form: a department changed in the register and taken as a new operation opens
// the movement screen form on a new "ПЕРЕМ" row over a local copy of the card's rows. Its first
// save inserts the row into OC_MOVE with a new identifier; every later save updates that row.

#include "fixedassets/movements/move_carry.h"
#include "tableforms/tf_info.h"

#include <memory>

class TDataSet;
class TField;
class TTfCom;
class TXTable;

struct TTransferFormHolder {
    std::unique_ptr<TTfCom> Com;
    std::unique_ptr<TXTable> Table;
    TTfInfo Info;
    // The row reached the server under this identifier.
    bool Written = false;
    int Id = 0;
};
// The program's one holder.
TTransferFormHolder& TransferFormHolder();

// Builds the local copy of the card's rows with the new transfer row and opens the form on it;
// false when a step failed (its error shown once, the holder left empty).
bool PrepareTransferForm(TTransferFormHolder& holder, TDataSet& card, TField& field);
// The local table's after-save: the row into OC_MOVE (inserted once, then updated by its ID)
// by bound typed values in one transaction, then the register's after-save work; errors shown.
void TransferFormAfterPost(TTransferFormHolder& holder, TDataSet& rows);
// Frees what the preparation built.
void ReleaseTransferForm(TTransferFormHolder& holder);

// The movement operations of the program with its forms: the carry, the operations started
// on the card form, and the transfer form.
class TOCFormMoveOperations : public TOCCarryOperations {
public:
    // The operation in the card grid's screen form (see OpenCardMoveForm).
    bool SetupMoveCompGrid(const QString& operType, bool valueChange) override;
    // The changed card field straight into its operation's row (see StartCardChangeMove).
    void ApplyOperGroupChange(const QString& group, TField& field) override;
    void PrepareTransferForm(TDataSet& table, TField& field) override;
    void ReleaseTransferForm() override;
};
