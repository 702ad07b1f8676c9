#pragma once
// The texts of the Form 11 valuations and of their formula functions, as the system writes them.

namespace OCF11Text {
// The trailing blank and the spelling are the system's own.
inline constexpr char16_t NoYear[] = u"Не могу опредилить год ";
inline constexpr char16_t BadMonth[] = u"Неверный номер месяца: ";
inline constexpr char16_t BadCodeList[] = u"Неверный список кодов: ";
inline constexpr char16_t SubgroupsQuery[] = u"SUBGROUPS";
inline constexpr char16_t GroupTable[] = u"OC_F11_GROUP";
inline constexpr char16_t GroupCaption[] = u"Форма 11";
inline constexpr char16_t Revaluation[] = u"ПЕРЕОЦ";
inline constexpr char16_t FromOwnDate[] = u"ТМЕС";
inline constexpr char16_t FromNextMonth[] = u"СМЕС";
inline constexpr char16_t FromOwnDateOrNext[] = u"Т/СМЕС";
inline constexpr char16_t Disposal[] = u"ВЫБ";
// The function that values a cell's stored formula text.
inline constexpr char16_t CellLocal[] = u"ЯЧЕЙКА_Ф11";
inline constexpr char CellLatin[] = "F11_CELL";
inline constexpr char16_t CellCaption[] = u"Значение формулы ячейки формы 11";
inline constexpr char16_t CellGroupCaption[] = u"Ячейки формы 11";
inline constexpr char16_t TooDeep[] = u"Слишком глубокая вложенность формул";
}  // namespace OCF11Text
