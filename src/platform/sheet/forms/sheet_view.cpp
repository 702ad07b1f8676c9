/*
 * Shows one worksheet of a workbook in a Qt table, lets it be edited, and carries cells over the
 * clipboard. The model turns zero-based Qt indexes into one-based sheet places, the delegate
 * paints and edits a cell, and the view holds the selection and answers the keys. Edits from a
 * cell editor or the edit bar go through the model, which grows its shown area, marks itself
 * modified and emits dataChanged, and that refreshes the bar. After a sheet change the model emits
 * LayoutReset and the view lays out widths, heights, hidden lines and spans again. The chosen
 * ranges are kept apart from Qt's selection, because they may reach past the shown rows and
 * columns.
 */
#include "platform/sheet/forms/sheet_view.h"

#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/sheet/cell_text.h"
#include "platform/sheet/sheet_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

// The colour is packed as 0xRRGGBB and the top byte is ignored: 0xD0A010 gives red 208, green 160,
// blue 16.
QColor Rgb(quint32 c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

// Column widths are in characters of the default digit, heights in points.
int ColumnPixels(double characters) { return characters > 0 ? int(characters * 7 + 5 + 0.5) : 64; }
// Points become pixels at 96 to the inch, rounded to the nearest: 15 points give 20 and 30 give
// 40. Zero or less counts as no height set and gives the default 20.
int RowPixels(double points) { return points > 0 ? int(points * 96.0 / 72.0 + 0.5) : 20; }

// A style without a font name takes both the face and the size from the workbook's default font,
// even if it has a size of its own. Bold, italic, underline and strike-out come from the style in
// either case.
QFont CellFont(const TWorkbook& book, const TCellStyle& style)
{
    const TSheetFont& def = book.DefaultFont();
    QFont font;
    const bool own = !style.Font.Name.isEmpty();
    const QString face = own ? style.Font.Name : def.Name;
    const double size = own && style.Font.Size > 0 ? style.Font.Size : def.Size;
    // The second family is what Qt turns to when the named face is not installed.
    if (!face.isEmpty()) font.setFamilies({face, QStringLiteral("Sans Serif")});
    if (size > 0) font.setPointSizeF(size);
    font.setBold(style.Font.Bold);
    font.setItalic(style.Font.Italic);
    font.setUnderline(style.Font.Underline);
    font.setStrikeOut(style.Font.StrikeOut);
    return font;
}

// An alignment set in the style wins. Otherwise the kind of the value decides: text and empty
// cells go left, booleans to the centre, the rest (numbers and dates among them) right.
Qt::Alignment CellAlignment(const TCellStyle& style, TCellKind kind)
{
    Qt::Alignment h;
    switch (style.HorzAlign) {
    case HAlignLeft:
    case HAlignFill:
    case HAlignJustify:
        h = Qt::AlignLeft;
        break;
    case HAlignCenter:
    case HAlignCenterAcross:
        h = Qt::AlignHCenter;
        break;
    case HAlignRight:
        h = Qt::AlignRight;
        break;
    default:
        h = kind == TCellKind::Text || kind == TCellKind::Empty ? Qt::AlignLeft
            : kind == TCellKind::Boolean                       ? Qt::AlignHCenter
                                                               : Qt::AlignRight;
    }
    // A vertical alignment other than top or centre ends at the bottom, so a text stands on the
    // lower edge of a high row.
    const Qt::Alignment v = style.VertAlign == VAlignTop      ? Qt::AlignTop
                            : style.VertAlign == VAlignCenter ? Qt::AlignVCenter
                                                              : Qt::AlignBottom;
    return h | v;
}

// A formula counts as the kind of its cached result, so that one giving a number is aligned, and
// filled with "#" when too wide, just as a plain number is. No stored cell counts as empty.
TCellKind ShownKind(const TSheetCell* cell)
{
    if (!cell) return TCellKind::Empty;
    if (cell->Kind() == TCellKind::Formula) return cell->CachedKind();
    return cell->Kind();
}

// The pen of a border style; width and dashes as the format draws them.
QPen BorderPen(const TCellBorder& border)
{
    QPen pen(Rgb(border.Color));
    // A flat cap ends the line exactly at its end points; Qt's default square cap would push it
    // out by half the pen width into the next cell.
    pen.setCapStyle(Qt::FlatCap);
    switch (border.Style) {
    case 1: pen.setWidth(1); break;
    case 2: pen.setWidth(2); break;
    case 3: pen.setWidth(1); pen.setStyle(Qt::DashLine); break;
    case 4: pen.setWidth(1); pen.setStyle(Qt::DotLine); break;
    case 5: pen.setWidth(3); break;
    case 6: pen.setWidth(1); break;  // drawn twice
    case 7: pen.setWidth(1); pen.setStyle(Qt::DotLine); break;
    case 8: pen.setWidth(2); pen.setStyle(Qt::DashLine); break;
    case 9: pen.setWidth(1); pen.setStyle(Qt::DashDotLine); break;
    case 10: pen.setWidth(2); pen.setStyle(Qt::DashDotLine); break;
    case 11: pen.setWidth(1); pen.setStyle(Qt::DashDotDotLine); break;
    case 12: pen.setWidth(2); pen.setStyle(Qt::DashDotDotLine); break;
    // Style 13 lands here, and so does 0, which DrawEdge turns away before it asks for a pen.
    default: pen.setWidth(2); pen.setStyle(Qt::DashDotLine); break;
    }
    return pen;
}

// One edge drawn inside the cell's rectangle, so that the neighbour's fill leaves it whole.
void DrawEdge(QPainter* p, const QRect& r, const TCellBorder& border, int edge)
{
    // Style 0 is no border. The edge numbers are 0 left, 1 right, 2 top, and the rest bottom.
    if (border.Style == 0) return;
    const QPen pen = BorderPen(border);
    // Style 6 is a double line, two lines of one pixel with one pixel between them, so it takes 3
    // pixels although its pen is 1 wide.
    const int w = border.Style == 6 ? 3 : pen.width();
    p->setPen(pen);
    auto line = [&](int offset) {
        // A pen of width w covers w pixels from its centre less w / 2.
        const int lead = pen.width() / 2, trail = (pen.width() - 1) / 2;
        // The centre is moved inwards so that the whole width stays in the rectangle. With width
        // 2, lead is 1 and trail 0: a left edge at x 10 is centred on 11 and covers 10 and 11, a
        // right edge at 50 is centred on 50 and covers 49 and 50.
        switch (edge) {
        case 0: p->drawLine(r.left() + offset + lead, r.top(), r.left() + offset + lead, r.bottom()); break;
        case 1: p->drawLine(r.right() - offset - trail, r.top(), r.right() - offset - trail, r.bottom()); break;
        case 2: p->drawLine(r.left(), r.top() + offset + lead, r.right(), r.top() + offset + lead); break;
        default: p->drawLine(r.left(), r.bottom() - offset - trail, r.right(), r.bottom() - offset - trail); break;
        }
    };
    line(0);
    // The second line of a double border lies 2 pixels further in: on a left edge at x 10 the
    // lines fall on 10 and 12 and leave 11 clear.
    if (border.Style == 6) line(w - 1);
}

constexpr quint32 MimeMagic = 0x54534831;  // "TSH1"
// ReadClip takes this number and no other, so a change in what MimeFor or WriteStyle puts out
// needs a new one; with the old number kept, the bytes would be read into the wrong fields.
constexpr qint32 MimeVersion = 1;

// The stream carries no field names, so the order and the types here must match ReadStyle one for
// one. A field added on one side alone shifts all that follows it.
void WriteStyle(QDataStream& out, const TCellStyle& s)
{
    out << s.NumberFormat << s.Font.Name << s.Font.Size << s.Font.Bold << s.Font.Italic << s.Font.Underline
        << s.Font.StrikeOut << s.Font.Color << s.HorzAlign << s.VertAlign << s.WordWrap << s.Rotation << s.Pattern
        << s.PatternColor << s.BackgroundColor;
    for (const TCellBorder* b : {&s.Left, &s.Right, &s.Top, &s.Bottom}) out << b->Style << b->Color;
}

// Fills the style from the stream and returns false if the stream ran short or a value is out of
// range. The style may be partly filled by then, so the caller has to drop it.
bool ReadStyle(QDataStream& in, TCellStyle& s)
{
    in >> s.NumberFormat >> s.Font.Name >> s.Font.Size >> s.Font.Bold >> s.Font.Italic >> s.Font.Underline >>
        s.Font.StrikeOut >> s.Font.Color >> s.HorzAlign >> s.VertAlign >> s.WordWrap >> s.Rotation >> s.Pattern >>
        s.PatternColor >> s.BackgroundColor;
    for (TCellBorder* b : {&s.Left, &s.Right, &s.Top, &s.Bottom}) in >> b->Style >> b->Color;
    if (in.status() != QDataStream::Ok) return false;
    // The limits keep later code within its tables: pattern 18 is the last entry of PatternBrush.
    // The size test is written as a negation so that a NaN, for which both comparisons are false,
    // is refused too.
    if (s.HorzAlign < HAlignStandard || s.HorzAlign > HAlignCenterAcross || s.VertAlign < VAlignTop ||
        s.VertAlign > VAlignBottom || s.Pattern > 18 || s.Rotation < -90 || s.Rotation > 90 ||
        s.NumberFormat.size() > 255 || s.Font.Name.size() > 255 || !(s.Font.Size >= 0 && s.Font.Size <= 409))
        return false;
    // Border styles run from 0 (none) to 13, the range BorderPen draws.
    for (const TCellBorder* b : {&s.Left, &s.Right, &s.Top, &s.Bottom})
        if (b->Style > 13) return false;
    return true;
}

// The cells of our clipboard part, row by row from the top left corner.
struct TClip {
    // The size of the copied range, empty places included. Items may hold fewer cells than Rows
    // times Columns, since places without a stored cell are not sent.
    int Rows = 0;
    int Columns = 0;
    // Row and Column count from 0 at the top left corner of the range, so the same clip can be put
    // down anywhere. The style travels whole, as style numbers belong to one workbook.
    struct TItem {
        int Row, Column;
        TSheetCell Cell;
        TCellStyle Style;
    };
    std::vector<TItem> Items;
};

// Reads the bytes MimeFor writes: a header, the table of styles, the number of cells, then the
// cells, each naming its style by position in the table. Every count is checked before memory is
// set aside for it. On false the clip may be half filled and must not be used; Paste then goes on
// to the plain text.
bool ReadClip(const QByteArray& bytes, TClip& clip)
{
    QDataStream in(bytes);
    // Has to be the version MimeFor sets, because the way Qt encodes its types in a stream depends
    // on it.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 version = 0, rows = 0, columns = 0, styleCount = 0;
    in >> magic >> version >> rows >> columns >> styleCount;
    if (in.status() != QDataStream::Ok || magic != MimeMagic || version != MimeVersion) return false;
    if (rows <= 0 || columns <= 0 || rows > SheetMaxRows || columns > SheetMaxColumns) return false;
    // A style takes more than one byte, so a count above the number of bytes cannot be true;
    // without this a short block could ask for a large table.
    if (styleCount < 0 || styleCount > 65536 || styleCount > bytes.size()) return false;
    std::vector<TCellStyle> styles(static_cast<size_t>(styleCount));
    for (TCellStyle& s : styles)
        if (!ReadStyle(in, s)) return false;
    qint64 count = 0;
    in >> count;
    // The product is taken in 64 bits, because 1048576 rows by 16384 columns is about 17 thousand
    // million, far past an int. The byte count bounds the number of cells too, before the reserve
    // below.
    if (in.status() != QDataStream::Ok || count < 0 || count > qint64(rows) * columns || count > bytes.size()) return false;
    clip.Rows = rows;
    clip.Columns = columns;
    clip.Items.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        qint32 r = 0, c = 0, style = 0;
        quint8 kind = 0, cachedKind = 0;
        double number = 0;
        QString text, cached;
        in >> r >> c >> kind >> number >> text >> cachedKind >> cached >> style;
        if (in.status() != QDataStream::Ok) return false;
        // The place must lie inside the announced range, which is what Paste checks against the
        // edge of the sheet, and the style must be a valid position in the table read above.
        if (r < 0 || r >= rows || c < 0 || c >= columns || style < 0 || style >= styleCount) return false;
        // Checked as plain numbers before the casts to TCellKind in the switch.
        if (kind > quint8(TCellKind::Formula) || cachedKind > quint8(TCellKind::Formula)) return false;
        if (text.size() > SheetMaxTextLength || cached.size() > SheetMaxTextLength) return false;
        TSheetCell cell;
        switch (TCellKind(kind)) {
        case TCellKind::Empty: break;
        case TCellKind::Number: cell = TSheetCell::MakeNumber(number); break;
        case TCellKind::Text: cell = TSheetCell::MakeText(text); break;
        // Number, boolean and date share the one number field; for a boolean, anything but 0 is
        // true.
        case TCellKind::Boolean: cell = TSheetCell::MakeBoolean(number != 0); break;
        case TCellKind::Date: cell = TSheetCell::MakeDate(TDateTime(number)); break;
        // For a formula the text field is the formula itself, while the cached result comes from
        // the number or from the separate cached text, as its kind says.
        case TCellKind::Formula: {
            TSheetCell value;
            if (TCellKind(cachedKind) == TCellKind::Number) value = TSheetCell::MakeNumber(number);
            else if (TCellKind(cachedKind) == TCellKind::Text) value = TSheetCell::MakeText(cached);
            else if (TCellKind(cachedKind) == TCellKind::Boolean) value = TSheetCell::MakeBoolean(number != 0);
            cell = TSheetCell::MakeFormula(text, value);
            break;
        }
        }
        clip.Items.push_back({r, c, cell, styles[size_t(style)]});
    }
    return true;
}

