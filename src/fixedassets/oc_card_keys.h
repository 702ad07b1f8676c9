#pragma once
// The card's key fields: the inventory number, the dates of receipt, putting into operation
// and disposal against the closed periods, the group and the department changed outside the
// card form, and the operation codes of the three operation groups.

class TField;
class TXTable;
struct TOCCardFormState;

// Returns to accept the field's new value; raises to refuse it: the silent abort after No,
// otherwise an error with the reason.
void ValidateCardKeyField(TOCCardFormState& state, TField& field);

// A group change accepted by the validation is carried into the card's rows of the other
// fixed-asset tables only once the card row is written, inside the same transaction: a
// refusal there or an error undoes the card's post as well.
void CarryPendingGroupChange(TXTable& table);
// Forgets a pending carry (the post was cancelled).
void DropPendingGroupChange(const TXTable& table);
bool HasPendingGroupChange(const TXTable& table);
