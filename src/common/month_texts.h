#pragma once
// Russian texts of months, accounting periods and counts: month names in three Russian forms
// and in English, month and quarter texts of a year, period ranges and boundaries (a month
// written yyyymm, a quarter yyyyq), the day-MON-year date text, the forms of a counted noun,
// and the wrapping of a title into ";"-separated lines.

#include "common/mdate.h"

#include <QString>

// Empty outside 1..12; the text forms read the number with StrToInt.
QString MonthName(int month, bool capitalised);
QString MonthName(const QString& month, bool capitalised);
QString MonthNameGenitive(int month);
QString MonthNameGenitive(const QString& month);
QString MonthNameEnglish(int month);
QString MonthNameEnglish(const QString& month);

// Day without a leading zero, "-MON-", four-digit year: 5-MAR-2001.
QString OracleDateText(const TMDate& date);

// The form for one, for a few or for many by the Russian rule, used as a format whose "%s"
// receives the number.
QString PluralForm(const QString& one, const QString& few, const QString& many, int number);
// The forms as "one;few;many" (the last present stands for a missing one); every "@" in the
// chosen form becomes the number.
QString PluralFormText(const QString& forms, int number);

// The lines of the text, each at most `length` characters, joined by ";": a line breaks
// before a blank or "(" and after ".", ";", "," or ":". With cutAtParenthesis only the part
// before the first "(" is wrapped.
QString WrapToLines(const QString& text, int length, bool cutAtParenthesis);

// "Март 2001 года" of "200103"; raises for a text shorter than six characters.
QString MonthYearText(const QString& month, bool capitalised);
// The month when both texts are equal, else the quarter of the first: "1 квартал 2001 года".
QString PeriodSpanName(const QString& firstMonth, const QString& lastMonth, bool capitalised);
// The month or quarter that holds the date, with its year.
QString PeriodName(const TMDate& date, bool monthly, bool capitalised);
// "на <date>", "c <date> по <date>" of two month texts; one blank when both are empty.
QString PeriodRangeText(const QString& firstMonth, const QString& lastMonth);
// The first or (end) the last day of the period; raises for a short text.
TMDate PeriodBoundary(const QString& period, bool monthly, bool end);
// The same of the current accounting period when the text is empty, and of the current month
// when there is none.
TMDate PeriodBoundaryOrCurrent(bool end, const QString& period, bool monthly);

TMDate YearStart(const TMDate& date);
TMDate QuarterStart(const TMDate& date);
TMDate MonthStart(const TMDate& date);
// '1' for January to March ... '4' for October to December.
QChar QuarterDigit(int month);
// yyyymm
QString YearMonthText(const TMDate& date);

// Carriage returns dropped, every run of blanks and line feeds one blank.
QString CollapseSpaces(const QString& text);
// The number in the system's currency format.
QString MoneyText(double number);
