/*
 * Turns a scheme's column and row definitions into the part of a worksheet to import.
 * TImportAreaDefs stores them in the scheme as numbered entries and loads them back.
 * ComputeImportArea first checks the sheet's size and whether fills can be compared, then marks
 * columns, finds the begin and end rows and flags the visible, not excluded rows between them.
 * Rows and columns count from 1, and column 0 stands for "none".
 */
#include "modules/excel_import/import_area.h"

#include "modules/excel_import/excel_import_texts.h"
#include "modules/excel_import/scheme_store.h"
#include "platform/base/exception.h"
#include "platform/sheet/cell_text.h"
#include "platform/sheet/workbook_io.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

const QString kColumns = QStringLiteral("EXCEL\\COLUMNS\\");
const QString kRows = QStringLiteral("EXCEL\\ROWS\\");
const QString kExclude = QStringLiteral("EXCEL\\ROWS\\EXCLUDE\\");

constexpr quint8 kFillBits = TParameters::ComparePattern | TParameters::CompareForeColor | TParameters::CompareBackColor;

// Replaces the list with entries numbered from 1 and stops at the first that can't be read, so the
// numbers must have no gaps; the save methods write them that way.
void LoadList(TCBExt& scheme, const QString& path, const QString& prefix, std::vector<TParameters>& list)
{
    const int count = scheme.CountChildren(path, true);
    list.clear();
    for (int i = 1; i <= count; ++i) {
        TParameters p;
        if (!p.Read(scheme, path, prefix + QString::number(i))) break;
        list.push_back(p);
    }
}

bool Matches(const TWorksheet& sheet, const TParameters& definition, int row, int column)
{
    // DefinitionColumn gives 0 when it finds no usable column, and such a definition matches no
    // cell.
    return column > 0 && definition.Matches(ReadAreaCell(sheet, row, column));
}

}  // namespace

void TImportAreaDefs::Clear()
{
    ClearBounds();
    Excluded.clear();
    Columns.clear();
}

void TImportAreaDefs::SaveColumns(TCBExt& scheme) const
{
    // The old branch goes first: after a cut from five columns to three, COLUMN4 and COLUMN5 would
    // otherwise be loaded again.
    scheme.DeleteNode(kColumns);
    scheme.MakePartPath(kColumns);
    for (size_t i = 0; i < Columns.size(); ++i)
        Columns[i].Write(scheme, kColumns, QStringLiteral("COLUMN") + QString::number(i + 1));
}

void TImportAreaDefs::SaveRows(TCBExt& scheme) const
{
    scheme.DeleteNode(kRows);
    scheme.MakePartPath(kRows);
    BeginRow.Write(scheme, kRows, QStringLiteral("BEGINROW"));
    EndRow.Write(scheme, kRows, QStringLiteral("ENDROW"));
    // The exclusions lie under the rows branch deleted above, so their path is made anew.
    scheme.MakePartPath(kExclude);
    for (size_t i = 0; i < Excluded.size(); ++i)
        Excluded[i].Write(scheme, kExclude, QStringLiteral("EXCLUDE") + QString::number(i + 1));
}

void TImportAreaDefs::LoadColumns(TCBExt& scheme) { LoadList(scheme, kColumns, QStringLiteral("COLUMN"), Columns); }

void TImportAreaDefs::LoadRows(TCBExt& scheme)
{
    // Column 0 marks a bound as not in use, so the column of an earlier load is cleared before
    // reading.
    BeginRow.Column = 0;
    BeginRow.Read(scheme, kRows, QStringLiteral("BEGINROW"));
    EndRow.Column = 0;
    EndRow.Read(scheme, kRows, QStringLiteral("ENDROW"));
    LoadList(scheme, kExclude, QStringLiteral("EXCLUDE"), Excluded);
}

int TImportArea::ColumnOfTitle(const QString& title) const
{
    for (size_t c = 1; c < Titles.size(); ++c)
        if (Titles[c] == title) return int(c);
    return 0;
}

TParameters ReadAreaCell(const TWorksheet& sheet, int row, int column)
{
    TParameters p;
    p.Row = row;
    p.Column = column;
    const TCellStyle& style = sheet.Workbook().Style(sheet.StyleAt(row, column));
    p.Pattern = style.Pattern;
    p.ForeColor = qint32(style.PatternColor);
    p.BackColor = qint32(style.BackgroundColor);
    // A position without a cell keeps an empty text but still has its style, so fills can be
    // compared there. The text is taken as displayed, with the number format applied.
    if (const TSheetCell* cell = sheet.Cell(row, column)) p.Text = CellDisplayText(*cell, style.NumberFormat);
    return p;
}

