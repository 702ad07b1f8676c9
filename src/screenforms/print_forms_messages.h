/*
 * Supplies the wording for choosing a printed form, asking the number of copies and reporting why
 * nothing was printed. Some constants are fragments which the printing code joins, so their blanks
 * and line breaks matter.
 */
#pragma once
// The texts of the lists of printed forms and of printing from a table form.

namespace PrintFormsText {
inline constexpr char16_t PrintCaption[] = u"Печать документа";
inline constexpr char16_t PrintPrompt[] = u"&Выберите шаблон для печати:";
inline constexpr char16_t MailCaption[] = u"Отправка по электронной почте";
inline constexpr char16_t MailPrompt[] = u"&Выберите шаблон документа для отправки по почте:";
inline constexpr char16_t BalanceCaption[] = u"Печать дополнительных форм к балансу";
inline constexpr char16_t Missing[] = u"<шаблон отсутствует>";
inline constexpr char16_t AliasColumn[] = u"Псевдоним";
inline constexpr char16_t NameColumn[] = u"Наименование";
inline constexpr char16_t CloseWordDesigner[] =
    u"Перед печатью надо закрыть шаблон документа .docx,\nоткрытый в задаче для редактирования";
inline constexpr char16_t ListCaption[] = u"Печатные формы";
inline constexpr char16_t Assigned[] = u"&Назначенные формы:";
inline constexpr char16_t Existing[] = u"&Существующие формы:";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";

// The table form's alias stands between the two parts.
inline constexpr char16_t NoPrintedForms1[] = u"В описании табличной формы ";
inline constexpr char16_t NoPrintedForms2[] = u"\nне указано ни одной печатной формы";
// The line break parts two answers: index 0 is one document, index 1 the series. The second is
// completed by the next constants, as in "Напечатать все отмеченные документы".
inline constexpr char16_t PrintOne[] = u"Напечатать один документ из текущей строки\nНапечатать все ";
inline constexpr char16_t Marked[] = u"отмеченные";
inline constexpr char16_t Filtered[] = u"отфильтрованные";
inline constexpr char16_t Documents[] = u" документы";
inline constexpr char16_t Opening[] = u"Открытие печатной формы...";
// The alias follows the closing blank.
inline constexpr char16_t CannotOpen[] = u"Не могу открыть печатную форму ";
inline constexpr char16_t MassOnlyWord[] = u"Массовая печать предусмотрена\nтолько для шаблонов документов .docx.";
// Part of a stored parameter code, not a text for the user: with another prefix the saved numbers
// would no longer be found.
inline constexpr char16_t CopiesPrefix[] = u"kol_";
inline constexpr char16_t CopiesCaption[] = u"Число экземпляров";
// Beginnings of one question: "С" and "колько" give "Сколько", "По с" and "колько" give "По
// сколько".
inline constexpr char16_t CopiesAskOne[] = u"С";
inline constexpr char16_t CopiesAskMass[] = u"По с";
inline constexpr char16_t CopiesAsk[] = u"колько копий документа печатать?";
inline constexpr char16_t PrintButton[] = u"Печать";
}  // namespace PrintFormsText
