/*
 * Holds the Russian texts as UTF-16 constants, inline so that every source including the header
 * shares one copy. Callers turn them into QString with QString::fromUtf16 and fill %1 and %2
 * through arg(), so a changed text has to keep its placeholders.
 */
#pragma once
// The texts of the store paths, the configuration choice and the database pickers, each
// kept once.

#include <QString>

namespace StorePathText {
// Reading the paths table.
inline constexpr char16_t CannotOpenTable[] = u"Не могу открыть таблицу %1:\n%2\nРабота программы невозможна";
// Raised by ReadPathsTableRows as the reason, which ReadDatPathsTable then puts in place of %2 in
// CannotOpenTable.
inline constexpr char16_t FileMissing[] = u"Файл не найден";
// Ends in a line break so that the reason can be appended directly.
inline constexpr char16_t MetadataPathsError[] = u"Ошибка при считывании путей к метаданным:\n";
// The store that cannot be opened.
inline constexpr char16_t InputPathCaption[] = u"Ошибка настройки";
inline constexpr char16_t InputPathLine1[] = u"Невозможно открыть файл";
// This line and the next four form one running text. Each but the last ends in a space, so they
// can be joined in order without words running together.
inline constexpr char16_t InputPathLine3[] = u"Выберите новый путь для этого файла и нажмите ";
inline constexpr char16_t InputPathLine4[] = u"ОК. Установленный таким образом путь будет ";
// Matches ReadDatPathsTable, which uses the entered path without writing it to the table.
inline constexpr char16_t InputPathLine5[] = u"действителен только для текущего запуска ";
inline constexpr char16_t InputPathLine6[] = u"программы. В случае отказа от установки пути ";
inline constexpr char16_t InputPathLine7[] = u"программа будет завершена.";
// Qt's file dialogs separate filters with ";;", so this offers two choices.
inline constexpr char16_t DatFilesFilter[] = u"dat файлы (*.dat);;Все файлы (*.*)";
// The paths dialog.
inline constexpr char16_t PathCaption[] = u"Пути к файлам конфигурации";
inline constexpr char16_t ColMaster[] = u"Мастер";
inline constexpr char16_t ColIdent[] = u"Идентификатор";
inline constexpr char16_t ColPlace[] = u"Местонахождение dat-файла";
inline constexpr char16_t ConfigureInDb[] = u"Конфигурирование метаданных в БД";
inline constexpr char16_t FindPathsFile[] = u"Поиск файла настройки конфигурации...";
inline constexpr char16_t FindPathsFileTitle[] = u"Найти файл с настройками путей";
// The paths table is an ini file here, not a Paradox table.
inline constexpr char16_t PathsFilesFilter[] = u"INI-файлы (*.INI *.ini)";
inline constexpr char16_t DatFilesOnlyFilter[] = u"dat-файлы (*.dat)";
inline constexpr char16_t CloseButton[] = u"Закрыть";
// Shown by EditConfigPaths when the administrator check fails, before any dialog opens.
inline constexpr char16_t AdminOnly[] = u"Настройка путей к DAT-файлам доступна только администратору";
inline constexpr char16_t RestartNeeded[] = u"Изменения вступят в силу после перезапуска программы.";
inline constexpr char16_t NotChanged[] =
    u"Вы не изменили настройку путей к DAT-файлам.\nНа этом сеанс работы программы будет завершен";
// Ends in a question, unlike RestartNeeded, so it needs a box with a yes and a no.
inline constexpr char16_t EndNow[] =
    u"Изменения вступят в силу после перезапуска.\nЗавершить работу программы прямо сейчас?";
// %1 takes the path of the table itself, even when it was the side file that could not be made.
inline constexpr char16_t CannotWriteTable[] = u"Не удалось записать файл %1";
// The configuration choice.
inline constexpr char16_t AnyOne[] = u"ЛЮБОЙ";
inline constexpr char16_t RolePrefix[] = u"РОЛЬ:";
inline constexpr char16_t NoComputerName[] = u"Не удалось получить имя компьютера";
// The database pickers.
inline constexpr char16_t SelectDbCaption[] = u"Выбор БД";
inline constexpr char16_t SelectDbLabel[] = u"Выберите БД";
inline constexpr char16_t SelectDbHint[] = u"Список доступных БД";
inline constexpr char16_t GetAliasCaption[] = u"Выбрать базу данных";
inline constexpr char16_t GetAliasLabel[] = u"Псевдоним базы данных:";
inline constexpr char16_t PathAndFile[] = u"<Путь и файл>";
}  // namespace StorePathText
