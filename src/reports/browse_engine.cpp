/*
 * Shows and prints a table as a run of consecutive visible rows of a row source that others may
 * move too. The engine holds these rows as lines, with their texts copied into pool slots, and
 * remembers which line the source stands on; lines are added by stepping the source from there, so
 * after a direct jump that memory has to be reset. Once lines change, their positions and flags
 * are worked out again, and filling, paging and cursor moves steer by those flags. On screen the
 * order is attach, resize, paint, then keys and mouse; on paper it is begin, body top, fill a
 * page, print its bands.
 */
#include "reports/browse_engine.h"

#include "configdb/config_db.h"
#include "platform/base/prompts.h"
#include "platform/print/draw_context.h"
#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "reports/report_messages.h"
#include "reports/xr_info.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr char16_t kInternalErrorCaption[] = u"Browsew internal error";
constexpr quint32 kWindowColor = 0xffffffff;
constexpr quint32 kHighlightColor = 0xff000080;
constexpr quint32 kLightGray = 0xffc0c0c0;
constexpr quint32 kBlack = 0xff000000;
// Set both on the engine and on the line that showed the end of the source, so the knowledge goes
// away with that line.
constexpr quint16 kEndFlags = bfAtTop | bfAtBottom;
// The marks taken off the engine's flags when a line carrying them is removed.
constexpr quint16 kLineFlags = bfAtTop | bfAtBottom | bfHoldsCursor;

// Restores the browse's own position in the shared row source before an operation and saves
// it after, both only while there are rows.
class TPosGuard {
public:
    explicit TPosGuard(TBrowsew& b) : b_(b), rows_(!(b.Engine().Flags & bfNoRows))
    {
        if (rows_) b_.RestorePos();
    }
    ~TPosGuard()
    {
        // Looked up again, since the operation itself may have left the browse without rows.
        if (rows_ && !(b_.Engine().Flags & bfNoRows)) b_.SavePos();
    }
    bool Rows() const { return rows_; }

private:
    TBrowsew& b_;
    bool rows_;
};

}  // namespace

// Tells the user and returns; the caller goes on. The message is cut to 99 characters.
void BrowseInternalError(const char16_t* module, int line)
{
    QString text = QString::fromUtf8(ReportText::InternalErrorFormat);
    text.replace(QStringLiteral("%d"), QString::number(line)).replace(QStringLiteral("%s"), QString::fromUtf16(module));
    GetPrompts().Message(TMsgKind::Plain, QString::fromUtf16(kInternalErrorCaption), text.left(99), mbOK, mrOk);
}

// ---- The engine -------------------------------------------------------------------------

TBrowseEngine::TBrowseEngine(TBrowsew& owner, int columnDataSize, int rowDataSize)
    : Owner(owner), ColumnDataSize(std::max(columnDataSize, 0)), LineTable(int(sizeof(TBrowseLine)), 10, false),
      Pool(*this), RowDataSize(std::max(rowDataSize, 0))
{
    // The main layout exists from the start: SlotSize walks the layouts, and lines without a
    // layout of their own fall back on Main.
    Layouts.push_back(std::make_unique<TLineLayout>());
    Main = Layouts.front().get();
    Pool.SetItemSize(SlotSize());
}

TBrowseEngine::~TBrowseEngine() = default;

// A view into the raw line table. Inserting and removing resize the table and shift its entries,
// so take the reference again after either; a kept one may show another line.
TBrowseLine& TBrowseEngine::Line(int i) { return reinterpret_cast<TBrowseLine*>(LineTable.Data())[i]; }

const TBrowseLine& TBrowseEngine::Line(int i) const
{
    return reinterpret_cast<const TBrowseLine*>(LineTable.Data())[i];
}

// A slot has two leading bytes, then the row data, then the texts of the layout's columns; the
// widest layout decides. With 4 bytes of row data and capacities 10 and 20, the texts start at 6
// and 16 and the layout needs 36 bytes, unless the pool's minimum is larger.
int TBrowseEngine::SlotSize() const
{
    int size = 2 + std::max(RowDataSize, 2);
    for (const auto& layout : Layouts) size = std::max(size, layout->RunningOffset);
    return std::max(size, TPoolBuf::kMinSlot);
}

// The limit for loops that walk rows, one more than the row count. A negative count means the
// number is not known, and the limit is then out of reach in practice.
qint64 TBrowseEngine::Bound() const
{
    const qint64 rows = Owner.RowCount();
    return rows >= 0 ? rows + 1 : std::numeric_limits<qint64>::max();
}

// Moves the source to the next visible row in the direction, passing over hidden ones. On failure
// the source is put back where it was, so callers may use a step as a test. SourceLine is left
// alone: whoever steps has to bring it into line.
bool TBrowseEngine::Step(int direction)
{
    Owner.SavePos();
    const qint64 bound = Bound();
    for (qint64 n = 0;; ++n) {
        if (n >= bound || !Owner.Skip(direction) || !Owner.RowValid()) {
            Owner.RestorePos();
            return false;
        }
        if (Owner.RowVisible()) break;
    }
    Owner.SavePos();
    // Having moved down, the source is no longer at its top, and the other way round.
    Flags &= quint16(~(direction > 0 ? bfAtTop : bfAtBottom));
    return true;
}

bool TBrowseEngine::SeekLine(int i)
{
    if (SourceLine < 0 || i < 0 || i >= LineCount) return false;
    while (SourceLine < i) {
        if (!Step(1)) return false;
        ++SourceLine;
    }
    while (SourceLine > i) {
        if (!Step(-1)) return false;
        --SourceLine;
    }
    return true;
}

// Describes one cell in the shared Cell record for the owner's callbacks. The text and row data
// point straight into the pool slot, so the record is good until lines or slots change or the next
// cell is described. A null layout stands for the main one.
void TBrowseEngine::FillCell(TBrowseColumn& col, int line)
{
    const TBrowseLine& l = Line(line);
    const char* slot = Pool.Data() + l.Slot;
    Cell.Window = Window;
    Cell.DC = DC;
    Cell.Text = slot + col.TextOffset;
    Cell.Capacity = col.Capacity;
    Cell.Layout = l.Layout == Main ? nullptr : l.Layout;
    Cell.FirstLine = line == 0;
    Cell.LastLine = line == LineCount - 1;
    Cell.RowData = slot + 2;
    Cell.RowDataSize = RowDataSize;
    Cell.Framed = l.NoFrame ? 0 : 1;
    Cell.FirstColumn = col.First;
    Cell.LastColumn = col.Last;
    Cell.TextWidth = std::max(0.0, col.Width - 2 * HPad);
    Cell.TextX = col.X + HPad;
    Cell.UserData = col.UserData.isEmpty() ? nullptr : col.UserData.constData();
    Cell.UserDataSize = ColumnDataSize;
}

// Turns the row the source stands on into line `index`; the caller must have put the source there.
// The entry and its slot come first, then the row is loaded, its layout chosen, its texts and row
// data copied, and its height measured last, because measuring may use all of these.
bool TBrowseEngine::InsertLine(int index)
{
    LineTable.Resize(LineCount + 1);
    if (index < LineCount) {
        std::memmove(&Line(index + 1), &Line(index), sizeof(TBrowseLine) * size_t(LineCount - index));
        // The pool records the line number of each slot, so lines that moved must be entered
        // again.
        for (int j = index + 1; j <= LineCount; ++j) Pool.SetLineOf(Line(j).Slot, j);
        if (SourceLine >= index) ++SourceLine;
        if (CursorLine >= index) ++CursorLine;
    }
    ++LineCount;
    TBrowseLine& entry = Line(index);
    entry = TBrowseLine();
    // Takes over the end marks found while the source was being moved to this row.
    entry.Flags = Flags & kEndFlags;
    const int slot = Pool.Take(index);
    // Without a slot the entry is withdrawn and the other lines close up again.
    if (slot < 0) {
        RemoveLine(index);
        return false;
    }
    Line(index).Slot = slot;

    Owner.LoadRow();
    // The line whose row carries the mark becomes the cursor line; a printed page has no cursor.
    if (!(Flags & bfPrinting) && Owner.AtMark()) SetCursorLine(index);
    SourceLine = index;

    TBrowseLine& l = Line(index);
    TLineLayout* layout = Owner.GetLayout(l.NoInnerRules, l.NoFrame, l.RowKind, l.HeaderBefore);
    l.Layout = layout ? layout : Main;
    char* data = Pool.Data() + l.Slot;
    const int slotSize = Pool.ItemSize();
    for (const auto& col : l.Layout->Columns) {
        // What the source gives past the capacity (or the slot) is not kept.
        const int room = std::clamp(std::min(col->Capacity, slotSize - col->TextOffset), 0, slotSize);
        char* to = data + col->TextOffset;
        FillCell(*col, index);
        const QByteArrayView text = Owner.GetCellText(Cell);
        const qsizetype n = std::min<qsizetype>(text.size(), room);
        if (n > 0) std::memcpy(to, text.data(), size_t(n));
        // Slots are reused, so the rest of the room is cleared of older text. A text that fills
        // its whole room has no zero after it.
        if (room > n) std::memset(to + n, 0, size_t(room - n));
    }
    const char* rowData = Owner.GetRowData();
    // Row data and its declared size must come together. Either one alone is reported, nothing is
    // copied, and the line stays.
    if (!rowData && RowDataSize > 0)
        BrowseInternalError(BrowseModule::Pool, 447);
    else if (rowData && RowDataSize == 0)
        BrowseInternalError(BrowseModule::Pool, 451);
    else if (rowData)
        std::memcpy(data + 2, rowData, size_t(RowDataSize));

    l.Height = MeasureLine(index);
    // On paper the first line of a page brings the column header with it, unless the group headers
    // take that part.
    if ((Flags & bfPrinting) && index == 0 && !Owner.GroupHeaders) l.HeaderBefore = 1;
    Positions(false);
    return true;
}

