#pragma once
// The program's own workbook: ordered worksheets of typed, styled cells with their layout and
// page set-up, as the spreadsheet window, the export and the report's sheet output use them.
// Rows and columns are counted from 1, as the sheet shows them; sheets and styles from 0, as
// lists. Formulas are kept as text with the value last worked out for them: nothing here
// calculates.

#include "platform/base/date_time.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The limits of the file format, which the model keeps to.
inline constexpr int SheetMaxRows = 1048576;
inline constexpr int SheetMaxColumns = 16384;
inline constexpr int SheetMaxTextLength = 32767;
inline constexpr int SheetMaxHeaderLength = 255;
// Day 0 of the 1904 date system is day 1462 of ours.
inline constexpr double Sheet1904Days = 1462;

// The name of column 1 is "A", of 27 "AA", of 16384 "XFD"; an empty name outside 1..16384.
QString ColumnName(int column);
// Back from a name (letters in either case); 0 when it is not a column's name.
int ColumnNumber(const QString& name);

// A rectangle of cells, corners included; empty while First... is 0.
struct TSheetRange {
    int FirstRow = 0;
    int FirstColumn = 0;
    int LastRow = 0;
    int LastColumn = 0;

    bool IsEmpty() const { return FirstRow <= 0 || FirstColumn <= 0 || LastRow < FirstRow || LastColumn < FirstColumn; }
    bool Contains(int row, int column) const
    {
        return row >= FirstRow && row <= LastRow && column >= FirstColumn && column <= LastColumn;
    }
    // "A1:C3" ("A1" for one cell).
    QString Text() const;
    bool operator==(const TSheetRange&) const = default;
};

// Colours are RGB values 0xRRGGBB (a Windows colour value is converted by its user).
struct TSheetFont {
    QString Name;  // empty: the workbook's default face and size
    double Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    quint32 Color = 0;

    bool operator==(const TSheetFont&) const = default;
};

// Border styles of the format: 0 none, 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick,
// 6 double, 7 hair, 8 to 13 the medium and dash-dot kinds.
struct TCellBorder {
    quint8 Style = 0;
    quint32 Color = 0;
    bool operator==(const TCellBorder&) const = default;
};

// Horizontal alignment codes: 1 standard, 2 left, 3 centre, 4 right, 5 fill, 6 justify,
// 7 centre across the selection. Vertical: 1 top, 2 centre, 3 bottom.
enum : quint8 { HAlignStandard = 1, HAlignLeft, HAlignCenter, HAlignRight, HAlignFill, HAlignJustify, HAlignCenterAcross };
enum : quint8 { VAlignTop = 1, VAlignCenter, VAlignBottom };

// How cells look; interned by the workbook, so cells carry only its number.
struct TCellStyle {
    QString NumberFormat;  // the format's own text; empty: standard
    TSheetFont Font;
    quint8 HorzAlign = HAlignStandard;
    quint8 VertAlign = VAlignBottom;
    bool WordWrap = false;
    // The text turned counter-clockwise by degrees, -90 to 90 (the window's orientation 0 is
    // level text).
    qint16 Rotation = 0;
    // Fill patterns 0 (none) to 18 as the format numbers them (1 solid); the foreground is
    // the pattern's colour, the background shows between its dots.
    quint8 Pattern = 0;
    quint32 PatternColor = 0;
    quint32 BackgroundColor = 0xFFFFFF;
    TCellBorder Left;
    TCellBorder Right;
    TCellBorder Top;
    TCellBorder Bottom;

    bool operator==(const TCellStyle&) const = default;
};
size_t qHash(const TCellStyle& style, size_t seed = 0);

enum class TCellKind : quint8 { Empty, Number, Text, Boolean, Date, Formula };

// One cell's content. A date is a day number from 30.12.1899; a formula keeps its text
// (without the leading "=") and the value last worked out for it, of kind Number, Text or
// Boolean (Empty when none is known).
class TSheetCell {
public:
    TCellKind Kind() const { return kind_; }
    double Number() const { return number_; }  // number, date, boolean 0/1, formula's number
    const QString& Text() const { return text_; }  // text, or the formula's text
    bool Boolean() const { return number_ != 0; }
    TDateTime Date() const { return TDateTime(number_); }
    TCellKind CachedKind() const { return cachedKind_; }
    const QString& CachedText() const { return cached_; }
    int Style() const { return style_; }
    bool IsEmpty() const { return kind_ == TCellKind::Empty; }
    // The style a cell carries into TWorksheet::SetCell.
    void SetStyle(int style) { style_ = style; }
    // The value as a text: numbers with "." and up to 15 digits, dates dd.mm.yyyy (with the
    // time when there is one), booleans "ИСТИНА"/"ЛОЖЬ"; a formula gives its value's text.
    QString ValueText() const;

