/*
 * Holds the Russian texts of a spreadsheet window and its dialogs as compile-time UTF-16 arrays in
 * one namespace, so the forms' code contains no literals of its own. Being inline, each array is a
 * single object however many sources include the header. Some texts are templates: %1 and %2 mark
 * where the caller puts a name, a count or a list, and these marks must survive a rewording. A few
 * entries are not wording at all but file filters, an extension, paths and a number format, which
 * code interprets.
 */
#pragma once
// The texts of the spreadsheet window and its page, alignment and cell format dialogs.

namespace SheetFormText {
inline constexpr char16_t Caption[] = u"Трамин XL";
// Ends in a hyphen and a blank, so a name can be appended to it directly.
inline constexpr char16_t CaptionPrefix[] = u"Трамин XL - ";

// The menu.
inline constexpr char16_t MenuFile[] = u"&Файл";
// In menu texts "&" marks the next letter as the access key; the marked letters within one menu
// differ, which a new or reworded item has to respect.
inline constexpr char16_t Open[] = u"&Открыть...";
inline constexpr char16_t Save[] = u"&Сохранить";
inline constexpr char16_t SaveAs[] = u"Сохранить &как...";
inline constexpr char16_t Print[] = u"&Печать...";
inline constexpr char16_t PageSetup[] = u"П&араметры страницы...";
inline constexpr char16_t Exit[] = u"В&ыход";
inline constexpr char16_t MenuEdit[] = u"&Правка";
inline constexpr char16_t Cut[] = u"В&ырезать";
inline constexpr char16_t Copy[] = u"&Копировать";
inline constexpr char16_t Paste[] = u"&Вставить";
inline constexpr char16_t Clear[] = u"&Очистить";
inline constexpr char16_t AddSheet[] = u"&Добавить страницу";
inline constexpr char16_t DelSheet[] = u"&Удалить страницу";
inline constexpr char16_t MenuFormat[] = u"Ф&ормат";
inline constexpr char16_t Font[] = u"&Шрифт...";
inline constexpr char16_t Align[] = u"&Выравнивание...";
inline constexpr char16_t FormatStandard[] = u"&Стандартный";
inline constexpr char16_t FormatInteger[] = u"&Целый";
inline constexpr char16_t FormatFixed[] = u"Д&робный";
inline constexpr char16_t FormatPercent[] = u"%";
inline constexpr char16_t FormatCurrency[] = u"Дене&жная единица";
inline constexpr char16_t FormatDate[] = u"&Дата";
inline constexpr char16_t FormatChoose[] = u"В&ыбрать...";
inline constexpr char16_t Help[] = u"&Справка";
// A relative path; the doubled backslashes are C++ escapes for single ones.
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";

// Files.
inline constexpr char16_t AskSaveNew[] = u"Сохранить таблицу в файле?";
// Before the book is written over the file it was read from, which held more than it keeps.
inline constexpr char16_t AskLoseUnkept[] =
    u"Файл %1 содержит то, что программа не сохраняет: %2. Записанный заново, он потеряет это. Записать книгу в этот файл?";
// An .xls read without the office program.
inline constexpr char16_t PartlyRead[] =
    u"Книга %1 прочитана не полностью: %2 не прочитаны. Для полного чтения книг .xls нужна программа LibreOffice.";
// After the book is written: the cells whose value was no number, written empty.
inline constexpr char16_t NoNumberCells[] = u"Значения ячеек, не являющиеся числом (бесконечность или NaN), записаны в книгу пустыми: %1";
inline constexpr char16_t AskSaveChanged[] = u"Данные были изменены. Сохранить изменения?";
inline constexpr char16_t OpenCaption[] = u"Открытие файла";
inline constexpr char16_t CloseCaption[] = u"Сохранение данных";
inline constexpr char16_t OpenTitle[] = u"Открыть";
inline constexpr char16_t SaveTitle[] = u"Сохранить как";
// Without a dot, unlike the patterns in the filters below.
inline constexpr char16_t DefaultExt[] = u"xlsx";
// Description and pattern alternate between "|" bars, which is not Qt's own filter syntax with
// ";;" between entries.
inline constexpr char16_t SaveFilter[] = u"Файл MS Excel (*.xlsx)|*.xlsx";
// Two description and pattern pairs; ";" joins the patterns inside the first one.
inline constexpr char16_t OpenFilter[] = u"Файлы MS Excel (*.xlsx *.xls)|*.xlsx;*.xls|Все файлы (*.*)|*.*";

// Sheets.
inline constexpr char16_t Attention[] = u"Внимание!";
// %1 stands inside the quotes, so the name put there needs no quotes of its own.
inline constexpr char16_t DelSheetQuestion[] = u"Удалить страницу \"%1\" ?";
inline constexpr char16_t LastSheet[] = u"Нельзя удалить единственную страницу";
inline constexpr char16_t NewSheetName[] = u"Страница %1";
inline constexpr char16_t ExportSheet[] = u"Новая";

// The page parameters dialog.
inline constexpr char16_t PageCaption[] = u"Параметры страницы";
inline constexpr char16_t HeadersBox[] = u"Заголовки страниц";
inline constexpr char16_t Header[] = u"Верхний";
inline constexpr char16_t Footer[] = u"Нижний";
inline constexpr char16_t MarginsBox[] = u"Отступы";
inline constexpr char16_t Left[] = u"Слева";
inline constexpr char16_t Right[] = u"Справа";
inline constexpr char16_t Top[] = u"Сверху";
inline constexpr char16_t Bottom[] = u"Снизу";
inline constexpr char16_t CenterBox[] = u"Центрировать";
inline constexpr char16_t HCenter[] = u"По горизонтали";
inline constexpr char16_t VCenter[] = u"По вертикали";
inline constexpr char16_t PrintBox[] = u"Печатать";
// ColHeaders carries the words for row numbers and RowHeaders those for column numbers; check the
// text, not just the name, when connecting a check box.
inline constexpr char16_t ColHeaders[] = u"Номера строк";
inline constexpr char16_t RowHeaders[] = u"Номера столбцов";
inline constexpr char16_t GridLines[] = u"Линии сетки";
inline constexpr char16_t BlackWhite[] = u"Черно-белый режим";
inline constexpr char16_t OrientBox[] = u"Ориентация";
inline constexpr char16_t Portrait[] = u"Книжная";
inline constexpr char16_t Landscape[] = u"Альбомная";
inline constexpr char16_t OnlySelect[] = u"Только выделенные ячейки";
// Margins are entered in inches, the unit in which the report output also fills the page setup.
inline constexpr char16_t BadMargin[] = u"Отступ должен быть числом (в дюймах)";

// The alignment dialog.
inline constexpr char16_t AlignCaption[] = u"Выравнивание";
inline constexpr char16_t HorzBox[] = u"Горизонтальное";
inline constexpr char16_t HorzStandard[] = u"Стандартное";
inline constexpr char16_t HorzLeft[] = u"Влево";
// Same words as VertCenter, kept apart so that one can be reworded without the other.
inline constexpr char16_t HorzCenter[] = u"По центру";
inline constexpr char16_t HorzRight[] = u"Вправо";
inline constexpr char16_t VertBox[] = u"Вертикальное";
inline constexpr char16_t VertTop[] = u"По верхнему краю";
inline constexpr char16_t VertCenter[] = u"По центру";
inline constexpr char16_t VertBottom[] = u"По нижнему краю";
inline constexpr char16_t Wrap[] = u"Переносить по словам";

// The cell format dialog.
inline constexpr char16_t FormatCaption[] = u"Формат ячеек";
inline constexpr char16_t FormatLabel[] = u"Формат:";
// A number format code, not wording: it must stay valid as a format when texts are translated.
inline constexpr char16_t FormatStart[] = u"0.00";
// The ":/" prefix makes this a Qt resource path, read from the program's built-in resources and
// not from the disk.
inline constexpr char16_t FormatsFile[] = u":/default/SHEET_FORMATS.TXT";

inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
}  // namespace SheetFormText
