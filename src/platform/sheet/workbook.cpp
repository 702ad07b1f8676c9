/*
 * Keeps a workbook in memory: its sheets, their sparse cells, row and column sizes, merges and
 * page breaks, and one shared list of cell styles. Values enter as typed entries or through the
 * typed setters, become a TSheetCell, and reach storage through SetCell, which drops a cell that
 * has neither value nor style. Cells hold only a style number, so a style has to be added to the
 * workbook before a cell can use it. Rows are kept by number and the cells of a row by column, and
 * the lookups, the used range and clearing depend on that order. Bad cells, ranges and indexes
 * raise an exception before anything is changed.
 */
#include "platform/sheet/workbook.h"

#include "platform/base/exception.h"
#include "platform/sheet/sheet_messages.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// Gives an empty string for a column outside the sheet; ColumnNumber is the inverse.
QString ColumnName(int column)
{
    if (column < 1 || column > SheetMaxColumns) return QString();
    QString name;
    while (column > 0) {
        // The letters run from 1 to 26 with no zero, hence the minus one in both steps. For 28, 27
        // % 26 = 1 gives B and 27 / 26 = 1 is left, which gives A: "AB". For 26, 25 gives Z and 25
        // / 26 = 0 ends the loop.
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

// Returns 0 for anything that is not a column of the sheet. Lower case is accepted, and the limit
// of three letters also keeps the sum far from overflow.
int ColumnNumber(const QString& name)
{
    if (name.isEmpty() || name.size() > 3) return 0;
    int column = 0;
    for (QChar ch : name) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z') return 0;
        // For "AB" the sum goes 0 * 26 + 1 = 1, then 1 * 26 + 2 = 28.
        column = column * 26 + (c - u'A' + 1);
    }
    return column <= SheetMaxColumns ? column : 0;
}

// Rows 1 to 2 and columns 1 to 3 give "A1:C2"; a single cell gives just "A1".
QString TSheetRange::Text() const
{
    const QString first = ColumnName(FirstColumn) + QString::number(FirstRow);
    if (FirstRow == LastRow && FirstColumn == LastColumn) return first;
    return first + u':' + ColumnName(LastColumn) + QString::number(LastRow);
}

// Lets AddStyle find an equal style by hash. Hash only fields that the equality of TCellStyle
// compares: an extra one would give equal styles different hashes and store them twice, while one
// left out only costs more collisions.
size_t qHash(const TCellStyle& s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.NumberFormat);
    seed = combine(seed, s.Font.Name);
    seed = combine(seed, s.Font.Size);
    // Each flag has its own bit, so no two sets of flags mix: bold with strike-out is 1 + 8 = 9.
    seed = combine(seed, (s.Font.Bold ? 1 : 0) | (s.Font.Italic ? 2 : 0) | (s.Font.Underline ? 4 : 0) |
                             (s.Font.StrikeOut ? 8 : 0) | (s.WordWrap ? 16 : 0));
    seed = combine(seed, s.Font.Color);
    seed = combine(seed, (uint(s.HorzAlign) << 16) | (uint(s.VertAlign) << 8) | s.Pattern);
    seed = combine(seed, s.PatternColor);
    seed = combine(seed, int(s.Rotation));
    seed = combine(seed, s.BackgroundColor);
    // The combining depends on order, so the same border on the left and on the right hashes
    // differently.
    for (const TCellBorder* b : {&s.Left, &s.Right, &s.Top, &s.Bottom}) {
        seed = combine(seed, b->Style);
        seed = combine(seed, b->Color);
    }
    return seed;
}

// ---------------------------------------------------------------------------------------------
// Cells

TSheetCell TSheetCell::MakeNumber(double value)
{
    TSheetCell c;
    c.kind_ = TCellKind::Number;
    c.number_ = value;
    return c;
}

TSheetCell TSheetCell::MakeText(const QString& text)
{
    TSheetCell c;
    // An empty text makes an empty cell, not a text cell of length zero, so writing it removes the
    // value.
    if (text.isEmpty()) return c;
    c.kind_ = TCellKind::Text;
    c.text_ = text.size() > SheetMaxTextLength ? text.left(SheetMaxTextLength) : text;
    return c;
}

TSheetCell TSheetCell::MakeBoolean(bool value)
{
    TSheetCell c;
    c.kind_ = TCellKind::Boolean;
    c.number_ = value ? 1 : 0;
    return c;
}

