#pragma once
// The texts of the production calendar and its settings, each kept here once.

#include <QString>

namespace CalendarText {
inline constexpr char16_t LoadFailed[] = u"Ошибка при загрузке праздничных дней:\n";
inline constexpr char16_t DayCountsCaption[] = u"Показывать число дней";
inline constexpr char16_t SatColorCaption[] = u"Цвет фона субботних дней";
inline constexpr char16_t HolColorCaption[] = u"Цвет фона праздничных дней";
inline constexpr char16_t RestColorCaption[] = u"Цвет фона выходных дней";
inline constexpr char16_t BHolColorCaption[] = u"Цвет фона предпраздничных дней";
}  // namespace CalendarText

inline QString CalendarMessage(const char16_t* text) { return QString::fromUtf16(text); }
