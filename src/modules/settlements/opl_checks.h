#pragma once
// What the settlements journal asks of a document before it takes part: the direction of the
// payment, the partner's code, and whether its type relates to the journal (or to the books of
// sales and purchases), with the document found in its register.

#include "common/mdate.h"

#include <QString>

class TMasOb;
struct TReeInfo;

// 1 the partner pays, 2 the own enterprise pays, 0 not determined. Unless `noOwnCheck`, a
// direction that names the own enterprise as the partner is questioned: OK goes on with it,
// Cancel ends the caller's operation silently (an abort).
int GetPaymentDirection(bool fromPosting, TMasOb& places, bool noOwnCheck, TReeInfo type, const QString& caption);
// The partner of the document (of its posting line when `fromPosting`); 0 when none.
int GetDocPartnerCode(bool fromPosting, TMasOb& places, int direction, bool postingOnly);
// Without an expected direction: 1 the document was found in its register, 0 not. With one
// (the type settings then read here): 1 found, 2 not found but usable from its requisites
// (the places then hold them), 0 refused. `errorText` (may be null) says why.
int CheckDocForJournal(qint32 type, const QString& number, qint32 id, const TMDate& date, TMasOb& places, TReeInfo& info,
                       int expectedDirection, bool journal, QString* errorText);
