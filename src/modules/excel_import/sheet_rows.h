#pragma once
// A worksheet as the rows of a data set, the way the import reads a workbook: the column names
// from its header row, each column's type from its cells, the values as the cells store them.
// And the places the import keeps for a workbook: its file resolved for the scheme that names
// it, and the settings-store path of a sheet's filter and search conditions.

#include "platform/db/db_types.h"

#include <QString>
#include <QVariant>

#include <vector>

class TWorksheet;

struct TSheetColumn {
    QString Name;
    TFieldType Type = ftString;
    int Size = 1;  // the longest text of a text column
};

// The header-row rule. The first row holding a value gives the column names, trimmed; a blank
// name, or one that an earlier column of the row already has (in any case), becomes F1, F2 ...
// by the column's number in the sheet. The columns run from the first to the last one holding a
// value anywhere in the sheet. A column is of dates, of numbers or of texts by the kinds its cells below the header
// store (a formula by the kind of its stored result): all dates give dates (with the time when
// one of them has a time), all numbers numbers, anything else or a mix texts, where a number or
// a date is written as its stored value reads (ValueText), never as the sheet displays it.
// Rows with no value at all are left out; a merged area gives its top-left cell's value (what
// the other cells under it hold is not shown).
struct TSheetRows {
    std::vector<TSheetColumn> Columns;
    std::vector<std::vector<QVariant>> Rows;  // a value (or a null one) for each column
    int HeaderRow = 0;                        // 0: the sheet holds no value
};
TSheetRows ReadSheetRows(const TWorksheet& sheet);

// A workbook path that a scheme stores relative (the shipped sample's "excel/OC_XLS.xlsx")
// lies in the installation folder; an absolute one stays as it is.
QString ResolveWorkbookPath(const QString& stored, const QString& installationDir);

// The book part of a workbook's store paths: the file name without its folder (up to the last
// "/"), cut before the
// first ".xls" (in that case only), empty when the name has none.
QString WorkbookBookPart(const QString& workbookPath);
// A name made one node of a store path: "%" and "\" and the control characters as %XX, so a
// book "a\b.xlsx" stays one node; a name with none of them is its own node as before.
QString StorePathNode(const QString& name);
// "EXCEL\<book>\<sheet>\" + leaf: EXCEL_FILTER_CONDITION for the filter, FIND_COND for the
// named search schemes.
QString ExcelConditionPath(const QString& workbookPath, const QString& sheet, const QString& leaf);
