#pragma once
// The texts of the table and table-form pickers.

namespace SelEntryText {
inline constexpr char16_t TablesCaption[] = u"Таблицы";
inline constexpr char16_t TfCaption[] = u"Табличные формы";
inline constexpr char16_t AliasColumn[] = u"Псевдоним";
inline constexpr char16_t DescriptionColumn[] = u"Описание";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
}  // namespace SelEntryText
