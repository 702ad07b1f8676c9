/*
 * Holds the Russian interface texts, dialog questions, file names and audit log messages of
 * configuration administration as null-terminated UTF-16 arrays. Nothing here formats or loads
 * anything: a text with %1 or %2 is a pattern, and the code that shows it has to put the values
 * in. Being inline constexpr, the arrays can be included in several source files and still have
 * one definition in the program.
 */
#pragma once
// The texts of the configuration administrator and of its assignment panel.

namespace CfgAdminText {
inline constexpr char16_t Caption[] = u"Настройка конфигураций метаданных";
inline constexpr char16_t Changed[] = u"Данные модифицированы";
inline constexpr char16_t ShowUsers[] = u"Показывать пользователей";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t CloseForm[] = u"Закрыть форму";
inline constexpr char16_t UsersBox[] = u"Конфигурации пользователей";
inline constexpr char16_t ConfigurationsBox[] = u"Конфигурации";
inline constexpr char16_t NewConfigurationHint[] = u"Создать новую конфигурацию";
inline constexpr char16_t DeleteConfigurationHint[] = u"Удалить конфигурацию";
inline constexpr char16_t ChooseConfigurationPanel[] = u"Выбирите конфигурацию";
inline constexpr char16_t CfgMetadataBox[] = u"Метаданные конфигурации";
inline constexpr char16_t RemoveFromConfigurationHint[] = u"Удалить метаданные из конфигурации";
inline constexpr char16_t SaveChangesHint[] = u"Сохранить изменения";
inline constexpr char16_t CancelChangesHint[] = u"Отменить изменения";
inline constexpr char16_t AllMetadataBox[] = u"Все метаданные";
inline constexpr char16_t InsertRowHint[] = u"Вставить запись";
inline constexpr char16_t DeleteRowHint[] = u"Удалить запись";
inline constexpr char16_t ImportHint[] = u"Импорт метаданных из файла";
inline constexpr char16_t PlaceHint[] = u"Поместить метаданные в конфигурацию";
inline constexpr char16_t ExportHint[] = u"Экспорт метаданных в файл";
// The two line breaks make this a three-line hint, so the text needs a place that shows more than
// one line.
inline constexpr char16_t DragHint[] =
    u"Для помещения метаданных в конфигурацию\nпросто перетащите строку метаданных на\nнужный узел дерева конфигураций";
inline constexpr char16_t ColName[] = u"Наименование";
inline constexpr char16_t ColVersion[] = u"Версия";
inline constexpr char16_t ColSign[] = u"Сигнатура";
inline constexpr char16_t ColDescription[] = u"Описание";

// The space at the end is part of the text: it separates the words from whatever is appended, so a
// suffix 3 gives "Новая конфигурация 3".
inline constexpr char16_t NewConfiguration[] = u"Новая конфигурация ";
inline constexpr char16_t AskRename[] = u"Вы уверены, что хотите изменить наименование конфигурации?";
inline constexpr char16_t ChooseConfiguration[] = u"Выбирите конфигурацию в дереве конфигураций";
inline constexpr char16_t AskDeleteConfiguration[] = u"Удалить конфигурацию '%1'?";
inline constexpr char16_t DescriptionRequired[] = u"Описание метаданных должно быть заполнено";
inline constexpr char16_t MetadataInUse[] = u"Метаданные используются в конфигурации. Удаление невозможно.";
inline constexpr char16_t AskDeleteMetadata[] = u"Удалить метаданные?";
inline constexpr char16_t WaitDelete[] = u"Удаление метаданных...";
// Description and pattern are separated by a vertical bar. Qt's own file dialogs use another form,
// so the text cannot go to them unchanged.
inline constexpr char16_t DatFilter[] = u"файлы метаданных (*.dat)|*.dat";
inline constexpr char16_t WaitImport[] = u"Импорт метаданных...";
// Ends in a line break, so that what is appended, such as a file name, starts on its own line.
// UsersError is built the same way.
inline constexpr char16_t CannotOpenFile[] = u"Не удалось открыть файл:\n";
inline constexpr char16_t ImportDone[] = u"Импорт завершен успешно.";
inline constexpr char16_t AskOverwrite[] = u"Перед импортом все данные из выбранного файла будут удалены!\nПродолжить?";
inline constexpr char16_t WaitExport[] = u"Экспорт метаданных...";
inline constexpr char16_t ExportDone[] = u"Экспорт завершен успешно.";
// Fits the *.dat pattern of DatFilter, as UsersDat does.
inline constexpr char16_t UnknownDat[] = u"UNKNOWN.DAT";
inline constexpr char16_t AlreadyPlaced[] = u"Эти метаданные уже помещены в эту конфигурацию";
// The doubled backslash is C++ escaping; the user sees a single one between the quotes.
inline constexpr char16_t BadNameChars[] = u"В имени метаданных не допускается использование символов '\\' и ':'";
// The %1 stands for the limit itself, which keeps the number out of the text; with 20 the user
// reads "более '20' символов".
inline constexpr char16_t NameTooLong[] = u"Имя метаданных более '%1' символов не допустимо";
inline constexpr char16_t AskRemoveFromConfiguration[] = u"Удалить метаданные из конфигурации?";
inline constexpr char16_t UsersDat[] = u"USERS.DAT";
inline constexpr char16_t WaitUsers[] = u"Обработка списка пользователей...";
inline constexpr char16_t UsersError[] = u"Ошибка при обработке пользователей:\n";
inline constexpr char16_t UsersProtocol[] = u"Ошибки обработки пользователей";

// The ampersand marks the next letter as the menu's keyboard shortcut and is not shown as a
// character.
inline constexpr char16_t ModuleMenu[] = u"&Выбрать модуль";
inline constexpr char16_t ComputerMenu[] = u"&Рабочее место";
inline constexpr char16_t ComputerMenuHint[] = u"Компьютер пользователя";
inline constexpr char16_t DeleteMenu[] = u"&Удалить";
inline constexpr char16_t ComputerPrefix[] = u"COMPUTER";
inline constexpr char16_t ComputerTaken[] = u"Для данного компьютера и модуля уже задана конфигурация";
inline constexpr char16_t AskReplace[] = u"Заменить конфигурацию на новую?";
inline constexpr char16_t UnknownModule[] = u"Модуль с кодом '%1' не существует!";
inline constexpr char16_t UnknownConfiguration[] = u"Конфигурация с идентификатором %1 не существует!";

// The audit log's texts of the commands (the log's message field is short).
inline constexpr char16_t LogCreated[] = u"Создана конфигурация %1";
inline constexpr char16_t LogRenamed[] = u"Переименована конфигурация %1";
inline constexpr char16_t LogDeleted[] = u"Удалена конфигурация %1";
inline constexpr char16_t LogMetadataAdded[] = u"Добавлены метаданные %1";
inline constexpr char16_t LogMetadataChanged[] = u"Изменены метаданные %1";
inline constexpr char16_t LogMetadataDeleted[] = u"Удалены метаданные %1";
inline constexpr char16_t LogImported[] = u"Импорт в метаданные %1";
inline constexpr char16_t LogExported[] = u"Экспорт метаданных %1";
// Two values go in here: the metadata as %1 and the configuration as %2. Swapped arguments would
// still give a readable but false record. LogLinkRenamed and LogRemoved keep the same order.
inline constexpr char16_t LogPlaced[] = u"Метаданные %1 в конфигурации %2";
inline constexpr char16_t LogLinkRenamed[] = u"Имя метаданных %1 в конфигурации %2";
// The longest fixed text of the log patterns: 35 characters remain once both markers are taken
// out, and the two inserted values come on top of that. Count this one first when the wording or
// the log field changes.
inline constexpr char16_t LogRemoved[] = u"Метаданные %1 убраны из конфигурации %2";
inline constexpr char16_t LogAssigned[] = u"Назначена конфигурация %1";
inline constexpr char16_t LogUnassigned[] = u"Удалено назначение %1";
}  // namespace CfgAdminText
