#pragma once
// The texts of the report generator's print settings, canvas and internal-error box.

namespace ReportText {
inline constexpr char16_t PrintSettings[] = u"Настройка печати";
inline constexpr char16_t CannotOpenFile[] = u"Не удалось открыть файл ";
inline constexpr char16_t CannotSave[] = u"Не удалось сохранить настройку печати";
inline constexpr char16_t ForReportAlias[] = u"\nдля отчета с псевдонимом ";
inline constexpr char16_t FontTypeIndex[] = u"TPrnFonts[TPrFontType]: invalid index!";
inline constexpr char16_t FontIntIndex[] = u"TPrnFonts[int]: invalid index!";
inline constexpr char InternalErrorFormat[] = "Module: %s \n Line : %d";
inline constexpr char16_t InternalErrorCaption[] = u"Internal error";
inline constexpr char16_t RuitlsModule[] = u"..\\reports\\RUITLS";
inline constexpr char16_t PrtZapasCode[] = u"kfg_PrtZapas";
inline constexpr char16_t PrtZapasCaption[] = u"Запас высоты листа при печати";
inline constexpr char16_t PrtZapasDefault[] = u"0";
inline constexpr char16_t SaveChanges[] = u"Сохранить изменения?";
inline constexpr char16_t Attention[] = u"Внимание!";
inline constexpr char16_t ReportCaptionPrefix[] = u"Отчет: ";
inline constexpr char16_t DefaultFace[] = u"Arial";
inline constexpr char16_t ScreenFace[] = u"MS Sans Serif";
// The caption of the end-of-report totals row.
inline constexpr char16_t GrandTotal[] = u"Итого";
}  // namespace ReportText

// The fonts the user chooses, in the order of the editor's list (print font types 0 to 6).
inline constexpr const char16_t* kPrintFontNames[] = {
    u"Данные",
    u"Заголовки колонок",
    u"Шапка отчета",
    u"Заголовок страницы",
    u"Подвал страницы",
    u"Подвал отчета",
    u"Полосы итогов",
};

// The column-caption modes (TitleMode 0 to 2).
inline constexpr const char16_t* kTitleModeNames[] = {
    u"только заголовки колонок на всех страницах",
    u"заголовки и номера колонок на всех страницах",
    u"заголовки и номера на 1-й странице, далее только номера",
};
