#pragma once
// The accounting functions of the formula language: period dates, a value looked up in a
// reference book, text fragments, similarity, spans and day counts between dates, currency
// rates, plural forms and GUIDs. Registered for every evaluator at program start.

#include "commondb/calendar.h"
#include "common/mdate.h"

#include <QString>

#include <vector>

// One entry of the working-day calendar as the day count reads it.
using TKalDay = TKalendItem;

// The value of one column of the row that the key values select: the description is
// "alias;result column;key column;...", the key values one per key column, ";"-separated.
QString LookSQL(const QString& description, const QString& keyValues);
// The n-th line of the text broken into lines of the ";"-separated widths.
QString Fragment(const QString& text, int n, const QString& widths);
// Years (part 1), months (2) or days (3) between the dates; 0 for any other part.
int PeriodPart(const TMDate& start, const TMDate& end, int part);
// Calendar days (0), or working days of a 5-, 6- or 7-day week, from start to end inclusive.
int DaysInPeriod(const TMDate& start, const TMDate& end, int daysPerWeek, const std::vector<TKalDay>& calendar);
// The date moved by years and months; the day is cut to the month's length. Null stays null.
TMDate AddPeriod(const TMDate& date, int years, int months);
// The rate of the currency on the date; raises the missing-rate message when none is known.
double KursOnDate(const QString& currency, const TMDate& date);
// 36 upper-case hexadecimal characters in groups 8-4-4-4-12.
QString CreateGuidText();

// Registers the two sets (beg_per and end_per kept as configuration values, then the rest)
// for every evaluator made afterwards; once.
void RegisterBuhFunctions();
// The calendar rows the day count of the formulas keeps; read once per evaluator start.
const std::vector<TKalDay>& FormulaCalendar();

namespace BuhText {
inline constexpr char16_t NoTableAlias[] = u"Не задан псевдоним таблицы";
inline constexpr char16_t NoResultField[] = u"Не задано поле результата";
inline constexpr char16_t NoKeyField[] = u"Не задано ключевое поле";
inline constexpr char16_t NoFieldInTable1[] = u"В таблице '";
inline constexpr char16_t NoFieldInTable2[] = u"' нет поля с псевдонимом '";
inline constexpr char16_t BadKeyNumber[] = u"Неверное числовое значение ключа: '";
inline constexpr char16_t BadFragment[] = u"Ошибочное использование функции ФРАГМЕНТ";
inline constexpr char16_t BadDaysPerWeek[] = u"Функция DaysInPeriod: задано неверное число дней в неделю";
inline constexpr char16_t NoRate1[] = u"Нет данных о курсе валюты c кодом ";  // Latin "c"
inline constexpr char16_t NoRate2[] = u"\nна ";
inline constexpr char16_t NoRate3[] = u" или более раннюю дату";
inline constexpr char16_t NoGuid[] = u"Не удалось создать GUID";
inline constexpr char16_t BadDate[] = u"Дата вне допустимого диапазона";
}  // namespace BuhText
