#pragma once
// The texts of the date choice, the list choice and the one-value input, each kept here once.

#include <QString>

namespace SelectionText {
// Date choice and the calendar
inline constexpr char16_t DateCaption[] = u"Выбор даты";
inline constexpr char16_t ViewCaption[] = u"Календарь";
inline constexpr char16_t ExitButton[] = u"Выход";
inline constexpr char16_t TodayHint[] = u"Сегодня";
inline constexpr char16_t WorkDays[] = u" Рабочих дней: ";
inline constexpr char16_t DayCountItem[] = u"Количество рабочих дней";
inline constexpr char16_t SatColorItem[] = u"Цвет субботних дней";
inline constexpr char16_t RestColorItem[] = u"Цвет выходных дней";
inline constexpr char16_t HolColorItem[] = u"Цвет праздничных дней";
inline constexpr char16_t BHolColorItem[] = u"Цвет предпраздничных дней";

// List choice
inline constexpr char16_t ListCaption[] = u"Выбор";
inline constexpr char16_t ListPrompt[] = u"Выберите:";

// One-value input
inline constexpr char16_t ValueLabel[] = u"Значение параметра";
inline constexpr char16_t DateHint[] = u"Подбор даты";
inline constexpr char16_t ClearHint[] = u"Очистить";
inline constexpr char16_t EmptyAllowed[] = u"или пусто";
inline constexpr char16_t PrintCaption[] = u"Печать";

// The calculator
inline constexpr char16_t CalculatorCaption[] = u"Калькулятор";
}  // namespace SelectionText

inline QString SelectionMessage(const char16_t* text) { return QString::fromUtf16(text); }