TSheetCell TSheetCell::MakeDate(TDateTime value)
{
    TSheetCell c;
    c.kind_ = TCellKind::Date;
    // The date shares number_ with plain numbers; only the kind tells them apart. A fractional
    // part is the time of day.
    c.number_ = value.Val;
    return c;
}

// Nothing is calculated here: text_ holds the formula and the cached fields hold the result handed
// in. The style of the cached cell is not taken over.
TSheetCell TSheetCell::MakeFormula(const QString& formula, const TSheetCell& cached)
{
    TSheetCell c;
    c.kind_ = TCellKind::Formula;
    c.text_ = formula.size() > SheetMaxTextLength ? formula.left(SheetMaxTextLength) : formula;
    switch (cached.kind_) {
    case TCellKind::Number:
    case TCellKind::Date:
        // A date result is kept as a plain number, so ValueText shows it as a number and not as a
        // date.
        c.cachedKind_ = TCellKind::Number;
        c.number_ = cached.number_;
        break;
    case TCellKind::Boolean:
        c.cachedKind_ = TCellKind::Boolean;
        c.number_ = cached.number_;
        break;
    case TCellKind::Text:
        c.cachedKind_ = TCellKind::Text;
        c.cached_ = cached.text_;
        break;
    case TCellKind::Formula:
        // When the result is itself a formula cell, its cached result is taken and its formula
        // text is left behind, so results do not nest.
        c.cachedKind_ = cached.cachedKind_;
        c.number_ = cached.number_;
        c.cached_ = cached.cached_;
        break;
    case TCellKind::Empty:
        break;
    }
    return c;
}

TSheetCell TSheetCell::MakeFormula(const QString& formula) { return MakeFormula(formula, TSheetCell()); }

static QString NumberText(double v)
{
    // Whole numbers below 1e15 are printed in full, and the bound keeps the cast within qint64.
    // Others get 15 significant digits, which hides binary noise: 0.1 + 0.2 shows as 0.3.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// The text depends on the value alone; the number format of the cell's style is not applied here.
QString TSheetCell::ValueText() const
{
    switch (kind_) {
    case TCellKind::Empty:
        return QString();
    case TCellKind::Number:
        return NumberText(number_);
    case TCellKind::Text:
        return text_;
    case TCellKind::Boolean:
        return number_ != 0 ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    case TCellKind::Date: {
        int y, m, d;
        DecodeDate(TDateTime(number_), y, m, d);
        QString text = QStringLiteral("%1.%2.%3").arg(d, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(y, 4, 10, QChar(u'0'));
        // The time is added only when there is a fraction, so a date at midnight shows no time.
        // Milliseconds are read but not shown.
        if (number_ != std::floor(number_)) {
            int h, mi, s, ms;
            DecodeTime(TDateTime(number_), h, mi, s, ms);
            text += QStringLiteral(" %1:%2:%3").arg(h, 2, 10, QChar(u'0')).arg(mi, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
        }
        return text;
    }
    case TCellKind::Formula:
        switch (cachedKind_) {
        case TCellKind::Number:
            return NumberText(number_);
        case TCellKind::Boolean:
            return number_ != 0 ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
        case TCellKind::Text:
            return cached_;
        default:
            return QString();
        }
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Worksheets

static void CheckCell(int row, int column)
{
    if (row < 1 || row > SheetMaxRows || column < 1 || column > SheetMaxColumns)
        throw EListError(QString::fromUtf16(SheetText::CellOutside).arg(row).arg(column));
}

// Tests the upper bounds itself and leaves the rest to IsEmpty. The range methods call it before
// their loops, so a refused range leaves no cells half changed.
static void CheckRange(const TSheetRange& r)
{
    if (r.IsEmpty() || r.LastRow > SheetMaxRows || r.LastColumn > SheetMaxColumns)
        throw EListError(SheetMessage(SheetText::RangeOutside,
                                      QStringLiteral("%1,%2:%3,%4").arg(r.FirstRow).arg(r.FirstColumn).arg(r.LastRow).arg(r.LastColumn)));
}

// The name is not checked here but in InsertSheet, before the sheet is made. The sheet keeps a
// pointer to the workbook for its styles, so the workbook must outlive it.
TWorksheet::TWorksheet(TWorkbook& book, QString name) : book_(&book), name_(std::move(name)) {}

// Null means that nothing is stored there, which is also the answer for a position outside the
// sheet. The pointer leads into the row's own storage, so don't keep it across a change to that
// row.
const TSheetCell* TWorksheet::Cell(int row, int column) const
{
    const auto r = rows_.find(row);
    if (r == rows_.end()) return nullptr;
    const auto& cells = r->second;
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const TCellAt& c, int col) { return c.Column < col; });
    if (it == cells.end() || it->Column != column) return nullptr;
    return &it->Cell;
}

// Finds the cell or makes an empty one. Callers must then give it a value or a style, since an
// empty cell with style 0 is not meant to stay stored.
TSheetCell& TWorksheet::Touch(int row, int column)
{
    // Checked first, because the next step may already create the row.
    CheckCell(row, column);
    // Sheets are mostly written row after row.
    auto& cells = !rows_.empty() && rows_.rbegin()->first == row ? rows_.rbegin()->second
                                                                : rows_.try_emplace(rows_.end(), row)->second;
    // Rows are mostly written left to right.
    if (cells.empty() || cells.back().Column < column) {
        // cellCount_ is kept by hand, so each place that adds or removes cells has to adjust it.
        ++cellCount_;
        return cells.emplace_back(TCellAt{column, TSheetCell()}).Cell;
    }
    // With columns 1 and 3 stored, 5 was appended above, 3 is found here, and 2 is inserted
    // between them.
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const TCellAt& c, int col) { return c.Column < col; });
    if (it != cells.end() && it->Column == column) return it->Cell;
    ++cellCount_;
    return cells.insert(it, TCellAt{column, TSheetCell()})->Cell;
}

void TWorksheet::Drop(int row, int column)
{
    const auto r = rows_.find(row);
    if (r == rows_.end()) return;
    auto& cells = r->second;
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const TCellAt& c, int col) { return c.Column < col; });
    if (it == cells.end() || it->Column != column) return;
    cells.erase(it);
    --cellCount_;
    // A row without cells must not stay, because LastRow and UsedRange take the last key as the
    // last used row.
    if (cells.empty()) rows_.erase(r);
}

