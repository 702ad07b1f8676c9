/*
 * Puts months, periods and counted nouns into words, wraps and collapses text, and finds the days
 * on which periods start and end. A period travels as text, "yyyymm" for a month or "yyyyq" for a
 * quarter; PeriodBoundary turns it into a date, and YearMonthText makes the month form from a
 * date. Start dates are built by FirstDay, and an end date is the day before the next period's
 * start.
 */
#include "common/month_texts.h"

#include "common/common_messages.h"
#include "common/config_params.h"
#include "common/sql_literal.h"
#include "common/text_messages.h"
#include "common/text_utils.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"

#include <cstdlib>

namespace {

QString MonthOf(const char16_t* const* table, int month)
{
    // The tables count from 0, so month 1 reads entry 0. A number outside 1 to 12 gives an empty
    // name, not an error.
    if (month < 1 || month > 12) return {};
    return QString::fromUtf16(table[month - 1]);
}

bool IsBreak(QChar c)
{
    return c == u' ' || c == u'(' || c == u'.' || c == u';' || c == u',' || c == u':';
}

TMDate AsDate(TDateTime value) { return TMDate(value, false); }

// The first day of the month of the year, a month past December meaning January of the next.
TMDate FirstDay(int year, int month)
{
    // PeriodBoundary asks for month 13 when it looks for the end of December or of the fourth
    // quarter: 2023 with 13 becomes 1 January 2024.
    if (month > 12) {
        month = 1;
        ++year;
    }
    return AsDate(EncodeDate(year, month, 1));
}

}  // namespace

QString MonthName(int month, bool capitalised)
{
    return MonthOf(capitalised ? TextMsg::MonthNamesCapital : TextMsg::MonthNames, month);
}
QString MonthName(const QString& month, bool capitalised) { return MonthName(StrToInt(month), capitalised); }
QString MonthNameGenitive(int month) { return MonthOf(TextMsg::MonthNamesGenitive, month); }
QString MonthNameGenitive(const QString& month) { return MonthNameGenitive(StrToInt(month)); }
QString MonthNameEnglish(int month) { return MonthOf(TextMsg::MonthNamesEnglish, month); }
QString MonthNameEnglish(const QString& month) { return MonthNameEnglish(StrToInt(month)); }

QString OracleDateText(const TMDate& date)
{
    const int month = date.Month();
    const QString abbreviation =
        month >= 1 && month <= 12 ? QString::fromUtf16(CommonText::MonthAbbreviations[month - 1]) : QString();
    // The day gets no leading zero: the fifth starts with "5-".
    return QString::number(date.Day()) + u'-' + abbreviation + u'-' + DateToText(date, QStringLiteral("yyyy"));
}

QString PluralForm(const QString& one, const QString& few, const QString& many, int number)
{
    // Only the last two digits decide. 21 takes `one`, since (21 - 1) % 10 is 0, while 11 to 14
    // are kept out and take `many`. 0 takes `many` too, because -1 % 10 is -1 in C++. The number
    // is widened first, as the smallest int has no positive counterpart.
    const int r = static_cast<int>(std::llabs(static_cast<long long>(number)) % 100);
    const QString* form = &many;
    if ((r - 1) % 10 == 0 && r != 11)
        form = &one;
    else if (((r - 2) % 10 == 0 && r != 12) || ((r - 3) % 10 == 0 && r != 13) ||
             ((r - 4) % 10 == 0 && r != 14))
        form = &few;
    const QString digits = QString::number(number);
    return Format(*form, {digits});
}