// The height the owner asks for, a negative one counting as 0, plus the padding above and below.
double TBrowseEngine::MeasureLine(int i)
{
    const TBrowseLine& l = Line(i);
    Cell = TBrowseCellInfo();
    Cell.Window = Window;
    Cell.DC = DC;
    Cell.Layout = l.Layout == Main ? nullptr : l.Layout;
    Cell.RowData = Pool.Data() + l.Slot + 2;
    Cell.RowDataSize = RowDataSize;
    Cell.FirstLine = i == 0;
    Cell.LastLine = i == LineCount - 1;
    return std::max(0.0, Owner.LineHeight(Cell)) + 2 * VPad;
}

// Starts an empty list with the row the source stands on, without stepping.
bool TBrowseEngine::AddCurrentLine() { return InsertLine(0); }

// Goes to the outermost line on the chosen side, steps one row beyond it and inserts that row.
// With no lines it steps from wherever the source stands. False means that nothing was added.
bool TBrowseEngine::AddLine(bool atTop)
{
    if (LineCount > 0 && !SeekLine(atTop ? 0 : LineCount - 1)) return false;
    if (!Step(atTop ? -1 : 1)) {
        const quint16 end = atTop ? bfAtTop : bfAtBottom;
        Flags |= end;
        // The mark is put on the edge line as well, so it disappears from the engine's flags when
        // that line is scrolled away.
        if (SourceLine >= 0) Line(SourceLine).Flags |= end;
        return false;
    }
    return InsertLine(atTop ? 0 : LineCount);
}

void TBrowseEngine::RemoveLine(int i, bool reposition)
{
    if (i < 0 || i >= LineCount) return;
    const TBrowseLine gone = Line(i);
    if (gone.Slot >= 0) Pool.Give(i, gone.Slot);
    if (SourceLine == i && LineCount > 1) {
        if (i < LineCount - 1) {
            if (Step(1)) SourceLine = i + 1;
        } else if (Step(-1)) {
            SourceLine = i - 1;
        }
    }
    // The end and cursor marks this line carried no longer hold for what is shown.
    Flags &= quint16(~(gone.Flags & kLineFlags));
    if (CursorLine == i)
        CursorLine = -1;
    else if (CursorLine > i)
        --CursorLine;
    if (i < LineCount - 1) {
        std::memmove(&Line(i), &Line(i + 1), sizeof(TBrowseLine) * size_t(LineCount - 1 - i));
        for (int j = i; j < LineCount - 1; ++j) Pool.SetLineOf(Line(j).Slot, j);
    }
    --LineCount;
    if (SourceLine > i) --SourceLine;
    if (SourceLine == i && SourceLine >= LineCount) SourceLine = LineCount - 1;
    if (LineCount == 0) SourceLine = -1;
    if (reposition) Positions(false);
}

// The source is not moved: the row it stands on is where AddCurrentLine starts the new list.
void TBrowseEngine::ClearLines()
{
    for (int i = 0; i < LineCount; ++i) Flags &= quint16(~(Line(i).Flags & kLineFlags));
    Pool.Clear();
    LineCount = 0;
    LineTable.Resize(0);
    SourceLine = -1;
    CursorLine = -1;
    Positions(false);
}

void TBrowseEngine::ShrinkPool() { Pool.Resize(Pool.Used()); }

void TBrowseEngine::Positions(bool remeasure)
{
    const bool printing = Flags & bfPrinting;
    const double top = YOrigin + ((printing || Owner.GroupHeaders) ? 0 : ColumnHeaderHeight);
    const double bottom = YOrigin + AreaHeight;
    double y = top;
    Flags &= quint16(~(bfReachBottom | bfLastCut));
    Flags |= bfNoneBelow;
    FullCount = 0;
    StartCount = 0;
    bool cut = false;
    for (int i = 0; i < LineCount; ++i) {
        TBrowseLine& l = Line(i);
        if (l.HeaderBefore) y += ColumnHeaderHeight;
        l.Top = y;
        if (remeasure) l.Height = MeasureLine(i);
        // A single line counts as starting inside even when it does not, so the loops that drop
        // lines below the area keep it.
        if (y >= bottom && LineCount > 1)
            Flags &= quint16(~bfNoneBelow);
        else
            ++StartCount;
        // The reserve is kept free under the last line on paper; a single unit of overlap is still
        // accepted. After the first cut line no later one counts as full.
        if (y + l.Height + ReserveInForce - bottom > 1) {
            Flags |= bfLastCut;
            cut = true;
        } else if (!cut) {
            ++FullCount;
        }
        y += l.Height + LineRule;
        if (y >= bottom) Flags |= bfReachBottom;
    }
    // At least one line counts as full, so paging still has something to move by when a row is
    // taller than the area.
    if (LineCount > 0) FullCount = std::max(FullCount, 1);
    TotalHeight = y - top;
}

// Main columns come first, because the fixed copies take their widths from them and the cells of
// other layouts take their spans. Line heights are measured again at the end, on screen, since
// they may depend on the widths; on paper the lines are made after this call.
void TBrowseEngine::LayoutColumns()
{
    ReportHeaderHeight = Owner.HeaderHeight();
    NumbersHeight = Owner.NumbersHeight();
    ColumnHeaderHeight = ReportHeaderHeight + NumbersHeight;
    const bool printing = Flags & bfPrinting;
    const double start = printing ? ColumnRule : 0;
    double x = start;
    for (auto& col : Main->Columns) {
        Cell = TBrowseCellInfo();
        Cell.DC = DC;
        Cell.FirstColumn = col->First;
        Cell.LastColumn = col->Last;
        Cell.Capacity = col->Capacity;
        Cell.UserData = col->UserData.isEmpty() ? nullptr : col->UserData.constData();
        Cell.UserDataSize = ColumnDataSize;
        const double w = std::max(0.0, Owner.ColumnWidth(Cell)) + 2 * HPad;
        col->X = x;
        col->Width = w;
        Cell.TextX = x + HPad;
        Cell.TextWidth = w - 2 * HPad;
        Owner.ColumnPlaced(Cell);
        x += w + ColumnRule;
    }
    x = start;
    for (TBrowseColumn& f : Fixed) {
        f.Width = f.First < MainCount ? Main->Columns[size_t(f.First)]->Width : 0;
        f.X = x;
        x += f.Width + ColumnRule;
    }
    // The fixed columns are placed side by side from the left edge, whatever their place among the
    // main columns.
    FixedWidth = x - start;
    for (auto& layout : Layouts) {
        for (auto& col : layout->Columns) {
            if (MainCount == 0) break;
            const int first = std::clamp(col->First, 0, MainCount - 1);
            const int last = std::clamp(col->Last, first, MainCount - 1);
            const TBrowseColumn& a = *Main->Columns[size_t(first)];
            const TBrowseColumn& b = *Main->Columns[size_t(last)];
            col->X = a.X;
            // The span takes in the rules between its columns: with main columns 50 wide at 0, 51
            // and 102, a cell over the last two starts at 51 and is 101 wide.
            col->Width = b.X + b.Width - a.X;
            if (layout.get() == Main) continue;
            Cell = TBrowseCellInfo();
            Cell.DC = DC;
            Cell.Layout = layout.get();
            Cell.FirstColumn = col->First;
            Cell.LastColumn = col->Last;
            Cell.Capacity = col->Capacity;
            Cell.UserData = col->UserData.isEmpty() ? nullptr : col->UserData.constData();
            Cell.UserDataSize = ColumnDataSize;
            Cell.TextX = col->X + HPad;
            Cell.TextWidth = std::max(0.0, col->Width - 2 * HPad);
            Owner.ColumnPlaced(Cell);
        }
    }
    // The leftmost column from which all the rest fit. In an area of 120, columns 50 wide at 0, 51
    // and 102 end at 152; from column 0 that is too much, from column 1 it is 101, so 1 is taken.
    // If none fits, it is the last column.
    LargestFirst = 0;
    if (MainCount > 0) {
        const TBrowseColumn& last = *Main->Columns.back();
        const double right = last.X + last.Width;
        for (int k = 0; k < MainCount; ++k) {
            if (right - Main->Columns[size_t(k)]->X <= AreaWidth || k == MainCount - 1) {
                LargestFirst = k;
                break;
            }
        }
    }
    if (!printing) Positions(true);
}

