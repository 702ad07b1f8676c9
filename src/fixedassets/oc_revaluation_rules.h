#pragma once
// The editing rules of the revaluation coefficient form OC_POCK and result form OC_POCR: the
// fields whose events reach the register, the checks and look-up of a coefficient row's
// cipher bounds, the guard on result fields, the status flags a closing form writes into
// OC_POCH, and the deletion of a period's revaluation tables.

#include <QString>

class TField;
class TTfCom;
class TXTable;

// At initialisation: the look-up and validation of the cipher bounds (coefficient form), the
// change of the ten value fields (result form).
void EnableRevalFieldEvents(TTfCom& com);
// A value entered into FROM_AMORT or TO_AMORT (by alias); raises with the refusal's text.
void CheckRevalCipherRange(TTfCom* com, TXTable& table, TField& field, const QString& alias);
// F7 on a cipher bound: the cipher chosen from OC_CHIFR goes into the field.
void LookupRevalCipher(TTfCom* com, TXTable& table, TField& field, const QString& alias);
// Before a cell of the result form is edited: raises "Редактирование поля запрещено." for an
// approved row or a field other than the ten value fields.
void RevalResultFieldGuard(TTfCom& com);
// When the coefficient or result form closes: KTABLE or RTABLE (and RTRANS after an
// approval) of the period's OC_POCH row from the rows of the period. Errors are shown.
void UpdateRevalStatusFlags(TTfCom& com);
// The period's results, coefficients and OC_POCH row, in one transaction; refused with its
// message (shown) when some result is approved. False when nothing was deleted.
bool DeleteRevalPeriod(const QString& period);
