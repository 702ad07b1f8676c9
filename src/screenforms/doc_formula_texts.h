/*
 * Supplies the UTF-16 literals that formula calculation puts into printed text, message boxes and
 * identifier sets; FormulaError is followed by a position and a quoted message, OtherError by the
 * message alone, and ErrorEnd closes both.
 */
#pragma once
// The texts of document formulas.

namespace DocFmlText {
inline constexpr char16_t FormulaError[] = u"<<ОШИБКА В ФОРМУЛЕ: поз.";
inline constexpr char16_t OtherError[] = u"<<ОШИБКА: ";
inline constexpr char16_t ErrorEnd[] = u">>";
inline constexpr char16_t Yes[] = u"<Да>";
inline constexpr char16_t No[] = u"<Нет>";
inline constexpr char16_t NoValue[] = u"<>";
inline constexpr char16_t BadFormula[] = u"Ошибка в формуле документа с меткой '";
inline constexpr char16_t UnknownType[] = u"Неизвестный тип результата";
inline constexpr char16_t GroupCaption[] = u"Формулы документа";
inline constexpr char16_t NoAmount[] = u"Число вне допустимого диапазона: ";
inline constexpr char16_t CurrencyPlace[] = u"VAL@VALCOD";
inline constexpr char16_t ClipboardFormat[] = u"Tramin+SQL DocFml";
}  // namespace DocFmlText
