#pragma once
// The rate of a currency on a date, from the rate table SPR_CURS (fields of the aliases KOD,
// DATA and KURS), through one agent for the whole run that reads the table's description on
// the first request and keeps it.

#include "common/mdate.h"

#include <QString>

#include <functional>

class TKursAgent {
public:
    // The latest rate of the currency on or before the date; false, with `rate` untouched,
    // when there is none (a rate below 0.00005 counts as none). A SPR_CURS the dictionary
    // does not describe raises the table error 10011; database errors pass.
    bool GetRate(const QString& code, const TMDate& date, double& rate);
    // Forgets the description read, so that the next request reads it again.
    void Reset() { State = -1; }

    int State = -1;  // -1 not yet read, 1 read
    QString CodeField, DateField, RateField;
    QString TableName, DatabaseName;
    int ServerKind = 0;
};

TKursAgent& KursAgent();
bool GetCurrencyRate(const QString& code, const TMDate& date, double& rate);

// The reader the formulas and the documents ask for a rate on a date (the latest on or before
// it); the start-up registers GetCurrencyRate. An empty reader knows no rate.
using TCurrencyRateReader = std::function<bool(const QString& currency, const TMDate& date, double& rate)>;

// Installs the reader; returns the one it replaces.
TCurrencyRateReader SetCurrencyRateReader(TCurrencyRateReader reader);
// Asks the registered reader; false without one.
bool CurrencyRateOnDate(const QString& currency, const TMDate& date, double& rate);
