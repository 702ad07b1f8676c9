#pragma once
// The table layer's texts, each kept once: the string table that its errors and windows
// load by number, and the texts it uses without a number.

#include <QString>

// The text of a string-table entry; empty for a number the table does not hold.
QString TblString(int code);

// Numbers of the string-table entries that the table layer's own code names.
namespace TblMsg {
inline constexpr int NoTableAlias = 10010;
inline constexpr int NoTableInfo = 10011;
inline constexpr int BadTableInfo = 10013;
inline constexpr int DatabaseError = 10014;
inline constexpr int NoFieldAlias = 10022;
inline constexpr int FieldNameTooLong = 10023;
inline constexpr int TableLine = 11030;
inline constexpr int DefaultDate = 15038;
inline constexpr int DefaultUser = 15039;
inline constexpr int DefaultUnique = 15040;
}  // namespace TblMsg

namespace TblText {
inline constexpr char16_t ManagerCaption[] = u"Менеджер таблиц";
inline constexpr char16_t LogCreated[] = u"Созданно описание таблицы ";
inline constexpr char16_t LogChanged[] = u"Изменено описание таблицы ";
inline constexpr char16_t LogDeleted[] = u"Удалено описание таблицы ";
inline constexpr char16_t UnknownServerKind[] = u"Неизвестный тип БД";
inline constexpr char16_t TableKindDbase[] = u"DBASE";
inline constexpr char16_t TableKindParadox[] = u"PARADOX";
// Saving a description under an alias that another description already holds.
inline constexpr char16_t AliasTaken[] =
    u"Описание таблицы '%s' уже есть.\nСохранение под этим псевдонимом заменило бы его";
}  // namespace TblText

inline QString TblTextOf(const char16_t* text) { return QString::fromUtf16(text); }
