#pragma once
// New rows of the register's tables: the tables only calculations fill refuse them, the
// others get the next key in their first field, and a card or a group is added through its
// screen form.

class TDataSet;
class TTfCom;
class TTfOC;
class TXTable;

// The key of the row in the table's first field: with `keep` a value the row already has
// stays when no other row holds it. A first field that numbers itself, or is neither a
// number nor a text, gets none. "0" fills the keys of SPR_COD, a blank those of the others.
void SetOCRegisterKey(TXTable& table, bool keep);

// A post of a new row that another user's row beat to the same key takes a fresh key and is
// tried again, at most three times; then the database's error goes to the table's own
// handler. Installed once per table; every post starts counting anew.
void GuardOCRegisterKey(TXTable& table);
inline constexpr int kOCKeyRetries = 3;

void OCRegisterNewRow(TDataSet& table);
void OCRegisterPostingRow(TDataSet& table);
void OCRegisterAddRow(TTfOC& oc, TTfCom& com);
