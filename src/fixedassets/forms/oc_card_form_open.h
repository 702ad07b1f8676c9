#pragma once
// The asset card opened from a register row in its stored screen form: the group's card
// table names the working table and its table form, whose description names the form; OK
// checks and stores the card, Esc asks before it drops the changes. The open card itself is
// a TOCCardSession (oc_card_session.h).

struct TOCCardFormState;
class TInterpForm;
class TTfCom;
class TXTable;

// Opens the card of the register row (positioned on it, or inserting a new one) and returns
// when the form closes; errors are shown, not passed on. A register row being inserted is
// cancelled when the card was not stored. A second card form while one is open is refused.
void OpenCardScreenForm(TOCCardFormState& state, TXTable& regTable, TTfCom& caller);

// The card form's controls as the card takes them: the group and the sums carried from the
// movements are not typed, the document of receipt is offered only for a new card, the
// operations' document places take no hand entry, the department and person get look-ups.
void PrepareCardFormControls(TInterpForm& form, bool inserting);
