/*
 * Supplies the Russian message texts for work with table indexes, SQL templates, selection
 * conditions and key values as UTF-16 constants, and one function that turns such a constant into
 * a QString. Many constants are fragments, so their leading and trailing spaces, quotes, colons
 * and line breaks are part of the finished message and must survive an edit.
 */
#pragma once
// The texts of the common services that stand on described tables, each kept here once.

#include <QString>

namespace CommonDbText {
// Indexes and ranges
inline constexpr char16_t NoIndexFor[] = u"Не найден индекс для ";
// The singular form for one field; SeveralFields is the plural, so the choice depends on the
// number of names that follow.
inline constexpr char16_t OneField[] = u"поля ";
inline constexpr char16_t SeveralFields[] = u"полей ";
inline constexpr char16_t TableWithAlias[] = u"Таблица с псевдонимом ";
inline constexpr char16_t HasNoIndexOn[] = u"\nне имеет индекса по полям ";
inline constexpr char16_t TableQuote[] = u"Таблица '";
// Closes the quote opened by TableQuote and opens another for the alias, which Apostrophe then
// closes.
inline constexpr char16_t HasNoFieldAlias[] = u"' не содержит поля с псевдонимом '";
inline constexpr char16_t Apostrophe[] = u"'";

// Template texts
inline constexpr char16_t BadParamName[] = u"Неверное имя параметра '";
inline constexpr char16_t InQuery[] = u"' в запросе";
inline constexpr char16_t ParamWithoutValue[] = u"Нет значения параметра '";
inline constexpr char16_t BadPlainValue[] = u"Значение формулы '";
inline constexpr char16_t NotNumberOrName[] = u"' не является ни числом, ни именем";
inline constexpr char16_t BadConditionItem[] = u"Недопустимый элемент условия '";
inline constexpr char16_t IncompleteCondition[] = u"Неполное условие в тексте '";
inline constexpr char16_t BadSelectCondition[] = u"Неверное условие отбора: ";

// Reading a selection-and-sorting text
inline constexpr char16_t FieldQuote[] = u"Поле '";
inline constexpr char16_t NotInConditionTable[] = u"' в условии отсутствует в таблице";
inline constexpr char16_t NotInSortTable[] = u"' в сортировке отсутствует в таблице";
inline constexpr char16_t BadJoinHead[] = u"Неверный объединение '";
inline constexpr char16_t BadJoinTail[] = u"' в условии будет заменено на 'AND'.";
inline constexpr char16_t BadSignHead[] = u"Неверный знак '";
// Says that the sign will be replaced by '=', so the text has to change together with that
// substitution.
inline constexpr char16_t BadSignTail[] = u"' в условии будет заменен на '='.";
inline constexpr char16_t BarInValue[] = u"Значение не может содержать символ '\u00A6'";

// Next key values and companion tables
inline constexpr char16_t PictureWriteFailed[] = u"Ошибка при записи изображения в таблицу ";
// Starts with a colon and a line break, so it reads as the continuation of a text placed before
// it; InsertNoFreeValue stands alone.
inline constexpr char16_t NoFreeValueOfField[] = u":\n не удалось подобрать свободное значение поля ";
inline constexpr char16_t InsertNoFreeValue[] = u"Не удалось подобрать свободное значение поля ";
inline constexpr char16_t NoCompanionValueField[] = u"Таблица значений ";
inline constexpr char16_t HasNoValueField[] = u" не имеет поля значения";
}  // namespace CommonDbText

inline QString CommonDbMessage(const char16_t* text) { return QString::fromUtf16(text); }
