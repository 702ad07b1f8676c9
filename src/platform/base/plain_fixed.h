#pragma once
// A plain fixed number's units and the length of its text, for callers that keep the number
// and write its text only when it is shown (see FormatPlainFixed in sysutils.h). Inline: a
// report asks them for every number cell it stores.

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cmath>

namespace PlainFixed {
inline constexpr double kScale[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
inline constexpr quint64 kPowers[] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull};
}  // namespace PlainFixed

// The length of the text, by formatting it.
int PlainFixedTextLengthOfText(double value, int places);

// The value in units of its last place, when it is exactly a decimal of at most fifteen digits
// with these places: such a value is written from its integer (FormatPlainFixed's short road).
// False for any other (infinities and NaN too).
inline bool PlainFixedUnits(double value, int places, qint64& units)
{
    if (!(std::fabs(value) < 1e18) || places < 0 || places > 15) return false;
    const double scale = PlainFixed::kScale[places];
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < 1e15)) return false;
    const qint64 whole = qint64(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (!(double(whole) / scale == value)) return false;
    units = whole;
    return true;
}

// The length of the text of such units: their digits counted, not written.
inline int PlainFixedUnitsLength(qint64 units, int places)
{
    const quint64 magnitude = quint64(units < 0 ? -units : units);
    // About log10 from the bit length, then one comparison (the magnitude is at most 1e15).
    const int bits = 64 - std::countl_zero(magnitude | 1);
    int digits = (bits * 1233) >> 12;
    digits += magnitude >= PlainFixed::kPowers[digits] ? 1 : 0;
    digits = std::max(digits, 1);
    // The places are written whole and at least one digit before the point.
    return std::max(digits, places + 1) + (places > 0 ? 1 : 0) + (units < 0 ? 1 : 0);
}

// The number of characters FormatPlainFixed(value, places, text) writes into text.
inline int PlainFixedTextLength(double value, int places)
{
    qint64 units;
    return PlainFixedUnits(value, places, units) ? PlainFixedUnitsLength(units, places)
                                                 : PlainFixedTextLengthOfText(value, places);
}

// The value of such units: PlainFixedValue(units, places) == value.
inline double PlainFixedValue(qint64 units, int places) { return double(units) / PlainFixed::kScale[places]; }
