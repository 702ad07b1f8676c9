/*
 * Captions are held as compile-time UTF-16 arrays and turned into a QString by one converter when
 * a dialog needs them.
 */
#pragma once
// The texts of the dialogs that choose a printed form's table and edit its selection, each
// kept here once.

#include <QString>

namespace TableSourceText {
inline constexpr char16_t TableCaption[] = u"Таблица";
inline constexpr char16_t ConditionCaption[] = u"Условие отбора и сортировка";
inline constexpr char16_t CondTFormCaption[] = u"Условие отбора";
inline constexpr char16_t ConditionButton[] = u"Условие отбора...";
inline constexpr char16_t TableLabel[] = u"Таблица:";
inline constexpr char16_t TableFormLabel[] = u"Табличная форма:";
// TFTableSQL puts this text in row 0 of its table form list and recognises it there by its index,
// so the wording takes no part in any comparison.
inline constexpr char16_t NoTableForm[] = u"(нет)";
inline constexpr char16_t NoField[] = u"<нет>";
inline constexpr char16_t SortFirst[] = u"Сортирвать по";
inline constexpr char16_t SortThen[] = u"затем по";
inline constexpr char16_t ValueCaption[] = u"Значение:";
inline constexpr char16_t FormulaCaption[] = u"Формула:";
inline constexpr char16_t ToFormulaHint[] = u">>Формула";
inline constexpr char16_t ToValueHint[] = u">>Значение";
inline constexpr char16_t Constructor[] = u"Конструктор";
inline constexpr char16_t ByHand[] = u"Вручную";
inline constexpr char16_t FieldColumn[] = u"Поле";
inline constexpr char16_t SignColumn[] = u"Знак";
}  // namespace TableSourceText

// No length is passed, so fromUtf16 reads up to the terminating zero; a text given here must end
// with one, as the literals above do.
inline QString TableSourceMessage(const char16_t* text) { return QString::fromUtf16(text); }