void TWorksheet::SetCell(int row, int column, const TSheetCell& cell)
{
    if (cell.IsEmpty() && cell.style_ == 0) {
        // Drop ignores positions it can't find, so without this check a cell outside the sheet
        // would pass silently.
        CheckCell(row, column);
        Drop(row, column);
        return;
    }
    // Copied before Touch, which may move the row's cells while the argument refers to one of
    // them.
    TSheetCell copy = cell;
    // An unknown style number falls back to the default style here, whereas SetStyle raises an
    // exception for it.
    if (copy.style_ < 0 || copy.style_ >= book_->StyleCount()) copy.style_ = 0;
    Touch(row, column) = std::move(copy);
}

// Replaces the value and keeps the style. An empty text on a styled cell therefore leaves a styled
// blank, while on an unstyled one it removes the cell.
void TWorksheet::PutValue(int row, int column, TSheetCell value)
{
    value.style_ = StyleAt(row, column);
    SetCell(row, column, value);
}

void TWorksheet::SetNumber(int row, int column, double value) { PutValue(row, column, TSheetCell::MakeNumber(value)); }
void TWorksheet::SetText(int row, int column, const QString& text) { PutValue(row, column, TSheetCell::MakeText(text)); }
void TWorksheet::SetBoolean(int row, int column, bool value) { PutValue(row, column, TSheetCell::MakeBoolean(value)); }
void TWorksheet::SetDate(int row, int column, TDateTime value) { PutValue(row, column, TSheetCell::MakeDate(value)); }
void TWorksheet::SetFormula(int row, int column, const QString& formula, const TSheetCell& cached)
{
    PutValue(row, column, TSheetCell::MakeFormula(formula, cached));
}

// Tries a formula, then a number, then a date, and takes whatever is left as text. The decimal
// sign is a point, so "1.5" is a number and "1,5" a text.
void TWorksheet::SetEntry(int row, int column, const QString& entry)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    static const QRegularExpression date(QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})\s*$)"));
    // A lone "=" is a text, and so is an entry with a space before the sign.
    if (entry.size() > 1 && entry.startsWith(u'=')) {
        SetFormula(row, column, entry.mid(1));
        return;
    }
    if (number.match(entry).hasMatch()) {
        bool ok = false;
        const double v = entry.trimmed().toDouble(&ok);
        // A number too large for a double, such as 1e400, matches the pattern but fails here and
        // ends up as text.
        if (ok && std::isfinite(v)) {
            SetNumber(row, column, v);
            return;
        }
    }
    if (const QRegularExpressionMatch m = date.match(entry); m.hasMatch()) {
        TDateTime d;
        // The pattern checks only the digits; a day or month that TryEncodeDate refuses leaves the
        // entry a text.
        if (TryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), d)) {
            SetDate(row, column, d);
            return;
        }
    }
    SetText(row, column, entry);
}

