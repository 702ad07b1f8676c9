#pragma once
// The texts of the printing layer.

namespace PrintText {
// The entry of the printer list that writes a PDF file; always present.
inline constexpr char16_t PdfPrinter[] = u"PDF-файл";
// No device can be made for the selected printer.
inline constexpr char16_t NoPrinter[] = u"Принтер не установлен";
// The PDF entry was chosen without a file name.
inline constexpr char16_t NoPdfFile[] = u"Не задано имя PDF-файла";
// The PDF file cannot be written (the file name and the system's reason follow).
inline constexpr char16_t CannotWritePdf[] = u"Не удалось записать файл %1:\n%2";
// The printer refuses the document.
inline constexpr char16_t CannotStartPrint[] = u"Принтер %1 не начинает печать";
// Rich text that cannot be read (beyond the reader's limits, or not RTF at all).
inline constexpr char16_t RtfDamaged[] = u"Текст RTF поврежден";
}  // namespace PrintText
