// The worksheet area of the Excel 4.0 mode over small books written to .xlsx and read back:
// the bounds, the excluded and hidden rows, the definitions by position, fill and text, their
// fall-back columns, the definitions saved and read back, a sheet wider than 256 columns and a
// book without styles refusing a definition by fill.

#include "modules/excel_import/import_area.h"

#include "platform/base/exception.h"
#include "platform/sheet/workbook_io.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TParameters ByText(int row, int column, const QString& text, const QString& title = {})
{
    TParameters p;
    p.Row = row;
    p.Column = column;
    p.Text = text;
    p.Title = title;
    p.Criteria = TParameters::CompareText;
    return p;
}

TParameters ByFill(int row, int column, int pattern, quint32 fore, const QString& title = {})
{
    TParameters p;
    p.Row = row;
    p.Column = column;
    p.Pattern = pattern;
    p.ForeColor = qint32(fore);
    p.BackColor = 0xFFFFFF;
    p.Title = title;
    p.Criteria = TParameters::ComparePattern | TParameters::CompareForeColor | TParameters::CompareBackColor;
    return p;
}

TParameters ByPlace(int column, const QString& title)
{
    TParameters p;
    p.Column = column;
    p.Title = title;
    p.Criteria = TParameters::FixedPosition;
    return p;
}

// A statement: a heading "Начало" in A3, data rows 4..11 with a yellow total row 8 and the
// word "Итого" at the bottom (rows 9 and 12), row 10 hidden, column C hidden; the book goes
// through a real .xlsx file so that what is matched is what the reader keeps.
std::unique_ptr<TWorkbook> Statement(const TempFolder& folder)
{
    TWorkbook book;
    TWorksheet& s = book.AddSheet(QStringLiteral("Ведомость"));
    s.SetText(1, 1, QStringLiteral("Ведомость остатков"));
    s.SetText(3, 1, QStringLiteral("Начало"));
    for (int r = 4; r <= 12; ++r) {
        s.SetNumber(r, 1, r);
        s.SetText(r, 2, QStringLiteral("Строка %1").arg(r));
        s.SetText(r, 3, QStringLiteral("скрыто"));
        s.SetText(r, 4, QStringLiteral("Сумма"));
    }
    s.SetText(9, 2, QStringLiteral("Итого"));
    s.SetText(12, 2, QStringLiteral("Итого"));
    TCellStyle yellow;
    yellow.Pattern = 1;
    yellow.PatternColor = 0xFFFF00;
    s.SetStyle(8, 1, book.AddStyle(yellow));
    s.SetRowHidden(10, true);
    s.SetColumnHidden(3, true);
    const QString file = folder.File(QStringLiteral("statement.xlsx"));
    WriteXlsx(book, file);
    return ReadXlsx(file);
}

std::vector<int> Flagged(const TImportArea& area, int last)
{
    std::vector<int> rows;
    for (int r = 1; r <= last; ++r)
        if (area.Row(r)) rows.push_back(r);
    return rows;
}

}  // namespace

