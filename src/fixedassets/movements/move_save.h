#pragma once
// Saving and deleting a movement row: the card follows its rows. A save runs inside the
// post's own transaction (the movement table posts in one), a deletion inside one begun by
// the check before it; the mirror into the card, the re-chaining and the card's rewrite
// share it, and any failure undoes all of it.

#include "fixedassets/movements/move_model.h"

class TMoveCardForm;
class TTfCom;

// The asset entries as the movement rules and the register's menu use them. Until the
// entries are built, a posting is found by counting the journal's lines that carry it, and
// the two menu commands say they are not available yet.
class TOCEntries {
public:
    virtual ~TOCEntries() = default;
    // Whether the journal G_X holds a line of that posting identifier.
    virtual bool IsEntryInJournal(int postingId);
    // "Проводка в ЖХО..." and "Удалить проводку..." for the current row of the component.
    virtual void PostAssetOperation(TTfCom& com);
    virtual void DeleteAssetEntry(TTfCom& com);
};
TOCEntries& GetOCEntries();
// Installs the entries object (null: the default); the previous one is returned.
TOCEntries* SetOCEntries(TOCEntries* entries);

// The after-save work of a posted (or, through MoveAfterDelete, deleted) row. Errors are
// shown once; a failure then raises the silent abort, so that the post's transaction is
// rolled back and the row is back in edit with what the user typed. `card` is the card form
// open over the row's card (its movement grid posted the row); null for any other table.
void MoveAfterPost(TDataSet& rows, const TTblInfo& info, TMoveCardForm* card = nullptr);
// Without a card form: settles the rule state (the question) and re-chains.
bool RunMoveRechain(TDataSet& rows, const TTblInfo& info, const QString& typeText);
// Mirrors the row's document and operation into the card's six fields of its type, or
// empties them: those of the card form `card` when one is handed, else the card's row.
void ReflectMoveToCard(TDataSet& rows, const TTblInfo& info, bool clear, TMoveCardForm* card = nullptr);
// Before a row is deleted: refuses by raising (the message shown, then the silent abort);
// otherwise prepares the deletion's after-save work in a transaction of its own. A row of
// the open card form `card` is deleted in the card's transaction, as a part of its own.
void MoveBeforeDelete(TDataSet& rows, const TTblInfo& info, TMoveCardForm* card = nullptr);
void MoveAfterDelete(TDataSet& rows, const TTblInfo& info, TMoveCardForm* card = nullptr);
// A deletion prepared and then refused by the database: its state and transaction go.
void DiscardMoveDelete();
