#pragma once
// The texts of the report view's search.

namespace XRBrowseText {
inline constexpr char16_t NotFound[] = u"Текст %s\nНЕ НАДЕН";
inline constexpr char16_t NoMore[] = u"Больше нет позиций с текстом:\n%s";
}  // namespace XRBrowseText
