/*
 * Holds the Russian texts shown by the base layer as UTF-16 constants and turns them into QString
 * through the RtlMessage overloads. The caller picks a text by its constant and the overload by
 * the markers that text holds: none, %1, or %1 and %2. The string list builds the messages of its
 * exceptions this way.
 */
#pragma once
// The run-time library's own messages, as a Russian Windows shows them, and the other texts
// of the platform's base; %1, %2 are filled in.

#include <QString>

namespace RtlText {
inline constexpr char16_t InvalidInteger[] = u"'%1' - недопустимое целое значение";
inline constexpr char16_t InvalidFloat[] = u"'%1' - недопустимое значение с плавающей точкой";
inline constexpr char16_t InvalidDate[] = u"'%1' - недопустимая дата";
inline constexpr char16_t InvalidTime[] = u"'%1' - недопустимое время";
inline constexpr char16_t InvalidDateTime[] = u"'%1' - недопустимые дата и время";
inline constexpr char16_t InvalidBoolean[] = u"'%1' - недопустимое логическое значение";
inline constexpr char16_t InvalidFormat[] = u"Формат '%1' недопустим или несовместим с аргументом";
inline constexpr char16_t DateEncodeError[] = u"Недопустимый аргумент для кодирования даты";
inline constexpr char16_t TimeEncodeError[] = u"Недопустимый аргумент для кодирования времени";
inline constexpr char16_t VarCouldNotConvert[] = u"Не удалось преобразовать вариант типа (%1) в тип (%2)";
inline constexpr char16_t VarOverflow[] = u"Переполнение при преобразовании варианта типа (%1) в тип (%2)";
inline constexpr char16_t DuplicateString[] = u"Список строк не допускает дубликатов";
inline constexpr char16_t ListIndexError[] = u"Индекс списка вне границ (%1)";
inline constexpr char16_t SortedListError[] = u"Операция не разрешена для отсортированного списка строк";
inline constexpr char16_t FileOpenError[] = u"Не удается открыть файл %1";
inline constexpr char16_t FileCreateError[] = u"Не удается создать файл %1";
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
}  // namespace RtlText

// Reads up to the terminating null and leaves a marker unfilled, so it suits texts without one,
// such as DuplicateString.
inline QString RtlMessage(const char16_t* text) { return QString::fromUtf16(text); }
inline QString RtlMessage(const char16_t* text, const QString& arg)
{
    return QString::fromUtf16(text).arg(arg);
}
// Both markers are filled in one pass, so a "%2" that happens to stand inside a stays as it is;
// two chained single calls would put b there.
inline QString RtlMessage(const char16_t* text, const QString& a, const QString& b)
{
    return QString::fromUtf16(text).arg(a, b);
}