void TWorksheet::SetStyle(int row, int column, int style)
{
    if (style < 0 || style >= book_->StyleCount())
        throw EListError(SheetMessage(SheetText::StyleIndex, QString::number(style)));
    CheckCell(row, column);
    // Going back to the default style must not create cells, and an empty cell that loses its
    // style has nothing left to store. Only a cell with a value goes on to Touch.
    if (style == 0) {
        const TSheetCell* c = Cell(row, column);
        if (!c) return;
        if (c->IsEmpty()) {
            Drop(row, column);
            return;
        }
    }
    Touch(row, column).style_ = style;
}

void TWorksheet::SetRangeStyle(const TSheetRange& range, int style)
{
    CheckRange(range);
    // A style other than 0 stores a cell at every position, blank ones too: 100 rows by 10 columns
    // makes up to 1000 cells.
    for (int r = range.FirstRow; r <= range.LastRow; ++r)
        for (int c = range.FirstColumn; c <= range.LastColumn; ++c) SetStyle(r, c, style);
}

// The callback runs once for each different style in the range, not once per cell, so it must
// depend only on the style it is given. Making 1000 cells of two styles bold calls it twice.
void TWorksheet::ChangeStyle(const TSheetRange& range, const std::function<void(TCellStyle&)>& change)
{
    CheckRange(range);
    QHash<int, int> changed;  // old style to new, worked out once each
    for (int r = range.FirstRow; r <= range.LastRow; ++r)
        for (int c = range.FirstColumn; c <= range.LastColumn; ++c) {
            const int old = StyleAt(r, c);
            auto it = changed.constFind(old);
            if (it == changed.constEnd()) {
                // Works on a copy because other cells may use the same number; changing the listed
                // style would alter them too and no longer fit its hash.
                TCellStyle style = book_->Style(old);
                change(style);
                it = changed.insert(old, book_->AddStyle(style));
            }
            SetStyle(r, c, it.value());
        }
}

int TWorksheet::StyleAt(int row, int column) const
{
    const TSheetCell* c = Cell(row, column);
    return c ? c->style_ : 0;
}

// Removes values and styles together; sizes, hidden lines and merges stay.
void TWorksheet::ClearRange(const TSheetRange& range)
{
    CheckRange(range);
    for (auto r = rows_.lower_bound(range.FirstRow); r != rows_.end() && r->first <= range.LastRow;) {
        auto& cells = r->second;
        const auto from = std::lower_bound(cells.begin(), cells.end(), range.FirstColumn,
                                           [](const TCellAt& c, int col) { return c.Column < col; });
        // The two searches bound the cells to remove. With columns 2, 4 and 7 stored and a range
        // of 3 to 6, only 4 lies between them.
        const auto to = std::upper_bound(from, cells.end(), range.LastColumn,
                                         [](int col, const TCellAt& c) { return col < c.Column; });
        cellCount_ -= to - from;
        cells.erase(from, to);
        r = cells.empty() ? rows_.erase(r) : std::next(r);
    }
}

int TWorksheet::LastRow() const { return rows_.empty() ? 0 : rows_.rbegin()->first; }

// Each row knows only its own last cell, so this walks all stored rows; avoid calling it inside a
// loop.
int TWorksheet::LastColumn() const
{
    int last = 0;
    for (const auto& [row, cells] : rows_)
        if (!cells.empty()) last = std::max(last, cells.back().Column);
    return last;
}

// Starts at A1 even when the first rows or columns are blank, and counts styled blanks as used.
TSheetRange TWorksheet::UsedRange() const
{
    if (rows_.empty()) return TSheetRange();
    return TSheetRange{1, 1, LastRow(), LastColumn()};
}

// A negative hiddenOp sets the size; 0 or 1 shows or hides the line and ignores the size. The two
// are kept apart, so a column of width 12 has that width again after being hidden and shown.
static void SetLine(std::map<int, TWorksheet::TLine>& lines, int index, double size, int hiddenOp)
{
    TWorksheet::TLine& line = lines[index];
    if (hiddenOp < 0) line.Size = size > 0 ? size : 0;
    else line.Hidden = hiddenOp != 0;
    // Size 0 means the default size, so a visible line of size 0 says nothing and is dropped.
    if (line.Size == 0 && !line.Hidden) lines.erase(index);
}

