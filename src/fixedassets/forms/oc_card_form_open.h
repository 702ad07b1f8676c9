#pragma once
// The asset card opened from a register row in its stored screen form: the group's card
// table names the working table and its table form, whose description names the form; OK
// checks and stores the card, Esc asks before it drops the changes.

struct TOCCardFormState;
class TInterpForm;
class TTfCom;
class TXTable;

// Opens the card of the register row (positioned on it, or inserting a new one) and returns
// when the form closes; errors are shown, not passed on. A register row being inserted is
// cancelled when the card was not stored. A second card form while one is open is refused.
void OpenCardScreenForm(TOCCardFormState& state, TXTable& regTable, TTfCom& caller);

// Before a movement operation on a card opened for the first time: asks to store it and
// stores it through the form. False when the user declines or the store failed (the card is
// still new, the operation is not started); true otherwise. Clears the basis flags of the
// movement rules.
bool AskSaveNewCard(TOCCardFormState& state, TInterpForm& form);

// The card's values as they stand count as seen by the form's change watch: what the movement
// rules wrote into the card starts no card event of its own.
void ForgetCardFieldChanges(TInterpForm& form);
