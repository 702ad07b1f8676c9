#pragma once
// The length of a plain fixed number's text, for callers that keep the number and write its
// text only when it is shown (see FormatPlainFixed in sysutils.h). Inline: a report counts it
// for every number cell it stores.

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cmath>

struct TPlainFixedLength {
    int Length = 0;     // the number of characters FormatPlainFixed(value, places, text) writes
    bool Exact = false; // the value is Units in units of the last place, exactly
    qint64 Units = 0;
};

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

// The length of the text written, by formatting it (values that are no exact decimal of the
// places, and those out of the short road's range).
TPlainFixedLength PlainFixedTextLengthOfText(double value, int places);

inline TPlainFixedLength PlainFixedTextLength(double value, int places)
{
    // A value that is exactly a decimal of at most fifteen digits with these places is written
    // from its integer (FormatPlainFixed's short road): its digits are counted, not written.
    // The comparison is false for infinities and NaN too.
    if (std::fabs(value) < 1e18 && places >= 0 && places <= 15) {
        const double scale = PlainFixed::kScale[places];
        const double scaled = value * scale;
        if (std::fabs(scaled) < 1e15) {
            const qint64 whole = qint64(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
            if (double(whole) / scale == value) {
                const quint64 units = quint64(whole < 0 ? -whole : whole);
                // About log10 from the bit length, then one comparison (units is at most 1e15).
                const int bits = 64 - std::countl_zero(units | 1);
                int digits = (bits * 1233) >> 12;
                digits += units >= PlainFixed::kPowers[digits] ? 1 : 0;
                digits = std::max(digits, 1);
                // The places are written whole and at least one digit before the point.
                const int length = std::max(digits, places + 1) + (places > 0 ? 1 : 0) + (whole < 0 ? 1 : 0);
                return {length, true, whole};
            }
        }
    }
    return PlainFixedTextLengthOfText(value, places);
}

// The value of an exact one: PlainFixedValue(Units, places) == value.
inline double PlainFixedValue(qint64 units, int places) { return double(units) / PlainFixed::kScale[places]; }
