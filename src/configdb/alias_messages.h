/*
 * Keeps the wording of the alias errors, the alias editor and the alias list as zero-ended UTF-16
 * constants that any source can include without a second definition. AliasMessage makes a QString
 * of one of them, and its numbered places are then left for arg() to fill. Being raw arrays, the
 * constants allocate nothing until a text is needed.
 */
#pragma once
// The texts of the logical database aliases and their dialogs, each kept once.

#include <QString>

namespace AliasText {
// The manager and the connection of an alias.
inline constexpr char16_t InfoNotLoaded[] = u"Информация о псевдониме не загружена";
inline constexpr char16_t NoDatabaseObject[] = u"Не создан объект БД";
inline constexpr char16_t NoBdeAlias[] = u"Не задан псевдоним BDE";
inline constexpr char16_t CannotConnect[] = u"Не установить связь с '%1' !";
inline constexpr char16_t NoIniFile[] = u"Не задан файл псевдонимов баз данных";
inline constexpr char16_t NotInList[] = u"Псевдоним '%1' не найден в списке допустимых псевдонимов!";
// Oracle synonyms.
inline constexpr char16_t SynonymsOracleOnly[] = u"Создание синонимов возможно только для СУБД ORACLE";
inline constexpr char16_t NotConnected[] = u"Соединение с БД не установлено";
inline constexpr char16_t NoOwner[] = u"Не задан владелец БД";
inline constexpr char16_t BadObjectName[] = u"Недопустимое имя объекта базы данных";
// Fill the three places with one arg() call of three arguments: in a chain of calls a '%' and
// digit inside a name or the error text would be taken for a place of its own.
inline constexpr char16_t SynonymFailed[] = u"Ошибка при создании синонима для '%1.%2':\n%3";
// Kinds of an alias, by their number.
inline constexpr char16_t KindSqlOnly[] = u"Только для Sql-серверных версий";
inline constexpr char16_t KindFileOnly[] = u"Только для файл-серверной версии";
inline constexpr char16_t KindAll[] = u"Используется для всех версий";
inline constexpr char16_t KindReserve[] = u"Используется как резервная БД";
// The alias editor.
inline constexpr char16_t EditCaption[] = u"Редактирование псевдонима";
inline constexpr char16_t NewCaption[] = u"Новый псевдоним";
// The '&' marks the next letter as the keyboard shortcut, so the labels of one window need
// different letters: here Н, О and К.
inline constexpr char16_t EditName[] = u"&Наименование:";
inline constexpr char16_t EditDescription[] = u"&Описание:";
inline constexpr char16_t EditKind[] = u"&Когда используется:";
inline constexpr char16_t EditOk[] = u"OK";
inline constexpr char16_t EditCancel[] = u"Отменить";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t NameMissing[] = u"Не задано наименование псевдонима!";
inline constexpr char16_t NameInUse[] = u"Псевдоним %1 уже используется!";
inline constexpr char16_t NameInvalid[] = u"Наименование псевдонима не может содержать символ ']' и переводы строк";
inline constexpr char16_t KindMissing[] = u"Не указано, когда используется псевдоним!";
// The alias list.
inline constexpr char16_t ListCaption[] = u"Псевдонимы баз данных";
inline constexpr char16_t ListNew[] = u"&Новый псевдоним";
inline constexpr char16_t ListDelete[] = u"&Удалить псевдоним";
inline constexpr char16_t ListEdit[] = u"&Редактировать...";
inline constexpr char16_t ListExit[] = u"Выход";
inline constexpr char16_t ListAskDelete[] = u"Вы действительно хотите удалить псевдоним %1?";
inline constexpr char16_t ListNotFound[] = u"Не найдено описание логического алиаса %1";
}  // namespace AliasText

// fromUtf16 without a length reads up to the terminating zero, so the text must be one of the
// constants above or end the same way.
inline QString AliasMessage(const char16_t* text) { return QString::fromUtf16(text); }
