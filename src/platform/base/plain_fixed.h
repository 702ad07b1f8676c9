#pragma once
// The length of a plain fixed number's text, for callers that keep the number and write its
// text only when it is shown (see FormatPlainFixed in sysutils.h).

#include <QtGlobal>

struct TPlainFixedLength {
    int Length = 0;     // the number of characters FormatPlainFixed(value, places, text) writes
    bool Exact = false; // the value is Units in units of the last place, exactly
    qint64 Units = 0;
};

TPlainFixedLength PlainFixedTextLength(double value, int places);
// The value of an exact one: PlainFixedValue(Units, places) == value.
double PlainFixedValue(qint64 units, int places);