// Rebuilds the lines around the source's row, adding rows above it until about `target` of height
// is used, its own height included. Half the area puts the row near the middle, the whole area
// puts it at the bottom. The space left is then filled downwards and, if the rows run out,
// upwards.
void TBrowseEngine::FillAround(double target)
{
    ClearLines();
    if ((Flags & bfNoRows) || !AddCurrentLine()) return;
    const qint64 bound = Bound();
    qint64 n = 0;
    while (TotalHeight < target && n++ < bound) {
        if (!AddLine(true)) break;
        // The line just added pushed the last one over the bottom, so it is taken away again.
        if ((Flags & bfLastCut) && LineCount > 1) {
            RemoveLine(0);
            break;
        }
    }
    FillDown();
    FillUp();
    ShrinkPool();
    // Filling leaves the source at an outer line; it is brought back to the cursor's row.
    if (CursorLine >= 0) SeekLine(CursorLine);
}

void TBrowseEngine::FillDown()
{
    const qint64 bound = Bound();
    for (qint64 n = 0; !(Flags & bfReachBottom) && n < bound; ++n)
        if (!AddLine(false)) break;
}

// Does nothing once the bottom is reached; it is for the case where the rows below have run out.
// The result tells that a line was added, even if that line was then removed for cutting the last
// one.
bool TBrowseEngine::FillUp()
{
    const qint64 bound = Bound();
    bool added = false;
    for (qint64 n = 0; !(Flags & bfReachBottom) && n < bound; ++n) {
        if (!AddLine(true)) break;
        added = true;
        if ((Flags & bfLastCut) && LineCount > 1) {
            RemoveLine(0);
            break;
        }
    }
    return added;
}

// Restores a full area after heights or the area changed: gaps are filled, then lines starting
// below the bottom are dropped.
bool TBrowseEngine::Adjust()
{
    FillDown();
    const bool up = FillUp();
    while (LineCount > 1 && !(Flags & bfNoneBelow)) RemoveLine(LineCount - 1);
    ShrinkPool();
    return up;
}

void TBrowseEngine::LineDown()
{
    if (LineCount == 0) return;
    // A cut last line is first brought fully into view, without taking a new row. Lines leave the
    // top until the last one fits.
    if (!((Flags & bfLastCut) && LineCount > 1)) AddLine(false);
    while ((Flags & bfLastCut) && LineCount > 1) RemoveLine(0);
    FillDown();
}

void TBrowseEngine::LineUp()
{
    if (LineCount == 0) return;
    // Even if no row is found above, the loop below still drops lines that start under the area.
    AddLine(true);
    while (LineCount > 1 && !(Flags & bfNoneBelow)) RemoveLine(LineCount - 1);
}

// Nothing moves when the first line not fully shown is already the last row of the source, or when
// the lines do not reach the bottom.
void TBrowseEngine::PageDown()
{
    if (LineCount == 0) return;
    if (FullCount < LineCount && (Line(FullCount).Flags & bfAtBottom)) return;
    // Lines that do not fill the area are all the rows there are below the top.
    if (!(Flags & bfReachBottom)) return;
    if (LineCount == 1) {
        LineDown();
        return;
    }
    // The first line not fully visible comes to the top; the last line always stays.
    const int drop = std::min(FullCount, LineCount - 1);
    // With three lines, two of them full, both full ones go and the cut one becomes the top. If
    // all three are full, two go and the last stays as the link between the pages. Positions are
    // worked out once, after the loop.
    for (int i = 0; i < drop; ++i) RemoveLine(0, false);
    Positions(false);
    FillDown();
}

// Adds at most as many rows above as were fully shown, then lets Adjust drop what was pushed out
// below.
void TBrowseEngine::PageUp()
{
    if (LineCount == 0) return;
    const int full = FullCount;
    int added = 0;
    const qint64 bound = Bound();
    while (added < full && StartCount > 1 && added < bound) {
        // Stops while one line of the old page still starts inside the area, so the reader keeps a
        // common line. StartCount changes with each added line, hence the test inside the loop.
        if (added > 0 && added == StartCount - 1) break;
        if (!AddLine(true)) break;
        ++added;
    }
    if (added > 0) Adjust();
}

// Scrolls sideways as little as needed to show the current column. In an area of 120 with columns
// 50 wide at 0, 51 and 102, going to the third needs 152 from column 0 and 101 from column 1, so
// column 1 becomes the first. A column wider than the room ends up as the first itself.
void TBrowseEngine::ColumnIntoView()
{
    if (MainCount == 0) {
        FirstShown = 0;
        XOrigin = 0;
        return;
    }
    Current = std::clamp(Current, 0, MainCount - 1);
    const bool overlay = !Fixed.empty();
    if (Current < FirstShown) {
        FirstShown = Current;
    } else {
        const auto& cols = Main->Columns;
        while (FirstShown < Current) {
            // Once scrolled, the fixed columns lie over the left edge and take their width from
            // the room.
            const double room = AreaWidth - (overlay && FirstShown > 0 ? FixedWidth : 0);
            if (cols[size_t(Current)]->X + cols[size_t(Current)]->Width - cols[size_t(FirstShown)]->X <= room) break;
            ++FirstShown;
        }
    }
    FirstShown = std::min(FirstShown, LargestFirst);
    XOrigin = -Main->Columns[size_t(FirstShown)]->X + ((Flags & bfPrinting) ? ColumnRule : 0);
}

// Moves the cursor mark between lines of the browse; the mark in the source itself is set
// separately, as MoveCursor does.
void TBrowseEngine::SetCursorLine(int i)
{
    if (CursorLine >= 0 && CursorLine < LineCount) Line(CursorLine).Flags &= quint16(~bfHoldsCursor);
    CursorLine = i;
    if (i >= 0) {
        Line(i).Flags |= bfHoldsCursor;
        Flags |= bfHoldsCursor;
    }
}

// Null when no cell of the layout spans the column; other layouts may leave gaps.
const TBrowseColumn* TBrowseEngine::CellCovering(const TLineLayout& layout, int column) const
{
    for (const auto& col : layout.Columns)
        if (col->First <= column && column <= col->Last) return col.get();
    return nullptr;
}

// A column that starts inside the clip counts as shown even if its right part is cut off.
int TBrowseEngine::LastShown() const
{
    int last = FirstShown;
    for (int m = FirstShown; m < MainCount; ++m) {
        if (Main->Columns[size_t(m)]->X + XOrigin >= Clip.right()) break;
        last = m;
    }
    return last;
}

double TBrowseEngine::RightEdge(int lastColumn) const
{
    if (MainCount == 0) return Clip.left();
    const TBrowseColumn& c = *Main->Columns[size_t(std::clamp(lastColumn, 0, MainCount - 1))];
    return c.X + c.Width + ColumnRule + XOrigin;
}

void TBrowseEngine::AddBar(const QRectF& rect, quint32 color)
{
    if (DC && DC->List) DC->List->AddRule(rect, color);
}

