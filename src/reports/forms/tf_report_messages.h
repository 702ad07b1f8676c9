/*
 * Holds the captions, prompts and store keys of the list printing as constexpr UTF-16 literals,
 * which need no initialisation at run time.
 */
#pragma once
// The texts of the list printing of a table form.

namespace TfReportText {
// The two trailing blanks belong to the text: a form's title can be appended directly, with no
// separator added in code.
inline constexpr char16_t CaptionPrefix[] = u"Распечатка формы:  ";
inline constexpr char16_t Page[] = u"Выбор колонок для печати";
inline constexpr char16_t ColumnsSection[] = u"Колонки";
inline constexpr char16_t TotalsSection[] = u"Итоги";
inline constexpr char16_t All[] = u"Все";
inline constexpr char16_t ColCount[] = u"Колонок: ";
inline constexpr char16_t SelCount[] = u"Отмечено:";
inline constexpr char16_t Numbers[] = u"Номера строк";
inline constexpr char16_t Print[] = u"Печать...";
inline constexpr char16_t Save[] = u"Сохранить";
inline constexpr char16_t Exit[] = u"Выход";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t NumberTitle[] = u"N;п/п";
inline constexpr char16_t NoColumns[] = u"Не выбрано ни одной колонки для печати";
inline constexpr char16_t Building[] = u"Минуточку, строится отчет...";
inline constexpr char16_t AskSave[] = u"Сохранить настройки?";
inline constexpr char16_t Attention[] = u"Внимание!";
inline constexpr char16_t PageSeparator[] = u",  ";
// TFORMS and PRINT_SETUP are parts of the store path, not texts for the user. Changing or
// translating them would leave choices saved under the old path unfound.
inline constexpr char16_t TformsPart[] = u"TFORMS";
inline constexpr char16_t SetupPart[] = u"PRINT_SETUP";
inline constexpr char16_t NumberCollection[] = u"<Number>";
inline constexpr char16_t PrintInfoCollection[] = u"PRINTINFO";
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";
inline constexpr int HelpContext = 110;
}  // namespace TfReportText
