/*
 * Pins down TDateTime as a count of days: the whole part is the date, counted from 30 December
 * 1899, and the size of the fraction is the time of day. EncodeDate is checked against fixed day
 * numbers first, and later tests use it to state the dates they expect. Invalid input raises
 * EConvertError when encoding, but a day before year 1 decodes to zeros or an invalid QDate.
 */
#include "platform/base/date_time.h"
#include "platform/base/exception.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

struct DayCase {
    double day;
    int year, month, dayOfMonth;
};

TEST(DateTime, DayNumbersMatchCalendarDates)
{
    // Days 60 and 61 pin 1900 as a common year: 28 February is followed at once by 1 March. Rows
    // -693593 and 2958465 are the limits, the first day of year 1 and the last of year 9999.
    const DayCase cases[] = {
        {0, 1899, 12, 30},      {1, 1899, 12, 31},      {2, 1900, 1, 1},        {-1, 1899, 12, 29},
        {60, 1900, 2, 28},      {61, 1900, 3, 1},       {36526, 2000, 1, 1},    {36585, 2000, 2, 29},
        {39146, 2007, 3, 5},    {-693593, 1, 1, 1},     {2958465, 9999, 12, 31}, {45658, 2025, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_DOUBLE_EQ(EncodeDate(c.year, c.month, c.dayOfMonth), c.day);
        int y, m, d;
        DecodeDate(TDateTime(c.day), y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.dayOfMonth);
    }
}

TEST(DateTime, DayBeforeTheFirstYearDecodesToZeros)
{
    // Starting from -1 proves that the zeros below were written by the call.
    int y = -1, m = -1, d = -1;
    DecodeDate(TDateTime(-693594), y, m, d);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(ToQDate(TDateTime(-693594)).isValid());
}

TEST(DateTime, InvalidDateAndTimeArgumentsRaise)
{
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2000, 13, 1), EConvertError);
    // Years run from 1 to 9999, so 0 and 10000 sit just outside either end.
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    try {
        EncodeDate(2001, 2, 30);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Недопустимый аргумент для кодирования даты"));
    }
}

TEST(DateTime, TimeIsTheFractionAndRoundsToMilliseconds)
{
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    int h, n, s, z;
    DecodeTime(TDateTime(39146.75), h, n, s, z);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(n, 0);
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + z, 235959999);
    // Just below midnight rounds to the next day, in the date and in the time alike.
    int y, m, d;
    // The gap to midnight is 1e-10 of a day, about 8.6 microseconds, so rounding to whole
    // milliseconds reaches 24:00 and must carry into 6 March.
    const TDateTime almost(39146.0 + 0.9999999999);
    DecodeDate(almost, y, m, d);
    DecodeTime(almost, h, n, s, z);
    EXPECT_EQ(d, 6);
    EXPECT_EQ(h + n + s + z, 0);
}

TEST(DateTime, NegativeDaysKeepTheirDateWithTheTimeAdded)
{
    // 29.12.1899 06:00 is -1.25: the fraction's size is the time.
    const TDateTime t = ComposeDateTime(TDateTime(-1), EncodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(t, -1.25);
    int y, m, d, h, n, s, z;
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, s, z);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
    EXPECT_DOUBLE_EQ(ComposeDateTime(TDateTime(5), TDateTime(0.5)), 5.5);
}

TEST(DateTime, CalendarHelpers)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    // A month out of range gives 0 here, where EncodeDate throws.
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
    EXPECT_EQ(DayOfWeek(TDateTime(0)), 7);  // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2007, 3, 5)), 2);  // Monday
    // Day -1 is a Friday. A C++ remainder turns negative below zero, so a bare modulo would not
    // give 6.
    EXPECT_EQ(DayOfWeek(TDateTime(-1)), 6);
    // February 2007 has no day 31, so the day is cut to 28.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2007, 1, 31)), EncodeDate(2007, 2, 28));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2007, 1, 15), -1), EncodeDate(2006, 12, 15));
    // Month 3 plus 22 is 25, which is January two years on.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2007, 3, 5), 22), EncodeDate(2009, 1, 5));
    EXPECT_DOUBLE_EQ(IncMonth(TDateTime(EncodeDate(2007, 3, 5) + 0.5), 1), EncodeDate(2007, 4, 5) + 0.5);
    EXPECT_DOUBLE_EQ(DateOf(TDateTime(39146.75)), 39146);
    EXPECT_DOUBLE_EQ(TimeOf(TDateTime(39146.75)), 0.75);
}

TEST(DateTime, DayArithmeticKeepsTheDateType)
{
    const TDateTime t = EncodeDate(2007, 3, 5);
    const auto later = t + 1;
    // Breaks the build, not the run, if adding a number to a date yields a bare double.
    static_assert(std::is_same_v<decltype(later), const TDateTime>);
    EXPECT_DOUBLE_EQ(later, EncodeDate(2007, 3, 6));
    EXPECT_DOUBLE_EQ(t - 0.5, EncodeDate(2007, 3, 4) + 0.5);
    // 30 days to the end of January, 28 of February and 5 of March make 63.
    EXPECT_DOUBLE_EQ(t - EncodeDate(2007, 1, 1), 63);
    EXPECT_TRUE(t < later);
    EXPECT_TRUE(t == EncodeDate(2007, 3, 5));
}

TEST(DateTime, QtDatesRoundTrip)
{
    EXPECT_EQ(ToQDate(TDateTime(0)), QDate(1899, 12, 30));
    EXPECT_DOUBLE_EQ(FromQDate(QDate(2007, 3, 5)), 39146);
    const QDateTime qdt(QDate(2007, 3, 5), QTime(18, 30, 15, 250));
    const TDateTime t = FromQDateTime(qdt);
    EXPECT_EQ(ToQDateTime(t), qdt);
    EXPECT_THROW(FromQDate(QDate()), EConvertError);
    const double today = Date();
    EXPECT_DOUBLE_EQ(today, FromQDate(QDate::currentDate()));
    EXPECT_GE(static_cast<double>(Now()), today);
    EXPECT_LT(static_cast<double>(Now()), today + 1);
    EXPECT_LT(static_cast<double>(Time()), 1.0);
}

}  // namespace
