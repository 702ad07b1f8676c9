/*
 * Keeps the texts shown by the form interpreter as UTF-16 arrays, along with one function that
 * turns such an array into a QString. The constants are inline, so the header can be included in
 * several source files without duplicate definitions.
 */
#pragma once
// The texts of the screen-form interpreter and its controls, kept once each.

#include <QString>

namespace FormInterprText {
inline constexpr char16_t OpenFormError[] = u"Ошибка открытия формы!";
inline constexpr char16_t TestPrefix[] = u"Тест - ";
inline constexpr char16_t SaveChanges[] = u"Сохранить измененные данные?";
inline constexpr char16_t NoPrint[] = u"Печать данного документа не предусмотрена";
inline constexpr char16_t NoPrintInTest[] = u"Печать в режиме тестирования не предусмотрена";
inline constexpr char16_t SaveBeforePrint[] = u"Перед печатью документ необходимо сохранить!\nСохранить документ сейчас?";
inline constexpr char16_t PrintCaption[] = u"Печать";
inline constexpr char16_t NoPrintHere[] = u"Здесь печать не предусмотрена";
inline constexpr char16_t DateChoice[] = u"Выбор даты";
inline constexpr char16_t CloseSFormParam[] = u"cfg_CloseSForm";
// Breaks off after a space, while NoPrintedForms2 begins with a line break, so a name fits between
// the two halves.
inline constexpr char16_t NoPrintedForms1[] = u"В описании табличной формы ";
inline constexpr char16_t NoPrintedForms2[] = u"\nне указано ни одной печатной формы";
// Our own texts.
inline constexpr char16_t MaskNotSupported[] = u"Маска ввода не поддерживается: ";
inline constexpr char16_t BadGlyph[] = u"Изображение кнопки не читается: ";
inline constexpr char16_t BadListStyle[] = u"Неверный стиль списка: ";
inline constexpr char16_t NoPrintedFormsPrinter[] = u"Печать печатных форм в этой сборке недоступна";
}  // namespace FormInterprText

// Reads up to the terminating zero, so text must end in one as a u"" literal does.
inline QString FormInterprMessage(const char16_t* text) { return QString::fromUtf16(text); }
