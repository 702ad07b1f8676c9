#pragma once
// What a sheet shows of its cells: a value by its number format, and a selection of several
// ranges as text ("A1:C4;E2:E9"), both worked out on the model alone.

#include "platform/sheet/workbook.h"

#include <QString>

#include <vector>

// The cell's value as its number format shows it; an empty format is the standard one.
// Texts show as they are; a formula shows the value last worked out for it.
QString CellDisplayText(const TSheetCell& cell, const QString& numberFormat);
// The number alone (for a number, date or formula value).
QString FormatSheetNumber(double value, const QString& numberFormat, bool isDate);
// The entry as the user would type it again: "=" and the formula, a number with ".", a date
// dd.mm.yyyy, a text as it is.
QString CellEntryText(const TSheetCell& cell);

// Ranges joined by `separator`, each as TSheetRange::Text.
QString SelectionText(const std::vector<TSheetRange>& ranges, QChar separator);
// The ranges of a selection text: "A1", "A1:C4", "$A$1:$C$4", whole columns "A:C" and whole
// rows "2:5" (to the given limits), parts joined by `separator` (blanks around them allowed).
// False for an unknown cell name, a reversed range or one beyond the limits; `ranges` then
// stays as it was.
bool ParseSelectionText(const QString& text, QChar separator, std::vector<TSheetRange>& ranges,
                        int maxRows = SheetMaxRows, int maxColumns = SheetMaxColumns);
