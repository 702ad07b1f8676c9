#pragma once
// The texts of the period input form and of the class BP_Period, each kept here once.

namespace PeriodMsg {
inline constexpr char16_t Caption[] = u"Ввод периода времени";
inline constexpr char16_t BoxCaption[] = u" Период времени ";
inline constexpr char16_t BeginLabel[] = u"Дата начала периода";
inline constexpr char16_t EndLabel[] = u"Дата окончания периода ";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t Print[] = u"Печать";
inline constexpr char16_t DateHint[] = u"Выбор даты";
inline constexpr char16_t NeedDate[] = u"Какую-то дату ввести надо";
inline constexpr char16_t InputDescription[] = u"Выводит окно для ввода периода";
// Ours: the window layer has not installed the form.
inline constexpr char16_t NoForm[] = u"Окно ввода периода недоступно";
}  // namespace PeriodMsg
