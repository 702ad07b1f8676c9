#pragma once
// The tax completion of a document's sums: from a sum and the tax rate in per cent (SUM@NDS
// unless another rate place is given) the tax and the other sum, forward from the sum without
// tax or backward from the sum with tax. The currency fields and the sum fields use it.

class TMasOb;
class TMesto;

// Tax rates at or below this count as no tax.
inline constexpr double kNoTaxRate = 0.005;

// Forward: T = B x R x 0.01, target = B + T; backward: T = B x R / (R + 100), target = B - T;
// T rounded to kfg_okr_nd decimals (2 when it cannot be read), SUM@SUM_NDS (when present) = T.
// Nothing without a source, a target or a rate place.
void RecalcTaxSums(TMasOb& array, TMesto* source, TMesto* target, bool forward, TMesto* rate = nullptr);
// The decimals of tax sums: kfg_okr_nd, 2 when it cannot be read.
int TaxSumDigits();
