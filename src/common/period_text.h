#pragma once
// The display text of an accounting period, "Январь 2000 г." of "200001" or "1 квартал
// 1999 г." of "19991": one rule for the module's period object, the current-period control
// and the period functions of the formula language.

#include <QString>

// The number written in characters 5 and 6 of a period text: the digits up to the first
// character that is not one; 0 when there is none.
int PeriodMonthNumber(const QString& period);

// A month period: the capitalised month name (empty outside 1..12), a blank, characters 1
// to 4 and " г."; a quarter: its number, " квартал ", characters 1 to 4 and " г.".
QString PeriodDisplayText(const QString& period, bool quarterly);

// The accounting's reporting period as the parameter database keeps it: the period text of
// kfg_perd and the kind of kfg_ot_p (1 a quarter, any other value a month).
struct TReportingPeriod {
    QString Period;
    qint16 Kind = 0;
};

// Reads both parameters; one that is unset leaves its part empty (kind 0). A parameter that
// is defined nowhere raises the parameter database's message.
TReportingPeriod ReadReportingPeriod();
