#pragma once
// The asset card's field events: a changed card value becomes a correction of the card's
// movement rows, a new movement operation or nothing; the values that follow it are
// recomputed and shown; F7 on the card's operation, department and person fields; the code
// of a new card written into its movement grids; and the switches that route these events.

#include <QString>

#include <array>

class TDataSet;
class TField;
class TTblInfo;
class TTfInfo;
class TXTable;
struct TOCCardFormState;

// One watched value of the card: the field's alias and its value as last remembered.
struct TRememberedCardValue {
    const char* Alias;
    double Value;
};
inline constexpr int kRememberedCardValueCount = 7;
// CTOIM, S_IZNOC, CTOIV, S_IZNOV, N_PERV_K, IZNOC, KOL, in that order.
std::array<TRememberedCardValue, kRememberedCardValueCount>& RememberedCardValues();
// Stores the card's current values (0 for an empty one); a data set that is no extended
// table is ignored; a missing field raises the table layer's field-alias error.
void RememberCardValues(TDataSet& card);
// Whether a watched value differs from the remembered one (exact comparison); a field the
// card lacks counts as unchanged.
bool CardValuesChanged(TDataSet& card);

// After the field `fieldAlias` of the card changed: the values that follow it are written
// (all of them or, on an error, none: the error is shown) and, while the card form `state` is
// open, the places of the values concerned show the card's values. Never raises.
void UpdateCardDependentValues(TOCCardFormState* state, TDataSet& card, const TTblInfo& cardInfo, const QString& fieldAlias);

// The change and validation events of the card's watched fields of a register table; its
// table form's columns too, unless the table works over a local copy other than OC_NOM's.
void EnableCardFieldEvents(TXTable& table, bool on);
// The change, validation and look-up events of the card form's fields, in the form's
// description and in the working table's.
void EnableCardFormFieldEvents(TTfInfo& info, TXTable& card);

// The change event of a card field (the card's working table, or a register table while the
// card form is closed). Errors of the movement rules are shown, never passed on; only those
// of the inventory-number and group steps reach the caller.
void OCCardFieldChange(TOCCardFormState& state, TField& field);
// F7 on OPER_POST, OPER_PRIH, OPER_SPIS, OTDEL and MOL of the card: the chosen code goes into
// the field and through OCCardFieldChange once. Errors are shown.
void OCCardCallLookup(TOCCardFormState& state, TField& field);

// After a new card was stored: its code into the rows of its movement grids.
void SetupCardMoveGrids(TOCCardFormState& state);

// Installs the steps above where the card form and the register call them.
void InstallCardFieldEvents();
