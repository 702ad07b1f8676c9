#pragma once
// TDateTime: the class library's date and time, a day number counted from 30.12.1899 with the
// time of day as the fraction; the functions that build it, take it apart and reach Qt dates.

#include <QDate>
#include <QDateTime>

class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double value) : Val(value) {}
    constexpr operator double() const { return Val; }
    // Days later or earlier stay a date, as in the class library; both forms are needed so
    // that an int argument is not ambiguous with the built-in double arithmetic.
    constexpr TDateTime operator+(double days) const { return TDateTime(Val + days); }
    constexpr TDateTime operator+(int days) const { return TDateTime(Val + days); }
    constexpr TDateTime operator-(double days) const { return TDateTime(Val - days); }
    constexpr TDateTime operator-(int days) const { return TDateTime(Val - days); }

    double Val = 0;
};

// Days from 01.01.0001 (day 1) to 30.12.1899, the class library's DateDelta.
inline constexpr int DateDelta = 693594;
inline constexpr int MSecsPerDay = 86400000;

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Raise EConvertError for an argument out of range (years 1..9999).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// Joins a date and a time of day; before 30.12.1899 the time is subtracted, so the date part
// still reads back as the date.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Day numbers at or below -693594 (before 01.01.0001) decode to 0.0.0.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// The day number alone and the time of day alone, after rounding to milliseconds.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

TDateTime Date();
TDateTime Time();
TDateTime Now();

// 1 is Sunday, 7 Saturday.
int DayOfWeek(TDateTime value);
// Month arithmetic keeping the time; a day past the end of the new month becomes its last day.
TDateTime IncMonth(TDateTime value, int months = 1);

// An invalid QDate comes back for day numbers outside 01.01.0001..31.12.9999.
QDate ToQDate(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
// Raise EConvertError for an invalid or out-of-range date.
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);
