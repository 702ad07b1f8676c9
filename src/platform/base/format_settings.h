#pragma once
// The program-wide number and date settings of the class library, as a Russian Windows gives
// them, except the decimal separator, which the program sets to '.' at start everywhere.
// They are set once at start-up and only read afterwards.

#include <QChar>
#include <QString>

#include <array>

inline QChar DecimalSeparator = u'.';
// A Russian Windows groups thousands with a blank.
inline QChar ThousandSeparator = u' ';
// Money after the amount, as "1 234.50р."; a negative amount leads with "-".
inline QString CurrencyString = QStringLiteral("р.");
inline int CurrencyDecimals = 2;
inline QChar DateSeparator = u'.';
inline QChar TimeSeparator = u':';
inline QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
inline QString LongDateFormat = QStringLiteral("d mmmm yyyy 'г.'");
inline QString ShortTimeFormat = QStringLiteral("h:mm");
inline QString LongTimeFormat = QStringLiteral("h:mm:ss");
inline QString TimeAMString;
inline QString TimePMString;
// The century of a two-digit year: it lies within this many years before the current year or
// after it (the class library's TwoDigitYearCenturyWindow).
inline int TwoDigitYearCenturyWindow = 50;

// Index 0 is January; for days index 0 is Sunday.
extern const std::array<QString, 12> ShortMonthNames;
extern const std::array<QString, 12> LongMonthNames;
extern const std::array<QString, 7> ShortDayNames;
extern const std::array<QString, 7> LongDayNames;
