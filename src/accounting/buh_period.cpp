/*
 * Works out the first and last days of months and quarters, either for the current accounting
 * period or for the period that holds a given date. The period text and its kind come from the
 * configuration through one shared TBuhParams object, or from the object's own fields while a
 * TFakedPeriod is alive. Period ends are derived from period beginnings through LastDayFrom, so
 * months and quarters share one rule.
 */
#include "accounting/buh_period.h"

#include "accounting/settle_month.h"

#include "configdb/ev_ids_cfg.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"

namespace {

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// Decimal digits from the start of the text up to the first other character; 0 for none.
int LeadingNumber(const QString& text)
{
    // The callers pass at most four characters, so the number cannot overflow; "20x4" gives 20.
    int n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

TMDate DateOf(int year, int month, int day) { return TMDate(EncodeDate(year, month, day), false); }

// The first month of the period holding `month`.
int FirstMonthOf(int month, bool quarterly) { return quarterly ? ((month + 2) / 3) * 3 - 2 : month; }

// The last day of the period that begins on `first`: the day before the next period begins.
TMDate LastDayFrom(const TMDate& first, bool quarterly)
{
    // A quarter from 01.10.2023 gives month 13, which becomes January 2024; the day before is
    // 31.12.2023.
    int y = first.Year(), m = first.Month() + (quarterly ? 3 : 1);
    if (m > 12) {
        m -= 12;
        ++y;
    }
    // There is no year 10000 to step back from, so the end is given directly.
    if (y > 9999) return DateOf(9999, 12, 31);
    return DateOf(y, m, 1).SubDays(1);
}

}  // namespace

TBuhParams& BuhParams()
{
    static TBuhParams params;
    return params;
}

// A server keeps the parameter in a fixed-width column: the period is the text without its
// padding.
QString TBuhParams::GetPeriod() const { return Overridden ? Period : CfgStr(Str(BuhText::PeriodParam)).trimmed(); }

qint16 TBuhParams::IsQuarterly() const
{
    // An override answers first. A kind that cannot be read counts as 0, that is, as months.
    if (Overridden) return Quarterly;
    try {
        return static_cast<qint16>(CfgInt(Str(BuhText::KindParam)));
    } catch (const Exception&) {
        return 0;
    }
}

// The whole object is copied before it is changed, an outer override included. Nested objects must
// end in reverse order, as scopes do, or an older state comes back.
TFakedPeriod::TFakedPeriod(qint16 quarterly, const QString& period) : saved_(BuhParams())
{
    TBuhParams& p = BuhParams();
    p.Quarterly = quarterly;
    p.Period = period;
    p.Overridden = true;
}

TFakedPeriod::~TFakedPeriod() { BuhParams() = saved_; }

qint16 BuhPeriodIsQuarterly() { return BuhParams().IsQuarterly(); }
int BuhPeriodYear() { return LeadingNumber(BuhParams().GetPeriod().left(4)); }
int BuhPeriodMonth() { return LeadingNumber(BuhParams().GetPeriod().mid(4, 2)); }

qint16 BuhPeriodFirstMonth()
{
    const int m = BuhPeriodMonth();
    // Quarter 3 begins with month 3 * 3 - 2 = 7.
    return static_cast<qint16>(BuhPeriodIsQuarterly() ? m * 3 - 2 : m);
}

TMDate BuhPeriodBegDate()
{
    const QString period = BuhParams().GetPeriod();
    const bool quarterly = BuhPeriodIsQuarterly() != 0;
    const int year = LeadingNumber(period.left(4));
    const int unit = LeadingNumber(period.mid(4, 2));
    bool digits = !period.isEmpty();
    // LeadingNumber stops quietly at a foreign character, so the whole text is tested: "20241x"
    // would otherwise pass for month 1. With quarters "20243" gives 01.07.2024.
    for (QChar c : period) digits = digits && c >= u'0' && c <= u'9';
    const bool ok = digits && year >= 1 && (quarterly ? period.size() == 5 && unit >= 1 && unit <= 4
                                                      : period.size() == 6 && unit >= 1 && unit <= 12);
    if (!ok) throw Exception(Str(BuhText::BadPeriod) + period + u'\'');
    return DateOf(year, quarterly ? unit * 3 - 2 : unit, 1);
}

TMDate BuhPeriodEndDate() { return LastDayFrom(BuhPeriodBegDate(), BuhPeriodIsQuarterly() != 0); }

TMDate PeriodBegDate(TMDate date)
{
    if (date.IsNull()) return date;
    return DateOf(date.Year(), FirstMonthOf(date.Month(), BuhPeriodIsQuarterly() != 0), 1);
}

TMDate PeriodEndDate(TMDate date)
{
    if (date.IsNull()) return date;
    return LastDayFrom(PeriodBegDate(date), BuhPeriodIsQuarterly() != 0);
}

// The date is taken by value, so the caller may pass the same variable as date and as first or
// last.
void PeriodBounds(TMDate& first, TMDate& last, TMDate date)
{
    if (date.IsNull()) {
        first = BuhPeriodBegDate();
        last = BuhPeriodEndDate();
        return;
    }
    first = PeriodBegDate(date);
    last = PeriodEndDate(date);
}

qint16 BalanceRoundDigits() { return static_cast<qint16>(CfgInt(Str(BuhText::RoundParam))); }
TMDate CfgDateGkd() { return CfgDate(Str(BuhText::GkdParam)); }
TMDate CfgDateNadt() { return CfgDate(Str(BuhText::NadtParam)); }

void RgmToDate(const QString& text, bool lastDay, TMDate& date)
{
    if (!CheckRgmText(text, true, true)) throw Exception(Str(BuhText::BadMonth));
    const int year = text.left(4).toInt();
    const int month = text.mid(4, 2).toInt();
    if (year < 1) throw Exception(Str(BuhText::BadMonth));
    date = DateOf(year, month, 1);
    // Here the unit is one month even when the accounting period is a quarter.
    if (lastDay) date = LastDayFrom(date, false);
}
