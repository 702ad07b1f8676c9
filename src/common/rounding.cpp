#include "common/rounding.h"

#include "common/config_params.h"

#include <cmath>

int RoundingSwitch = 0;

void LoadRoundingSwitch()
{
    RoundingSwitch = ReadIntegerParam(QString::fromUtf16(UseRoundNParam)).value_or(0);
}

namespace {

// Ten to the power of digits, exact for the usual decimals without a call to pow.
inline double Power10(int digits)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits >= 0 && digits < 16) return kPowers[digits];
    return std::pow(10.0, digits);
}

}  // namespace

double RoundTo(double x, int digits)
{
    if (RoundingSwitch != 0) return RoundToTolerant(digits, x);
    const double p = Power10(digits);
    const double s = x < 0 ? -1.0 : 1.0;
    return std::floor(std::fabs(x) * p + 0.5) * s / p;
}

double RoundToTolerant(int digits, double x)
{
    const double p = Power10(digits);
    const bool negative = x < 0;
    const double y = std::fabs(x) * p;
    double f = std::floor(y + 0.5);
    if (y - f > 0.49999) f += 1;
    const double r = f / p;
    return negative ? -r : r;
}