void TWorksheet::SetColumnWidth(int column, double characters)
{
    CheckCell(1, column);
    // Widths are cut to 255 characters; zero or less returns the column to the default.
    SetLine(columns_, column, std::min(characters, 255.0), -1);
}

// 0 means that the column has no width of its own, not that it is invisible; ask IsColumnHidden
// for that.
double TWorksheet::ColumnWidth(int column) const
{
    const auto it = columns_.find(column);
    return it == columns_.end() ? 0 : it->second.Size;
}

void TWorksheet::SetColumnHidden(int column, bool hidden)
{
    CheckCell(1, column);
    SetLine(columns_, column, 0, hidden ? 1 : 0);
}

bool TWorksheet::IsColumnHidden(int column) const
{
    const auto it = columns_.find(column);
    return it != columns_.end() && it->second.Hidden;
}

void TWorksheet::SetRowHeight(int row, double points)
{
    CheckCell(row, 1);
    SetLine(rowLines_, row, std::min(points, 409.0), -1);
}

double TWorksheet::RowHeight(int row) const
{
    const auto it = rowLines_.find(row);
    return it == rowLines_.end() ? 0 : it->second.Size;
}

void TWorksheet::SetRowHidden(int row, bool hidden)
{
    CheckCell(row, 1);
    SetLine(rowLines_, row, 0, hidden ? 1 : 0);
}

bool TWorksheet::IsRowHidden(int row) const
{
    const auto it = rowLines_.find(row);
    return it != rowLines_.end() && it->second.Hidden;
}

// The columns with a width of their own or hidden, in ascending order.
std::vector<int> TWorksheet::LaidOutColumns() const
{
    std::vector<int> out;
    out.reserve(columns_.size());
    for (const auto& [c, line] : columns_) out.push_back(c);
    return out;
}

std::vector<int> TWorksheet::LaidOutRows() const
{
    std::vector<int> out;
    out.reserve(rowLines_.size());
    for (const auto& [r, line] : rowLines_) out.push_back(r);
    return out;
}

static bool Overlap(const TSheetRange& a, const TSheetRange& b)
{
    // Both ends belong to a range, so A1:B2 and B2:C3 overlap in B2.
    return a.FirstRow <= b.LastRow && b.FirstRow <= a.LastRow && a.FirstColumn <= b.LastColumn && b.FirstColumn <= a.LastColumn;
}

void TWorksheet::MergeCells(const TSheetRange& range)
{
    CheckRange(range);
    // Ranges merged row after row, as files list them, overlap nothing before them.
    if (merges_.empty() || range.FirstRow > mergedBelow_) {
        // A single cell is no merge. This path skips the search through all merges, which would
        // make a long list take quadratic time.
        if (range.FirstRow == range.LastRow && range.FirstColumn == range.LastColumn) return;
        merges_.push_back(range);
        mergedBelow_ = std::max(mergedBelow_, range.LastRow);
        return;
    }
    // Older merges that touch the new range are removed whole, not joined to it. Merging just B2
    // over an existing A1:C3 therefore removes that merge and adds none.
    std::erase_if(merges_, [&](const TSheetRange& m) { return Overlap(m, range); });
    if (range.FirstRow == range.LastRow && range.FirstColumn == range.LastColumn) return;
    merges_.push_back(range);
    // mergedBelow_ is not lowered when merges are removed. A value too high only sends later calls
    // through the search; one too low would let overlapping merges in.
    mergedBelow_ = std::max(mergedBelow_, range.LastRow);
}

void TWorksheet::InsertPageBreak(int row)
{
    CheckCell(row, 1);
    // Row 1 passes the check but gets no break.
    if (row < 2) return;
    // Keeps the breaks sorted and without duplicates.
    const auto it = std::lower_bound(pageBreaks_.begin(), pageBreaks_.end(), row);
    if (it == pageBreaks_.end() || *it != row) pageBreaks_.insert(it, row);
}

void TWorksheet::SetPrintArea(const TSheetRange& range)
{
    // An empty range clears the print area; it has to be tested first, since CheckRange would
    // refuse it.
    if (range.IsEmpty()) {
        printArea_ = TSheetRange();
        return;
    }
    CheckRange(range);
    printArea_ = range;
}

