/*
 * Parses the number out of a period text, builds the display form from it and reads the configured
 * reporting period. PeriodDisplayText uses the same parser that is offered to callers, so both
 * treat a malformed text alike.
 */
#include "common/period_text.h"

#include "common/config_params.h"
#include "common/month_texts.h"
#include "common/text_messages.h"

int PeriodMonthNumber(const QString& period)
{
    int number = 0;
    // Index 4 is the fifth character: "200001" yields 0 then 1, giving 1, and "19991" ends after
    // one digit, also giving 1.
    for (qsizetype i = 4; i < 6 && i < period.size(); ++i) {
        const QChar c = period[i];
        if (c < u'0' || c > u'9') break;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

QString PeriodDisplayText(const QString& period, bool quarterly)
{
    const int number = PeriodMonthNumber(period);
    const QString head = quarterly ? QString::number(number) + TextMessage(TextMsg::QuarterWordBlank)
                                   : MonthName(number, true) + u' ';
    return head + period.left(4) + TextMessage(TextMsg::YearShortTail);
}

TReportingPeriod ReadReportingPeriod()
{
    TReportingPeriod out;
    out.Period = ReadTextParamOrRaise(TextMessage(TextMsg::PeriodParam)).value_or(QString());
    // Only the low 16 bits are the kind, as the period's own field holds them.
    out.Kind = static_cast<qint16>(ReadIntegerParamOrRaise(TextMessage(TextMsg::QuarterlyParam)).value_or(0));
    return out;
}