// Rows of tab-separated texts, as other programs paste them.
std::vector<QStringList> ReadPlain(const QString& text)
{
    // "a", tab, "b", CR LF, "c", CR LF gives two rows: a and b, then c. Rows may differ in length;
    // Paste takes the widest for the size of the target.
    std::vector<QStringList> rows;
    QStringList lines = text.split(u'\n');
    // A closing line break leaves one empty piece after it, which is no row. An empty text splits
    // into a single empty piece and so gives no rows at all.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString line : lines) {
        // The split is at LF, so lines ended by CR LF still carry the CR, which would otherwise
        // end up in the last cell of the row.
        if (line.endsWith(u'\r')) line.chop(1);
        rows.push_back(line.split(u'\t'));
    }
    return rows;
}

}  // namespace

// These wrappers open the helpers of the unnamed namespace to other code, so that what it draws or
// measures agrees with the view.
int SheetColumnPixels(double characters) { return ColumnPixels(characters); }
int SheetRowPixels(double points) { return RowPixels(points); }
QFont SheetCellFont(const TWorkbook& book, const TCellStyle& style) { return CellFont(book, style); }
Qt::Alignment SheetCellAlignment(const TCellStyle& style, const TSheetCell* cell)
{
    return CellAlignment(style, ShownKind(cell));
}
QPen SheetBorderPen(const TCellBorder& border) { return BorderPen(border); }