// ---------------------------------------------------------------------------------------------
// Workbooks

TWorkbook::TWorkbook()
{
    defaultFont_.Name = QStringLiteral("Arial");
    defaultFont_.Size = 10;
    // Style 0 is the default and must be first: missing cells report it and SetCell falls back to
    // it. Entering it in the index makes AddStyle return 0 for an equal style.
    styles_.emplace_back();
    styleIndex_.insert(styles_.front(), 0);
}

void TWorkbook::CheckIndex(int index) const
{
    if (index < 0 || index >= SheetCount()) throw EListError(SheetMessage(SheetText::SheetIndex, QString::number(index)));
}

TWorksheet& TWorkbook::Sheet(int index)
{
    CheckIndex(index);
    return *sheets_[size_t(index)];
}

const TWorksheet& TWorkbook::Sheet(int index) const
{
    CheckIndex(index);
    return *sheets_[size_t(index)];
}

bool TWorkbook::IsValidSheetName(const QString& name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\'')) return false;
    for (QChar c : name)
        if (QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 0x20) return false;
    return true;
}

void TWorkbook::CheckNewName(const QString& name, int except) const
{
    if (!IsValidSheetName(name)) throw Exception(SheetMessage(SheetText::SheetNameBad, name));
    // The sheet being renamed is passed as except, so it may change only the case of its own name.
    // A new sheet passes -1 and is compared with all.
    for (int i = 0; i < SheetCount(); ++i)
        if (i != except && sheets_[size_t(i)]->name_.compare(name, Qt::CaseInsensitive) == 0)
            throw Exception(SheetMessage(SheetText::SheetNameTaken, name));
}

TWorksheet& TWorkbook::InsertSheet(int index, const QString& name)
{
    if (index < 0 || index > SheetCount()) throw EListError(SheetMessage(SheetText::SheetIndex, QString::number(index)));
    CheckNewName(name, -1);
    // Sheets are held by pointer, so references to the other sheets stay good when one is inserted
    // or deleted.
    auto it = sheets_.insert(sheets_.begin() + index, std::make_unique<TWorksheet>(*this, name));
    // Keeps the same sheet active: with sheet 1 active, an insertion at 0 makes it 2. The first
    // sheet of an empty book is left out, or the index would point past it.
    if (SheetCount() > 1 && index <= active_) ++active_;
    return **it;
}

void TWorkbook::DeleteSheet(int index)
{
    CheckIndex(index);
    if (SheetCount() == 1) throw Exception(SheetMessage(SheetText::LastSheet));
    sheets_.erase(sheets_.begin() + index);
    // With sheet 2 active, deleting 0 makes it 1. Deleting the active sheet activates the one that
    // moves into its place, or the one before it if it was last.
    if (active_ > index || active_ >= SheetCount()) --active_;
    active_ = std::max(active_, 0);
}

void TWorkbook::RenameSheet(int index, const QString& name)
{
    CheckIndex(index);
    CheckNewName(name, index);
    sheets_[size_t(index)]->name_ = name;
}

// Compares exactly, unlike CheckNewName, which ignores case; returns -1 when nothing matches.
int TWorkbook::FindSheet(const QString& name) const
{
    for (int i = 0; i < SheetCount(); ++i)
        if (sheets_[size_t(i)]->name_ == name) return i;
    return -1;
}

void TWorkbook::SetActiveSheet(int index)
{
    CheckIndex(index);
    active_ = index;
}

void TWorkbook::SetDefaultFont(const QString& name, double size)
{
    // An empty name or a size of zero or less keeps that part of the font as it was.
    if (!name.isEmpty()) defaultFont_.Name = name;
    if (size > 0) defaultFont_.Size = size;
}

// Equal styles share one number, so adding the same style twice returns the first number and the
// list grows only with different styles. Numbers stay valid because styles are only appended.
int TWorkbook::AddStyle(const TCellStyle& style)
{
    const auto it = styleIndex_.constFind(style);
    if (it != styleIndex_.constEnd()) return it.value();
    styles_.push_back(style);
    const int index = int(styles_.size()) - 1;
    styleIndex_.insert(style, index);
    return index;
}

const TCellStyle& TWorkbook::Style(int index) const
{
    if (index < 0 || index >= StyleCount()) throw EListError(SheetMessage(SheetText::StyleIndex, QString::number(index)));
    return styles_[size_t(index)];
}
