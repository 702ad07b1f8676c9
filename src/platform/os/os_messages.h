#pragma once
// The operating-system services' own user texts, kept once each; %1, %2 are filled in.

#include <QString>

namespace OsText {
inline constexpr char16_t BadModuleName[] = u"Недопустимое имя модуля надстройки: '%1'";
inline constexpr char16_t NoModule[] = u"Не удалось загрузить модуль '%1' из папки надстроек '%2'";
inline constexpr char16_t NoFunction[] = u"В модуле '%1' нет функции '%2'";
inline constexpr char16_t NoProgramFunction[] = u"В программе нет функции '%1'";
inline constexpr char16_t BadIniSection[] = u"Недопустимое имя раздела ini-файла: '%1'";
inline constexpr char16_t BadIniKey[] = u"Недопустимое имя параметра ini-файла: '%1'";
inline constexpr char16_t BadIniValue[] = u"Значение параметра '%1' ini-файла не может содержать перевод строки";
inline constexpr char16_t CannotReadFile[] = u"Не удалось прочитать файл '%1'";
inline constexpr char16_t CannotWriteFile[] = u"Не удалось записать файл '%1'";
inline constexpr char16_t RegistryReadFailed[] = u"Не удалось прочитать значение '%1' реестра";
inline constexpr char16_t RegistryWrongType[] = u"Неверный тип данных значения '%1' реестра";
inline constexpr char16_t RegistryWriteFailed[] = u"Не удалось записать значение '%1' реестра";
// The causes of a failed file operation.
inline constexpr char16_t CauseNoAccess[] = u"нет доступа";
inline constexpr char16_t CauseReadOnlyFs[] = u"файловая система только для чтения";
inline constexpr char16_t CauseDiskFull[] = u"нет места на диске";
inline constexpr char16_t CauseNoFolder[] = u"папки нет";
}  // namespace OsText

inline QString OsMessage(const char16_t* text, const QString& arg) { return QString::fromUtf16(text).arg(arg); }
inline QString OsMessage(const char16_t* text, const QString& a, const QString& b)
{
    return QString::fromUtf16(text).arg(a, b);
}
