#pragma once
// Currency: the class library's fixed-point money type, a 64-bit integer of ten-thousandths.

#include <QtGlobal>

#include <cmath>

struct Currency {
    qint64 Scaled = 0;

    constexpr Currency() = default;
    // Rounds to the nearest ten-thousandth, a half to the even neighbour, as the class library.
    static Currency FromDouble(double value)
    {
        Currency c;
        c.Scaled = static_cast<qint64>(std::nearbyint(value * 10000.0));
        return c;
    }
    static constexpr Currency FromScaled(qint64 scaled)
    {
        Currency c;
        c.Scaled = scaled;
        return c;
    }
    constexpr double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
    friend constexpr bool operator==(Currency a, Currency b) { return a.Scaled == b.Scaled; }
    friend constexpr bool operator<(Currency a, Currency b) { return a.Scaled < b.Scaled; }
    friend constexpr bool operator>(Currency a, Currency b) { return a.Scaled > b.Scaled; }
    // Exact sums of ten-thousandths: a long run of additions never drifts as doubles do.
    friend constexpr Currency operator+(Currency a, Currency b) { return FromScaled(a.Scaled + b.Scaled); }
    friend constexpr Currency operator-(Currency a, Currency b) { return FromScaled(a.Scaled - b.Scaled); }
    constexpr Currency operator-() const { return FromScaled(-Scaled); }
    constexpr Currency& operator+=(Currency b)
    {
        Scaled += b.Scaled;
        return *this;
    }
    constexpr Currency& operator-=(Currency b)
    {
        Scaled -= b.Scaled;
        return *this;
    }
};