QString PluralFormText(const QString& forms, int number)
{
    // The absolute value, as PluralForm takes it: -21 is "one", not "few".
    const long long n = std::llabs(static_cast<long long>(number));
    const int a = static_cast<int>(n % 10);
    const int b = static_cast<int>(n % 100);
    // Index 1 is "one", 2 "few", 3 "many". 21 stays at 1; 3 and 22 give 2; 0, 7 and 11 give 3, the
    // last because b lies between 5 and 20.
    int index = 1;
    if (a == 0 || a > 4 || (b >= 5 && b <= 20))
        index = 3;
    else if (a != 1)
        index = 2;
    const QStringList parts = forms.split(u';');
    // With too few forms the last one serves: "a;b" and index 3 give "b". split() returns at least
    // one part, so the index stays valid even for an empty text.
    const QString& form = parts[static_cast<qsizetype>(std::min<qsizetype>(index, parts.size()) - 1)];
    return ReplaceAll(form, QStringLiteral("@"), QString::number(number));
}

QString WrapToLines(const QString& source, int length, bool cutAtParenthesis)
{
    // A line takes at least one character, so each pass of the loop shortens the text and the loop
    // ends.
    const int n = std::max(length, 1);
    QString text = Trim(source);
    if (cutAtParenthesis) {
        const qsizetype p = text.indexOf(u'(');
        if (p >= 0) text.truncate(p);
    }
    QString result;
    while (text.size() > n) {
        qsizetype lineEnd = n;  // characters in the line
        qsizetype restStart = n;
        const QChar next = text[n];
        // The line is exactly full at a break. A space is swallowed, a parenthesis opens the next
        // line.
        if (next == u' ' || next == u'(') {
            if (next == u' ') restStart = n + 1;
        } else {
            qsizetype m = 0;  // 1-based position of the rightmost break character
            // Otherwise the search goes back from the limit. "abc def" with length 5 finds the
            // space at m = 4, so the line is "abc" and the rest "def". With no break found, the
            // word is cut at the limit.
            for (qsizetype i = n; i >= 1 && m == 0; --i)
                if (IsBreak(text[i - 1])) m = i;
            if (m > 0) {
                const QChar mark = text[m - 1];
                if (mark == u' ' || mark == u'(') {
                    // A parenthesis in first place would give an empty line and leave the text as
                    // long as before, so the loop would never end. The line is then cut at the
                    // limit instead.
                    if (m > 1) {
                        lineEnd = m - 1;
                        restStart = mark == u' ' ? m : m - 1;
                    }
                } else {
                    // Other marks stay at the end of their line, and one space after them is
                    // dropped: "ab.cdef" with length 5 gives "ab." and "cdef".
                    lineEnd = m;
                    restStart = m < text.size() && text[m] == u' ' ? m + 1 : m;
                }
            }
        }
        result += text.left(lineEnd) + u';';
        text = text.mid(restStart);
    }
    return result + text;
}

QString MonthYearText(const QString& month, bool capitalised)
{
    // Characters after the sixth are ignored, so "20240315" reads as March 2024.
    if (month.size() < 6) throw Exception(TextMessage(TextMsg::BadMonthText));
    return MonthName(StrToInt(month.mid(4, 2)), capitalised) + u' ' + month.left(4) +
           TextMessage(TextMsg::YearTail);
}

QString PeriodSpanName(const QString& firstMonth, const QString& lastMonth, bool capitalised)
{
    if (firstMonth == lastMonth) return MonthYearText(firstMonth, capitalised);
    // Two different months are taken for a quarter, and only the first one counts: "202404" with
    // "202406" gives quarter 2 of 2024. The caller must pass months of the same quarter.
    return QString(QuarterDigit(StrToInt(firstMonth.mid(4, 2)))) + TextMessage(TextMsg::QuarterWordBlank) +
           firstMonth.left(4) + TextMessage(TextMsg::YearTail);
}

QString PeriodName(const TMDate& date, bool monthly, bool capitalised)
{
    const QString head = monthly ? MonthName(date.Month(), capitalised)
                                 : QString(QuarterDigit(date.Month())) + TextMessage(TextMsg::QuarterWord);
    return head + u' ' + QString::number(date.Year()) + TextMessage(TextMsg::YearTail);
}

