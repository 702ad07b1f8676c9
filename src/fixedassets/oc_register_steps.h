#pragma once
// The steps of the register of fixed assets that other parts of the module fill in: the
// register's own handlers call them by these names, and each does nothing until its owner
// installs it.

#include <QString>

#include <functional>

class TField;
class TTfInfo;
class TTfCom;
class TXTable;
struct TOCCardFormState;

struct TOCRegisterSteps {
    // A field of a card table changed (every field but those the register handles itself):
    // the card's movements and dependent values follow.
    std::function<void(TOCCardFormState& state, TField& field)> OCCardFieldChange;
    // Switches the change and validation events of the card's watched fields of a register
    // table about to be opened by a table form.
    std::function<void(TXTable& table, bool on)> EnableCardFieldEvents;
    // F9 on a row of the movement table: the row's operation in its screen form.
    std::function<void(TXTable& moves)> OpenMoveScreenForm;
    // Carries a changed field of the card into its rows of the other fixed-asset tables, or
    // deletes those rows; raises when a table could not be changed.
    std::function<void(TXTable& card, TField* changed, bool deleteRows)> ApplyCardToOCTables;
    // A card moved from one group to another: its rows in the tables only the old group uses
    // go, after the user agrees; raises to refuse the move.
    std::function<void(int oldGroup, int newGroup, const QString& cardCode)> DropOldGroupTableRows;
    // Adds the register's popup commands to the window of the component.
    std::function<void(TTfCom& com)> AddOCPopupItems;
    // Titles the currency columns of a form's description with the currency, or hides them.
    std::function<void(TTfInfo& info)> ApplyCurrencyColumns;
    // Opens the card's screen form on the card table's current row for the caller's form.
    std::function<void(TOCCardFormState& state, TXTable& cards, TTfCom& caller)> OpenCardScreenForm;
};
TOCRegisterSteps& OCRegisterSteps();
