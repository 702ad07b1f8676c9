#pragma once
// The settings of the work-order registers: the edit bans of their lines and the deposit
// statements' document type.

class TDescript;

enum class TNaradParam : int { EditDataF = 0, EditExecut, DepTip };

// The setting's record, the one of the parameter database when it declares the name.
TDescript& NaradParam(TNaradParam which);
// Its integer value now, 0 without a parameter database.
int NaradParamInt(TNaradParam which);
// Start-up: the three records declared.
void DeclareNaradParams();
