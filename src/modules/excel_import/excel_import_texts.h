#pragma once
// The Excel import's own texts, each kept once.

namespace ExcelImportText {
inline constexpr const char16_t* InfoCaption = u"Сообщение";
inline constexpr const char16_t* ErrorCaption = u"Ошибка";
inline constexpr const char16_t* AttentionCaption = u"Внимание!";
inline constexpr const char16_t* DirectoryOpenError = u"Ошибка открытия каталога";
inline constexpr const char16_t* BadSchemeAlias = u"Недопустимый псевдоним схемы";
inline constexpr const char16_t* PeriodCode = u"Текущий период";
inline constexpr const char16_t* PeriodCaption = u"Текущий отчетный период в формате \"ггггмм\"";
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
inline constexpr const char16_t* SchemeNouns = u"схем| |а|ы";
inline constexpr const char16_t* ModeExcel4 = u"Версия MS Excel 4.0 (c выбором строк и столбцов по параметрам ячейки)";
inline constexpr const char16_t* ModeAllVersions = u"Все версии MS Excel (без выбора строк и столбцов по параметрам ячейки)";
inline constexpr const char16_t* ModeCaption = u"Мастер импорта из Excel";
inline constexpr const char16_t* ModePrompt = u"Выберите режим работы импорта";
inline constexpr const char16_t* ModeItems =
    u"Версия MS Excel 4.0 (есть выбор по параметрам ячейки) \nВсе версии MS Excel (без такой возможности)";
inline constexpr const char16_t* ModeGroup = u"Какой режим использовать?";
inline constexpr const char16_t* AskDelete = u"Удалить схему '%1'?";
inline constexpr const char16_t* NoWorkbookFile = u"Введите имя файла Excel!";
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
inline constexpr const char16_t* FilterHint = u"Фильтр";
inline constexpr const char16_t* SearchHint = u"Поиск";
inline constexpr const char16_t* SearchNextHint = u"Поиск следующего";
inline constexpr const char16_t* ExcelFilter = u"Файлы Excel|*.xls;*.xlsx|Все файлы|*.*";
inline constexpr const char16_t* OpenFileError = u"Произошла ошибка при открытии файла ";
inline constexpr const char16_t* SheetNotFound = u"Лист не найден в книге: ";
inline constexpr const char16_t* NoMoreFound = u"Нет больше записей,\nсоответствующих условиям поиска!";
inline constexpr const char16_t* NoneFound = u"Нет записей,\nсоответствующих условиям поиска!";
inline constexpr const char16_t* SetSearchFirst = u"Сначала установите условия поиска!";
inline constexpr const char16_t* FilterConditionPart = u"EXCEL_FILTER_CONDITION";
inline constexpr const char16_t* FindConditionPart = u"FIND_COND";
}  // namespace ExcelImportText
