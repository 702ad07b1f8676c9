#pragma once
// The rules of the movement screen form that need no window: the checks before a store, the
// preset account of a new receipt or disposal, the basis document afterwards and the card's
// list of documents.

#include "fixedassets/movements/move_model.h"

#include <QString>

class TCardDoks;
class TField;
class TMasOb;
class TXTable;
struct TOCCardFormState;

// The text a place of the form shows, trimmed; blank for a missing or empty place.
QString MoveFormPlaceText(TMasOb& places, const char* name);
// A whole-number setting of the module's movement section (0 when it is not there).
int MoveFormSetting(const char16_t* key);
// The field of a movement row by its alias in the table's description, else by its name.
TField* MoveRowField(TDataSet& row, const char* alias);

// The date and the code of the operation are given and the date lies in the current open
// period (or the user accepts another one); each refusal is said in a box.
bool ValidateMoveForm(TMoveEditState& edit, TMasOb& places);
// The functions below that take a `card` are handed the open card form's state (null where
// no card form is open); they read no window's state of their own.

// A new receipt of the card form `card` shows the card's account in DEBT_OPER, a new
// disposal in CREDIT_OPER.
void PresetOperAccount(TOCCardFormState* card, TMoveEditState& edit, TDataSet& row, TMasOb& places);
// A new row of an operation started from the card form: each of the card's watched values that
// moved since the card was loaded gives the row its value after (the card's now) and before.
void RecordCardDeltas(TOCCardFormState* card, TDataSet& row, const QString& typeText);
// After OK: the basis act chosen or changed in the form is tied to the card and the row (bound
// values; a database error is shown and does not keep the form open); on the card form the
// act goes into the card's list of documents.
void UpdateMoveBasisDoc(TOCCardFormState* card, TMoveEditState& edit, TMasOb& places, TDataSet& row);
// The entry of the row `moveId` gets the other texts, or a new entry is added; true when an
// entry was updated.
bool AddCardDok(TCardDoks& list, const QString& moveId, const QString& osnId, const QString& operCod,
                const QString& osnType, const QString& osnNumber, const QString& osnDate);

// --- the card form's movement grid ---

// The card's operations of receipt, putting into service and disposal that its movement rows
// hold (read by the card's code, bound); the list is emptied first, errors leave it empty.
void LoadCardMoveTypes(QStringList& types, int cardCod);
// Puts the grid on the first row of that type (for "МОДЕР" of a component, with that
// COD_COMPLECT); false when there is none.
bool LocateCardMoveRow(TDataSet& grid, const QString& typeText, const QVariant& complect = QVariant());
// Begins the card grid's row of the operation from the open card form: mode 0 edits the
// current row, 1 inserts one. With no changed card field (or on a new row) the row takes the
// card's values of the operation, its type and its pairs; otherwise the changed field's value
// goes into its place of the row. False for a type that is none of the eight, or when the row
// could not begin (its edit or insert is then cancelled).
bool BeginMoveRow(TOCCardFormState* card, TMoveEditState& edit, TDataSet& grid, const QString& typeText, int mode,
                  TField* changed);
// A card-linked field of the open card changed and goes straight into its operation's row of
// the grid, which is posted (the after-save work follows). A failure is shown once; the row is
// left as it was.
void StartCardChangeMove(TOCCardFormState* card, TMoveEditState& edit, const QString& typeText, TField& changed);