    static TSheetCell MakeNumber(double value);
    static TSheetCell MakeText(const QString& text);
    static TSheetCell MakeBoolean(bool value);
    static TSheetCell MakeDate(TDateTime value);
    static TSheetCell MakeFormula(const QString& formula, const TSheetCell& cached);
    static TSheetCell MakeFormula(const QString& formula);

    bool operator==(const TSheetCell&) const = default;

private:
    friend class TWorksheet;
    QString text_;
    QString cached_;
    double number_ = 0;
    int style_ = 0;
    TCellKind kind_ = TCellKind::Empty;
    TCellKind cachedKind_ = TCellKind::Empty;
};

// Page set-up of a sheet. Margins in inches; the header and footer keep the format's codes
// ("&P" the page number, "&\"Arial,Bold\"&10" a font), at most 255 characters.
struct TPageSetup {
    double LeftMargin = 0.75;
    double RightMargin = 0.75;
    double TopMargin = 1.0;
    double BottomMargin = 1.0;
    bool Landscape = false;
    bool GridLines = false;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    // The file keeps one flag for both: either one prints both headings.
    bool RowHeadings = false;
    bool ColumnHeadings = false;
    bool BlackAndWhite = false;
    QString Header;
    QString Footer;

    bool operator==(const TPageSetup&) const = default;
};

class TWorkbook;

// One worksheet: cells stored row by row for the rows and columns in use only.
class TWorksheet {
public:
    TWorksheet(TWorkbook& book, QString name);

    const QString& Name() const { return name_; }
    TWorkbook& Workbook() const { return *book_; }

    // Null for a cell never written or cleared with its style.
    const TSheetCell* Cell(int row, int column) const;
    // The value setters keep the cell's style. Texts longer than the format's 32,767
    // characters are cut there; an empty text empties the cell's value.
    void SetNumber(int row, int column, double value);
    void SetText(int row, int column, const QString& text);  // always a literal text
    void SetBoolean(int row, int column, bool value);
    void SetDate(int row, int column, TDateTime value);
    void SetFormula(int row, int column, const QString& formula, const TSheetCell& cached = TSheetCell());
    void SetCell(int row, int column, const TSheetCell& cell);  // value and style
    // An entry as the user types it: "=..." a formula, a number with "." a number, dd.mm.yyyy
    // a date, anything else a text; empty clears the value.
    void SetEntry(int row, int column, const QString& entry);
    void SetStyle(int row, int column, int style);
    void SetRangeStyle(const TSheetRange& range, int style);
    // Every cell of the range takes its own style changed by `change` (a font, an alignment,
    // a border set over a selection).
    void ChangeStyle(const TSheetRange& range, const std::function<void(TCellStyle&)>& change);
    int StyleAt(int row, int column) const;
    // Values and styles of the range go; the sheet's layout stays.
    void ClearRange(const TSheetRange& range);

    // From (1, 1) to the last row and column holding a value or a style; empty for an empty
    // sheet.
    TSheetRange UsedRange() const;
    int LastRow() const;
    int LastColumn() const;
    qsizetype CellCount() const { return cellCount_; }
    // Every stored cell, row by row and left to right.
    template <class F>
    void ForEachCell(F&& f) const
    {
        for (const auto& [row, cells] : rows_)
            for (const TCellAt& c : cells) f(row, c.Column, c.Cell);
    }

    // Widths in characters of the default font's digit; 0 stands for the default width.
    void SetColumnWidth(int column, double characters);
    double ColumnWidth(int column) const;
    // The width of the columns without one of their own; 0 stands for the format's default.
    void SetDefaultColumnWidth(double characters) { defaultWidth_ = std::clamp(characters, 0.0, 255.0); }
    double DefaultColumnWidth() const { return defaultWidth_; }
    void SetColumnHidden(int column, bool hidden);
    bool IsColumnHidden(int column) const;
    // Heights in points; 0 stands for the default height.
    void SetRowHeight(int row, double points);
    double RowHeight(int row) const;
    void SetRowHidden(int row, bool hidden);
    bool IsRowHidden(int row) const;
    // Columns and rows with a width, height or hidden flag of their own, in order.
    std::vector<int> LaidOutColumns() const;
    std::vector<int> LaidOutRows() const;

