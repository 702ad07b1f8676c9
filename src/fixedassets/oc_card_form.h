#pragma once
// The asset card's screen form on the engine's side: the card's working table (one row of
// the card table's working copy, filled by its named script), the required-field check, and
// the writing of the card back into the register, the group's own card table and the open
// forms, all of one store in one transaction.

#include "fixedassets/oc_register.h"
#include "tables/xtransaction.h"

#include <QString>

#include <functional>
#include <vector>

class TDataSet;
class TField;
class TMasOb;
class TTfInfo;
class TXTable;

// One document of the card's movements whose basis changed while the form was open.
struct CardDok {
    QString MoveId;      // "_FIELDS@ID" of the movement
    QString OsnId;       // "OSN@ID"
    QString OperCod;     // "_FIELDS@OPER_COD"
    QString OsnType;     // "OSN@T_OSN"
    QString OsnNumber;   // "OSN@OC_N_OSN"
    QString OsnDate;     // "OSN@D_OSN"
};

class TCardDoks {
public:
    bool IsEmpty() const { return items_.empty(); }
    int Count() const { return int(items_.size()); }
    // The entry at the index; null outside the list.
    const CardDok* Item(int index) const { return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr; }
    // Adds the entry, or replaces the one of the same movement.
    void Put(const CardDok& entry);

private:
    std::vector<CardDok> items_;
};

// True when no other card uses the inventory number; false after the warning "Обнаружено
// дублирование инвентарного номера", or with the error's text in `errorText` (no box) when
// the check itself failed. The number is bound, never spliced.
bool CheckInwDuplicate(const QString& inw, TDataSet& dataSet, QString& errorText, int cod);

// The card may be stored: the inventory number, and with a tax cost the useful life, the
// amortisation group and the tax method, each refused with its message; a bonus percentage
// with no bonus charged yet becomes the charged one.
bool CheckCardRequiredFields(TOCCardFormState& state, TMasOb& places);

// Opens the working table on the card of the register row, as a server copy of its own
// ("ZZX..."), dropped when the table closes: the script "Карточки ОС.ZAP_" + the table's alias
// fills it for a card with a code (OCCardBeforeOpen); a new card gets its first row from the
// register row being inserted.
void PrepareCardTable(TOCCardFormState& state, TXTable& card);
void OCCardBeforeOpen(TOCCardFormState& state, TDataSet& dataSet);

// After the working row was posted: the register row, the group's card table and the code of
// a new card, inside the caller's transaction. Errors pass on.
void WriteCardBack(TOCCardFormState& state, TXTable& card);

// Stores the form's places into the working table and writes the card back, one transaction
// on the register's database; a failure rolls everything back, re-reads the rows as the
// database holds them and passes the error on. Refuses a caller's read-only table with "У
// Вас доступ к этой команде только для чтения".
void StoreCard(TOCCardFormState& state, TXTable& card, TMasOb& places);

// "Для документов ОС.UPDATE_AKT" for each document of the list, each in its own transaction;
// an entry that fails is skipped. The list is emptied.
void UpdateCardDocuments(TOCCardFormState& state);

// Before a change of the card's movements made from its working row `table`: while the card
// form is open on that row, its transaction is joined and the change is a part of it of its
// own (a savepoint), so that the movements are stored with the card or dropped with it; any
// other table's change takes a transaction of its own as before.
TXTransaction::TNesting JoinCardFormTransaction(TOCCardFormState& state, const TDataSet& table);

// The card form's steps that the card's field events, its movements and the other
// fixed-asset tables install at start-up; each does nothing until its owner installs it.
struct TOCCardSeams {
    // Switches on the change, validation and look-up events of the card's key fields in the
    // description of the card's form and in the working table.
    std::function<void(TTfInfo& info, TXTable& card)> EnableCardFormFieldEvents;
    // Remembers the card's watched values as the working table holds them.
    std::function<void(TXTable& card)> RememberCardValues;
    // Sets up the card's movement grids after a store (a new card's rows get its code).
    std::function<void(TOCCardFormState& state)> SetupCardMoveGrids;
    // Carries a changed field of the card into its rows of the other fixed-asset tables.
    std::function<void(TXTable& card, TField* changed, bool deleteRows)> ApplyCardToOCTables;
    // Opens an operation of that type for the open card in the movement screen form, the
    // card grid's row of the type found or made first; false when the form cannot open.
    // Installed by the movement forms; false without them.
    std::function<bool(const QString& operType, bool showAsNew)> OpenCardMoveForm;
    // The movement edit state's marks that the card's field actions read and set: a row was
    // stored for a card change; a basis act's data were transferred into the operation (its
    // save updates the act); a basis was taken over from the card (its save records it in the
    // card's document list). Installed with the card's field actions over the movement rules.
    std::function<bool()> MoveStoredFromCard;
    std::function<void()> MarkActDataTransferred;
    std::function<void()> MarkBasisTakenFromCard;
};
TOCCardSeams& OCCardSeams();

// The card form now open, as the card's rules and field actions reach it: its state and the
// two steps that need its window.
class TOCOpenCard {
public:
    virtual ~TOCOpenCard() = default;
    virtual TOCCardFormState& State() = 0;
    // Asks to store a card opened for the first time before a movement operation starts on
    // it; false: the user declined or the store failed, and the operation does not start.
    virtual bool AskSaveNewCard() = 0;
    // Re-reads the card's data for the card now current in the register rows, so that the
    // card's places can load it (the working table filled again, its values taken as seen).
    virtual void ReloadCardData() = 0;
};
// The card form now open; null while none is.
TOCOpenCard* OpenCard();
// The state of the card form now open; null while none is.
TOCCardFormState* OpenCardFormState();
// Makes `card` the open card for its own life and then gives back the one before: the card
// form's session holds one; a test stands in for a card form with one.
class TOpenCardHandle {
public:
    explicit TOpenCardHandle(TOCOpenCard& card);
    ~TOpenCardHandle();
    TOpenCardHandle(const TOpenCardHandle&) = delete;
    TOpenCardHandle& operator=(const TOpenCardHandle&) = delete;

private:
    TOCOpenCard* before_;
};
// The card form's own question before a movement operation; true without an open card form.
bool AskSaveNewCardOfForm(TOCCardFormState& state);