// --- the model ---

TSheetModel::TSheetModel(TWorkbook& book, QObject* parent) : QAbstractTableModel(parent), book_(&book)
{
    // The active sheet number is brought into range; a workbook without sheets gets 0, and the
    // counts then report no rows and no columns.
    sheet_ = book.SheetCount() > 0 ? std::clamp(book.ActiveSheet(), 0, book.SheetCount() - 1) : 0;
    Recount();
}

// Works out how many rows and columns to show: a margin past the last one that matters, no fewer
// than the minimum and no more than a sheet can have. It sends no signals, so once a view is
// attached it has to run between beginResetModel and endResetModel.
void TSheetModel::Recount()
{
    int lastRow = 0, lastColumn = 0;
    if (book_->SheetCount() > 0) {
        const TWorksheet& s = Sheet();
        lastRow = s.LastRow();
        lastColumn = s.LastColumn();
        // A merged range can end beyond the last stored cell and must still be shown in full for
        // the view to span it.
        for (const TSheetRange& m : s.MergedRanges()) {
            lastRow = std::max(lastRow, m.LastRow);
            lastColumn = std::max(lastColumn, m.LastColumn);
        }
        // The lists of laid-out rows and columns are taken as ascending, so the last entry is the
        // greatest; ApplyLayout relies on the same order.
        const std::vector<int> rows = s.LaidOutRows();
        if (!rows.empty()) lastRow = std::max(lastRow, rows.back());
        const std::vector<int> columns = s.LaidOutColumns();
        if (!columns.empty()) lastColumn = std::max(lastColumn, columns.back());
    }
    rows_ = std::min(SheetMaxRows, std::max(MinRows, lastRow + RowMargin));
    columns_ = std::min(SheetMaxColumns, std::max(MinColumns, lastColumn + ColumnMargin));
}

void TSheetModel::SetSheet(int index)
{
    // Comes before the reset begins, so that if the check throws, the model keeps its sheet and no
    // reset is left open.
    book_->Sheet(index);  // checks the index
    beginResetModel();
    sheet_ = index;
    book_->SetActiveSheet(index);
    Recount();
    endResetModel();
    // Sent after endResetModel, since ApplyLayout reads the new counts and sets widths on sections
    // the headers must know by then.
    emit LayoutReset();
}

// For a workbook changed behind the model's back. The sheet number is kept if it still exists,
// else the last sheet is shown.
void TSheetModel::Reload()
{
    beginResetModel();
    if (sheet_ >= book_->SheetCount()) sheet_ = std::max(0, book_->SheetCount() - 1);
    Recount();
    endResetModel();
    emit LayoutReset();
}

// The count is 0 under a valid parent, as Qt asks of a table, whose cells have no children.
int TSheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || book_->SheetCount() == 0 ? 0 : rows_; }
int TSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || book_->SheetCount() == 0 ? 0 : columns_;
}

QVariant TSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    // Qt counts from 0 and the sheet from 1: index (0, 0) is the cell A1.
    const int row = index.row() + 1, column = index.column() + 1;
    const TWorksheet& s = Sheet();
    const TSheetCell* cell = s.Cell(row, column);
    switch (role) {
    case Qt::DisplayRole:
        // The shown text depends on the number format of the cell's style, while the edit role
        // below gives the entry as it would be typed.
        return cell ? CellDisplayText(*cell, book_->Style(cell->Style()).NumberFormat) : QString();
    case Qt::EditRole:
    case EntryRole:
        return cell ? CellEntryText(*cell) : QString();
    // A place with no stored cell still has a style, which StyleAt finds.
    case StyleRole:
        return cell ? cell->Style() : s.StyleAt(row, column);
    case KindRole:
        return int(ShownKind(cell));
    case Qt::FontRole:
        return CellFont(*book_, CellStyle(row, column));
    case Qt::ForegroundRole:
        return Rgb(CellStyle(row, column).Font.Color);
    // Pattern 0 is no fill and returns an empty value. Pattern 1 is solid and is drawn in the
    // pattern colour; for the others one colour has to stand for the mix, and the background is
    // given.
    case Qt::BackgroundRole: {
        const TCellStyle& st = CellStyle(row, column);
        if (st.Pattern == 0) return {};
        return Rgb(st.Pattern == 1 ? st.PatternColor : st.BackgroundColor);
    }
    case Qt::TextAlignmentRole:
        return int(CellAlignment(CellStyle(row, column), ShownKind(cell)));
    default:
        return {};
    }
}

bool TSheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    const QString text = value.toString();
    // This is where the text of a cell editor arrives. The text mode chooses between storing it as
    // text and taking it as an entry; the edit bar makes the same choice.
    return textMode_ ? SetText(index.row() + 1, index.column() + 1, text) : SetEntry(index.row() + 1, index.column() + 1, text);
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) return orientation == Qt::Horizontal ? ColumnName(section + 1) : QString::number(section + 1);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

// A cell in a hidden row or column can still be selected, so ranges run across it, but it cannot
// be edited.
Qt::ItemFlags TSheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!IsRowHidden(index.row() + 1) && !IsColumnHidden(index.column() + 1)) f |= Qt::ItemIsEditable;
    return f;
}

QString TSheetModel::Text(int row, int column) const
{
    const TSheetCell* cell = Sheet().Cell(row, column);
    return cell ? CellDisplayText(*cell, book_->Style(cell->Style()).NumberFormat) : QString();
}

QString TSheetModel::Entry(int row, int column) const
{
    const TSheetCell* cell = Sheet().Cell(row, column);
    return cell ? CellEntryText(*cell) : QString();
}

