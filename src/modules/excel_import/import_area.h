#pragma once
// The area of a worksheet that the Excel 4.0 mode imports: the columns, the upper and lower
// bound of the data rows and the rows left out, each defined by a cell of the sheet (its
// position, its fill or its text), kept in the working scheme under EXCEL\COLUMNS\ and
// EXCEL\ROWS\, and worked out again over whatever sheet is loaded.

#include "modules/excel_import/scheme_store.h"
#include "platform/sheet/workbook.h"

#include <QString>

#include <vector>

class TCBExt;

struct TImportAreaDefs {
    TParameters BeginRow;
    TParameters EndRow;
    std::vector<TParameters> Excluded;
    std::vector<TParameters> Columns;

    // Clearing a bound keeps its other fields, as a stored bound keeps them.
    void ClearBounds() { BeginRow.Column = 0; EndRow.Column = 0; }
    void Clear();

    // EXCEL\COLUMNS\COLUMNn; EXCEL\ROWS\BEGINROW and ENDROW (always, also when not set) and
    // EXCEL\ROWS\EXCLUDE\EXCLUDEn. Saving replaces what the node held.
    void SaveColumns(TCBExt& scheme) const;
    void SaveRows(TCBExt& scheme) const;
    // A definition that is not read whole ends its list there (a bound keeps what was read).
    void LoadColumns(TCBExt& scheme);
    void LoadRows(TCBExt& scheme);
};

// What the definitions select on one sheet. Rows and columns from 1.
struct TImportArea {
    std::vector<char> RowFlags;      // index 0 unused
    std::vector<char> ColumnFlags;   // index 0 unused
    std::vector<QString> Titles;     // the title of the definition that took the column
    std::vector<TSheetRange> Ranges; // the selection: the columns, then one range per run of rows

    bool Row(int row) const { return row > 0 && row < int(RowFlags.size()) && RowFlags[size_t(row)]; }
    bool Column(int column) const { return column > 0 && column < int(ColumnFlags.size()) && ColumnFlags[size_t(column)]; }
    QString Title(int column) const { return column > 0 && column < int(Titles.size()) ? Titles[size_t(column)] : QString(); }
    // The first sheet column whose title is exactly the text; 0 when none.
    int ColumnOfTitle(const QString& title) const;
};

// The cell read as a definition record: its fill, its shown text, its place.
TParameters ReadAreaCell(const TWorksheet& sheet, int row, int column);
// The column a column definition stands for on this sheet; 0 for none.
int DefinitionColumn(const TWorksheet& sheet, const TParameters& definition);
// Raises "Лист слишком велик для импорта: " with the sheet's size past the readers' limits,
// and the .xls refusal when a definition compares fills and the book has no styles.
TImportArea ComputeImportArea(const TWorksheet& sheet, const TImportAreaDefs& defs);
void CheckAreaSheet(const TWorksheet& sheet);
// A definition by fill on a book read without its styles: raises the .xls refusal.
void CheckFillCriteria(const TWorkbook& book, quint8 criteria);