// Draws the padding, the vertical rules and then the text through the owner. A cell draws the rule
// on its right, and the first cell also the one on its left, so neighbours do not draw the same
// rule twice. The column is copied because line-dependent fields are set on it.
void TBrowseEngine::DrawCellAt(int line, const TBrowseColumn& colIn, double x, bool fixedPart, bool selected,
                               bool first, bool last)
{
    const bool printing = Flags & bfPrinting;
    TBrowseLine& l = Line(line);
    TBrowseColumn col = colIn;
    col.FixedCells = l.Layout->FixedFramedOnly;
    col.RowKind = l.RowKind;
    const QRectF cellRect(x, l.Top, col.Width, l.Height);
    const QRectF text = cellRect.adjusted(HPad, VPad, -HPad, -VPad);
    if (!printing && VPad > 0) {
        const quint32 frame = (selected && (Flags & bfFocused)) ? kHighlightColor : kWindowColor;
        AddBar(QRectF(cellRect.left(), cellRect.top(), cellRect.width(), VPad), frame);
        AddBar(QRectF(cellRect.left(), text.bottom(), cellRect.width(), VPad), frame);
        AddBar(QRectF(cellRect.left(), text.top(), HPad, text.height()), frame);
        AddBar(QRectF(text.right(), text.top(), HPad, text.height()), frame);
    }
    // Reaches over the line rule, so the vertical rules of neighbouring lines meet.
    const double ruleHeight = l.Height + LineRule;
    const quint32 ruleColor = printing ? kBlack : kLightGray;
    bool left = first;
    bool right = true;
    if (printing) {
        if (Flags & bfNoVertRules) {
            left = right = false;
        } else if (l.NoFrame && l.NoInnerRules) {
            left = right = false;
        } else {
            // Without inner rules the right rule is left for the last cell, which closes the
            // frame; without a frame it is the last cell that loses it.
            if (l.NoInnerRules) right = last;
            if (l.NoFrame && last) right = false;
        }
    }
    if (left) AddBar(QRectF(x - ColumnRule, l.Top, ColumnRule, ruleHeight), ruleColor);
    if (right) AddBar(QRectF(x + col.Width, l.Top, ColumnRule, ruleHeight), ruleColor);
    // The layout shows fixed columns as empty frames, so no text is asked for.
    if (fixedPart && l.Layout->FixedFramedOnly) return;
    FillCell(col, line);
    Cell.Rect = text;
    Cell.TextX = text.left();
    Cell.Selected = selected;
    Cell.Focused = (Flags & bfFocused) ? 1 : 0;
    Owner.DrawCell(Cell, col.FixedCells, col.RowKind);
}

// The scrolled part of a line starts at the first main column `from`; with `overlay` the fixed
// columns are drawn first at the left edge.
void TBrowseEngine::DrawLine(int i, int lastColumn)
{
    const bool printing = Flags & bfPrinting;
    const TBrowseLine& l = Line(i);
    // Needed once the view is scrolled; at the first column the line is drawn from its own cells
    // alone.
    const bool overlay = !Fixed.empty() && FirstShown > 0;
    bool first = true;
    if (overlay) {
        // The fixed cells are copies of main columns: a line of another layout shows them framed.
        for (size_t k = 0; k < Fixed.size(); ++k) {
            TBrowseColumn f = Fixed[k];
            if (l.Layout == Main) {
                const TBrowseColumn* own = CellCovering(*Main, f.First);
                if (own) f.TextOffset = own->TextOffset;
            } else {
                // A copy of a main column holds no text offset valid for another layout, so no
                // text is taken from the slot.
                f.Capacity = 0;
            }
            DrawCellAt(i, f, Clip.left() + f.X, true, false, first, false);
            first = false;
        }
    }
    // The huge negative value switches the test below off when nothing is overlaid.
    const double fixedEnd = overlay ? Clip.left() + FixedWidth + (printing ? ColumnRule : 0) : -1e300;
    const TLineLayout& layout = *l.Layout;
    // Gathered before drawing, because the last cell has to be known for the frame's right rule.
    std::vector<const TBrowseColumn*> shown;
    for (const auto& col : layout.Columns) {
        // A spanning cell is kept when any column of its span is within the shown range.
        if (col->Last < FirstShown || col->First > lastColumn) continue;
        const double x = col->X + XOrigin;
        // Cells that would begin under the fixed block are left out; half a unit allows for
        // rounding.
        if (x < fixedEnd - 0.5) continue;
        if (x >= Clip.right()) break;
        shown.push_back(col.get());
    }
    for (size_t k = 0; k < shown.size(); ++k)
        DrawCellAt(i, *shown[k], shown[k]->X + XOrigin, false, false, first && k == 0, k + 1 == shown.size());
}

// Draws the number cells one by one, fixed ones first, and then has the owner draw the header
// proper in one go for the whole band.
void TBrowseEngine::DrawColumnHeader(double top, int lastColumn)
{
    const double numbersTop = top + ReportHeaderHeight;
    const bool overlay = !Fixed.empty() && FirstShown > 0;
    auto number = [&](const TBrowseColumn& col, double x) {
        Cell = TBrowseCellInfo();
        Cell.Window = Window;
        Cell.DC = DC;
        Cell.FirstColumn = col.First;
        Cell.LastColumn = col.Last;
        Cell.Rect = QRectF(x, numbersTop, col.Width, NumbersHeight);
        Cell.TextX = x + HPad;
        Cell.TextWidth = std::max(0.0, col.Width - 2 * HPad);
        Cell.UserData = col.UserData.isEmpty() ? nullptr : col.UserData.constData();
        Cell.UserDataSize = ColumnDataSize;
        Owner.DrawNumberCell(Cell);
    };
    if (overlay)
        for (const TBrowseColumn& f : Fixed) number(f, Clip.left() + f.X);
    const double fixedEnd = overlay ? Clip.left() + FixedWidth : -1e300;
    for (int m = FirstShown; m <= lastColumn && m < MainCount; ++m) {
        const TBrowseColumn& col = *Main->Columns[size_t(m)];
        const double x = col.X + XOrigin;
        if (x < fixedEnd - 0.5) continue;
        if (x >= Clip.right()) break;
        number(col, x);
    }
    Owner.DrawHeader(XOrigin, top, RightEdge(lastColumn), FirstShown);
}

// Screen rules are drawn in strips one unit high with the grey one in the middle: a rule of 3
// gives window colour, grey, window colour, and a rule of 1 is just grey.
void TBrowseEngine::DrawLineRules(int lastColumn)
{
    if (Flags & bfPrinting) return;
    const double left = Clip.left();
    const double width = std::max(0.0, RightEdge(lastColumn) - left);
    const int rows = int(LineRule);
    for (int i = 0; i < LineCount; ++i) {
        const TBrowseLine& l = Line(i);
        const double y = l.Top + l.Height;
        for (int r = 0; r < rows; ++r)
            AddBar(QRectF(left, y + r, width, 1), r == rows / 2 ? kLightGray : kWindowColor);
    }
}

void TBrowseEngine::PaintLines()
{
    const int last = LastShown();
    for (int i = 0; i < LineCount; ++i) {
        const TBrowseLine& l = Line(i);
        // Lines wholly outside the clip are skipped, together with a header in front of them.
        if (l.Top >= Clip.bottom() || l.Top + l.Height + LineRule <= Clip.top()) continue;
        if (l.HeaderBefore) DrawColumnHeader(l.Top - ColumnHeaderHeight, last);
        DrawLine(i, last);
    }
}

// ---- TBrowsew ---------------------------------------------------------------------------

TBrowsew::TBrowsew(TDrawContext* windowCanvas, int columnDataSize, int rowDataSize)
    : canvas_(std::make_unique<TRCanvas>(windowCanvas)),
      engine_(std::make_unique<TBrowseEngine>(*this, columnDataSize, rowDataSize))
{
    engine_->Canvas = canvas_.get();
    engine_->DC = windowCanvas;
}

TBrowsew::~TBrowsew()
{
    // The hook of a derived class is gone by now; only the base one runs.
    BeforeDestroy();
    // The engine holds a plain pointer to the canvas, so it goes first.
    engine_.reset();
    canvas_.reset();
}

bool TBrowsew::HasRows() const { return !(engine_->Flags & bfNoRows); }

// Takes the source's row as both the marked row and the browse's own position. A source whose
// current row is invalid or hidden is treated as having no rows. No lines are made here, as the
// size is not known yet; the first Resize does that. Printing attaches with a null window.
void TBrowsew::Attach(TBrowseWindow* window)
{
    TBrowseEngine& e = *engine_;
    BeforeAttach();
    const bool none = IsEmpty() || !(RowValid() && RowVisible());
    if (none) {
        e.Flags |= bfNoRows;
        e.ClearLines();
    } else {
        e.Flags &= quint16(~bfNoRows);
        SetMark();
        SavePos();
    }
    window_ = window;
    e.Window = window;
    e.Flags &= quint16(~kEndFlags);
    firstResize_ = true;
}

// Gaining the focus takes the source's present position as the browse's own; losing it puts the
// source back on the saved one.
void TBrowsew::SetActive(bool active)
{
    TBrowseEngine& e = *engine_;
    if (HasRows()) {
        if (active)
            SavePos();
        else
            RestorePos();
    }
    if (active)
        e.Flags |= bfFocused;
    else
        e.Flags &= quint16(~bfFocused);
    if (window_ && e.CursorLine >= 0) window_->Repaint();
    Notify(active ? 2 : 3);
}

