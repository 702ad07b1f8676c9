#pragma once
// A worksheet printed on a paged device: the range laid out into pages by the sheet's page
// set-up (margins, orientation, centring, grid lines, headings, black and white, the header
// and footer with "&P" the page number and "&N" the page count), cells with their formats,
// fills and borders, pages taken down the columns first and broken where the sheet breaks.

#include "platform/sheet/workbook.h"

#include <QString>

#include <vector>

class QPagedPaintDevice;

// One page: the rows and columns it shows.
struct TSheetPage {
    int FirstRow = 0;
    int LastRow = 0;
    int FirstColumn = 0;
    int LastColumn = 0;
};

// The pages of the range on a sheet of paper of the given size (points, the whole sheet).
std::vector<TSheetPage> LaySheetPages(const TWorksheet& sheet, const TSheetRange& range, double paperWidth,
                                      double paperHeight);
// The header or footer text with its codes worked out: "&P", "&N", "&&"; font codes dropped.
QString SheetHeaderText(const QString& text, int page, int pages);
// The three sections of a header or footer ("&L", "&C", "&R"; a text before any of them is
// the centre's), each worked out as SheetHeaderText does.
struct TSheetHeaderSections {
    QString Left;
    QString Center;
    QString Right;
};
TSheetHeaderSections SheetHeaderSections(const QString& text, int page, int pages);
// Prints the range (an empty range: the print area, else the used range) on the device, which
// is begun and ended here; the number of pages printed (0 for an empty sheet).
int PrintWorksheet(const TWorksheet& sheet, const TSheetRange& range, QPagedPaintDevice& device);
