#pragma once
// The steps of the register that other parts of the module fill in: the register's handlers
// call them by these names; an empty step means there is nothing to do.

#include <QString>

#include <functional>

class TField;
class TTfInfo;
struct TOCCardFormState;
class TTfCom;
class TXTable;

struct TOCRegisterSteps {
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
