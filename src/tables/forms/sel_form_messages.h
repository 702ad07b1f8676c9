/*
 * Keeps the Russian captions as UTF-16 constants in one place, and the forms turn them into
 * QString when they build their controls.
 */
#pragma once
// The texts of the field and order choice dialogs.

namespace SelFormText {
inline constexpr char16_t FieldsCaption[] = u"Поля таблицы";
inline constexpr char16_t FieldColumn[] = u"Поле";
inline constexpr char16_t TypeColumn[] = u"Тип";
inline constexpr char16_t DescriptionColumn[] = u"Описание";
// TSelFieldForm::showEvent puts the row count in place of %s, so 12 rows show 12.
inline constexpr char16_t FieldCount[] = u"Полей:  %s";
inline constexpr char16_t SortDesc[] = u"По убыванию";
inline constexpr char16_t NullsFirst[] = u"NULLs в начале списка";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t TableFieldCaption[] = u"Выбор поля таблицы: ";
inline constexpr char16_t OrdersCaption[] = u"Выбор сортировки";
}  // namespace SelFormText
