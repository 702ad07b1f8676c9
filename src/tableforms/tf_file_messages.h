/*
 * Holds the texts shown by the file command and by the functions that store, save and open files.
 * The action texts are also a contract: their line order gives the action numbers.
 */
#pragma once
// The texts of the files kept in BLOB fields.

namespace TfFileText {
inline constexpr char16_t Command[] = u"Файл";
// The closing line break lets WriteActions be appended. These two lines are answers 0 and 1 in
// FileCommandOn.
inline constexpr char16_t ReadActions[] = u"Открыть файл\nВыгрузить файл на диск\n";
// Appended after ReadActions, so these are answers 2 and 3; reordering lines needs the switch
// changed as well.
inline constexpr char16_t WriteActions[] = u"Загрузить файл в БД\nУдалить файл";
inline constexpr char16_t ChooseField[] = u"Выберите поле:";
inline constexpr char16_t NoFile[] = u"В данном поле нет файла";
inline constexpr char16_t CannotOpen[] =
    u"Файл не может быть открыт по указанному пути.\nУбедитесь, что файл не используется другой программой";
inline constexpr char16_t CreateRecordFirst[] = u"Перед сохранением файла в БД необходимо создать запись";
inline constexpr char16_t SaveRecordFirst[] = u"Перед сохранением файла в БД необходимо сохранить запись";
inline constexpr char16_t UnknownFormat[] = u"Поле не содержит файла в известном формате";
inline constexpr char16_t MayBeProgram[] = u"Файл «%1» может быть программой. Открыть его?";
inline constexpr char16_t OutsideFolder[] = u"Файл «%1» не может быть записан вне выбранной папки";
inline constexpr char16_t TableNotFound[] = u"Таблица %1 не найдена";
// %1 takes the full path of the written file, %2 the reason the system gave.
inline constexpr char16_t NotOpened[] = u"Файл «%1» выгружен на диск, но не открылся:\n%2.";
}  // namespace TfFileText
