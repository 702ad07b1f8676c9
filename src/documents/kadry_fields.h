#pragma once
// The payee (or another group) of a new document filled from the current row of the staff
// table KADRY, or from the array the new-document request carries.

#include <QString>

class TMasOb;
class TTriDok;
class TXTable;

// Copies the person's fields into the places group + "@" + name of the target (FAMALIO to FIO,
// TELEFON to TELEF, ADR_IND to INDEKS, others by their alias); the surname and the given names
// make PYR3 and FULLNAME. Nothing happens for a table other than KADRY.
void FillKadryFieldsFromPlaces(TMasOb& target, TXTable& source, TTriDok* request, const QString& group);
