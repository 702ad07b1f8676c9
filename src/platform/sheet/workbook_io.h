#pragma once
// Workbook files: .xlsx written and read whole, the values of .xls workbooks (BIFF5 to BIFF8)
// read. Every reader is bounded: a file over a limit is refused before the memory it would
// take is asked for. Failures raise Exception with a Russian message naming the file.

#include "platform/sheet/workbook.h"

#include <QString>
#include <QStringList>

#include <memory>

struct TSheetReadLimits {
    // One part of the archive (or an .xls file) unpacked.
    qint64 MaxPartBytes = qint64(256) << 20;
    // Unpacked to packed size of a part of more than a mebibyte.
    double MaxRatio = 200;
    int MaxEntries = 10000;
    qint64 MaxCells = 20000000;
    int MaxRows = SheetMaxRows;
    int MaxColumns = SheetMaxColumns;
    // An .xls is read whole through the office program where it is installed (it takes a
    // second or two); without it, FreeXL's values only.
    bool OfficeProgram = true;
};

// Written to a temporary name beside the file and renamed over it, so a failure leaves the old
// file whole. A cell whose number is none (NaN, an infinity) has no form in the file: it is
// written empty (a formula keeps its text without a value) and its address ("Лист!B2") is
// added to `emptied`, for the caller to tell.
void WriteXlsx(const TWorkbook& book, const QString& fileName, QStringList* emptied = nullptr);
std::unique_ptr<TWorkbook> ReadXlsx(const QString& fileName, const TSheetReadLimits& limits = {});
// Checked by FreeXL (its parser runs in a child process, so a file that breaks it gives a
// damaged book's message), then read whole through the office program where it is installed.
// Without it: sheet names and literal values only, the book saying its styles are unknown and
// naming in Unkept what was not read (formulas, times, styles).
std::unique_ptr<TWorkbook> ReadXls(const QString& fileName, const TSheetReadLimits& limits = {});
// Either of the two, chosen by the file's signature, not its extension.
std::unique_ptr<TWorkbook> ReadWorkbook(const QString& fileName, const TSheetReadLimits& limits = {});
// Whether a number format shows a date or a time.
bool IsDateFormat(const QString& format);
