/*
 * Load replaces Period and Kind from one read; Text formats whatever they hold.
 */
#include "accounting/o_period.h"

#include "common/period_text.h"

void TOPeriod::Load()
{
    const TReportingPeriod read = ReadReportingPeriod();
    Period = read.Period;
    Kind = read.Kind;
}

QString TOPeriod::Text() const { return PeriodDisplayText(Period, Kind == 1); }
