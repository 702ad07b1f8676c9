#pragma once
// The requisites of a document copied into a posting line: sums, currency and rate, the
// department and the personnel number (asking which place when the document names several),
// the partner by the type's CONTROL and the enterprise's own code, and the document's number
// and type. The posting code calls FillProvRequisites for every document it posts; the line
// rules call AskFillFromDoc when a line's document number changes.

#include "common/mdate.h"
#include "configdb/config_db.h"

#include <QString>

class TGX_Class;
class TMasOb;
class TXTable;

// 1 done; 3 cancelled, or the type's settings name a place the document lacks. With `load`
// the operation array is loaded from the current line first and stored back on success.
int FillProvRequisites(TGX_Class& op, TMasOb& doc, TMasOb& oper, bool load);

// Offers to take the requisites of the document the current line of the grid names, read from
// the document's register; errors end in a warning and leave the line as it was.
void AskFillFromDoc(TGX_Class& op, TXTable& lines);

// The sum places of a document: the sum place of the type (SUM@SUM_DN when blank) and the
// currency sum place that goes with it.
struct TDocSumPlaces {
    QString Sum;
    QString CurrencySum;
};
TDocSumPlaces DocSumPlaces(const QString& typeSumPlace);

// The currency part of a posting from a document: from the sum, the currency sum and the rate
// given, what is missing is derived (the VAT places of the document complete an empty currency
// sum, the rate is read for its date when it cannot be derived). `currencyCode` blank means no
// currency. The rate date is used when it is not null, else the document's DOC@DATA_D.
struct TDocCurrency {
    double Sum = 0;
    double CurrencySum = 0;
    double Rate = 0;
    int Digits = 2;
};
void CompleteDocCurrency(TMasOb& doc, const TDocSumPlaces& places, const QString& currencyCode, bool rateFromDate,
                         const TMDate& rateDate, TDocCurrency& result);
