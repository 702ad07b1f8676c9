/*
 * Converts between day-number doubles, calendar fields and Qt dates. The decoders go through
 * ToTimeStamp, which rounds to a whole millisecond first, so a date and a time taken from one
 * value agree; DecodeDays then splits the day count. Building runs the other way, through
 * TryEncodeDate and TryEncodeTime, and ComposeDateTime joins the two. The Try forms answer a bad
 * field with false, the plain ones raise EConvertError.
 */
#include "platform/base/date_time.h"

#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The day (01.01.0001 is 1) and the milliseconds of the day, after rounding to a millisecond
// as the class library does, so that 23:59:59.9999 reads as the next midnight everywhere.
struct TimeStamp {
    qint64 date = 0;
    int time = 0;
};

TimeStamp ToTimeStamp(double value)
{
    // The negated comparison catches NaN too. The limit keeps the product below, under 8.64e16,
    // within 64 bits; a refused value gives day 0, which decodes to 0.0.0.
    if (!(std::fabs(value) < 1e9)) return {};
    const qint64 ms = std::llround(value * MSecsPerDay);
    // Division truncates toward zero and the time takes the magnitude, so a negative value's
    // fraction still counts forward from midnight: -1.25 gives day 693593, 29.12.1899, at 6:00.
    return {DateDelta + ms / MSecsPerDay, static_cast<int>(std::llabs(ms) % MSecsPerDay)};
}

void DecodeDays(qint64 t, int& year, int& month, int& day)
{
    if (t <= 0) {
        year = month = day = 0;
        return;
    }
    constexpr qint64 d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
    --t;
    qint64 y = 1 + (t / d400) * 400;
    t %= d400;
    qint64 i = t / d100, d = t % d100;
    // The last day of a 400-year cycle falls into a fifth century: for 31.12.0400 t is 146096,
    // giving i = 4 and d = 0, corrected to 3 and 36524. The year step below corrects the last day
    // of a leap year likewise.
    if (i == 4) { --i; d += d100; }
    y += i * 100;
    y += (d / d4) * 4;
    d %= d4;
    i = d / d1;
    d %= d1;
    if (i == 4) { --i; d += d1; }
    y += i;
    const auto& days = kMonthDays[IsLeapYear(static_cast<int>(y)) ? 1 : 0];
    int m = 0;
    while (d >= days[m]) d -= days[m++];
    year = static_cast<int>(y);
    month = m + 1;
    day = static_cast<int>(d) + 1;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    const auto& days = kMonthDays[IsLeapYear(year) ? 1 : 0];
    for (int m = 0; m < month - 1; ++m) day += days[m];
    const int i = year - 1;
    // By now day is the day of the year. For 30.12.1899 the sum is 692770 + 474 - 18 + 4 + 364 =
    // 693594, so the result is 0.
    result = TDateTime(i * 365 + i / 4 - i / 100 + i / 400 + day - DateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result)) throw EConvertError(RtlMessage(RtlText::DateEncodeError));
    return result;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0 ||
        msec >= 1000)
        return false;
    result = TDateTime((hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime result;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        throw EConvertError(RtlMessage(RtlText::TimeEncodeError));
    return result;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // Any time of day in date, and whole days or a sign in time, are dropped: -1 with 0.25 gives
    // -1.25.
    const double d = std::trunc(date.Val), t = std::fabs(time.Val - std::trunc(time.Val));
    return TDateTime(d < 0 ? d - t : d + t);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    DecodeDays(ToTimeStamp(value).date, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    int t = ToTimeStamp(value).time;
    hour = t / 3600000;
    t %= 3600000;
    minute = t / 60000;
    t %= 60000;
    second = t / 1000;
    msec = t % 1000;
}

TDateTime DateOf(TDateTime value) { return TDateTime(static_cast<double>(ToTimeStamp(value).date - DateDelta)); }

TDateTime TimeOf(TDateTime value) { return TDateTime(static_cast<double>(ToTimeStamp(value).time) / MSecsPerDay); }

TDateTime Date()
{
    // The local day of a second is worked out once: a write asks for today several times, and
    // each conversion of the clock to local time reads the time zone.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local TDateTime day(0.0);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        day = FromQDate(QDateTime::fromSecsSinceEpoch(now).date());
        // Set after the conversion, so if that throws, the next call tries again.
        second = now;
    }
    return day;
}

TDateTime Time()
{
    const QTime t = QTime::currentTime();
    return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }

int DayOfWeek(TDateTime value)
{
    const qint64 t = ToTimeStamp(value).date;
    // The second remainder folds negative day counts into 0..6. Day 693594, 30.12.1899, leaves 6
    // and gives 7.
    return static_cast<int>(((t % 7) + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime value, int months)
{
    int year, month, day;
    DecodeDate(value, year, month, day);
    if (year == 0) return value;
    // Counting months from zero lets the year carry: 31.01.2023 plus 1 makes 24277, which is year
    // 2023, month 2, with the day cut to 28. A year outside 1..9999 makes EncodeDate raise.
    int total = year * 12 + (month - 1) + months;
    year = total / 12;
    month = total % 12 + 1;
    day = std::min(day, DaysInMonth(year, month));
    return ComposeDateTime(EncodeDate(year, month, day), TDateTime(value.Val - std::trunc(value.Val)));
}

QDate ToQDate(TDateTime value)
{
    int year, month, day;
    DecodeDate(value, year, month, day);
    if (year == 0) return {};
    return QDate(year, month, day);
}

QDateTime ToQDateTime(TDateTime value)
{
    const QDate date = ToQDate(value);
    if (!date.isValid()) return {};
    int hour, minute, second, msec;
    DecodeTime(value, hour, minute, second, msec);
    return QDateTime(date, QTime(hour, minute, second, msec));
}

TDateTime FromQDate(const QDate& date)
{
    if (!date.isValid()) throw EConvertError(RtlMessage(RtlText::DateEncodeError));
    return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime FromQDateTime(const QDateTime& dateTime)
{
    // The clock fields are taken as dateTime shows them, with no time zone conversion.
    const QTime time = dateTime.time();
    return ComposeDateTime(FromQDate(dateTime.date()),
                           EncodeTime(time.hour(), time.minute(), time.second(), time.msec()));
}
