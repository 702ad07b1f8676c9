#pragma once
// Rounding of numbers and money by the system's rules, with the process-wide switch to the
// tolerant rule that the tax service's rounding asks for.

#include "platform/base/currency.h"

#include <QString>

// Nonzero selects RoundToTolerant inside RoundTo. Start-up sets it from kfg_UseRoundN; the
// database administrator dialog changes it together with that parameter.
extern int RoundingSwitch;
// The code of the parameter that start-up reads into RoundingSwitch.
inline constexpr char16_t UseRoundNParam[] = u"kfg_UseRoundN";
// Reads kfg_UseRoundN as an integer into RoundingSwitch (0 when it cannot be read).
void LoadRoundingSwitch();

// Halves away from zero on the stored double; digits may be negative (tens, hundreds...).
double RoundTo(double x, int digits);
// The same, but a scaled fraction just below a half counts as a half, so 2.675 gives 2.68.
double RoundToTolerant(int digits, double x);
// Towards plus infinity (up) or minus infinity (down) on the stored double, with the same
// scaling; whether the value is already round is the caller's question.
double RoundToward(double x, int digits, bool up);

// Money rounded on its ten-thousandths, halves away from zero; more than four digits leave
// it as it is, negative digits round to tens, hundreds...
Currency CurrencyRound(Currency amount, int digits);
