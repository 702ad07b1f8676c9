#pragma once
// The texts of printing a report template over a filtered table.

namespace PrintFilterText {
inline constexpr char16_t Caption[] = u"Печать";
inline constexpr char16_t Prompt[] = u"На таблицу наложен фильтр для отбора строк";
inline constexpr char16_t KeepFilter[] = u"Сохранить фильтр при печати";
inline constexpr char16_t DropFilter[] = u"На время печати фильтр снять";
inline constexpr char16_t PrintButton[] = u"Печать";
}  // namespace PrintFilterText