QString PeriodRangeText(const QString& firstMonth, const QString& lastMonth)
{
    auto text = [](const TMDate& d) { return DateToStr(d.DateTime()); };
    if (firstMonth.isEmpty() && lastMonth.isEmpty()) return QStringLiteral(" ");
    // One month alone gives a single date: the last day of `lastMonth`, or the first day of
    // `firstMonth`. With neither, the result is one blank, not an empty text.
    if (firstMonth.isEmpty()) return TextMessage(TextMsg::AtDate) + text(PeriodBoundary(lastMonth, true, true));
    if (lastMonth.isEmpty()) return TextMessage(TextMsg::AtDate) + text(PeriodBoundary(firstMonth, true, false));
    return TextMessage(TextMsg::FromDate) + text(PeriodBoundary(firstMonth, true, false)) +
           TextMessage(TextMsg::ToDate) + text(PeriodBoundary(lastMonth, true, true));
}

TMDate PeriodBoundary(const QString& period, bool monthly, bool end)
{
    if (period.size() < (monthly ? 6 : 5)) throw Exception(TextMessage(TextMsg::BadPeriodText));
    const int year = StrToInt(period.left(4));
    const int e = end ? 1 : 0;
    // An end is the next period's first day less one, so month lengths and leap years need no
    // table. "202402" gives month 3, and the day before 1 March is 29 February 2024. Quarter
    // "20244" gives (4 + 1) * 3 - 2 = 13, hence 31 December 2024; its start is 4 * 3 - 2 = 10,
    // October.
    const int month = monthly ? StrToInt(period.mid(4, 2)) + e : (StrToInt(period.mid(4, 1)) + e) * 3 - 2;
    const TMDate first = FirstDay(year, month);
    return end ? first.SubDays(1) : first;
}

TMDate PeriodBoundaryOrCurrent(bool end, const QString& period, bool monthly)
{
    QString text = period;
    if (text.isEmpty()) {
        text = ReadTextParam(TextMessage(TextMsg::PeriodParam)).value_or(QString());
        // The caller's `monthly` belongs to the caller's text, so a period taken from the
        // parameters brings its own kind. A missing parameter counts as 0, which means monthly.
        monthly = ReadIntegerParam(TextMessage(TextMsg::QuarterlyParam)).value_or(0) == 0;
    }
    if (text.isEmpty()) {
        text = YearMonthText(AsDate(Date()));
        // Today's period is written as year and month, so it must be read as a month whatever the
        // parameter said.
        monthly = true;
    }
    return PeriodBoundary(text, monthly, end);
}

TMDate YearStart(const TMDate& date) { return FirstDay(date.Year(), 1); }
// Whole-number division finds the quarter: May gives (5 + 2) / 3 = 2, and 2 * 3 - 2 = 4 is April.
TMDate QuarterStart(const TMDate& date) { return FirstDay(date.Year(), (date.Month() + 2) / 3 * 3 - 2); }
TMDate MonthStart(const TMDate& date) { return FirstDay(date.Year(), date.Month()); }

// Expects a month from 1 to 12, which gives '1' to '4': 12 makes 14 / 3 = 4. Other numbers are not
// refused; 0 gives '0'.
QChar QuarterDigit(int month) { return QChar(u'0' + (month + 2) / 3); }

// 15 March 2024 is written as "20240315" and cut to "202403", the form PeriodBoundary reads as a
// month.
QString YearMonthText(const TMDate& date) { return DateToText(date, QStringLiteral("yyyymmdd")).left(6); }

QString CollapseSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        // A carriage return is dropped without ending the run, so a blank, CR, LF and another
        // blank make one space. Runs at either end also shrink to one space and are not trimmed;
        // tabs pass unchanged.
        if (c == u'\r') continue;
        if (c == u' ' || c == u'\n') {
            if (!inRun) result += u' ';
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

QString MoneyText(double number) { return Format(QStringLiteral("%m"), {number}); }
