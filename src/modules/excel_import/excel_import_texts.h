/*
 * Gathers the captions, prompts, error messages and stored names of the Excel import as
 * zero-terminated UTF-16 texts. Some are whole messages, some are templates with numbered places
 * such as %1 for QString::arg, and some are beginnings or endings that are joined to a name or
 * another message. Blanks, colons and open brackets at their ends therefore matter to the joined
 * result. A few are keys or formats read by code and not just shown to the user.
 */
#pragma once
// The Excel import's own texts, each kept once.

namespace ExcelImportText {
// These constants are pointers, not arrays: sizeof gives the size of a pointer, and the length is
// found by reading up to the terminating zero.
inline constexpr const char16_t* InfoCaption = u"Сообщение";
inline constexpr const char16_t* ErrorCaption = u"Ошибка";
inline constexpr const char16_t* AttentionCaption = u"Внимание!";
inline constexpr const char16_t* DirectoryOpenError = u"Ошибка открытия каталога";
inline constexpr const char16_t* BadSchemeAlias = u"Недопустимый псевдоним схемы";
inline constexpr const char16_t* PeriodCode = u"Текущий период";
inline constexpr const char16_t* PeriodCaption = u"Текущий отчетный период в формате \"ггггмм\"";
// Follows the form named in PeriodCaption, four digits of year and two of month: 1998, month 01.
inline constexpr const char16_t* PeriodDefault = u"199801";
inline constexpr const char16_t* DateMarker = u"<ДАТА>";
inline constexpr const char16_t* PeriodMarker = u"<ПЕРИОД>";
inline constexpr const char16_t* PeriodPattern = u"ггггкмм";
inline constexpr const char16_t* DataPer = u"DATA_PER";
// The scheme list.
inline constexpr const char16_t* ListCaption = u"Описание схем импорта из Excel [Файл:";
inline constexpr const char16_t* ListFormCaption = u"Описание схем настроек импорта из Excel";
inline constexpr const char16_t* PrepareWait = u"Настройка доступа к Excel-таблицам...";
inline constexpr const char16_t* RunWait = u"Подготовка данных...";
// A stem and three endings parted by bars: "схем" as in 5 схем, "схема" for 1, "схемы" for 2 to 4.
// The blank stands for no ending.
inline constexpr const char16_t* SchemeNouns = u"схем| |а|ы";
inline constexpr const char16_t* ModeExcel4 = u"Версия MS Excel 4.0 (c выбором строк и столбцов по параметрам ячейки)";
inline constexpr const char16_t* ModeAllVersions = u"Все версии MS Excel (без выбора строк и столбцов по параметрам ячейки)";
inline constexpr const char16_t* ModeCaption = u"Мастер импорта из Excel";
inline constexpr const char16_t* ModePrompt = u"Выберите режим работы импорта";
// Two choices in one text, parted by the line feed; a line feed inside a choice would split it in
// two.
inline constexpr const char16_t* ModeItems =
    u"Версия MS Excel 4.0 (есть выбор по параметрам ячейки) \nВсе версии MS Excel (без такой возможности)";
inline constexpr const char16_t* ModeGroup = u"Какой режим использовать?";
inline constexpr const char16_t* AskDelete = u"Удалить схему '%1'?";
inline constexpr const char16_t* NoWorkbookFile = u"Введите имя файла Excel!";
// Ends in a colon and a blank so that the name of the command can follow, as EditorLater does in
// lower case.
inline constexpr const char16_t* NotYet = u"Команда пока недоступна: ";
inline constexpr const char16_t* EditorLater = u"редактор схемы импорта";
// The scheme tree.
inline constexpr const char16_t* TreeCaption = u"Конвертация таблиц из рабочей книги Excel";
inline constexpr const char16_t* TreeLabel = u"Список псевдонимов таблиц и схем для импорта данных";
inline constexpr const char16_t* TreeWait = u"Формируется список схем...";
inline constexpr const char16_t* ExpandList = u"Развернуть список";
inline constexpr const char16_t* CollapseList = u"Свернуть список";
inline constexpr const char16_t* NoTable = u"Таблица не описана";
inline constexpr const char16_t* GoScheme = u"Применить схему";
inline constexpr const char16_t* ChooserCaption = u"Список схем";
// The workbook window.
inline constexpr const char16_t* ExcelCaption = u"Импорт из таблицы Excel";
inline constexpr const char16_t* OpenFile = u"Открыть файл";
inline constexpr const char16_t* Cancel = u"Отмена";
// The workbook window uses this for the button, its hint, the menu item and the caption of the
// filter conditions, so a new wording shows in each of these places.
inline constexpr const char16_t* FilterHint = u"Фильтр";
inline constexpr const char16_t* SearchHint = u"Поиск";
inline constexpr const char16_t* SearchNextHint = u"Поиск следующего";
// Pairs of label and file patterns parted by bars; the patterns of one label are parted by
// semicolons.
inline constexpr const char16_t* ExcelFilter = u"Файлы Excel|*.xls;*.xlsx|Все файлы|*.*";
// The file name without its folder is appended, hence the blank at the end.
inline constexpr const char16_t* OpenFileError = u"Произошла ошибка при открытии файла ";
inline constexpr const char16_t* SheetNotFound = u"Лист не найден в книге: ";
// Shown when a continued search runs out of rows; NoneFound is for a search from the first row.
inline constexpr const char16_t* NoMoreFound = u"Нет больше записей,\nсоответствующих условиям поиска!";
inline constexpr const char16_t* NoneFound = u"Нет записей,\nсоответствующих условиям поиска!";
inline constexpr const char16_t* SetSearchFirst = u"Сначала установите условия поиска!";
// A part of the path under which filter conditions are stored, not a message. With another value,
// filters saved earlier would no longer be found.
inline constexpr const char16_t* FilterConditionPart = u"EXCEL_FILTER_CONDITION";
inline constexpr const char16_t* FindConditionPart = u"FIND_COND";
// The worksheet area.
inline constexpr const char16_t* SheetTooLarge = u"Лист слишком велик для импорта: ";
inline constexpr const char16_t* XlsNoFill =
    u"Для файла .xls поиск по оформлению недоступен: сохраните книгу в формате .xlsx";
inline constexpr const char16_t* AreaCaption = u"Импорт из таблицы Excel";
inline constexpr const char16_t* SaveWait = u"Сохранение данных...";
// Starts with a full stop because it is an ending: the message before it must come without one.
inline constexpr const char16_t* TryOtherMode = u". Попробуйте выбрать другой режим работы импорта!";
// The table query dialog.
inline constexpr const char16_t* QueryCaption = u"Импорт из MS Excel";
inline constexpr const char16_t* FileMissing = u"Файл '%1' отсутствует.";
inline constexpr const char16_t* SheetMissing = u"Лист '%1' отсутствует.";
// The conversion run.
inline constexpr const char16_t* NoTargetTable = u"Таблица-приемник не определена!";
inline constexpr const char16_t* MakingTable = u"Формирование таблицы...";
inline constexpr const char16_t* NoPrimaryIndex = u"У таблицы '%1' отсутствует первичный индекс";
inline constexpr const char16_t* CompositePrimaryIndex = u"У таблицы '%1' составной первичный индекс";
// The places are %1 the field, %2 the table and %3 the least length. QString::arg fills the lowest
// number first, so chained calls must pass the values in that order.
inline constexpr const char16_t* AskMarkField =
    u"Для корректной работы конвертора в таблице должно быть поле '%1'.\nВ таблице %2 это поле отсутствует или длина поля менее %3 символов.\nВ следующем окне необходимо подтвердить изменение структуры таблицы.\nЕсли изменения внесены не будут, импорт данных проводиться не будет.\n\nБудем проводить изменение структуры таблицы, а затем импорт данных?";
// Here %2 is the length and %3 the table, the reverse of AskMarkField, so the arguments of the two
// texts cannot be swapped over unchanged.
inline constexpr const char16_t* AskPeriodField =
    u"Для корректной работы конвертора поле '%1' (номер отчетного периода)\nдолжно иметь длину не менее %2 символов. В таблице %3 оно короче.\nВ следующем окне необходимо подтвердить изменение структуры таблицы.\nЕсли изменения внесены не будут, импорт данных проводиться не будет.\n\nБудем проводить изменение структуры таблицы, а затем импорт данных?";
inline constexpr const char16_t* MarkFieldCaption = u"Код этапа транспорта";
// A list of fields follows the blank; IndexByField is the wording for a single field.
inline constexpr const char16_t* IndexByFields = u"Индекс по полям ";
inline constexpr const char16_t* IndexByField = u"Индекс по полю ";
inline constexpr const char16_t* NoResultForm =
    u"Транспорт проведён, но показ результатов невозможен\nиз за отсутсвия табличной формы!";
inline constexpr const char16_t* AttentionPlain = u"Внимание";
inline constexpr const char16_t* RowsSkipped = u"Пропущено строк: ";
// %1 is the row and %2 the error text. Fill the row first or both at once, since an error text may
// itself hold a percent sign and a digit.
inline constexpr const char16_t* RowFailed = u"Импорт не выполнен, таблица оставлена без изменений. Ошибка в строке %1: %2";
inline constexpr const char16_t* NoSheetColumn = u"В листе нет колонки '%1', связанной с полем таблицы";
inline constexpr const char16_t* NoRowsToImport = u"В листе нет строк для импорта: таблица оставлена без изменений";
// Begins with a blank and opens a bracket that it does not close: it follows a title, and the
// closing bracket must be added after whatever is appended.
inline constexpr const char16_t* ViewTitle = u" (этап импорта из Excel ";
}  // namespace ExcelImportText
