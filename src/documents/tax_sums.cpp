#include "documents/tax_sums.h"

#include "common/config_params.h"
#include "common/rounding.h"
#include "platform/base/currency.h"
#include "tableforms/mas_ob.h"

#include <cmath>

int TaxSumDigits()
{
    // The key as the parameter is registered.
    const std::optional<int> digits = ReadIntegerParam(QStringLiteral("kfg_okr_nd"));
    return digits ? *digits : 2;
}

void RecalcTaxSums(TMasOb& array, TMesto* source, TMesto* target, bool forward, TMesto* rate)
{
    if (!source || !target) return;
    if (!rate) rate = array.FindMesto(QStringLiteral("SUM@NDS"));
    if (!rate) return;
    const double r = rate->AsFloat();
    const double base = source->AsFloat();
    double tax = 0;
    // A rate of -100 has no sum without tax to take the tax back from.
    if (std::fabs(r) > kNoTaxRate && (forward || r + 100 != 0)) {
        const int digits = TaxSumDigits();
        tax = RoundTo(forward ? base * r * 0.01 : base * r / (r + 100), digits);
    }
    // The sums are formed in fixed point, so that 120.10 - 20.02 gives 100.08 exactly.
    const Currency b = Currency::FromDouble(base), t = Currency::FromDouble(tax);
    target->SetValue(TMValue((forward ? b + t : b - t).ToDouble()));
    if (TMesto* taxPlace = array.FindMesto(QStringLiteral("SUM@SUM_NDS"))) taxPlace->SetValue(TMValue(tax));
}
