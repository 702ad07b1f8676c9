#pragma once
// A new card or asset group filled from the module settings and from the group chosen in
// the register's tree.

#include <QString>

class TDataSet;
class TXTable;
struct TOCCardFormState;

// The value text of a module setting of any of its arrays (the first array read on first use);
// empty for an unknown key.
QString OCSettingText(const char* key);

// For OC_NOM: refused outside the tree by groups or at its root, and without groups; then
// KOL 1, the next inventory number with zeroed sums (cfg_OCInwAdd) and the group's values but
// those cfg_OCinherit names. For OC_GROUP: the parent group's values, or the five
// amortisation defaults of a top group. Raises with the message when the row may not be added.
void OCNewRecordDefaults(TXTable& table);

// The additional cost accounts of a card being added: the rows of its group in OC_DOP_CH_GR
// appended to the card form's grid over OC_DOP_CH, column by column of the same name. Nothing
// for a stored card or a grid without a table; an error is shown and ends the filling.
void FillNewCardDopCh(TOCCardFormState& state, TDataSet* grid);
