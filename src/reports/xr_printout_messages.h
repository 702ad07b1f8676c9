#pragma once
// The texts of report printing: the page-number lines, the progress dialog and the error box.

namespace XRPrintText {
// Page of pages; page-fragment of (pages-fragments). Filled with printf rules.
inline constexpr char PageNumber[] = "стр. %d / %d";
inline constexpr char PageFrgmNumber[] = "стр. %d-%d / (%d-%d)";
inline constexpr char16_t ProgressCaption[] = u"Печать документа";
inline constexpr char16_t ReportPrefix[] = u"Отчет:  ";
inline constexpr char16_t PrintError[] = u"Ошибка печати!";
inline constexpr char16_t PrintoutModule[] = u"..\\reports\\XRPRINT";
}  // namespace XRPrintText
