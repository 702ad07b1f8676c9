#pragma once
// The texts of the printing layer.

namespace PrintText {
// The entry of the printer list that writes a PDF file; always present.
inline constexpr char16_t PdfPrinter[] = u"PDF-файл";
}  // namespace PrintText