// A negative width or height keeps the present one. Columns are laid out before lines, because the
// area left for lines depends on the header's height. The first call, new columns or a new font
// rebuild the lines around the saved position; a plain change of size just fills or trims them.
void TBrowsew::Resize(double width, double height)
{
    TBrowseEngine& e = *engine_;
    TPosGuard guard(*this);
    if (width >= 0) e.AreaWidth = width;
    if (height >= 0) e.AreaHeight = height;
    e.Clip = QRectF(0, 0, e.AreaWidth, e.AreaHeight);
    e.LayoutColumns();
    if (firstResize_ || (e.Flags & (bfColumnsAdded | bfFontChanged))) {
        if (guard.Rows()) e.FillAround(e.AreaHeight / 2);
        if ((e.Flags & bfShrinkFirst) && window_) {
            // The columns' width, and the header with the lines and two more average lines
            // (twice the header without lines).
            const double width = e.MainCount > 0 ? e.RightEdge(e.MainCount - 1) - e.XOrigin : e.AreaWidth;
            // A header of 20 and five lines of 100 in all give 20 + 100 + 40 = 160.
            const double height = e.LineCount > 0
                                      ? e.ColumnHeaderHeight + e.TotalHeight + 2 * e.TotalHeight / e.LineCount
                                      : 2 * e.ColumnHeaderHeight;
            if (width < e.AreaWidth || height < e.AreaHeight)
                window_->ShrinkTo(std::min(width, e.AreaWidth), std::min(height, e.AreaHeight));
        }
        firstResize_ = false;
        e.Flags &= quint16(~(bfColumnsAdded | bfFontChanged | bfShrinkFirst));
    } else if (guard.Rows()) {
        e.Adjust();
    }
    e.ColumnIntoView();
    e.UpdateHScroll();
    e.UpdateVScroll();
    if (window_) window_->Repaint();
}

void TBrowsew::Paint(TDrawContext* dc)
{
    TBrowseEngine& e = *engine_;
    if (dc) {
        e.DC = dc;
        canvas_->SetDC(dc, nullptr);
    }
    // Called without a context, painting uses the one already set; with neither there is nothing
    // to draw on.
    if (!e.DC) return;
    canvas_->SelectFont(0);
    e.Clip = QRectF(0, 0, e.AreaWidth, e.AreaHeight);
    const QRectF& c = e.Clip;
    e.AddBar(QRectF(c.left(), c.top(), c.width(), 1), kWindowColor);
    e.AddBar(QRectF(c.left(), c.bottom() - 1, c.width(), 1), kWindowColor);
    e.AddBar(QRectF(c.left(), c.top(), 1, c.height()), kWindowColor);
    e.AddBar(QRectF(c.right() - 1, c.top(), 1, c.height()), kWindowColor);
    const int last = e.LastShown();
    if (!(e.Flags & bfPrinting) && !GroupHeaders) e.DrawColumnHeader(e.YOrigin, last);
    e.PaintLines();
    e.DrawLineRules(last);
    // The cursor cell is drawn a second time, over the finished lines, and just when its column is
    // among those shown.
    if ((e.Flags & bfPrinting) == 0 && e.CursorLine >= 0 && e.CursorLine < e.LineCount && e.Current >= e.FirstShown &&
        e.Current <= last) {
        const TBrowseLine& l = e.Line(e.CursorLine);
        if (const TBrowseColumn* col = e.CellCovering(*l.Layout, e.Current))
            e.DrawCellAt(e.CursorLine, *col, col->X + e.XOrigin, false, true, col->First == e.FirstShown,
                         col->Last >= last);
    }
    if (dc) canvas_->DropDC();
}

// The engine owns the layout. It is held by its own pointer in the list, so the returned address
// stays good when more layouts are added.
TLineLayout* TBrowsew::NewLayout()
{
    auto layout = std::make_unique<TLineLayout>();
    layout->FixedFramedOnly = 1;
    engine_->Layouts.push_back(std::move(layout));
    return engine_->Layouts.back().get();
}

// A main column covers itself alone, and the passed span is ignored; in another layout the span is
// put in order, a last column before the first being raised to it. The result is the column's
// index in its layout.
int TBrowsew::AddColumn(TLineLayout* layout, int capacity, int first, int last, const void* userData)
{
    TBrowseEngine& e = *engine_;
    const bool main = !layout || layout == e.Main;
    if (main) {
        layout = e.Main;
        first = last = e.MainCount;
        ++e.MainCount;
    } else {
        first = std::max(first, 0);
        last = std::max(last, first);
    }
    auto col = std::make_unique<TBrowseColumn>();
    col->First = first;
    col->Last = last;
    col->Capacity = std::max(capacity, 0);
    // The user data is copied at the fixed size given to the constructor, so the caller's buffer
    // must hold at least that many bytes.
    if (userData && e.ColumnDataSize > 0)
        col->UserData = QByteArray(static_cast<const char*>(userData), e.ColumnDataSize);
    // The first text starts behind the two leading bytes and the row data; each later one starts
    // where the previous capacity ends.
    if (layout->Columns.empty()) layout->RunningOffset = 2 + std::max(e.RowDataSize, 2);
    col->TextOffset = layout->RunningOffset;
    layout->RunningOffset += col->Capacity;
    // Existing lines were laid out for the old slot size, so they are dropped before the size
    // changes.
    if (e.Pool.Capacity() > 0 || e.LineCount > 0) e.ClearLines();
    e.Pool.SetItemSize(e.SlotSize());
    e.Flags |= bfColumnsAdded;
    // The user data of a main column starts with the pointer to its report column when it is large
    // enough to hold one. A fixed column is copied here, after its text offset is set and before
    // `col` is moved away.
    if (main && userData && e.ColumnDataSize >= int(sizeof(void*))) {
        const TXRColumn* column = nullptr;
        std::memcpy(&column, userData, sizeof column);
        if (column && column->IsFixed()) e.Fixed.push_back(*col);
    }
    layout->Columns.push_back(std::move(col));
    return layout->Count() - 1;
}

// The same font serves as the plain entry 0 and, at weight 700, as entries 1 and 6. Lines on the
// screen keep their measures until the next Resize, which sees the flag and builds them again.
void TBrowsew::SetFont(const TLogFont& font)
{
    TRFontList& fonts = canvas_->Fonts();
    fonts.Clear();
    fonts.Add(0, font);
    TLogFont bold = font;
    bold.Weight = 700;
    fonts.Add(1, bold);
    fonts.Add(6, bold);
    fonts.CreateAll();
    engine_->Flags |= bfFontChanged;
}

void TBrowsew::ChooseFont()
{
    if (!window_) return;
    TRFontEntry* current = canvas_->Fonts().Find(0);
    TLogFont font = current ? current->LogFont : TLogFont();
    if (!window_->ChooseFont(font)) return;
    SetFont(font);
    Relayout();
}

void TBrowsew::Relayout()
{
    if (!window_) return;
    // The ends may lie elsewhere after the lines are rebuilt, so their marks are found anew.
    engine_->Flags &= quint16(~kEndFlags);
    Resize(-1, -1);
}

// Rebuilds the lines around the source's present row and makes it the cursor row. Mode 0 puts it
// at the bottom, 1 in the middle, 2 where the cursor line was and 3 just below the cursor line; 2
// and 3 become 1 when no cursor line is shown.
void TBrowsew::Recenter(int mode)
{
    TBrowseEngine& e = *engine_;
    Notify(4);
    if (mode < 0 || mode > 3) {
        BrowseInternalError(BrowseModule::Browse, 541);
        return;
    }
    if (HasRows()) {
        const bool printing = e.Flags & bfPrinting;
        const double top = e.YOrigin + ((printing || GroupHeaders) ? 0 : e.ColumnHeaderHeight);
        if ((mode == 2 || mode == 3) && e.CursorLine < 0) mode = 1;
        double target = e.AreaHeight / 2;
        bool plusOwn = false;
        if (mode == 0) {
            target = e.AreaHeight;
        } else if (mode == 2) {
            target = e.Line(e.CursorLine).Top - top;
            plusOwn = true;
        } else if (mode == 3) {
            if (e.CursorLine < e.FullCount) {
                const TBrowseLine& c = e.Line(e.CursorLine);
                target = c.Top + c.Height + e.LineRule - top;
                plusOwn = true;
            } else {
                target = e.AreaHeight;
            }
        }
        SetMark();
        SavePos();
        if (plusOwn) {
            // The source row's own height counts: measured by taking it as the only line.
            e.ClearLines();
            if (e.AddCurrentLine()) target += e.TotalHeight;
        }
        e.FillAround(target);
        SavePos();
    }
    e.ColumnIntoView();
    if (window_) window_->Repaint();
}

// Takes the source's position as the cursor after others moved it, without redrawing. From a
// hidden row it goes to the previous row or, failing that, to the top. A negative column keeps the
// current one.
void TBrowsew::SyncCursor(int column)
{
    TBrowseEngine& e = *engine_;
    if (HasRows() && !RowVisible()) {
        if (!Skip(-1)) GoTop();
    }
    if (HasRows()) {
        SetMark();
        SavePos();
    }
    if (column >= 0) e.Current = e.MainCount > 0 ? std::min(column, e.MainCount - 1) : 0;
}