const TCellStyle& TSheetModel::CellStyle(int row, int column) const { return book_->Style(Sheet().StyleAt(row, column)); }

TCellPattern TSheetModel::Pattern(int row, int column) const
{
    const TCellStyle& s = CellStyle(row, column);
    return {s.Pattern, s.PatternColor, s.BackgroundColor};
}

// Refuses places outside the sheet and in hidden rows or columns, returning false with nothing
// changed. On success Changed grows the shown area and tells the views.
bool TSheetModel::SetEntry(int row, int column, const QString& entry)
{
    if (row < 1 || column < 1 || row > SheetMaxRows || column > SheetMaxColumns) return false;
    if (IsRowHidden(row) || IsColumnHidden(column)) return false;
    Sheet().SetEntry(row, column, entry);
    Changed(row, column);
    return true;
}

// The same limits as SetEntry, but the characters are stored through the sheet's SetText.
bool TSheetModel::SetText(int row, int column, const QString& text)
{
    if (row < 1 || column < 1 || row > SheetMaxRows || column > SheetMaxColumns) return false;
    if (IsRowHidden(row) || IsColumnHidden(column)) return false;
    Sheet().SetText(row, column, text);
    Changed(row, column);
    return true;
}

// Unlike SetEntry and SetText this makes no check of the place or of hidden lines, so the caller
// has to give a place inside the sheet.
void TSheetModel::SetCell(int row, int column, const TSheetCell& cell)
{
    Sheet().SetCell(row, column, cell);
    Changed(row, column);
}

// Kind 0 hands the whole range to the sheet's ClearRange; any other kind empties the text of the
// filled cells one by one. An empty range leaves even the modified flag alone.
void TSheetModel::Clear(const TSheetRange& range, int kind)
{
    if (range.IsEmpty()) return;
    TWorksheet& s = Sheet();
    const TSheetRange r{range.FirstRow, range.FirstColumn, std::min(range.LastRow, SheetMaxRows),
                        std::min(range.LastColumn, SheetMaxColumns)};
    if (kind == 0) {
        s.ClearRange(r);
    } else {
        // Only the stored cells: a whole column holds a million empty ones.
        std::vector<std::pair<int, int>> cells;
        // The places are gathered first and written afterwards, because writing from inside the
        // walk could change the very cells being walked.
        s.ForEachCell([&](int row, int column, const TSheetCell& cell) {
            if (r.Contains(row, column) && !cell.IsEmpty()) cells.emplace_back(row, column);
        });
        for (const auto& [row, column] : cells) s.SetText(row, column, QString());
    }
    // One signal covers the whole range, however many cells were emptied.
    SetModified(true);
    CellsChanged(r);
}

void TSheetModel::SetModified(bool modified)
{
    // The signal goes out on a real change and not on every edit, so listeners hear of the first
    // edit after a save or reset of the flag.
    if (modified_ == modified) return;
    modified_ = modified;
    emit ModifiedChanged(modified);
}

// Grows the shown area so that the cell and a margin after it exist; it does not shrink. The view
// needs this before it asks for an index, as an index past the counts is invalid.
void TSheetModel::EnsureCell(int row, int column)
{
    const int wantRows = std::min(SheetMaxRows, row + RowMargin);
    const int wantColumns = std::min(SheetMaxColumns, column + ColumnMargin);
    if (wantRows > rows_) {
        // Qt wants the first and last new row, counted from 0, and the count changed between the
        // two calls: growing from 100 to 150 inserts 100 to 149.
        beginInsertRows(QModelIndex(), rows_, wantRows - 1);
        rows_ = wantRows;
        endInsertRows();
    }
    if (wantColumns > columns_) {
        beginInsertColumns(QModelIndex(), columns_, wantColumns - 1);
        columns_ = wantColumns;
        endInsertColumns();
    }
}

void TSheetModel::CellsChanged(const TSheetRange& range)
{
    if (range.IsEmpty()) return;
    // The range is cut to the shown area, so a whole column is reported down to the last shown
    // row. One lying wholly outside has no index to name and is passed over.
    const int lastRow = std::min(range.LastRow, rows_), lastColumn = std::min(range.LastColumn, columns_);
    if (range.FirstRow > lastRow || range.FirstColumn > lastColumn) return;
    emit dataChanged(index(range.FirstRow - 1, range.FirstColumn - 1), index(lastRow - 1, lastColumn - 1));
}

void TSheetModel::Changed(int row, int column)
{
    // Growing comes first; otherwise CellsChanged would find a cell beyond the shown area and send
    // nothing.
    EnsureCell(row, column);
    SetModified(true);
    CellsChanged({row, column, row, column});
}

// --- the delegate ---

Qt::BrushStyle TSheetDelegate::PatternBrush(int pattern)
{
    // The pattern number is the position in this table, 0 to 18, the same range ReadStyle lets in.
    // Several patterns share a Qt brush: 5 and 11 are both horizontal lines.
    static const Qt::BrushStyle styles[19] = {
        Qt::NoBrush,       Qt::SolidPattern, Qt::Dense4Pattern, Qt::Dense2Pattern,    Qt::Dense6Pattern,
        Qt::HorPattern,    Qt::VerPattern,   Qt::FDiagPattern,  Qt::BDiagPattern,     Qt::CrossPattern,
        Qt::DiagCrossPattern, Qt::HorPattern, Qt::VerPattern,   Qt::FDiagPattern,     Qt::BDiagPattern,
        Qt::CrossPattern,  Qt::DiagCrossPattern, Qt::Dense6Pattern, Qt::Dense7Pattern};
    return pattern >= 0 && pattern <= 18 ? styles[pattern] : Qt::NoBrush;
}

// Keeps fonts by style number so that painting does not build one for each cell. The reference
// points into the hash, so use it before the next call, which may add to the hash or empty it.
const QFont& TSheetDelegate::FontOf(const TWorkbook& book, int style) const
{
    // A style number means something in one workbook alone, and styles without a face of their own
    // lean on the default font, so a change of either empties the cache.
    if (fontBook_ != &book || !(fontDefault_ == book.DefaultFont())) {
        fonts_.clear();
        fontBook_ = &book;
        fontDefault_ = book.DefaultFont();
    }
    auto it = fonts_.find(style);
    if (it == fonts_.end()) it = fonts_.insert(style, CellFont(book, book.Style(style)));
    return it.value();
}

