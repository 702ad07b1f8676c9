/*
 * Inline constants that the forms turn into Qt strings with T, plus the help file and the two
 * topic numbers that go to ShowHelp with it.
 */
#pragma once
// The texts of the report view window and its search dialog.

namespace XRViewText {
// SetReport appends the report's caption directly, so the trailing spaces are what separates the
// two.
inline constexpr char16_t CaptionPrefix[] = u"Данные отчета:  ";
inline constexpr char16_t FindFirst[] = u"Поиск сначала";
inline constexpr char16_t FindNext[] = u"Поиск следующего";
inline constexpr char16_t Close[] = u"Закрыть";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t HeaderItem[] = u"Шапка отчета";
inline constexpr char16_t NumbersItem[] = u"Нумерация колонок";
// The dots mark a menu item that opens a dialog; FindNextItem has none because it searches at
// once.
inline constexpr char16_t FindFirstItem[] = u"Поиск сначала...";
inline constexpr char16_t FindNextItem[] = u"Поиск следующего";
inline constexpr char16_t FontItem[] = u"Изменить шрифт...";
inline constexpr char16_t FindCaption[] = u"Поиск";
inline constexpr char16_t FindLabel[] = u"Текст для поиска:";
inline constexpr char16_t FindScope[] = u"Область поиска";
inline constexpr char16_t WholeReport[] = u"весь отчет";
inline constexpr char16_t FromCursor[] = u"от позиции курсора";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";
inline constexpr int ViewHelp = 112;
inline constexpr int FindHelp = 113;
}  // namespace XRViewText
