#pragma once
// TMDate: a date that may be missing. A missing (null) date sorts below every date.

#include "platform/base/date_time.h"

#include <QString>

class TMValue;

// The day number of the null date inside a value: one day before 01.01.0001.
inline constexpr double NullDateNumber = -693594;

class TMDate {
public:
    TMDate() = default;
    TMDate(TDateTime date, bool isNull) : FDate(date.Val), FNull(isNull) {}
    explicit TMDate(const TMValue& value);
    // A text that is not a date gives the null date.
    explicit TMDate(const QString& text);

    // The date of a typed text; ok is false when the text is not a date.
    static TMDate Parse(const QString& text, bool& ok);

    bool IsNull() const { return FNull; }
    bool IsEmpty() const { return FNull; }
    double DayNumber() const { return FDate; }
    TDateTime DateTime() const { return TDateTime(FDate); }
    int Day() const;
    int Month() const;
    int Year() const;
    QString AsText() const;

    // A null date stays null.
    TMDate AddDays(double n) const { return FNull ? *this : TMDate(TDateTime(FDate + n), false); }
    TMDate SubDays(double n) const { return AddDays(-n); }
    TMDate operator+(double n) const { return AddDays(n); }
    TMDate operator-(double n) const { return AddDays(-n); }
    // Days between the dates; 0 when either is null.
    double operator-(const TMDate& other) const
    {
        return FNull || other.FNull ? 0 : FDate - other.FDate;
    }

    bool operator==(const TMDate& o) const { return FNull == o.FNull && FDate == o.FDate; }
    bool operator!=(const TMDate& o) const { return !(*this == o); }
    bool operator<(const TMDate& o) const
    {
        if (FNull || o.FNull) return FNull && !o.FNull;
        return FDate < o.FDate;
    }
    bool operator>(const TMDate& o) const { return o < *this; }
    bool operator<=(const TMDate& o) const
    {
        if (FNull || o.FNull) return FNull;
        return FDate <= o.FDate;
    }
    bool operator>=(const TMDate& o) const { return o <= *this; }

private:
    double FDate = 0;
    bool FNull = true;
};

// The day number of the date, NullDateNumber for a null date.
inline double NullDateToDateTime(const TMDate& date)
{
    return date.IsNull() ? NullDateNumber : date.DayNumber();
}
