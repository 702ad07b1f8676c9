#pragma once
// The texts of the SQL literals and of the month, period and plural routines, each kept here
// once.

#include <QString>

namespace TextMsg {
// SQL literals
inline constexpr char16_t FmtSqlBadType[] = u"Неверный тип значения аргумента в функции FmtSQL";
// A number written into SQL that does not read as a number.
inline constexpr char16_t NotANumberHead[] = u"Значение '";
inline constexpr char16_t NotANumberTail[] = u"' не является числом";

// Month names, index 0 = January.
inline constexpr const char16_t* MonthNames[] = {u"январь",  u"февраль", u"март",    u"апрель",
                                                 u"май",     u"июнь",    u"июль",    u"август",
                                                 u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};
inline constexpr const char16_t* MonthNamesCapital[] = {
    u"Январь", u"Февраль", u"Март",     u"Апрель",  u"Май",    u"Июнь",
    u"Июль",   u"Август",  u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};
inline constexpr const char16_t* MonthNamesGenitive[] = {
    u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
    u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
inline constexpr const char16_t* MonthNamesEnglish[] = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};

// Periods
inline constexpr char16_t YearTail[] = u" года";
inline constexpr char16_t YearShortTail[] = u" г.";
inline constexpr char16_t QuarterWord[] = u" квартал";
inline constexpr char16_t QuarterWordBlank[] = u" квартал ";
inline constexpr char16_t AtDate[] = u"на ";
inline constexpr char16_t FromDate[] = u"c ";  // the "c" is Latin, as it always was
inline constexpr char16_t ToDate[] = u" по ";
inline constexpr char16_t BadMonthText[] = u"Неверный формат месяца: надо ггггмм!";
inline constexpr char16_t BadPeriodText[] = u"Неверный формат периода в конфигурации!";
// The current accounting period and whether periods are quarters (1) or months (0).
inline constexpr char16_t PeriodParam[] = u"kfg_perd";
inline constexpr char16_t QuarterlyParam[] = u"kfg_ot_p";
}  // namespace TextMsg

inline QString TextMessage(const char16_t* text) { return QString::fromUtf16(text); }