// Paints in layers, each over the one before: fill, selection tint, grid lines, text, borders,
// then the frame of the active cell. Moving a step changes what covers what; a fill drawn later
// would hide the text.
void TSheetDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TSheetModel*>(index.model());
    // A model of another type has no sheet to ask, so Qt's own painting takes over.
    if (!model) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    const int row = index.row() + 1, column = index.column() + 1;
    const TWorksheet& sheet = model->Sheet();
    const TWorkbook& book = model->Workbook();
    const TSheetCell* cell = sheet.Cell(row, column);
    const TCellStyle& style = book.Style(cell ? cell->Style() : sheet.StyleAt(row, column));
    const QRect r = option.rect;
    p->save();
    // The fill. An empty cell without one leaves the white of the view, so that a text from
    // its left may run on over it.
    if (style.Pattern == 0) {
        if (cell && !cell->IsEmpty()) p->fillRect(r, Qt::white);
    } else if (style.Pattern == 1) {
        p->fillRect(r, Rgb(style.PatternColor));
    } else {
        // A patterned fill needs two passes, as the brush paints its dots or lines and leaves the
        // gaps between them untouched.
        p->fillRect(r, Rgb(style.BackgroundColor));
        p->fillRect(r, QBrush(Rgb(style.PatternColor), PatternBrush(style.Pattern)));
    }
    // An alpha of 60 out of 255 lets the cell's own fill show through the selection.
    if (option.state & QStyle::State_Selected) p->fillRect(r, QColor(60, 110, 200, 60));
    // The grid line on the right and at the bottom.
    p->setPen(QColor(0xD0, 0xD0, 0xD0));
    p->drawLine(r.topRight(), r.bottomRight());
    p->drawLine(r.bottomLeft(), r.bottomRight());
    // The text.
    if (cell && !cell->IsEmpty()) {
        const QString text = CellDisplayText(*cell, style.NumberFormat);
        p->setFont(FontOf(book, cell->Style()));
        p->setPen(Rgb(style.Font.Color));
        const Qt::Alignment align = CellAlignment(style, ShownKind(cell));
        const int flags = int(align) | (style.WordWrap ? Qt::TextWordWrap : 0);
        QRect textRect = r;
        QString shown = text;
        // The 6 pixels are the margins of 3 on each side that the text rectangle loses when the
        // text is drawn.
        const int room = r.width() - 6;
        // Text that is turned or wrapped is neither replaced by "#" nor run on into the next
        // cells.
        const bool level = style.Rotation == 0 && !style.WordWrap;
        if (level && p->fontMetrics().horizontalAdvance(text) > room) {
            const TCellKind kind = ShownKind(cell);
            if (kind == TCellKind::Number || kind == TCellKind::Date) {
                // A number that does not fit shows as a row of "#", never cut.
                const int hash = std::max(1, p->fontMetrics().horizontalAdvance(u'#'));
                // With 58 pixels of room and a "#" 7 wide this gives 8 marks. At least one is
                // shown even in a column too narrow for it.
                shown = QString(std::max(1, room / hash), u'#');
            } else if (kind == TCellKind::Text && (align & Qt::AlignLeft)) {
                // A text runs on over the empty cells to its right.
                const auto* table = qobject_cast<const QTableView*>(option.widget);
                const int needed = p->fontMetrics().horizontalAdvance(text) + 6;
                // The rectangle widens a column at a time until the text fits, for 30 columns at
                // most, which bounds the work for a very long text. Without a table as the widget
                // there are no widths to ask and the text stays in its cell.
                for (int c = column + 1; table && textRect.width() < needed && c <= column + 30 && c <= SheetMaxColumns; ++c) {
                    const TSheetCell* next = sheet.Cell(row, c);
                    // The run stops at the first filled cell and at a merged one; the table counts
                    // its cells from 0, hence the minus ones.
                    if ((next && !next->IsEmpty()) || table->columnSpan(row - 1, c - 1) > 1 || table->rowSpan(row - 1, c - 1) > 1)
                        break;
                    // A neighbour with a fill stops the text too, as it paints over its own
                    // rectangle.
                    if (book.Style(sheet.StyleAt(row, c)).Pattern != 0) break;
                    textRect.setRight(textRect.right() + table->columnWidth(c - 1));
                }
            }
        }
        // The clip leaves out the last column and row of pixels, where the grid lines were drawn.
        p->setClipRect(textRect.adjusted(0, 0, -1, -1));
        if (style.Rotation != 0) {
            // The origin moves to the middle of the cell and the painter turns about it. QPainter
            // turns clockwise for positive angles and the style counts the other way, hence the
            // minus.
            p->translate(r.center());
            p->rotate(-style.Rotation);
            // The turned text gets the rectangle turned with it.
            const bool upright = std::abs(style.Rotation) > 45;
            // Beyond 45 degrees width and height change places: a cell of 64 by 20 turned by 90
            // gives the text a rectangle 20 wide and 64 high along the painter's turned axes.
            const QSize size = upright ? QSize(r.height(), r.width()) : r.size();
            p->drawText(QRect(QPoint(-size.width() / 2, -size.height() / 2), size).adjusted(2, 1, -2, -1), flags, text);
        } else {
            p->drawText(textRect.adjusted(3, 1, -3, -1), flags, shown);
        }
        // The borders and the active frame below use the unturned rectangle of the cell and reach
        // its outer pixels, so the text's clip and turn have to go first.
        p->setClipping(false);
        p->resetTransform();
    }
    // The borders: of a merged range from its corner cells.
    TCellBorder right = style.Right, bottom = style.Bottom;
    // A merged range is painted as one cell by its top left corner, but its right and bottom
    // borders may be stored at its far ends: for B2:D4 the right one is taken from D2 and the
    // bottom one from B4.
    for (const TSheetRange& m : sheet.MergedRanges())
        if (m.FirstRow == row && m.FirstColumn == column) {
            // A border found at the far end replaces the corner's own; if there is none there, the
            // corner's stays.
            if (const int s = sheet.StyleAt(row, m.LastColumn); s != 0 || m.LastColumn != column)
                if (book.Style(s).Right.Style != 0) right = book.Style(s).Right;
            if (const int s = sheet.StyleAt(m.LastRow, column); s != 0 || m.LastRow != row)
                if (book.Style(s).Bottom.Style != 0) bottom = book.Style(s).Bottom;
            break;
        }
    DrawEdge(p, r, style.Left, 0);
    DrawEdge(p, r, right, 1);
    DrawEdge(p, r, style.Top, 2);
    DrawEdge(p, r, bottom, 3);
    // The active cell.
    if (option.state & QStyle::State_HasFocus) {
        // Drawn last, so that borders do not cover it; the inset by 1 keeps the 2 pixel frame
        // inside the cell.
        p->setPen(QPen(Qt::black, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(1, 1, -1, -1));
    }
    p->restore();
}

QWidget* TSheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // The same limit ReadClip sets for a text from the clipboard.
    edit->setMaxLength(SheetMaxTextLength);
    return edit;
}

void TSheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    // The flag is up when typing a character opened the editor: the old entry is then left out,
    // and the typed character begins a new one instead of being added to the old.
    edit->setText(startEmpty_ ? QString() : index.data(TSheetModel::EntryRole).toString());
    if (const auto* model = qobject_cast<const TSheetModel*>(index.model()))
        edit->setFont(CellFont(model->Workbook(), model->CellStyle(index.row() + 1, index.column() + 1)));
}

void TSheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Goes through setData, so the text mode and the refusal of hidden cells hold for the cell
    // editor too.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) model->setData(index, edit->text(), Qt::EditRole);
}

void TSheetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // One pixel in on each side, so that the edge of the cell stays visible around the editor.
    editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
}

// --- the view ---

TSheetView::TSheetView(QWidget* parent) : QTableView(parent), delegate_(new TSheetDelegate(this))
{
    setItemDelegate(delegate_);
    // Qt's grid is off because the delegate draws the lines itself, over the fill and under the
    // borders.
    setShowGrid(false);
    QPalette palette = viewport()->palette();
    // The delegate does not paint an empty cell without a fill, so the white of the sheet comes
    // from here, whatever the desktop's colours.
    palette.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(palette);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setWordWrap(true);
    horizontalHeader()->setDefaultSectionSize(64);
    // A minimum of 0 lets columns be as narrow as the sheet says; Qt would otherwise hold them at
    // a width taken from the style.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(true);
    // A click on a column heading is reported as row 0 of that column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { emit CellClicked(0, section + 1); });
}

// Swaps the model: the old one's connections to this view are cut, the new one is laid out and A1
// becomes active. A null model leaves the view empty.
void TSheetView::SetSheetModel(TSheetModel* model)
{
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model);
    if (model) {
        // These connections are made after setModel, so on an insertion Qt's own handlers run
        // first and the headers already know the new sections when ApplyLayout sizes them.
        connect(model, &TSheetModel::LayoutReset, this, &TSheetView::ApplyLayout);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TSheetView::ApplyLayout);
        connect(model, &QAbstractItemModel::columnsInserted, this, &TSheetView::ApplyLayout);
        connect(model, &QAbstractItemModel::dataChanged, this, [this] {
            if (editBar_) editBar_->Refresh();
        });
        ApplyLayout();
        SetActiveCell(1, 1);
    }
}

// Carries the sheet's widths, heights, hidden lines and merged ranges over to the table. It starts
// from the defaults each time, since the table may still hold the layout of another sheet.
void TSheetView::ApplyLayout()
{
    if (!model_ || model_->SheetCount() == 0) return;
    const TWorksheet& s = model_->Sheet();
    clearSpans();
    const int rows = model_->rowCount(), columns = model_->columnCount();
    const int standard = ColumnPixels(s.DefaultColumnWidth());
    horizontalHeader()->setDefaultSectionSize(standard);
    // Every column is shown and given the standard width first; the loop after this changes those
    // with a layout of their own.
    for (int c = 1; c <= columns; ++c) {
        setColumnHidden(c - 1, false);
        setColumnWidth(c - 1, standard);
    }
    for (int c : s.LaidOutColumns()) {
        // The list is ascending, so the first column beyond the shown ones ends the loop.
        if (c > columns) break;
        setColumnWidth(c - 1, ColumnPixels(s.ColumnWidth(c)));
        setColumnHidden(c - 1, s.IsColumnHidden(c));
    }
    // Rows: only those laid out differ from the default.
    for (int r = 1; r <= rows; ++r)
        if (isRowHidden(r - 1)) setRowHidden(r - 1, false);
    verticalHeader()->setDefaultSectionSize(20);
    for (int r : s.LaidOutRows()) {
        if (r > rows) break;
        verticalHeader()->resizeSection(r - 1, RowPixels(s.RowHeight(r)));
        setRowHidden(r - 1, s.IsRowHidden(r));
    }
    // Spans count from 0 and take sizes: B2:D4 becomes row 1, column 1, 3 by 3. A range of a
    // single cell is left out, as Qt does not take a span of one cell, and so is one that ends
    // outside the shown area.
    for (const TSheetRange& m : s.MergedRanges())
        if (m.LastRow <= rows && m.LastColumn <= columns && (m.LastRow > m.FirstRow || m.LastColumn > m.FirstColumn))
            setSpan(m.FirstRow - 1, m.FirstColumn - 1, m.LastRow - m.FirstRow + 1, m.LastColumn - m.FirstColumn + 1);
}

// Makes one cell both current and the whole selection; a place outside the sheet is ignored
// without an error.
void TSheetView::SetActiveCell(int row, int column)
{
    if (!model_ || model_->SheetCount() == 0 || row < 1 || column < 1 || row > SheetMaxRows || column > SheetMaxColumns) return;
    model_->EnsureCell(row, column);
    const QModelIndex idx = model_->index(row - 1, column - 1);
    // While the flag is up, selectionChanged leaves ranges_ alone; it is set by hand below.
    applying_ = true;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    applying_ = false;
    ranges_ = {{row, column, row, column}};
    scrollTo(idx);
}

// Counted from 1 as in the sheet, so 0 is free to mean that there is no active cell.
int TSheetView::ActiveRow() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }
int TSheetView::ActiveColumn() const { return currentIndex().isValid() ? currentIndex().column() + 1 : 0; }

// Selects the ranges and makes the top left cell of the first one current. The callers have
// checked the ranges; the first row and column of each must be 1 or more.
void TSheetView::ApplySelection(const std::vector<TSheetRange>& ranges)
{
    if (!model_ || model_->SheetCount() == 0) return;
    QItemSelection selection;
    for (const TSheetRange& r : ranges) {
        // The growth is held to 1000 rows and 100 columns past the start of the range: selecting
        // all of column A asks for row 1001, not for the million rows of the sheet.
        model_->EnsureCell(std::min(r.LastRow, r.FirstRow + 1000), std::min(r.LastColumn, r.FirstColumn + 100));
        const int lastRow = std::min(r.LastRow, model_->rowCount()), lastColumn = std::min(r.LastColumn, model_->columnCount());
        selection.select(model_->index(r.FirstRow - 1, r.FirstColumn - 1), model_->index(lastRow - 1, lastColumn - 1));
    }
    applying_ = true;
    if (!ranges.empty()) {
        const QModelIndex first = model_->index(ranges.front().FirstRow - 1, ranges.front().FirstColumn - 1);
        // NoUpdate moves the current cell without touching the selection, which the next call sets
        // in one go.
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    applying_ = false;
    // The ranges are kept as asked for, not as cut to the shown area, so a whole column still
    // reads back as a whole column and Clear works on all of it.
    ranges_ = ranges;
}

void TSheetView::SetSelection(const TSheetRange& range)
{
    if (range.IsEmpty() || range.LastRow > SheetMaxRows || range.LastColumn > SheetMaxColumns)
        throw Exception(SheetMessage(SheetText::BadRange, range.Text()));
    ApplySelection({range});
}

void TSheetView::SetSelectionText(const QString& text, QChar separator)
{
    std::vector<TSheetRange> ranges;
    // A text that parses to no range at all is refused like a wrong one, and the selection stays
    // as it was.
    if (!ParseSelectionText(text, separator, ranges) || ranges.empty())
        throw Exception(SheetMessage(SheetText::BadRange, text));
    ApplySelection(ranges);
}

// The leading "::" names the free function; without it the method would be found instead.
QString TSheetView::SelectionText(QChar separator) const { return ::SelectionText(SelectedRanges(), separator); }

std::vector<TSheetRange> TSheetView::SelectedRanges() const
{
    // With no ranges kept, the active cell stands as a range of its own; without one the list is
    // empty, and callers have to allow for that.
    if (!ranges_.empty()) return ranges_;
    if (ActiveRow() > 0) return {{ActiveRow(), ActiveColumn(), ActiveRow(), ActiveColumn()}};
    return {};
}

void TSheetView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // Changes made by SetActiveCell and ApplySelection stop here, as those keep their own ranges;
    // rebuilding from Qt's selection would cut them to the shown area.
    if (applying_ || !model_) return;
    // What the user chose with the mouse and the keys: the selection model's ranges in order.
    ranges_.clear();
    for (const QItemSelectionRange& r : selectionModel()->selection())
        ranges_.push_back({r.top() + 1, r.left() + 1, r.bottom() + 1, r.right() + 1});
}

void TSheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid() || !model_) return;
    // Moving near the end shows more empty rows and columns.
    if (current.row() + 1 >= model_->rowCount() - 1 || current.column() + 1 >= model_->columnCount() - 1)
        model_->EnsureCell(current.row() + 1, current.column() + 1);
    // The bar must follow the active cell before listeners of the signal below look at it.
    if (editBar_) editBar_->Refresh();
    emit ActiveCellChanged(current.row() + 1, current.column() + 1);
}

bool TSheetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!model_ || !index.isValid()) return QTableView::edit(index, trigger, event);
    // An editor in a hidden row or column would take text that SetEntry then refuses, so it is not
    // opened.
    if (trigger != NoEditTriggers && (model_->IsRowHidden(index.row() + 1) || model_->IsColumnHidden(index.column() + 1)))
        return false;
    // Qt fills the editor through setEditorData inside the call below, so the flag is needed just
    // for its length. Left up, it would empty the editor of a later F2.
    delegate_->SetStartEmpty(trigger == AnyKeyPressed);
    const bool result = QTableView::edit(index, trigger, event);
    delegate_->SetStartEmpty(false);
    // F2 and a double click go on from the end of the entry, as the spreadsheet does.
    if (result && trigger != AnyKeyPressed && state() == EditingState)
        if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index) ? indexWidget(index) : QApplication::focusWidget()))
            editor->end(false);
    return result;
}

void TSheetView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the current cell has already moved when CellClicked is heard.
    QTableView::mousePressEvent(event);
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid()) emit CellClicked(idx.row() + 1, idx.column() + 1);
}

void TSheetView::ShowError(const QString& text)
{
    GetPrompts().Message(TMsgKind::Error, SheetMessage(SheetText::ErrorCaption), text, mbOK, mrOk);
}

