#pragma once
// The texts of the export dialog "Экспорт в MS Excel", of the export of a grid into a
// workbook and of a report's output into a sheet.

namespace XLProText {
inline constexpr char16_t Caption[] = u"Экспорт в MS Excel";
inline constexpr char16_t ReportCaption[] = u"Отчет в формате MS Excel";
inline constexpr char16_t InsertTable[] = u"Вставить таблицу";
inline constexpr char16_t InsertReport[] = u"Вставить отчет";
inline constexpr char16_t ToFile[] = u"В файл";
inline constexpr char16_t Sheet[] = u"Страница";
inline constexpr char16_t FirstSheet[] = u"Страница 1";
inline constexpr char16_t FromRow[] = u"Со строки";
inline constexpr char16_t FromColumn[] = u"Со столбца";
inline constexpr char16_t Include[] = u" Включить в файл...";
inline constexpr char16_t ColHeads[] = u"заголовки колонок";
inline constexpr char16_t TableCaption[] = u"заголовок таблицы";
inline constexpr char16_t ReportTitle[] = u"заголовок отчета";
inline constexpr char16_t PageHeader[] = u"заголовок страницы";
inline constexpr char16_t ReportFooter[] = u"подвал отчета";
inline constexpr char16_t PageFooter[] = u"подвал страницы";
// A Latin O and a Cyrillic К, as the dialog always had it.
inline constexpr char16_t Ok[] = u"O\u041A";
inline constexpr char16_t Cancel[] = u"Отменить";

// The file dialog of the file edit.
inline constexpr char16_t FileTitle[] = u"Выбор файла";
inline constexpr char16_t FileExt[] = u"xlsx";
inline constexpr char16_t FileFilter[] = u"Файлы Excel (*.xlsx *.xls)";
inline constexpr char16_t AllFilter[] = u"Все файлы (*)";

// The name of the default first sheet of a workbook of the spreadsheet program.
inline constexpr char16_t DefaultSheet[] = u"Sheet1";
inline constexpr char16_t NewSheet[] = u"Новая";

inline constexpr char16_t UsePreview[] = u"Вы хотите использовать окно предпросмотра для вывода содержимого?";

// Our own texts for input the dialog refuses.
inline constexpr char16_t BadSheetName[] = u"Недопустимое имя страницы: ";
inline constexpr char16_t BadFolder[] = u"Папка \"%1\" не существует или недоступна для записи.";
inline constexpr char16_t ReadOnlyFile[] = u"Файл \"%1\" недоступен для записи.";
inline constexpr char16_t UnkeptParts[] =
    u"Книга \"%1\" содержит то, что программа не сохраняет: %2. Экспорт в эту книгу удалил бы это; выберите другой файл.";
}  // namespace XLProText
