/*
 * Keeps the wording of the help window and its messages as UTF-16 constants, inline so that many
 * sources can include them.
 */
#pragma once
// The help's own texts, each kept here once.

namespace HelpText {
// The %1 is filled with the refused file name through QString::arg, so a reworded text must keep
// it.
inline constexpr char16_t BadHelpFileName[] = u"Недопустимое имя файла справки: '%1'";
inline constexpr char16_t WindowCaption[] = u"Справка";
inline constexpr char16_t Back[] = u"Назад";
inline constexpr char16_t Forward[] = u"Вперёд";
inline constexpr char16_t Contents[] = u"Содержание";
inline constexpr char16_t Index[] = u"Указатель";
inline constexpr char16_t FindLabel[] = u"Найти:";
inline constexpr char16_t FindPlaceholder[] = u"текст на странице";
inline constexpr char16_t NotFound[] = u"Текст не найден";
}  // namespace HelpText