// Copies the user data of the cell that covers the column in the cursor's line. It returns the
// full data size, so a call with a null buffer asks for the size, and -1 when there is no such
// cell. A negative size means the whole data.
int TBrowsew::GetColumnData(int column, void* buffer, int size)
{
    const TBrowseEngine& e = *engine_;
    if (column < 0 || column >= e.MainCount) return -1;
    const TLineLayout* layout = e.CursorLine >= 0 ? e.Line(e.CursorLine).Layout : e.Main;
    const TBrowseColumn* col = e.CellCovering(*layout, column);
    if (!col) return -1;
    const int n = (size < 0 || size > e.ColumnDataSize) ? e.ColumnDataSize : size;
    if (buffer && n > 0) {
        std::memset(buffer, 0, size_t(n));
        std::memcpy(buffer, col->UserData.constData(), size_t(std::min<qsizetype>(n, col->UserData.size())));
    }
    return e.ColumnDataSize;
}

// False when the cursor's row is not among the lines or its column is scrolled out of view; `rect`
// is then left as it was.
bool TBrowsew::GetCursorRect(QRectF& rect)
{
    const TBrowseEngine& e = *engine_;
    if (e.CursorLine < 0 || !(e.Flags & bfHoldsCursor)) return false;
    if (e.Current < e.FirstShown || e.Current > e.LastShown()) return false;
    const TBrowseLine& l = e.Line(e.CursorLine);
    const TBrowseColumn* col = e.CellCovering(*l.Layout, e.Current);
    if (!col) return false;
    rect = QRectF(col->X + e.XOrigin, l.Top, col->Width, l.Height);
    return true;
}

// Vertical padding is in the low byte, horizontal in the next: 2 and 3 give 2 + 3 * 256 = 770.
int TBrowsew::GetCellPadding() const { return (int(engine_->VPad) & 0xff) | ((int(engine_->HPad) & 0xff) << 8); }

int TBrowsew::GetSeparators() const
{
    return (int(engine_->LineRule) & 0xff) | ((int(engine_->ColumnRule) & 0xff) << 8);
}

void TBrowsew::SetCellPadding(int vertical, int horizontal)
{
    engine_->VPad = std::max(vertical, 0);
    engine_->HPad = std::max(horizontal, 0);
}

void TBrowsew::SetSeparators(int betweenLines, int betweenColumns)
{
    engine_->LineRule = std::max(betweenLines, 0);
    engine_->ColumnRule = std::max(betweenColumns, 0);
}

// Prepares the browse for paper: no window, the source at its top, and the page measures. Margins
// are in millimetres and the paper size is in dots, so a width of 2100 with margins of 20 and 10
// at 10 dots per millimetre leaves 1800. Without settings the page measures keep their values.
void TBrowsew::BeginPrint(TDrawContext* dc, TPrtInfo* settings)
{
    TBrowseEngine& e = *engine_;
    e.Flags |= bfPrinting;
    if (settings && !settings->VertLines)
        e.Flags |= bfNoVertRules;
    else
        e.Flags &= quint16(~bfNoVertRules);
    e.DC = dc;
    canvas_->SetDC(dc, settings);
    Attach(nullptr);
    if (HasRows()) {
        GoTop();
        SavePos();
    }
    printFromCurrent_ = true;
    nextBand_ = 1;
    if (!settings) return;
    const double dx = settings->DotsPerMmX;
    const double dy = settings->DotsPerMmY;
    PageLeft = settings->LeftMargin * dx;
    PageTop = settings->TopMargin * dy;
    SectionGap = 4 * dy;
    int reserve = 0;
    try {
        if (!GetConfigDB()->ReadInt(PrtZapasDescript(), reserve)) reserve = 0;
    } catch (...) {
        // Without the parameter database the sheet keeps no reserve.
        reserve = 0;
    }
    e.Reserve = std::max(reserve, 0) * dy;
    PageWidth = std::max(0.0, settings->PaperWidth - (settings->LeftMargin + settings->RightMargin) * dx);
    PageHeight = std::max(0.0, settings->PaperHeight - (settings->TopMargin + settings->BottomMargin) * dy - e.LineRule);
}

// The body starts y below the top margin and takes the rest of the page; the columns are laid out
// again, as their heights and widths decide what fits. FillPage relies on this area.
void TBrowsew::SetBodyTop(double y)
{
    TBrowseEngine& e = *engine_;
    e.AreaWidth = PageWidth;
    e.AreaHeight = std::max(0.0, PageHeight - y);
    e.YOrigin = PageTop + y;
    e.LayoutColumns();
}

// Makes the lines of the next page and returns their height. A negative count fills the page and
// receives the number of rows; otherwise exactly that many rows are taken while there are any,
// whatever the height. Each page goes on from the last row of the one before, so whatever shortens
// a page must leave the source on its last kept line.
double TBrowsew::FillPage(int& count)
{
    TBrowseEngine& e = *engine_;
    if (!HasRows()) {
        count = 0;
        return 0;
    }
    canvas_->SelectFont(0);
    RestorePos();
    Notify(0);
    e.ClearLines();
    nextBand_ = 1;
    const qint64 bound = e.Bound();
    auto addNext = [&]() {
        // The first page begins with the source's row itself; later ones step past the last
        // printed row.
        if (printFromCurrent_) {
            printFromCurrent_ = false;
            return e.AddCurrentLine();
        }
        return e.AddLine(false);
    };
    if (count < 0) {
        e.ReserveInForce = e.Reserve;
        bool full = false;
        bool pageBreak = false;
        for (qint64 n = 0; n < bound; ++n) {
            if (!addNext()) break;
            // A break before the page's first row would give an empty page: it is taken as met.
            if (e.LineCount > 1 && IsPageBreak()) {
                e.RemoveLine(e.LineCount - 1);
                pageBreak = true;
                break;
            }
            if (e.Flags & bfReachBottom) {
                full = true;
                break;
            }
        }
        // The cut line goes to the next page. Removing it steps the source back, so the next page
        // starts with it; a single line too tall for the page stays.
        if (!pageBreak && (e.Flags & bfLastCut) && e.LineCount > 1) e.RemoveLine(e.LineCount - 1);
        if (full && KeepGroups && e.LineCount > 0) {
            int kept = e.LineCount;
            e.SeekLine(kept - 1);
            LoadRow();
            bool allowed = FollowsGroupEnd();
            while (!allowed && kept > 1) {
                --kept;
                e.SeekLine(kept);
                LoadRow();
                allowed = FollowsGroupEnd();
            }
            if (allowed && kept < e.LineCount) {
                while (e.LineCount > kept) e.RemoveLine(e.LineCount - 1);
                e.SeekLine(e.LineCount - 1);
            } else if (!allowed) {
                e.SeekLine(e.LineCount - 1);
            }
        }
        if (full && !pageBreak && e.LineCount > 1) KeepBoundRowsTogether();
        count = e.LineCount;
    } else {
        e.ReserveInForce = 0;
        for (int n = 0; n < count; ++n)
            if (!addNext()) break;
        count = e.LineCount;
        // The caller fixed the number of rows, so all of them count as full.
        e.FullCount = e.LineCount;
    }
    e.ReserveInForce = 0;
    e.ShrinkPool();
    SavePos();
    Notify(1);
    return e.TotalHeight;
}

void TBrowsew::KeepBoundRowsTogether()
{
    TBrowseEngine& e = *engine_;
    // The lines kept while the last one is a heading or the row after the page is bound to the
    // one before it; a page of nothing but bound rows stays full.
    int kept = e.LineCount;
    while (kept > 1) {
        if (!e.SeekLine(kept - 1)) return;
        LoadRow();
        bool bound = RowBinding() == rbWithNext;
        // The row after the kept ones may not be a line of this page, so the source is stepped to
        // it and back; SourceLine stays true because the two steps cancel out.
        if (!bound && e.Step(1)) {
            LoadRow();
            bound = RowBinding() == rbWithPrevious;
            e.Step(-1);
        }
        if (!bound) break;
        --kept;
    }
    if (kept == 1 || kept == e.LineCount) {
        e.SeekLine(e.LineCount - 1);
        return;
    }
    while (e.LineCount > kept) e.RemoveLine(e.LineCount - 1);
    e.SeekLine(e.LineCount - 1);
}

