/*
 * Holds the message texts for reading and writing module texts files, as UTF-16 literals whose %1
 * and %2 are filled by QString::arg.
 */
#pragma once
// The texts of the module texts files, each kept once.

#include <QString>

namespace ModText {
inline constexpr char16_t ErrorCaption[] = u"Error";
inline constexpr char16_t NoFile[] = u"Не найден файл текстов модуля %1";
inline constexpr char16_t NoText[] = u"В модуле %1 нет текста %2";
inline constexpr char16_t Damaged[] = u"Файл текстов модуля %1 поврежден: %2";
inline constexpr char16_t CannotWrite[] = u"Не удалось записать файл текстов модуля %1: %2";
inline constexpr char16_t BadModule[] = u"Недопустимое имя модуля: %1";
// Goes into Damaged as its %2, so it is a sentence part without the module's name.
inline constexpr char16_t NotAnObject[] = u"ожидается объект из имен и текстов";
}  // namespace ModText

inline QString ModMessage(const char16_t* text) { return QString::fromUtf16(text); }