TEST(ImportArea, BoundsExclusionsAndHiddenRowsMakeTheRangesAsTheUserMarkedThem)
{
    TempFolder folder;
    const auto book = Statement(folder);
    const TWorksheet& sheet = book->Sheet(0);
    struct Case {
        const char* name;
        std::function<void(TImportAreaDefs&)> define;
        std::vector<int> rows;
        QStringList ranges;
    };
    const std::vector<Case> cases = {
        {"no definitions: every visible row, split by the hidden one",
         [](TImportAreaDefs&) {},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
         {QStringLiteral("A1:D9"), QStringLiteral("A11:D12")}},
        {"begin by text, end by text searched from the bottom",
         [](TImportAreaDefs& d) {
             d.BeginRow = ByText(3, 1, QStringLiteral("Начало"));
             d.EndRow = ByText(9, 2, QStringLiteral("Итого"));
         },
         {4, 5, 6, 7, 8, 9, 11},
         {QStringLiteral("A4:D9"), QStringLiteral("A11:D11")}},
        {"bounds that match nothing take the whole sheet",
         [](TImportAreaDefs& d) {
             d.BeginRow = ByText(3, 1, QStringLiteral("Нигде"));
             d.EndRow = ByText(9, 2, QStringLiteral("Нигде"));
         },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12},
         {QStringLiteral("A1:D9"), QStringLiteral("A11:D12")}},
        {"an excluded row by its fill splits the range",
         [](TImportAreaDefs& d) {
             d.BeginRow = ByText(3, 1, QStringLiteral("Начало"));
             d.Excluded.push_back(ByFill(8, 1, 1, 0xFFFF00));
             d.Excluded.push_back(ByText(9, 2, QStringLiteral("Итого")));
         },
         {4, 5, 6, 7, 11},
         {QStringLiteral("A4:D7"), QStringLiteral("A11:D11")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImportAreaDefs defs;
        c.define(defs);
        const TImportArea area = ComputeImportArea(sheet, defs);
        EXPECT_EQ(Flagged(area, sheet.LastRow()), c.rows);
        QStringList ranges;
        for (const TSheetRange& r : area.Ranges) ranges << r.Text();
        EXPECT_EQ(ranges, c.ranges);
    }
}

TEST(ImportArea, ColumnsByPlaceTextAndFillWithTheirFallBacks)
{
    TempFolder folder;
    const auto book = Statement(folder);
    const TWorksheet& sheet = book->Sheet(0);
    TImportAreaDefs defs;
    defs.Columns.push_back(ByPlace(1, QStringLiteral(" A")));
    // Found by its text in another column than it was defined in.
    defs.Columns.push_back(ByText(4, 9, QStringLiteral("Сумма"), QStringLiteral("СУММА")));
    // Its text is nowhere: it falls back to its own column...
    defs.Columns.push_back(ByText(4, 2, QStringLiteral("Пропало"), QStringLiteral(" B")));
    // ...or to nothing when that column is hidden.
    defs.Columns.push_back(ByText(4, 3, QStringLiteral("Пропало"), QStringLiteral(" C")));
    // A stored column beyond the sheet selects nothing.
    defs.Columns.push_back(ByPlace(40, QStringLiteral("AN")));
    const TImportArea area = ComputeImportArea(sheet, defs);
    EXPECT_TRUE(area.Column(1));
    EXPECT_TRUE(area.Column(2));
    EXPECT_FALSE(area.Column(3));
    EXPECT_TRUE(area.Column(4));
    EXPECT_FALSE(area.Column(40));
    EXPECT_EQ(area.Title(4), QStringLiteral("СУММА"));
    EXPECT_EQ(area.ColumnOfTitle(QStringLiteral(" B")), 2);
    EXPECT_EQ(area.ColumnOfTitle(QStringLiteral(" C")), 0);
    ASSERT_GE(area.Ranges.size(), 3u);
    EXPECT_EQ(area.Ranges[0].Text(), QStringLiteral("A1:A12"));
    // A fill definition finds the yellow cell of its row.
    EXPECT_EQ(DefinitionColumn(sheet, ByFill(8, 4, 1, 0xFFFF00)), 1);
}

TEST(ImportArea, DefinitionsSavedAndReadBackUnchanged)
{
    TempFolder folder;
    const QString file = folder.File(QStringLiteral("SCHEME.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.Close();
    }
    TCBExt scheme(file, QLatin1String(kSystemSchemes), QLatin1String(kWorkScheme));
    TImportAreaDefs defs;
    defs.BeginRow = ByText(3, 1, QStringLiteral("Начало"));
    defs.Excluded = {ByFill(8, 1, 1, 0xFFFF00), ByText(9, 2, QStringLiteral("Итого"))};
    defs.Columns = {ByPlace(1, QStringLiteral(" A")), ByText(4, 4, QStringLiteral("Сумма"), QStringLiteral(" D"))};
    defs.SaveColumns(scheme);
    defs.SaveRows(scheme);
    // The unset end bound is written as well.
    EXPECT_TRUE(scheme.NodeExists(QStringLiteral("EXCEL\\ROWS\\"), QStringLiteral("ENDROW")));
    // Saving again replaces what was there.
    defs.Excluded.pop_back();
    defs.SaveRows(scheme);
    TImportAreaDefs back;
    back.LoadColumns(scheme);
    back.LoadRows(scheme);
    const auto same = [](const TParameters& a, const TParameters& b) {
        return a.Column == b.Column && a.Row == b.Row && a.Pattern == b.Pattern && a.ForeColor == b.ForeColor &&
               a.BackColor == b.BackColor && a.Text == b.Text && a.Title == b.Title && a.Criteria == b.Criteria;
    };
    EXPECT_TRUE(same(back.BeginRow, defs.BeginRow));
    EXPECT_EQ(back.EndRow.Column, 0);
    ASSERT_EQ(back.Excluded.size(), 1u);
    EXPECT_TRUE(same(back.Excluded[0], defs.Excluded[0]));
    ASSERT_EQ(back.Columns.size(), 2u);
    EXPECT_TRUE(same(back.Columns[1], defs.Columns[1]));
}

TEST(ImportArea, AWideSheetAndABookWithoutStyles)
{
    TWorkbook book;
    TWorksheet& s = book.AddSheet(QStringLiteral("Широкий"));
    for (int r = 1; r <= 3; ++r) s.SetNumber(r, 300, r);
    TImportAreaDefs defs;
    defs.Columns.push_back(ByPlace(300, QStringLiteral("KN")));
    const TImportArea area = ComputeImportArea(s, defs);
    EXPECT_TRUE(area.Column(300));
    EXPECT_EQ(area.Title(300), QStringLiteral("KN"));
    EXPECT_EQ(area.Ranges[0].Text(), QStringLiteral("KN1:KN3"));

    // An .xls read without its styles: positions and texts work, fills are refused.
    book.SetStylesKnown(false);
    defs.Columns.push_back(ByText(1, 300, QStringLiteral("1")));
    EXPECT_NO_THROW(ComputeImportArea(s, defs));
    defs.Excluded.push_back(ByFill(2, 300, 1, 0xFFFF00));
    try {
        ComputeImportArea(s, defs);
        ADD_FAILURE() << "a fill definition on a book without styles was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Для файла .xls поиск по оформлению недоступен: сохраните книгу в формате .xlsx"));
    }
}