// Follows a column that has moved: a definition stored at column 3 whose pattern now stands in
// column 5 of its own row gives 5. With no match it falls back to 3, or to 0 when 3 is hidden. A
// fixed position skips the search and the hidden check.
int DefinitionColumn(const TWorksheet& sheet, const TParameters& definition)
{
    if (definition.Criteria & TParameters::FixedPosition) return definition.Column;
    const int last = sheet.LastColumn();
    for (int c = 1; c <= last; ++c)
        if (!sheet.IsColumnHidden(c) && Matches(sheet, definition, definition.Row, c)) return c;
    return sheet.IsColumnHidden(definition.Column) ? 0 : definition.Column;
}

void CheckAreaSheet(const TWorksheet& sheet)
{
    const TSheetReadLimits limits;
    const int rows = sheet.LastRow(), columns = sheet.LastColumn();
    if (rows > limits.MaxRows || columns > limits.MaxColumns)
        throw Exception(T(ExcelImportText::SheetTooLarge) + QStringLiteral("%1 x %2").arg(rows).arg(columns));
}

void CheckFillCriteria(const TWorkbook& book, quint8 criteria)
{
    // Without known styles a fill comparison would have nothing real to compare, so the import
    // stops; criteria without fill bits pass.
    if ((criteria & kFillBits) && !book.StylesKnown()) throw Exception(T(ExcelImportText::XlsNoFill));
}

TImportArea ComputeImportArea(const TWorksheet& sheet, const TImportAreaDefs& defs)
{
    CheckAreaSheet(sheet);
    const auto inUse = [](const TParameters& p) { return p.Column != 0; };
    if (inUse(defs.BeginRow)) CheckFillCriteria(sheet.Workbook(), defs.BeginRow.Criteria);
    if (inUse(defs.EndRow)) CheckFillCriteria(sheet.Workbook(), defs.EndRow.Criteria);
    for (const TParameters& p : defs.Excluded) CheckFillCriteria(sheet.Workbook(), p.Criteria);
    for (const TParameters& p : defs.Columns) CheckFillCriteria(sheet.Workbook(), p.Criteria);

    const int lastRow = sheet.LastRow(), lastColumn = sheet.LastColumn();
    TImportArea area;
    // One extra slot lets the 1-based row and column numbers index directly; slot 0 stays unused.
    area.RowFlags.assign(size_t(lastRow) + 1, 0);
    area.ColumnFlags.assign(size_t(lastColumn) + 1, 0);
    area.Titles.assign(size_t(lastColumn) + 1, QString());
    if (lastRow == 0) return area;

    for (const TParameters& p : defs.Columns) {
        const int c = DefinitionColumn(sheet, p);
        // A stored column past the sheet's used columns selects nothing.
        if (c <= 0 || c > lastColumn) continue;
        area.ColumnFlags[size_t(c)] = 1;
        area.Titles[size_t(c)] = p.Title;
        area.Ranges.push_back({1, c, lastRow, c});
    }
    // Both bounds lie outside the area, so these start values take in the whole sheet when a bound
    // is unused or not found. With 10 rows, begin 2 and end 9 leave rows 3 to 8.
    int begin = 0, end = lastRow + 1;
    const auto boundRow = [&](const TParameters& p, int r) {
        if (sheet.IsRowHidden(r)) return false;
        return Matches(sheet, p, r, DefinitionColumn(sheet, p));
    };
    if (inUse(defs.BeginRow))
        for (int r = 1; r <= lastRow; ++r)
            if (boundRow(defs.BeginRow, r)) {
                begin = r;
                break;
            }
    if (inUse(defs.EndRow))
        for (int r = lastRow; r >= 1; --r)
            if (boundRow(defs.EndRow, r)) {
                end = r;
                break;
            }
    const auto excluded = [&](int r) {
        if (sheet.IsRowHidden(r)) return true;
        for (const TParameters& p : defs.Excluded)
            if (Matches(sheet, p, r, DefinitionColumn(sheet, p))) return true;
        return false;
    };
    const int first = std::max(begin + 1, 1), last = std::min(end - 1, lastRow);
    int run = 0;
    // The extra pass at last + 1 counts as out and closes a run still open. For rows 3 to 8 with 5
    // excluded, the ranges are 3 to 4 and 6 to 8, added after the column ranges.
    for (int r = first; r <= last + 1; ++r) {
        const bool out = r > last || excluded(r);
        if (!out) {
            area.RowFlags[size_t(r)] = 1;
            if (!run) run = r;
            continue;
        }
        if (run) area.Ranges.push_back({run, 1, r - 1, std::max(lastColumn, 1)});
        run = 0;
    }
    return area;
}
