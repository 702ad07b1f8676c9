#pragma once
// The currency rate on a date as the formulas and the documents read it. The agent that knows
// the rates (the shared rate agent over SPR_CURS) registers its reader here at start-up;
// until one is registered no rate is known.

#include "common/mdate.h"

#include <QString>

#include <functional>

// The rate of the currency valid on the date (the latest on or before it); false when none.
using TCurrencyRateReader = std::function<bool(const QString& currency, const TMDate& date, double& rate)>;

// Installs the reader; returns the one it replaces. An empty reader knows no rate.
TCurrencyRateReader SetCurrencyRateReader(TCurrencyRateReader reader);
// Asks the registered reader; false without one.
bool CurrencyRateOnDate(const QString& currency, const TMDate& date, double& rate);