// Prints as many columns of the filled page as fit side by side and returns the 1-based column of
// the next band, or 1 when the last column is done. With ten columns and four to a band, the calls
// return 5, 9 and 1. A start of -1 goes on where the last band ended. A positive `columns` sets
// the number of columns; otherwise it receives the number that fitted.
int TBrowsew::PrintBand(int start, bool measureOnly, int& columns)
{
    TBrowseEngine& e = *engine_;
    if (start == -1) start = nextBand_;
    if (e.MainCount == 0) {
        columns = 0;
        nextBand_ = 1;
        return 1;
    }
    const int s = std::clamp(start, 1, e.MainCount) - 1;
    const bool overlay = s > 0 && !e.Fixed.empty();
    const auto& cols = e.Main->Columns;
    e.FirstShown = s;
    // Measured from the left margin for the fitting test; the margin itself is added once the last
    // column is known.
    e.XOrigin = (overlay ? e.FixedWidth : 0) + e.ColumnRule - cols[size_t(s)]->X;
    int last = s;
    if (columns > 0) {
        last = std::min(s + columns - 1, e.MainCount - 1);
    } else {
        while (last + 1 < e.MainCount &&
               cols[size_t(last + 1)]->X + cols[size_t(last + 1)]->Width + e.ColumnRule + e.XOrigin <= PageWidth)
            ++last;
    }
    e.XOrigin += PageLeft;
    if (!measureOnly) {
        e.Clip = QRectF(PageLeft, PageTop, PageWidth, PageHeight + e.LineRule);
        canvas_->SetClipRect(e.Clip);
        if (e.DC && e.DC->List) e.DC->List->PushClip(e.Clip);
        canvas_->SelectFont(0);
        const int savedFirst = e.FirstShown;
        for (int i = 0; i < e.LineCount; ++i) {
            const TBrowseLine& l = e.Line(i);
            if (l.HeaderBefore) e.DrawColumnHeader(l.Top - e.ColumnHeaderHeight, last);
            e.DrawLine(i, last);
        }
        e.FirstShown = savedFirst;
        BandPlaced(e.XOrigin, PageLeft, e.RightEdge(last));
        if (e.DC && e.DC->List) e.DC->List->PopClip();
    }
    columns = last - s + 1;
    nextBand_ = last + 1 >= e.MainCount ? 1 : last + 2;
    return nextBand_;
}

// Makes the next page begin with the row the source stands on now instead of the row after the
// last printed one.
void TBrowsew::PrintFromCurrentRow()
{
    if (HasRows()) SavePos();
    printFromCurrent_ = true;
}

void TBrowsew::SetPrintDC(TDrawContext* dc, TPrtInfo* settings)
{
    engine_->DC = dc;
    canvas_->SetDC(dc, settings);
}

// ---- scrolling, cursor, keys and mouse ---------------------------------------------------

bool TBrowseEngine::HoldsFirstRow(int line)
{
    if (!SeekLine(line)) return false;
    // A failed step leaves the source in place, and a successful one is undone, so the source ends
    // on `line` either way.
    if (!Step(-1)) return true;
    Step(1);
    return false;
}

bool TBrowseEngine::HoldsLastRow(int line)
{
    if (!SeekLine(line)) return false;
    // The same test downwards.
    if (!Step(1)) return true;
    Step(-1);
    return false;
}

void TBrowseEngine::FillFromTop()
{
    ClearLines();
    if ((Flags & bfNoRows) || !AddCurrentLine()) return;
    FillDown();
    // If the rows from here to the end do not fill the area, earlier ones are added above.
    Adjust();
}

// Does nothing when the first row is already shown. The source's top row may be hidden, in which
// case the first visible one below it is taken.
void TBrowseEngine::Home()
{
    if (LineCount == 0 || HoldsFirstRow(0)) return;
    Owner.GoTop();
    if (!(Owner.RowValid() && Owner.RowVisible()) && !Step(1)) return;
    Owner.SavePos();
    FillFromTop();
}

void TBrowseEngine::End()
{
    if (LineCount == 0) return;
    if (HoldsLastRow(LineCount - 1)) {
        // The last row is already among the lines but cut, so it is just scrolled into full view.
        if ((Flags & bfLastCut) && LineCount > 1) LineDown();
        return;
    }
    Owner.GoBottom();
    if (!(Owner.RowValid() && Owner.RowVisible()) && !Step(-1)) return;
    Owner.SavePos();
    // The whole area as target puts the last row at the bottom with the rows before it above.
    FillAround(AreaHeight);
}

void TBrowseEngine::UpdateVScroll()
{
    if (!Window) return;
    const bool rows = !(Flags & bfNoRows) && LineCount > 0;
    bool enabled = false;
    bool first = false, last = false;
    if (rows) {
        first = HoldsFirstRow(0);
        // A cut last line below the full ones means there is still something to scroll to.
        last = HoldsLastRow(std::max(0, FullCount - 1)) && !((Flags & bfLastCut) && FullCount < LineCount);
        enabled = !first || !last || (Flags & bfLastCut);
    }
    if (!enabled) {
        VEnabled = false;
        Window->SetScrollBar(true, false, 0, 0, 0);
        return;
    }
    SeekLine(0);
    const quint32 info = Owner.GetScrollInfo(FullCount, SourceLine);
    const int range = int(info >> 16);
    int position = int(info & 0xffff);
    // At an end that is known for certain the estimate is overruled, so the thumb touches the
    // edge.
    if (first)
        position = 0;
    else if (last)
        position = range;
    VRange = range;
    VEnabled = true;
    ScrollRange = range;
    Window->SetScrollBar(true, true, range + FullCount - 1, FullCount, position);
}

void TBrowseEngine::UpdateHScroll()
{
    if (!Window) return;
    // Positions are column numbers, and the bar is needed only when the columns do not all fit.
    Window->SetScrollBar(false, MainCount > 1 && LargestFirst > 0, std::max(0, MainCount - 1),
                         std::max(1, MainCount - LargestFirst), FirstShown);
}

// Cursor moves count from the cursor line, so a marked row scrolled out of view is brought back
// first by rebuilding around it. On the way down a cut cursor line counts as out of view too.
void TBrowseEngine::CursorInView(bool down)
{
    const bool cut = down && CursorLine >= 0 && CursorLine >= FullCount && LineCount > 1;
    if (CursorLine >= 0 && !cut) return;
    Owner.GotoMark();
    FillAround(AreaHeight / 2);
}

void TBrowseEngine::MoveCursor(int line)
{
    if (line < 0 || line >= LineCount) return;
    // The source's mark is set on the row it stands on, so it must reach the line before SetMark.
    if (!SeekLine(line)) return;
    Owner.SetMark();
    SetCursorLine(line);
}

void TBrowseEngine::CursorUp()
{
    CursorInView(false);
    if (CursorLine < 0) return;
    if (HoldsFirstRow(CursorLine)) return;
    if (CursorLine == 0) {
        LineUp();
        if (CursorLine <= 0) {
            if (CursorLine < 0) MoveCursor(0);
            return;
        }
    }
    MoveCursor(CursorLine - 1);
}

void TBrowseEngine::CursorDown()
{
    CursorInView(true);
    if (CursorLine < 0) return;
    if (HoldsLastRow(CursorLine)) return;
    if (CursorLine + 1 >= FullCount) {
        LineDown();
        if (CursorLine < 0) {
            MoveCursor(0);
            return;
        }
    }
    if (CursorLine + 1 < LineCount) MoveCursor(CursorLine + 1);
}

void TBrowseEngine::CursorPageUp()
{
    CursorInView(false);
    if (CursorLine < 0) return;
    // From inside the page the cursor goes to the top line first; the page turns when it is
    // already there.
    if (CursorLine == 0) PageUp();
    MoveCursor(0);
}

void TBrowseEngine::CursorPageDown()
{
    CursorInView(false);
    if (CursorLine < 0) return;
    // Likewise, the page turns when the cursor is on the last full line.
    if (CursorLine == FullCount - 1) PageDown();
    MoveCursor(std::max(0, FullCount - 1));
}

void TBrowseEngine::CursorFirst()
{
    Home();
    MoveCursor(0);
}

void TBrowseEngine::CursorLast()
{
    End();
    MoveCursor(std::max(0, FullCount - 1));
}

// Moves by cells, not by main columns. In a line where one cell covers columns 2 to 4, a step
// right from 2 passes 3 and 4 and stops at 5, unless the view scrolls on the way, which ends the
// move earlier.
void TBrowseEngine::MoveColumn(int delta)
{
    if (MainCount == 0) return;
    const TLineLayout* layout = CursorLine >= 0 ? Line(CursorLine).Layout : Main;
    const TBrowseColumn* from = CellCovering(*layout, Current);
    const int first = FirstShown;
    for (;;) {
        const int next = std::clamp(Current + delta, 0, MainCount - 1);
        if (next == Current) break;
        Current = next;
        ColumnIntoView();
        if (layout == Main || FirstShown != first || CellCovering(*layout, Current) != from) break;
    }
    ColumnIntoView();
}

