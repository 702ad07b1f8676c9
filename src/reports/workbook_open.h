#pragma once
// A workbook the program wrote, handed to the desktop's spreadsheet program; when none opens
// it the user is told why and offered the program's own spreadsheet window.

#include <QString>

namespace WorkbookOpenText {
inline constexpr char16_t NotOpened[] = u"Файл %1 записан, но не открылся:\n%2.";
inline constexpr char16_t OfferOwnWindow[] = u"\n\nПоказать таблицу в окне программы?";
}  // namespace WorkbookOpenText

enum class TWorkbookOpen { Opened, OwnWindow, Left };

// Opened: the desktop's program has it. A path with no file: OwnWindow. Otherwise the question: OwnWindow when the user takes
// the program's window, Left when he leaves the file as it is.
TWorkbookOpen OpenWorkbook(const QString& path);