    // A merge that overlaps another replaces it.
    void MergeCells(const TSheetRange& range);
    const std::vector<TSheetRange>& MergedRanges() const { return merges_; }
    // A horizontal page break before `row` (2 and below).
    void InsertPageBreak(int row);
    const std::vector<int>& PageBreaks() const { return pageBreaks_; }
    // An empty range prints the used range.
    void SetPrintArea(const TSheetRange& range);
    const TSheetRange& PrintArea() const { return printArea_; }
    TPageSetup& PageSetup() { return page_; }
    const TPageSetup& PageSetup() const { return page_; }

    struct TCellAt {
        int Column;
        TSheetCell Cell;
    };
    struct TLine {
        double Size = 0;
        bool Hidden = false;
    };

private:
    friend class TWorkbook;
    TSheetCell& Touch(int row, int column);
    void PutValue(int row, int column, TSheetCell value);
    void Drop(int row, int column);

    TWorkbook* book_;
    QString name_;
    std::map<int, std::vector<TCellAt>> rows_;
    qsizetype cellCount_ = 0;
    std::map<int, TLine> columns_;
    std::map<int, TLine> rowLines_;
    std::vector<TSheetRange> merges_;
    int mergedBelow_ = 0;  // the last row of any merge
    std::vector<int> pageBreaks_;
    TSheetRange printArea_;
    TPageSetup page_;
    double defaultWidth_ = 0;
};

// An ordered list of worksheets with unique names, the active sheet, the default font and
// the styles its cells use (style 0 is the standard one).
class TWorkbook {
public:
    TWorkbook();
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    int SheetCount() const { return int(sheets_.size()); }
    TWorksheet& Sheet(int index);
    const TWorksheet& Sheet(int index) const;
    // Names are 1 to 31 characters without []:*?/\ and not framed by "'"; unique whatever
    // the case of their letters.
    TWorksheet& InsertSheet(int index, const QString& name);
    TWorksheet& AddSheet(const QString& name) { return InsertSheet(SheetCount(), name); }
    // The last sheet stays: a workbook has at least one once it has one.
    void DeleteSheet(int index);
    void RenameSheet(int index, const QString& name);
    // The first sheet with exactly that name; -1 when none.
    int FindSheet(const QString& name) const;
    int ActiveSheet() const { return active_; }
    void SetActiveSheet(int index);

    // The face and size of cells whose style names no font of its own.
    const TSheetFont& DefaultFont() const { return defaultFont_; }
    void SetDefaultFont(const QString& name, double size);

    // The style's number, the same one for an equal style.
    int AddStyle(const TCellStyle& style);
    const TCellStyle& Style(int index) const;
    int StyleCount() const { return int(styles_.size()); }
    // False for a book read from a format whose styles this program does not read.
    bool StylesKnown() const { return stylesKnown_; }
    void SetStylesKnown(bool known) { stylesKnown_ = known; }
    // The file counts its dates from 01.01.1904 (the office program's other date system): its
    // cells hold day numbers from 30.12.1899 all the same, and the file is written back in
    // its own system.
    bool Date1904() const { return date1904_; }
    void SetDate1904(bool on) { date1904_ = on; }
    // What the file held that this model does not keep (defined names, comments, pictures,
    // ...), named for the user, each once: written again, the book would be without them.
    const QStringList& Unkept() const { return unkept_; }
    void AddUnkept(const QString& what)
    {
        if (!unkept_.contains(what)) unkept_ << what;
    }

    // Whether a name may be given to a sheet (see InsertSheet).
    static bool IsValidSheetName(const QString& name);

private:
    void CheckIndex(int index) const;
    void CheckNewName(const QString& name, int except) const;

    std::vector<std::unique_ptr<TWorksheet>> sheets_;
    int active_ = 0;
    TSheetFont defaultFont_;
    std::vector<TCellStyle> styles_;
    QHash<TCellStyle, int> styleIndex_;
    bool stylesKnown_ = true;
    bool date1904_ = false;
    QStringList unkept_;
};
