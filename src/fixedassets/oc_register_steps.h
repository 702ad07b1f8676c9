#pragma once
// The steps of the register of fixed assets that other parts of the module fill in: the
// register's own handlers call them, and each does nothing until its owner installs it.

#include <functional>

class TField;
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
};
TOCRegisterSteps& OCRegisterSteps();
