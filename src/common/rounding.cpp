#include "common/rounding.h"

#include "common/config_params.h"

#include <cmath>

int RoundingSwitch = 0;

void LoadRoundingSwitch()
{
    RoundingSwitch = ReadIntegerParam(QString::fromUtf16(UseRoundNParam)).value_or(0);
}

namespace {

// The scaling runs in extended precision, as the original's floating-point unit did: the
// scaled value of a stored 2.675 stays just below 267.5 instead of rounding up to it, so the
// amounts come out as they always have.
using Wide = long double;

// Ten to the power of digits, exact for the usual decimals without a call to pow.
inline Wide Power10(int digits)
{
    static constexpr Wide kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                       1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
    if (digits >= 0 && digits < 16) return kPowers[digits];
    return std::pow(Wide(10), digits);
}

}  // namespace

double RoundTo(double x, int digits)
{
    if (RoundingSwitch != 0) return RoundToTolerant(digits, x);
    const Wide p = Power10(digits);
    const Wide s = x < 0 ? -1 : 1;
    return static_cast<double>(std::floor(std::fabs(Wide(x)) * p + Wide(0.5)) * s / p);
}

double RoundToTolerant(int digits, double x)
{
    const Wide p = Power10(digits);
    const bool negative = x < 0;
    const Wide y = std::fabs(Wide(x)) * p;
    Wide f = std::floor(y + Wide(0.5));
    if (y - f > Wide(0.49999)) f += 1;
    const double r = static_cast<double>(f / p);
    return negative ? -r : r;
}

double RoundToward(double x, int digits, bool up)
{
    const Wide p = Power10(digits);
    const Wide y = Wide(x) * p;
    return static_cast<double>((up ? std::ceil(y) : std::floor(y)) / p);
}

Currency CurrencyRound(Currency amount, int digits)
{
    // The step is kept in 64 bits, so rounding to millions and beyond stays right.
    qint64 step;
    if (digits >= 0) {
        step = digits > 4 ? 1 : 10000 / static_cast<qint64>(Power10(digits));
    } else {
        if (digits < -14) return Currency();
        step = static_cast<qint64>(Power10(-digits)) * 10000;
    }
    const qint64 a = amount.Scaled;
    const quint64 magnitude = a < 0 ? 0 - static_cast<quint64>(a) : static_cast<quint64>(a);
    const quint64 rounded = (magnitude + static_cast<quint64>(step) / 2) /
                            static_cast<quint64>(step) * static_cast<quint64>(step);
    return Currency::FromScaled(a < 0 ? -static_cast<qint64>(rounded) : static_cast<qint64>(rounded));
}
