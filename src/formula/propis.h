#pragma once
// Amounts and dates in words: an amount written out in Russian or English with its currency
// tail, the amount in digits with the currency names, a date by a mask with the month's name
// and a period's month with its year; and the formula functions that reach them.

#include "common/mdate.h"
#include "platform/base/currency.h"

#include <QString>

// Bits of the flag word of Propis and SumRubKop.
enum : int {
    pfWhole = 1,      // whole amounts: the unit name alone (SumRubKop: no kopecks at all)
    pfExact = 2,      // whole amounts: the unit name and the exact word
    pfEnglish = 4,    // English words and name forms
    pfWordsOnly = 8,  // no tail (SumRubKop: the integer part in digits only)
};
// Bits of the flag word of PropisDateFmt.
enum : int { pdNoYearWord = 1, pdShortYearWord = 2, pdEnglish = 4 };

// The tail chooses the output: blank, the words only; "0", the words and the currency tail;
// any other text, the words and that text. An amount below 0 is always preceded by the
// minus word, a fraction of a unit included.
QString Propis(Currency amount, const QString& tail, bool capitalize, int flags,
               const QString& currency, const QString& gender);
// The integer part in digits, a blank, the unit name, then the kopecks part.
QString SumRubKop(Currency amount, int flags, const QString& currency);
// Empty for a null date; raises EConvertError for a mask it cannot use.
QString PropisDateFmt(const TMDate& date, const QString& mask, int flags);
// "январь 2024 года" of "01.2024" or "202401"; empty for a blank text; raises EConvertError
// for a text it cannot use.
QString PropisDate(const QString& period);

// Registers SUM_PROPIS and its kin in EvFuncList; once only, also run at start-up.
void RegisterPropisFunctions();
