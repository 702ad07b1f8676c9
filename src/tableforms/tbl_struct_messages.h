/*
 * Gathers the strings as UTF-16 arrays known at compile time; being inline constexpr in one
 * namespace, they can be included from several source files without a second definition. Some are
 * identifiers rather than wording: the two work table aliases, the owner column and the parameter
 * name are matched by code, so translating or rewording the captions must leave them alone.
 */
#pragma once
// The texts of the structure window and of the check of index names, each in one place.

namespace TblStructText {
inline constexpr char16_t FieldsAlias[] = u"TBLINFO";
inline constexpr char16_t IndexesAlias[] = u"TBLINDEX";
// The column of both work tables that keeps one program run's rows apart from another's.
inline constexpr char16_t OwnerField[] = u"OWNER_KEY";
// The table's alias is appended directly, which is why the text ends in a space: with FieldsAlias
// it reads " Не найдено описание таблицы TBLINFO".
inline constexpr char16_t NoDescription[] = u" Не найдено описание таблицы ";
inline constexpr char16_t Yes[] = u"Да";
inline constexpr char16_t No[] = u"Нет";
inline constexpr char16_t BlankDefault[] = u"<пробел>";
inline constexpr char16_t EmptyDefault[] = u"<пусто>";
inline constexpr char16_t DateWord[] = u"дата";
inline constexpr char16_t GuidWord[] = u"RGUID";
// Ends in a space because the table's caption follows it in the heading of the text file.
inline constexpr char16_t TextTitle[] = u"Структура таблицы ";
inline constexpr char16_t SepParam[] = u"cfg_structsep";
inline constexpr char16_t SepParamCaption[] = u"Как разделять колонки при выгрузке в файл";

inline constexpr char16_t CheckWait[] = u"Проверка индексов ";
inline constexpr char16_t CheckStopQuestion[] = u"Вы действительно хотите прервать обработку?";
inline constexpr char16_t CheckTable[] = u"Таблица ";
inline constexpr char16_t CheckSkipped[] = u"NAKLAD2";
inline constexpr char16_t CheckNothing[] = u"Замечаний по индексам нет";
inline constexpr char16_t CheckTitle[] = u"Замечания по индексам ";

// The window.
inline constexpr char16_t Caption[] = u"Структура таблиц БД 'Трамин'";
inline constexpr char16_t TableLabel[] = u"Таблица:";
inline constexpr char16_t ChooseHint[] = u"Выбор таблицы";
inline constexpr char16_t SaveHint[] = u"Сохранить";
inline constexpr char16_t PrintHint[] = u"Печать";
inline constexpr char16_t ExitHint[] = u"Выход";
inline constexpr char16_t PageFields[] = u"Структура";
inline constexpr char16_t PageIndexes[] = u"Индексы";
inline constexpr char16_t PageConfig[] = u"Настройка";
inline constexpr char16_t SepGroup[] = u" При выгрузке в файл использовать ";
inline constexpr char16_t SepPadded[] = u"Дополнение пробелами";
inline constexpr char16_t SepTabs[] = u"Символ табуляции";
// In the form Qt file dialogs expect: ";;" parts the entries, and the parentheses hold each
// entry's pattern.
inline constexpr char16_t SaveFilter[] = u"Текстовые файлы (*.txt);;Все файлы (*.*)";
inline constexpr char16_t PrintTitle[] = u"Стандартный отчет по табличной форме";
inline constexpr char16_t ItemOpen[] = u" - [";
}  // namespace TblStructText