void TSheetView::keyPressEvent(QKeyEvent* event)
{
    // While a cell editor is open, copy, paste and Delete belong to its text and not to the cells.
    if (state() != EditingState) {
        // Paste throws when the cells do not fit. The exception is caught here and shown, because
        // Qt does not support exceptions passing through its event handling.
        try {
            if (event->matches(QKeySequence::Copy)) {
                Copy();
                return;
            }
            if (event->matches(QKeySequence::Cut)) {
                Cut();
                return;
            }
            if (event->matches(QKeySequence::Paste)) {
                Paste();
                return;
            }
            // Delete without a modifier empties the cells with kind 1, while Cut uses kind 0.
            if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
                Clear(1);
                return;
            }
        } catch (const Exception& e) {
            ShowError(e.Message());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QString TSheetView::MimeType() { return QStringLiteral("application/x-tramin-sheet-cells"); }

// Gives the range in two forms: tab-separated shown texts for other programs, and a binary part
// with values, formulas and styles that Paste prefers. Without a model or range the data is empty
// but not null. The caller owns the object.
QMimeData* TSheetView::MimeFor(const TSheetRange& range) const
{
    auto* data = new QMimeData;
    if (!model_ || range.IsEmpty()) return data;
    const TWorksheet& s = model_->Sheet();
    const TWorkbook& book = model_->Workbook();
    // Whole columns and rows end at the used range.
    const TSheetRange r{range.FirstRow, range.FirstColumn, std::max(range.FirstRow, std::min(range.LastRow, s.LastRow())),
                        std::max(range.FirstColumn, std::min(range.LastColumn, s.LastColumn()))};
    // The cut to the used range still leaves at least one row and column: with the last used row
    // at 10, a range on row 50 gives max(50, min(50, 10)), which is 50.
    QString plain;
    for (int row = r.FirstRow; row <= r.LastRow; ++row) {
        for (int column = r.FirstColumn; column <= r.LastColumn; ++column) {
            if (column > r.FirstColumn) plain += u'\t';
            plain += model_->Text(row, column);
        }
        plain += QStringLiteral("\r\n");
    }
    data->setText(plain);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    std::vector<int> styleList;
    // Maps a style number of this workbook to its position in the list sent. Cells with styles 12,
    // 5 and 12 get slots 0, 1 and 0, and the list holds 12 and 5, so each style travels once.
    QHash<int, int> styleSlot;
    struct TOut {
        int Row, Column, Slot;
        // Points into the sheet without copying; nothing writes to the sheet before the cells have
        // been put out below.
        const TSheetCell* Cell;
    };
    std::vector<TOut> cells;
    for (int row = r.FirstRow; row <= r.LastRow; ++row)
        for (int column = r.FirstColumn; column <= r.LastColumn; ++column) {
            const TSheetCell* cell = s.Cell(row, column);
            // Places without a stored cell are not sent; on pasting they come out empty because
            // the target is cleared first.
            if (!cell) continue;
            auto it = styleSlot.find(cell->Style());
            if (it == styleSlot.end()) {
                it = styleSlot.insert(cell->Style(), int(styleList.size()));
                styleList.push_back(cell->Style());
            }
            cells.push_back({row - r.FirstRow, column - r.FirstColumn, it.value(), cell});
        }
    // The order and the fixed widths of the numbers are what ReadClip reads back: header, styles,
    // the 64-bit count, cells. Change both together.
    out << MimeMagic << MimeVersion << qint32(r.LastRow - r.FirstRow + 1) << qint32(r.LastColumn - r.FirstColumn + 1)
        << qint32(styleList.size());
    for (int st : styleList) WriteStyle(out, book.Style(st));
    out << qint64(cells.size());
    for (const TOut& c : cells)
        out << qint32(c.Row) << qint32(c.Column) << quint8(c.Cell->Kind()) << c.Cell->Number() << c.Cell->Text()
            << quint8(c.Cell->CachedKind()) << c.Cell->CachedText() << qint32(c.Slot);
    data->setData(MimeType(), bytes);
    return data;
}

void TSheetView::Copy()
{
    const std::vector<TSheetRange> ranges = SelectedRanges();
    if (!model_ || ranges.empty()) return;
    // Copies the first range alone, even when several are selected. The clipboard takes ownership
    // of the data.
    QApplication::clipboard()->setMimeData(MimeFor(ranges.front()));
}

void TSheetView::Cut()
{
    const std::vector<TSheetRange> ranges = SelectedRanges();
    if (!model_ || ranges.empty()) return;
    // The copy is made before the cells are cleared, and both work on the first range.
    Copy();
    model_->Clear(ranges.front(), 0);
}

void TSheetView::Paste() { Paste(QApplication::clipboard()->mimeData()); }

// Puts the clipboard's cells down from the top left corner of the first selected range, whatever
// the size of that range. The binary part is tried first; if it is absent or cannot be read, the
// plain text is entered cell by cell.
void TSheetView::Paste(const QMimeData* data)
{
    if (!model_ || model_->SheetCount() == 0 || !data || ActiveRow() == 0) return;
    const int top = SelectedRanges().front().FirstRow, left = SelectedRanges().front().FirstColumn;
    // Throws before anything is changed, so a paste that does not fit leaves the sheet whole. On a
    // sheet of 1048576 rows, 10 rows pasted at row 1048570 would end at 1048579 and are refused.
    auto fits = [&](qint64 rows, qint64 columns) {
        if (top + rows - 1 > SheetMaxRows || left + columns - 1 > SheetMaxColumns)
            throw Exception(SheetMessage(SheetText::PasteOutside, QString::number(rows), QString::number(columns)));
    };
    TClip clip;
    if (data->hasFormat(MimeType()) && ReadClip(data->data(MimeType()), clip)) {
        fits(clip.Rows, clip.Columns);
        TWorksheet& s = model_->Sheet();
        TWorkbook& book = model_->Workbook();
        // The clip leaves out empty places, so without this the old cells would show through its
        // gaps.
        s.ClearRange({top, left, top + clip.Rows - 1, left + clip.Columns - 1});
        for (TClip::TItem& item : clip.Items) {
            // AddStyle gives the style a number in this workbook; the one it had where it was
            // copied would mean nothing here.
            item.Cell.SetStyle(book.AddStyle(item.Style));
            s.SetCell(top + item.Row, left + item.Column, item.Cell);
        }
        // The cells went straight to the sheet, past the model, so the model is told once for the
        // whole block: grow first, as CellsChanged reports just what is shown, then mark and
        // repaint.
        model_->EnsureCell(top + clip.Rows - 1, left + clip.Columns - 1);
        model_->SetModified(true);
        model_->CellsChanged({top, left, top + clip.Rows - 1, left + clip.Columns - 1});
        ApplySelection({{top, left, top + clip.Rows - 1, left + clip.Columns - 1}});
        return;
    }
    if (!data->hasText()) return;
    const std::vector<QStringList> rows = ReadPlain(data->text());
    if (rows.empty()) return;
    qsizetype columns = 0;
    // The widest row sets the width for the check and for the selection; shorter rows leave the
    // cells after their end untouched.
    for (const QStringList& r : rows) columns = std::max(columns, r.size());
    fits(qint64(rows.size()), columns);
    for (size_t i = 0; i < rows.size(); ++i)
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            const int row = top + int(i), column = left + int(j);
            // The text meant for a hidden cell is dropped and not moved on to the next visible
            // one, so the other columns stay in line.
            if (model_->IsRowHidden(row) || model_->IsColumnHidden(column)) continue;
            model_->SetEntry(row, column, rows[i][j]);
        }
    ApplySelection({{top, left, top + int(rows.size()) - 1, left + int(columns) - 1}});
}

void TSheetView::Clear(int kind)
{
    if (!model_ || model_->SheetCount() == 0) return;
    // Works on every selected range, where Cut and Copy take the first.
    for (const TSheetRange& r : SelectedRanges()) model_->Clear(r, kind);
}

void TSheetView::SetShowEditBar(bool on)
{
    // Remembered even when there is no bar yet; a bar made later reads it in its constructor.
    showEditBar_ = on;
    if (editBar_) {
        editBar_->setVisible(on);
        editBar_->Refresh();
    }
}

// --- the edit bar ---

TSheetEditBar::TSheetEditBar(TSheetView* view, QWidget* parent)
    : QWidget(parent), view_(view), name_(new QLabel(this)), edit_(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    name_->setObjectName(QStringLiteral("cellName"));
    // Wide enough for the longest cell name, so the entry field does not shift as the active cell
    // moves.
    name_->setMinimumWidth(name_->fontMetrics().horizontalAdvance(QStringLiteral("XFD1048576")) + 8);
    name_->setFrameShape(QFrame::StyledPanel);
    edit_->setObjectName(QStringLiteral("cellEntry"));
    edit_->setMaxLength(SheetMaxTextLength);
    layout->addWidget(name_);
    layout->addWidget(edit_, 1);
    // The filter sees Enter and Escape before the line edit does.
    edit_->installEventFilter(this);
    // The view calls Refresh through this pointer when the active cell or the data changes; a
    // second bar on the same view would take the first one's place.
    view->editBar_ = this;
    setVisible(view->showEditBar_);
    Refresh();
}

QString TSheetEditBar::CellName() const { return name_->text(); }

// Brings the name and the entry in line with the active cell, or empties and disables the bar when
// there is none.
void TSheetEditBar::Refresh()
{
    const int row = view_->ActiveRow(), column = view_->ActiveColumn();
    TSheetModel* model = view_->SheetModel();
    if (!model || row == 0) {
        name_->clear();
        edit_->clear();
        edit_->setEnabled(false);
        return;
    }
    name_->setText(ColumnName(column) + QString::number(row));
    // Text being typed is kept: a refresh caused by a change elsewhere must not wipe it out. It is
    // replaced once the field has lost the focus or its modified mark is taken off.
    if (!edit_->hasFocus() || !edit_->isModified()) {
        edit_->setText(model->Entry(row, column));
        edit_->setModified(false);
    }
    edit_->setEnabled(!model->IsRowHidden(row) && !model->IsColumnHidden(column));
}

bool TSheetEditBar::eventFilter(QObject* object, QEvent* event)
{
    if (object == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        TSheetModel* model = view_->SheetModel();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && model) {
            const int row = view_->ActiveRow(), column = view_->ActiveColumn();
            // The mark goes off before the model is written. The write emits dataChanged, which
            // calls Refresh, and that puts the stored entry in the field only when no typing is
            // pending.
            edit_->setModified(false);
            if (model->TextMode()) model->SetText(row, column, edit_->text());
            else model->SetEntry(row, column, edit_->text());
            // Needed even after a refused write, which sends no signal: it brings the old entry
            // back into the field.
            Refresh();
            view_->setFocus();
            // The key is used up here, so it does not go on to the line edit or to a dialog's
            // default button.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Taking the mark off lets Refresh overwrite the typed text with the stored entry,
            // which is how Escape gives up the edit.
            edit_->setModified(false);
            Refresh();
            view_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}
