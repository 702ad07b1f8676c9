/*
 * Holds the interface texts as UTF-16 constants, in one namespace each for the print dialog, the
 * preview and the charts, so that names such as Caption and Help can repeat. The print dialog and
 * the preview pass most of them through T to get the strings their widgets take. As inline
 * constants they can be included by several sources and still have one definition each.
 */
#pragma once
// The texts of the print dialog "Печать отчета", the page preview and the report charts.

namespace XRPrintDlgText {
// The trailing spaces separate the text from the report's caption, which is appended directly.
inline constexpr char16_t Caption[] = u"Печать отчета:  ";
inline constexpr char16_t Printer[] = u"Принтер";
inline constexpr char16_t ReportSize[] = u" Размеры отчета ";
inline constexpr char16_t PageCount[] = u"Кол-во страниц:";
inline constexpr char16_t FrgmCount[] = u"Кол-во фрагментов страницы:";
inline constexpr char16_t PrintRange[] = u" Печатать ";
inline constexpr char16_t PageFrom[] = u"Со страницы";
inline constexpr char16_t Fragment[] = u"фрагмент";
inline constexpr char16_t PageTo[] = u"По страницу";
inline constexpr char16_t Copies[] = u"Число копий:";
// The ampersand marks the letter that works with Alt. These letters must differ within the dialog,
// and here they are Н, П, Ч, Д, С and В.
inline constexpr char16_t Setup[] = u"&Настройка печати...";
inline constexpr char16_t Print[] = u"&Печать";
// The mark stands inside the word because П already belongs to the print button.
inline constexpr char16_t Preview[] = u"Просмотр пе&чати...";
inline constexpr char16_t View[] = u"Просмотр &данных...";
inline constexpr char16_t Diagram[] = u"Диаграмма...";
inline constexpr char16_t Help[] = u"&Справка";
inline constexpr char16_t Exit[] = u"&Выход";
// Shown by ValidateRange when the range ends before it starts.
inline constexpr char16_t BadRange[] = u"Неправильно заданы начало и конец печати.";
inline constexpr char16_t PdfTitle[] = u"PDF-файл";
inline constexpr char16_t PdfFilter[] = u"PDF-файлы (*.pdf)";
// A relative path with its backslashes escaped; both help buttons pass it to ShowHelp together
// with one of the numbers below.
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";
inline constexpr int HelpDialog = 111;
inline constexpr int HelpPreview = 114;
inline constexpr int HelpChart = 117;
}  // namespace XRPrintDlgText

namespace XRPreviewText {
// The report's caption follows directly, hence the trailing spaces.
inline constexpr char16_t Caption[] = u"Отчет:  ";
inline constexpr char16_t Page[] = u"Страница";
// The page count is appended to it, giving for example "из  12".
inline constexpr char16_t Of[] = u"из  ";
inline constexpr char16_t From[] = u"С";
inline constexpr char16_t To[] = u"по";
inline constexpr char16_t ZoomToFit[] = u"Лист целиком";
inline constexpr char16_t ZoomToWidth[] = u"По ширине окна";
// The hint of the 100 % button; 100 is also where the zoom-in steps stop.
inline constexpr char16_t ZoomToMax[] = u"Максимальное увеличение";
inline constexpr char16_t ZoomIn[] = u"Крупнее";
inline constexpr char16_t ZoomOut[] = u"Мельче";
inline constexpr char16_t First[] = u"В начало";
inline constexpr char16_t Last[] = u"В конец";
inline constexpr char16_t Prev[] = u"Предыдущий";
inline constexpr char16_t Next[] = u"Следующий";
// The hint of the print button, whose visible text is PrintButton.
inline constexpr char16_t PrintSheet[] = u"Напечатать лист";
inline constexpr char16_t PrintButton[] = u"Печать";
inline constexpr char16_t Help[] = u"Справка";
// Serves the close button as both its hint and its text.
inline constexpr char16_t Exit[] = u"Выход";
}  // namespace XRPreviewText

namespace XRChartText {
inline constexpr char16_t Caption[] = u"Параметры диаграммы";
inline constexpr char16_t AxesPage[] = u"Оси координат";
inline constexpr char16_t TitlesPage[] = u"Заголовки диаграммы";
inline constexpr char16_t XColumn[] = u"Колонка отчёта по оси X";
inline constexpr char16_t YColumn[] = u"Колонка отчёта по оси Y";
// The line break splits the text into two rows.
inline constexpr char16_t SeriesList[] = u"Список серий графика\n(колонок для сравнения)";
inline constexpr char16_t SeriesGroup[] = u"Управление сериями";
inline constexpr char16_t AddSeries[] = u"Добавить серию";
inline constexpr char16_t DelSeries[] = u"Удалить серию";
inline constexpr char16_t ClearSeries[] = u"Очистить список";
inline constexpr char16_t ChartCaption[] = u"Заголовок диаграммы";
inline constexpr char16_t ChartBottom[] = u"Подвал диаграммы";
inline constexpr char16_t ChartLeft[] = u"Надпись слева";
inline constexpr char16_t ChartRight[] = u"Надпись справа";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t ColumnPrefix[] = u"Колонка ";
inline constexpr char16_t NoColumn[] = u"Не указана колонка для включения в список";
inline constexpr char16_t NotNumeric[] = u"Вы задали для оси Y колонку не числового типа";
inline constexpr char16_t NoSeries[] = u"Не указана серия для удаления из списка";
inline constexpr char16_t NoX[] = u"Колонка для оси X должна быть определена";
inline constexpr char16_t NoY[] = u"Колонка для оси Y должна быть определена";
inline constexpr char16_t Diagram[] = u"Диаграмма";
}  // namespace XRChartText