void TBrowseEngine::HorizontalScroll(int code, int position)
{
    if (MainCount == 0) return;
    const auto& cols = Main->Columns;
    int first = FirstShown;
    switch (code) {
    case 0: first = std::max(0, first - 1); break;
    case 1: first = std::min(LargestFirst, first + 1); break;
    case 2: {
        // The smallest first column that still shows the old first one, at least one column back.
        const double right = cols[size_t(first)]->X + cols[size_t(first)]->Width;
        int k = first - 1;
        while (k > 0 && right - cols[size_t(k - 1)]->X <= AreaWidth) --k;
        first = std::max(0, k);
        break;
    }
    case 3: {
        // The farthest column that starts within the area becomes the first. With columns every 51
        // units and an area of 120, scrolling on from column 0 gives column 2, which starts at
        // 102. At least one column is gained, up to the largest first one.
        int k = LargestFirst;
        while (k > first && cols[size_t(k)]->X - cols[size_t(first)]->X >= AreaWidth) --k;
        if (k == first) ++k;
        first = std::min(k, LargestFirst);
        break;
    }
    case 4: first = std::clamp(position, 0, LargestFirst); break;
    default: return;
    }
    FirstShown = first;
    XOrigin = -cols[size_t(FirstShown)]->X + ((Flags & bfPrinting) ? ColumnRule : 0);
    // The current column follows the view, so that the cursor cell stays among the shown columns.
    if (Current < FirstShown) Current = FirstShown;
    const int last = LastShown();
    if (Current > last) Current = last;
}

void TBrowsew::VScroll(int code, int position)
{
    TBrowseEngine& e = *engine_;
    if (!HasRows()) return;
    TPosGuard guard(*this);
    switch (code) {
    case 0: e.LineUp(); break;
    case 1: e.LineDown(); break;
    case 2: e.PageUp(); break;
    case 3: e.PageDown(); break;
    case 4:
        // The two ends are exact; in between the source finds the row for the position, which then
        // becomes the top line.
        if (position <= 0) {
            e.Home();
        } else if (position >= e.VRange && e.VRange >= 0) {
            e.End();
        } else if (ScrollTo(e.StartCount, position)) {
            SavePos();
            e.FillFromTop();
        }
        break;
    default: return;  // thumb tracking and the rest are not taken
    }
    e.ShrinkPool();
    e.UpdateVScroll();
    if (window_) window_->Repaint();
}

void TBrowsew::HScroll(int code, int position)
{
    engine_->HorizontalScroll(code, position);
    engine_->UpdateHScroll();
    if (window_) window_->Repaint();
}

// The owner gets the key first, with the source on the cursor's row, and its answer decides
// whether the browse goes on. Returns false for a key that nobody used.
bool TBrowsew::KeyDown(quint16 key, bool shift, bool ctrl)
{
    TBrowseEngine& e = *engine_;
    const bool rows = HasRows();
    if (rows) RestorePos();
    TBrowseKey k;
    k.Key = key;
    k.Column = e.Current;
    if (!rows) k.Flags |= bkfNoRows;
    if (rows && e.CursorLine >= 0) {
        k.Flags |= bkfHoldsCursor;
        if (!AtMark()) e.SeekLine(e.CursorLine);
    }
    // Saved before the owner's handler runs, so the source can be put back if the handler moves
    // it.
    if (rows) SavePos();
    OnKey(k);
    switch (k.Result) {
    case bkHandled:
        if (rows) RestorePos();
        return true;
    case bkRecenter: Recenter(1); return true;
    case bkRefreshCursor: RefreshCursorLine(); return true;
    default: break;
    }
    if (rows) RestorePos();
    bool used = true;
    bool vertical = false;
    switch (key) {
    case bkTab: e.MoveColumn(shift ? -1 : 1); break;
    case bkLeft: e.MoveColumn(-1); break;
    case bkRight: e.MoveColumn(1); break;
    case bkHome:
        // With Ctrl the key goes to the first row, without it to the first column.
        if (ctrl) {
            if (rows) e.CursorFirst();
            vertical = true;
        } else {
            e.Current = 0;
            e.ColumnIntoView();
        }
        break;
    case bkEnd:
        if (ctrl) {
            if (rows) e.CursorLast();
            vertical = true;
        } else {
            e.Current = std::max(0, e.MainCount - 1);
            e.ColumnIntoView();
        }
        break;
    case bkUp:
        if (rows) e.CursorUp();
        vertical = true;
        break;
    case bkDown:
        if (rows) e.CursorDown();
        vertical = true;
        break;
    case bkPageUp:
        if (rows) e.CursorPageUp();
        vertical = true;
        break;
    case bkPageDown:
        if (rows) e.CursorPageDown();
        vertical = true;
        break;
    default: used = false; break;
    }
    if (!used) return false;
    if (rows) e.ShrinkPool();
    if (vertical) e.UpdateVScroll();
    if (rows) SavePos();
    e.UpdateHScroll();
    if (window_) window_->Repaint();
    return true;
}

// The same hand-over as for a key, but with no action of the browse's own.
void TBrowsew::DblClick()
{
    TBrowseEngine& e = *engine_;
    const bool rows = HasRows();
    if (rows) RestorePos();
    TBrowseKey k;
    k.Flags = bkfDblClick | (rows ? 0 : bkfNoRows);
    k.Column = e.Current;
    if (rows && e.CursorLine >= 0) {
        k.Flags |= bkfHoldsCursor;
        if (!AtMark()) e.SeekLine(e.CursorLine);
    }
    if (rows) SavePos();
    OnKey(k);
    if (k.Result == bkRecenter) Recenter(1);
    else if (k.Result == bkRefreshCursor) RefreshCursorLine();
    else if (rows) RestorePos();
}

void TBrowsew::MouseDown(double x, double y)
{
    TBrowseEngine& e = *engine_;
    if (!HasRows() || e.LineCount == 0) return;
    TPosGuard guard(*this);
    int line = -1;
    const TBrowseLine& top = e.Line(0);
    const TBrowseLine& bottom = e.Line(e.LineCount - 1);
    // A click above or below the lines keeps the cursor's line and can still change the column.
    if (y < top.Top - e.LineRule || y >= bottom.Top + bottom.Height + e.LineRule) {
        if (e.CursorLine < 0) return;
        line = e.CursorLine;
    } else {
        for (int i = 0; i < e.LineCount; ++i) {
            const TBrowseLine& l = e.Line(i);
            // The rule just above a line belongs to it.
            if (y >= l.Top - e.LineRule && y < l.Top + l.Height) {
                line = i;
                break;
            }
        }
        if (line < 0) line = e.LineCount - 1;
    }
    int column = e.Current;
    for (int m = 0; m < e.MainCount; ++m) {
        const double left = e.Main->Columns[size_t(m)]->X + e.XOrigin;
        if (m < e.FirstShown) continue;
        // The last shown column that starts at or left of the click wins, so a click right of all
        // columns takes the last one.
        if (left <= x && left < e.AreaWidth) column = m;
    }
    e.Current = column;
    e.MoveCursor(line);
    // A cut last line is scrolled into view.
    const qint64 bound = e.Bound();
    for (qint64 n = 0; n < bound && e.CursorLine >= e.FullCount && e.LineCount > 1; ++n) {
        const int before = e.CursorLine;
        e.LineDown();
        // Scrolling made no difference, as with a row taller than the area, so there is no point
        // in going on.
        if (e.CursorLine == before && e.CursorLine >= e.FullCount) break;
    }
    e.ShrinkPool();
    e.UpdateVScroll();
    if (window_) window_->Repaint();
}

// Reads the cursor's row again and replaces its line in place, after its data changed.
void TBrowsew::RefreshCursorLine()
{
    TBrowseEngine& e = *engine_;
    if (!HasRows()) return;
    TPosGuard guard(*this);
    if (e.CursorLine < 0) {
        e.FillAround(e.AreaHeight / 2);
    } else {
        const int index = e.CursorLine;
        // Removing the line drops its end marks, though its row is still at that end, so they are
        // kept and put back.
        const quint16 ends = quint16(e.Line(index).Flags & kEndFlags);
        const double before = e.TotalHeight;
        e.RemoveLine(index);
        GotoMark();
        // GotoMark moved the source by a jump, so the remembered line no longer holds; InsertLine
        // sets it anew.
        e.SourceLine = -1;
        if (e.InsertLine(index)) e.Line(index).Flags |= ends;
        // A new height moves the lines below: lines leave the top until the cursor line is fully
        // shown, then the area is filled again.
        if (e.TotalHeight != before) {
            while (e.CursorLine > 0 && e.CursorLine >= e.FullCount) e.RemoveLine(0);
            e.Adjust();
        }
    }
    if (window_) window_->Repaint();
}
