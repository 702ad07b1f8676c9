/*
 * Draws a scrolling grid of cells with fixed rows and columns and handles its keyboard, mouse,
 * column sizing and in-place editor. CalcDrawInfo turns the counts, sizes and top-left cell into
 * pixel boundaries, and painting, hit testing, scrolling and editor placement all start from it.
 * The current cell, the anchor and the top-left cell are the shared state: input goes through
 * MoveCurrent and MoveTopLeft, which change it, repaint and call the hooks of derived classes. The
 * fixed columns are frame columns first, which the current cell cannot enter, then frozen data
 * columns, which it can. Code that changes sizes must refresh the scroll range before it places
 * the editor.
 */
#include "tableforms/forms/custom_grid.h"

#include "tableforms/forms/grid_messages.h"
#include "tableforms/forms/inplace_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// The class library's bound on the entries of a list, and so on a grid's counts.
constexpr int kMaxListSize = 0x7FFFFFFF / 16;

// Does not return, so the checks that call it need no return of their own.
[[noreturn]] void InvalidOp(const char16_t* text) { throw EInvalidGridOperation(GridMessage(text)); }

// kMaxListSize is 134217727, so the largest count accepted is 134217725. Zero passes here;
// SetColCount and SetRowCount raise it to 1 beforehand.
void CheckCount(int count)
{
    if (count < 0) InvalidOp(GridText::TooManyDeleted);
    if (count >= kMaxListSize - 1) InvalidOp(GridText::GridTooLarge);
}
}  // namespace

TXCustomGrid::TXCustomGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    color_ = palette().color(QPalette::Base);
    fixedColor_ = palette().color(QPalette::Button);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    // Without tracking the grid moves only when the thumb is released; SetOptions turns tracking
    // on with goThumbTracking.
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    Initialize();
    UpdateScrollRange();
}

TXCustomGrid::~TXCustomGrid() = default;

// ---- counts -------------------------------------------------------------------------------

void TXCustomGrid::ChangeSize(int newColCount, int newRowCount)
{
    // Both counts are checked before any field changes, so an exception leaves the grid as it was.
    CheckCount(newColCount);
    CheckCount(newRowCount);
    const int oldCols = colCount_;
    const int oldRows = rowCount_;
    colCount_ = newColCount;
    rowCount_ = newRowCount;
    if (fixedCols_ > newColCount) fixedCols_ = std::max(0, newColCount - 1);
    if (fixedRows_ > newRowCount) fixedRows_ = std::max(0, newRowCount - 1);
    // An empty vector means that every column has the default width and must stay empty. A filled
    // one has to match the count; columns added get the default width.
    if (!colWidths_.empty()) colWidths_.resize(size_t(newColCount), defaultColWidth_);
    if (!rowHeights_.empty()) rowHeights_.resize(size_t(newRowCount), defaultRowHeight_);
    // Cells left outside the new size move to the last one: with the current column 4 and the
    // count cut from 5 to 3, the current column becomes 2.
    current_.X = std::clamp(current_.X, 0, std::max(0, colCount_ - 1));
    current_.Y = std::clamp(current_.Y, 0, std::max(0, rowCount_ - 1));
    anchor_.X = std::clamp(anchor_.X, 0, std::max(0, colCount_ - 1));
    anchor_.Y = std::clamp(anchor_.Y, 0, std::max(0, rowCount_ - 1));
    topLeft_.X = std::clamp(topLeft_.X, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    topLeft_.Y = std::clamp(topLeft_.Y, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    if (inplaceCol_ >= colCount_ || inplaceRow_ >= rowCount_) HideEdit();
    // The hook gets the old counts and runs when the new ones and all cell positions already hold.
    SizeChanged(oldCols, oldRows);
    UpdateScrollRange();
    InvalidateGrid();
}

void TXCustomGrid::SetColCount(int value)
{
    if (colCount_ == value) return;
    if (value < 1) value = 1;
    // The fixed columns shrink first, because at least one scrolling column must remain. With 3
    // fixed columns and a new count of 2, one stays fixed.
    if (value <= fixedCols_) SetFixedCols(value - 1);
    ChangeSize(value, rowCount_);
    // In row selection the selection runs up to the anchor, so the anchor has to follow the last
    // column.
    if (options_ & goRowSelect) anchor_.X = colCount_ - 1;
}

void TXCustomGrid::SetRowCount(int value)
{
    if (rowCount_ == value) return;
    if (value < 1) value = 1;
    if (value <= fixedRows_) SetFixedRows(value - 1);
    ChangeSize(colCount_, value);
}

void TXCustomGrid::SetFixedCols(int value)
{
    if (fixedCols_ == value) return;
    if (value < 0) InvalidOp(GridText::IndexOutOfRange);
    // Equality is refused too: a grid of 5 columns may have at most 4 fixed ones. The caller must
    // therefore add columns before it fixes more of them.
    if (value >= colCount_) InvalidOp(GridText::FixedColTooBig);
    fixedCols_ = value;
    // A new fixed count scrolls the grid back to its start and resets the current column, while
    // the current row stays if it is still a data row.
    Initialize();
    InvalidateGrid();
}

void TXCustomGrid::SetFixedRows(int value)
{
    if (fixedRows_ == value) return;
    if (value < 0) InvalidOp(GridText::IndexOutOfRange);
    if (value >= rowCount_) InvalidOp(GridText::FixedRowTooBig);
    fixedRows_ = value;
    Initialize();
    InvalidateGrid();
}

void TXCustomGrid::ApplyFixedColumns(int count)
{
    // The count is remembered even when it does not fit the present columns, so that SetFrameCols
    // can apply it again. With 1 frame column and a count of 2, SetFixedCols gets 3 only if the
    // grid has more than 3 columns.
    fixedColumns_ = count;
    if (frameCols_ + count < colCount_) SetFixedCols(frameCols_ + count);
}

void TXCustomGrid::SetFrameCols(int count)
{
    frameCols_ = count;
    ApplyFixedColumns(fixedColumns_);
    // When the fixed count stays, the setter above does not move the current cell: it must
    // still leave a column that has just become a frame column.
    if (current_.X < FrameCount()) {
        current_.X = FrameCount();
        anchor_ = current_;
        if (options_ & goRowSelect) anchor_.X = colCount_ - 1;
        // The editor is put away only when it belongs to another column than the new current one;
        // HideEdit stores its text first.
        if (inplaceCol_ != -1 && inplaceCol_ != current_.X) HideEdit();
        InvalidateGrid();
    }
}

void TXCustomGrid::Initialize()
{
    topLeft_ = {fixedCols_, fixedRows_};
    // The current cell starts on the first column after the frame, which may be a frozen one, and
    // not on the first scrolling column.
    current_.X = std::min(FrameCount(), colCount_ - 1);
    if (current_.Y < fixedRows_ || current_.Y > rowCount_ - 1) current_.Y = fixedRows_;
    anchor_ = current_;
    if (options_ & goRowSelect) anchor_.X = colCount_ - 1;
    UpdateScrollRange();
}

// ---- sizes --------------------------------------------------------------------------------

int TXCustomGrid::ColWidths(int col) const
{
    // An index outside the grid gives the default width, whereas SetColWidths throws for it.
    if (colWidths_.empty() || col < 0 || col >= colCount_) return defaultColWidth_;
    return colWidths_[size_t(col)];
}

void TXCustomGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= colCount_) InvalidOp(GridText::IndexOutOfRange);
    // The first width set by hand fills the vector with the default for all columns; until then no
    // list is kept.
    if (colWidths_.empty()) colWidths_.assign(size_t(colCount_), defaultColWidth_);
    // An unchanged width ends here, so ColWidthsChanged is not called for it.
    if (colWidths_[size_t(col)] == width) return;
    colWidths_[size_t(col)] = width;
    ColWidthsChanged();
}

int TXCustomGrid::RowHeights(int row) const
{
    if (rowHeights_.empty() || row < 0 || row >= rowCount_) return defaultRowHeight_;
    return rowHeights_[size_t(row)];
}

void TXCustomGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= rowCount_) InvalidOp(GridText::IndexOutOfRange);
    if (rowHeights_.empty()) rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    if (rowHeights_[size_t(row)] == height) return;
    rowHeights_[size_t(row)] = height;
    RowHeightsChanged();
}

void TXCustomGrid::SetDefaultColWidth(int value)
{
    // As in the class library, a new default replaces the widths set one by one.
    colWidths_.clear();
    defaultColWidth_ = value;
    ColWidthsChanged();
}

void TXCustomGrid::SetDefaultRowHeight(int value)
{
    rowHeights_.clear();
    defaultRowHeight_ = value;
    RowHeightsChanged();
}

void TXCustomGrid::SetGridLineWidth(int value)
{
    if (gridLineWidth_ == value) return;
    gridLineWidth_ = std::max(0, value);
    ColWidthsChanged();
}

void TXCustomGrid::ColWidthsChanged()
{
    // The scroll range comes first because it may move the top-left cell, on which the editor's
    // rectangle depends.
    UpdateScrollRange();
    UpdateEdit();
    InvalidateGrid();
}

void TXCustomGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
    InvalidateGrid();
}

void TXCustomGrid::SizeChanged(int, int) {}

// ---- options and looks --------------------------------------------------------------------

void TXCustomGrid::SetOptions(TGridOptions value)
{
    if (options_ == value) return;
    // Selecting whole rows and an editor that is always shown exclude each other; the row
    // selection wins.
    if (value & goRowSelect) value &= ~TGridOptions(goAlwaysShowEditor);
    options_ = value;
    horizontalScrollBar()->setTracking(options_ & goThumbTracking);
    verticalScrollBar()->setTracking(options_ & goThumbTracking);
    // An editor that is already open stays open under the new options. Otherwise the new options
    // decide whether it appears.
    if (!editorMode_) {
        if (options_ & goAlwaysShowEditor)
            ShowEditor();
        else
            HideEditor();
    }
    // Moves to the same cell only to stretch the anchor to the last column; the view does not
    // scroll, and SelectCell can still refuse.
    if (options_ & goRowSelect) MoveCurrent(Col(), Row(), true, false);
    InvalidateGrid();
}

void TXCustomGrid::SetDefaultDrawing(bool value)
{
    defaultDrawing_ = value;
    InvalidateGrid();
}

void TXCustomGrid::SetCtl3D(bool value)
{
    ctl3D_ = value;
    InvalidateGrid();
}

void TXCustomGrid::SetColor(const QColor& value)
{
    color_ = value;
    InvalidateGrid();
}

void TXCustomGrid::SetFixedColor(const QColor& value)
{
    fixedColor_ = value;
    InvalidateGrid();
}

// ---- geometry -----------------------------------------------------------------------------

void TXCustomGrid::CalcFixedAxis(TGridAxisDrawInfo& axis, TGridOptions lineOptions,
                                 int fixedCount, int firstCell, int cellCount,
                                 std::function<int(int)> extent) const
{
    // Either of the two line options reserves the line width along the whole axis, so fixed and
    // scrolling cells stay aligned even if only one part draws its lines.
    axis.EffectiveLineWidth = (options_ & lineOptions) ? gridLineWidth_ : 0;
    axis.FixedBoundary = 0;
    // Each cell counts with the line after it: fixed columns of 20 and 64 pixels with a line of 1
    // end at 86.
    for (int i = 0; i < fixedCount; ++i) axis.FixedBoundary += extent(i) + axis.EffectiveLineWidth;
    axis.FixedCellCount = fixedCount;
    axis.FirstGridCell = firstCell;
    axis.GridCellCount = cellCount;
    axis.GetExtent = std::move(extent);
}

void TXCustomGrid::CalcAxis(TGridAxisDrawInfo& axis, int gridExtent) const
{
    axis.GridExtent = gridExtent;
    axis.GridBoundary = axis.FixedBoundary;
    axis.FullVisBoundary = axis.FixedBoundary;
    // The first scrolling cell counts as visible even if it does not fit, so the visible counts
    // never fall below 1.
    axis.LastFullVisibleCell = axis.FirstGridCell;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        axis.GridBoundary += axis.GetExtent(i) + axis.EffectiveLineWidth;
        // A cell is fully visible even when only its closing line is cut off. With no fixed cells,
        // cells of 50 and a line of 1, an extent of 101 holds two cells (102 is not above 102). An
        // extent of 100 holds one: 102 is above 101, so GridBoundary becomes 100 and
        // FullVisBoundary stays 51.
        if (axis.GridBoundary > gridExtent + axis.EffectiveLineWidth) {
            axis.GridBoundary = gridExtent;
            break;
        }
        axis.LastFullVisibleCell = i;
        axis.FullVisBoundary = axis.GridBoundary;
    }
}

void TXCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const
{
    CalcFixedAxis(info.Horz, goFixedVertLine | goVertLine, fixedCols_, topLeft_.X, colCount_,
                  [this](int i) { return ColWidths(i); });
    CalcFixedAxis(info.Vert, goFixedHorzLine | goHorzLine, fixedRows_, topLeft_.Y, rowCount_,
                  [this](int i) { return RowHeights(i); });
    info.Horz.FrameBoundary = 0;
    // The frame columns end somewhere within the fixed part; rows have no such division, so their
    // frame boundary is the fixed one.
    for (int i = 0; i < FrameCount(); ++i)
        info.Horz.FrameBoundary += ColWidths(i) + info.Horz.EffectiveLineWidth;
    info.Vert.FrameBoundary = info.Vert.FixedBoundary;
    // CalcAxis continues from FixedBoundary and the cell data, so both CalcFixedAxis calls must
    // come before it.
    CalcAxis(info.Horz, viewport()->width());
    CalcAxis(info.Vert, viewport()->height());
}

TGridCoord TXCustomGrid::CalcMaxTopLeft(const TGridCoord& coord, const TGridDrawInfo& info) const
{
    // Walks back from the given cell, using up the room from the far edge, and returns the first
    // cell from which that cell is still fully shown. With an extent of 200, no fixed cells, cells
    // of 60 and a line of 1, cell 9 leaves 140, 8 leaves 79, 7 leaves 18 and 6 does not fit, so
    // the result is 7.
    auto maxCell = [](const TGridAxisDrawInfo& axis, int start) {
        int result = start;
        int line = axis.GridExtent + axis.EffectiveLineWidth;
        for (int i = start; i >= axis.FixedCellCount; --i) {
            const int extent = axis.GetExtent(i);
            // Hidden cells take no room and are never chosen as the first cell.
            if (extent > 0) {
                line -= extent + axis.EffectiveLineWidth;
                if (line < axis.FixedBoundary) {
                    // If only hidden cells came before and this one does not fit either, it is
                    // still taken, because a hidden cell cannot head the view.
                    if (result == start && axis.GetExtent(start) <= 0) result = i;
                    break;
                }
                result = i;
            }
        }
        return result;
    };
    return {maxCell(info.Horz, coord.X), maxCell(info.Vert, coord.Y)};
}

TGridCoord TXCustomGrid::MouseCoord(int x, int y) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto calc = [](const TGridAxisDrawInfo& axis, int n) {
        int start = axis.FirstGridCell;
        int stop = axis.GridCellCount - 1;
        int line = axis.FixedBoundary;
        // In the fixed part the walk starts again from cell 0; beyond it the walk starts from the
        // first cell scrolled into view.
        if (n < axis.FixedBoundary) {
            start = 0;
            stop = axis.FixedCellCount - 1;
            line = 0;
        }
        if (n < 0) return -1;
        for (int i = start; i <= stop; ++i) {
            line += axis.GetExtent(i) + axis.EffectiveLineWidth;
            // The line after a cell belongs to that cell: with one fixed column of 20 and a line
            // of 1, position 20 hits column 0 and 21 the first scrolling column. A position past
            // the last cell gives -1.
            if (n < line) return i;
        }
        return -1;
    };
    return {calc(info.Horz, x), calc(info.Vert, y)};
}

QRect TXCustomGrid::CellRect(int col, int row) const
{
    // A cell outside the grid or scrolled out of view gives an empty rectangle, which callers take
    // as "not shown".
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return QRect();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto start = [](const TGridAxisDrawInfo& axis, int index) {
        if (index < axis.FixedCellCount) {
            int pos = 0;
            for (int i = 0; i < index; ++i) pos += axis.GetExtent(i) + axis.EffectiveLineWidth;
            return pos;
        }
        // Scrolling cells before the top-left one are hidden behind the fixed part, so they have
        // no position.
        if (index < axis.FirstGridCell) return -1;
        int pos = axis.FixedBoundary;
        for (int i = axis.FirstGridCell; i < index; ++i) {
            pos += axis.GetExtent(i) + axis.EffectiveLineWidth;
            if (pos >= axis.GridExtent) return -1;
        }
        return pos;
    };
    const int left = start(info.Horz, col);
    const int top = start(info.Vert, row);
    if (left < 0 || top < 0 || left >= info.Horz.GridExtent || top >= info.Vert.GridExtent)
        return QRect();
    // The rectangle is cut at the viewport edge and leaves out the grid line. QRect takes
    // inclusive corners, hence the -1: a column of 64 at 21 covers 21 to 84.
    const int right = std::min(left + ColWidths(col), info.Horz.GridExtent);
    const int bottom = std::min(top + RowHeights(row), info.Vert.GridExtent);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int TXCustomGrid::VisibleColCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Counts scrolling columns only; the fixed ones are not included.
    return info.Horz.LastFullVisibleCell - LeftCol() + 1;
}

int TXCustomGrid::VisibleRowCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.LastFullVisibleCell - TopRow() + 1;
}

// ---- current cell and scrolling -----------------------------------------------------------

TGridRect TXCustomGrid::Selection() const
{
    // The anchor may lie on either side of the current cell, so the corners are sorted. In row
    // selection one end is the first column after the frame and the other the last column, which
    // makes the whole row.
    return {std::min(current_.X, anchor_.X), std::min(current_.Y, anchor_.Y),
            std::max(current_.X, anchor_.X), std::max(current_.Y, anchor_.Y)};
}

void TXCustomGrid::SetCol(int value)
{
    if (Col() != value) FocusCell(value, Row(), true);
}

void TXCustomGrid::SetRow(int value)
{
    if (Row() != value) FocusCell(Col(), value, true);
}

void TXCustomGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
}

void TXCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        InvalidOp(GridText::IndexOutOfRange);
    // The hook can refuse the cell; then nothing has changed and the caller gets no sign of it.
    if (!SelectCell(col, row)) return;
    current_ = {col, row};
    // The editor's text still goes to the cell it was loaded from, because HideEdit uses
    // inplaceCol_ and inplaceRow_ and not the current cell.
    if (!(options_ & goAlwaysShowEditor)) HideEditor();
    if (moveAnchor) {
        anchor_ = current_;
        if (options_ & goRowSelect) anchor_.X = colCount_ - 1;
    }
    // This comes after the anchor was taken, so the current column is always the first after the
    // frame while the anchor keeps the far end of the row.
    if (options_ & goRowSelect) current_.X = std::min(FrameCount(), colCount_ - 1);
    if (show) ClampInView(current_);
    InvalidateGrid();
    // Called last, when the cell, the anchor and the view already agree.
    CurrentMoved();
}

void TXCustomGrid::ClampInView(const TGridCoord& coord)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // A cell of a frozen column is always in view: it never scrolls the grid to the left.
    const bool scrollingCol = coord.X >= fixedCols_;
    const bool outX = scrollingCol && (coord.X > info.Horz.LastFullVisibleCell || coord.X < LeftCol());
    const bool outY = coord.Y >= fixedRows_ &&
                      (coord.Y > info.Vert.LastFullVisibleCell || coord.Y < TopRow());
    if (!outX && !outY) return;
    const TGridCoord maxTopLeft = CalcMaxTopLeft(coord, info);
    TGridCoord next = topLeft_;
    // A cell to the left becomes the first one shown; a cell to the right scrolls the grid only as
    // far as needed to show it in full.
    if (outX) next.X = coord.X < LeftCol() ? coord.X : maxTopLeft.X;
    if (outY) next.Y = coord.Y < TopRow() ? coord.Y : maxTopLeft.Y;
    MoveTopLeft(next.X, next.Y);
}

void TXCustomGrid::MoveTopLeft(int left, int top)
{
    // There is no range check here: the caller must pass a scrolling cell within the grid. An
    // unchanged position causes neither a repaint nor a TopLeftChanged call.
    if (left == topLeft_.X && top == topLeft_.Y) return;
    topLeft_ = {left, top};
    TopLeftMoved();
}

void TXCustomGrid::TopLeftMoved()
{
    UpdateScrollPos();
    InvalidateGrid();
    TopLeftChanged();
}

void TXCustomGrid::SetLeftCol(int value)
{
    // The left column only takes scrolling columns: the frozen ones are always shown.
    if (value < fixedCols_ || value >= colCount_) return;
    if (value != topLeft_.X) MoveTopLeft(value, TopRow());
}

void TXCustomGrid::SetTopRow(int value)
{
    // A row outside the scrolling range is ignored without an error, unlike in SetRow.
    if (value < fixedRows_ || value >= rowCount_) return;
    if (value != topLeft_.Y) MoveTopLeft(LeftCol(), value);
}

void TXCustomGrid::TopLeftChanged()
{
    // The editor follows its cell when the grid scrolls, and gets an empty rectangle once the cell
    // is out of view. An editor not yet loaded, or loaded for another cell, is left to UpdateEdit.
    if (editorMode_ && inplaceEdit_ && inplaceLoaded_ && inplaceCol_ == Col() &&
        inplaceRow_ == Row())
        inplaceEdit_->Move(CellRect(Col(), Row()));
}

void TXCustomGrid::UpdateScrollRange()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount_ - 1, rowCount_ - 1}, info);
    // Setting a range may change a bar's value and so call scrollContentsBy; the flag keeps that
    // from moving the grid.
    settingScroll_ = true;
    // The bars count cells and not pixels: the value is the index of the first scrolling cell
    // shown.
    horizontalScrollBar()->setRange(fixedCols_, std::max(fixedCols_, maxTopLeft.X));
    horizontalScrollBar()->setPageStep(std::max(1, info.Horz.LastFullVisibleCell - LeftCol() + 1));
    // When VertScrollByData is true the vertical bar is not the grid's to set, and its range, page
    // and value are left alone.
    if (!VertScrollByData()) {
        verticalScrollBar()->setRange(fixedRows_, std::max(fixedRows_, maxTopLeft.Y));
        verticalScrollBar()->setPageStep(std::max(1, info.Vert.LastFullVisibleCell - TopRow() + 1));
    }
    settingScroll_ = false;
    // After the grid shrank or the window grew, the top-left cell may lie further than needed; it
    // is pulled back so that the last cells fill the view.
    if (topLeft_.X > maxTopLeft.X || topLeft_.Y > maxTopLeft.Y)
        MoveTopLeft(std::max(fixedCols_, std::min(topLeft_.X, maxTopLeft.X)),
                    std::max(fixedRows_, std::min(topLeft_.Y, maxTopLeft.Y)));
    UpdateScrollPos();
}

void TXCustomGrid::UpdateScrollPos()
{
    settingScroll_ = true;
    horizontalScrollBar()->setValue(LeftCol());
    if (!VertScrollByData()) verticalScrollBar()->setValue(TopRow());
    settingScroll_ = false;
}

void TXCustomGrid::scrollContentsBy(int, int)
{
    // Qt calls this after a bar's value changes. Values set by the grid itself are skipped, and
    // the rest move the view by whole cells instead of shifting pixels.
    if (settingScroll_) return;
    const int left = std::max(fixedCols_, horizontalScrollBar()->value());
    const int top = VertScrollByData() ? TopRow() : std::max(fixedRows_, verticalScrollBar()->value());
    Deliver([&] { MoveTopLeft(left, top); });
}

void TXCustomGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    // One pixel more on each side takes in the border next to the cell.
    if (!r.isEmpty()) viewport()->update(r.adjusted(-1, -1, 1, 1));
}

void TXCustomGrid::InvalidateGrid() { viewport()->update(); }

// ---- the editor ---------------------------------------------------------------------------

TXInplaceEdit* TXCustomGrid::CreateEditor() { return new TXInplaceEdit(this); }
bool TXCustomGrid::CanEditAcceptKey(QChar) { return true; }
bool TXCustomGrid::CanGridAcceptKey(int, Qt::KeyboardModifiers) { return true; }
// LoadEditor sets canEditModify_ for each cell, so the answer holds for the cell last loaded.
bool TXCustomGrid::CanEditModify() { return canEditModify_; }
bool TXCustomGrid::CanEditModifyKey(QChar) { return canEditModify_; }
bool TXCustomGrid::CanEditCell() { return true; }
bool TXCustomGrid::TypedIntoOwnEditor(QChar) { return false; }
QChar TXCustomGrid::TranslateEditKey(QChar key) { return key; }
QString TXCustomGrid::GetEditText(int, int) { return QString(); }
void TXCustomGrid::SetEditText(int, int, const QString&) {}
QString TXCustomGrid::GetEditMask(int, int) { return QString(); }
int TXCustomGrid::GetEditLimit() { return 0; }
// An override that returns false keeps the current cell where it is; MoveCurrent asks before each
// move.
bool TXCustomGrid::SelectCell(int, int) { return true; }

bool TXCustomGrid::IsActiveControl() const
{
    // Goes up from the focused widget, so focus in the editor or in any other child of the grid
    // counts. GridFocused accepts only the grid and its editor themselves.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

bool TXCustomGrid::GridFocused() const
{
    return hasFocus() || (inplaceEdit_ && inplaceEdit_->hasFocus());
}

bool TXCustomGrid::CanEditShow()
{
    // editorMode_ is only the wish for an editor. It shows when editing is allowed, rows are not
    // selected as a whole and either the focus is inside the grid or the editor is always shown.
    return (options_ & goEditing) && !(options_ & goRowSelect) && editorMode_ &&
           ((options_ & goAlwaysShowEditor) || IsActiveControl());
}

void TXCustomGrid::ShowEditor()
{
    if (!CanEditCell()) return;
    editorMode_ = true;
    UpdateEdit();
}

void TXCustomGrid::HideEditor()
{
    // Ends the mode as well as the display, while HideEdit alone only puts the editor away, and it
    // can return on the next cell.
    editorMode_ = false;
    HideEdit();
}

void TXCustomGrid::SetEditorMode(bool value)
{
    if (!value) {
        HideEditor();
    } else {
        ShowEditor();
        if (inplaceEdit_) inplaceEdit_->Deselect();
    }
}

void TXCustomGrid::HideEdit()
{
    if (!inplaceEdit_) return;
    // The reset runs in a destructor so that the editor leaves its cell even when SetEditText
    // throws while storing the text; the exception then goes on to the caller.
    struct Reset {
        TXCustomGrid* g;
        ~Reset()
        {
            g->inplaceCol_ = -1;
            g->inplaceRow_ = -1;
            g->inplaceLoaded_ = false;
            g->inplaceEdit_->Move(QRect());
        }
    } reset{this};
    UpdateText();
}

void TXCustomGrid::UpdateText()
{
    // Text is stored only from an editor that holds the full contents of a cell; changes made
    // while loading must not be written back as if typed.
    if (inplaceCol_ == -1 || inplaceRow_ == -1 || !inplaceLoaded_ || loadingEditor_) return;
    SetEditText(inplaceCol_, inplaceRow_, inplaceEdit_->Text());
}

void TXCustomGrid::LoadEditor()
{
    inplaceCol_ = Col();
    inplaceRow_ = Row();
    // Stays false until the contents are in. If the handler or the loading throws, UpdateText
    // stores nothing and UpdateEdit loads the cell again.
    inplaceLoaded_ = false;
    struct Loading {
        bool& flag;
        Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    };
    {
        // The text of the cell left behind must not show on the new one, whatever the
        // handler below does.
        Loading loading(loadingEditor_);
        inplaceEdit_->SetEditMask(QString());
        inplaceEdit_->SetText(QString());
    }
    // Runs outside both loading blocks, after the old text has been cleared and before the new one
    // is fetched, so it can still affect what is loaded.
    if (BeforeEditCell) BeforeEditCell(EventSender);
    {
        Loading loading(loadingEditor_);
        inplaceEdit_->UpdateContents();
    }
    // A maximum length of -1 marks a cell whose text may be seen but not changed.
    canEditModify_ = inplaceEdit_->MaxLength() != -1;
    inplaceLoaded_ = true;
    inplaceEdit_->SelectAll();
}

void TXCustomGrid::UpdateEdit()
{
    // The editor that is always shown comes back on the first cell that may be edited.
    if ((options_ & goAlwaysShowEditor) && (options_ & goEditing) && !editorMode_ &&
        CanEditCell())
        editorMode_ = true;
    // This only returns and does not hide an editor already shown; the line below does that for a
    // cell that may not be edited.
    if (!CanEditShow()) return;
    if (!CanEditCell()) {
        HideEdit();
        return;
    }
    if (!inplaceEdit_) {
        inplaceEdit_ = CreateEditor();
        LoadEditor();
    } else if (Col() != inplaceCol_ || Row() != inplaceRow_ || !inplaceLoaded_) {
        // HideEdit must come first: it stores the text under the old cell, whose position
        // LoadEditor then overwrites.
        HideEdit();
        LoadEditor();
    }
    // Asked again because the handlers called while loading may have changed the options, the mode
    // or the focus.
    if (CanEditShow()) inplaceEdit_->Move(CellRect(Col(), Row()));
}

void TXCustomGrid::ShowEditorChar(QChar ch)
{
    ShowEditor();
    // The cell may refuse editing or the editor may not be allowed to show, and then none may
    // exist yet.
    if (!inplaceEdit_) return;
    // The key code of a character is its upper-case form, as Qt gives it.
    const int code = ch == QChar(8) ? int(Qt::Key_Backspace) : int(ch.toUpper().unicode());
    QKeyEvent typed(QEvent::KeyPress, code, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(inplaceEdit_, &typed);
}

// ---- keyboard -----------------------------------------------------------------------------

void TXCustomGrid::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // A refused key becomes 0, which matches no case below, and the caller sees the change through
    // the reference.
    if (!CanGridAcceptKey(key, shift)) key = 0;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // One cell less than is visible, so that a page step keeps one in common: with rows 1 to 10
    // shown the step is 9 and row 10 comes to the top. It is at least 1, so paging moves even in a
    // tiny window.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - LeftCol());
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - TopRow());
    const bool rowSelect = options_ & goRowSelect;
    // Frozen columns are data columns: the current cell reaches them.
    const int firstCol = std::min(FrameCount(), colCount_ - 1);
    TGridCoord cur = current_;
    TGridCoord tl = topLeft_;
    if (shift & Qt::ControlModifier) {
        switch (key) {
        // With Ctrl the up and down keys scroll the view only, and the current cell may leave it.
        case Qt::Key_Up: --tl.Y; break;
        case Qt::Key_Down: ++tl.Y; break;
        case Qt::Key_Left:
            if (!rowSelect) {
                cur.X -= pageWidth;
                tl.X -= pageWidth;
            }
            break;
        case Qt::Key_Right:
            if (!rowSelect) {
                cur.X += pageWidth;
                tl.X += pageWidth;
            }
            break;
        case Qt::Key_PageUp: cur.Y = TopRow(); break;
        case Qt::Key_PageDown: cur.Y = info.Vert.LastFullVisibleCell; break;
        case Qt::Key_Home: cur = {firstCol, fixedRows_}; break;
        case Qt::Key_End: cur = {colCount_ - 1, rowCount_ - 1}; break;
        default: break;
        }
    } else {
        switch (key) {
        case Qt::Key_Up: --cur.Y; break;
        case Qt::Key_Down: ++cur.Y; break;
        case Qt::Key_Left:
            if (rowSelect)
                --cur.Y;
            else
                --cur.X;
            break;
        case Qt::Key_Right:
            if (rowSelect)
                ++cur.Y;
            else
                ++cur.X;
            break;
        case Qt::Key_PageDown:
            // The cell and the view move by the same amount, so the current cell keeps its place
            // on the screen unless an end of the grid is reached.
            cur.Y += pageHeight;
            tl.Y += pageHeight;
            break;
        case Qt::Key_PageUp:
            cur.Y -= pageHeight;
            tl.Y -= pageHeight;
            break;
        case Qt::Key_Home:
            if (rowSelect)
                cur.Y = fixedRows_;
            else
                cur.X = firstCol;
            break;
        case Qt::Key_End:
            if (rowSelect)
                cur.Y = rowCount_ - 1;
            else
                cur.X = colCount_ - 1;
            break;
        case Qt::Key_Tab:
            if (!(shift & Qt::AltModifier)) {
                if (shift & Qt::ShiftModifier) {
                    // Tab runs through the cells row by row and wraps around. With 5 columns and
                    // the first allowed one 1, Tab in column 4 goes to column 1 of the next row,
                    // and from the last row to the first data row.
                    if (--cur.X < firstCol) {
                        cur.X = colCount_ - 1;
                        if (--cur.Y < fixedRows_) cur.Y = rowCount_ - 1;
                    }
                } else if (++cur.X >= colCount_) {
                    cur.X = firstCol;
                    if (++cur.Y >= rowCount_) cur.Y = fixedRows_;
                }
            }
            break;
        case Qt::Key_F2: SetEditorMode(true); break;
        default: break;
        }
    }
    const TGridCoord maxTopLeft = CalcMaxTopLeft({colCount_ - 1, rowCount_ - 1}, info);
    // The cases above may step past either end; the limits are applied here once for all of them.
    tl.X = std::clamp(tl.X, fixedCols_, std::max(fixedCols_, maxTopLeft.X));
    tl.Y = std::clamp(tl.Y, fixedRows_, std::max(fixedRows_, maxTopLeft.Y));
    // The view moves before the cell does, so ClampInView inside FocusCell works from the new
    // position and scrolls further only if the cell is still outside.
    if (tl.X != LeftCol() || tl.Y != TopRow()) MoveTopLeft(tl.X, tl.Y);
    cur.X = std::clamp(cur.X, firstCol, colCount_ - 1);
    cur.Y = std::clamp(cur.Y, fixedRows_, rowCount_ - 1);
    // With Shift the anchor stays and the selection grows towards the new cell.
    if (cur.X != Col() || cur.Y != Row()) FocusCell(cur.X, cur.Y, !(shift & Qt::ShiftModifier));
}

void TXCustomGrid::KeyPress(QChar& key)
{
    // Enter opens or closes the editor unless it is always shown. The character is cleared so that
    // an override calling this first can tell it was used.
    if (!(options_ & goAlwaysShowEditor) && key == QChar(13)) {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        key = QChar();
    }
}

namespace {
bool IsTab(const QKeyEvent* e) { return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab; }
}  // namespace

bool TXCustomGrid::GridTakesTab(const QKeyEvent* e) const
{
    // Not the reverse of DialogTakesTab: with goTabs, a Tab with Ctrl or Alt belongs to neither,
    // so it takes Qt's normal route.
    return IsTab(e) && (options_ & goTabs) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool TXCustomGrid::DialogTakesTab(const QKeyEvent* e) const
{
    return IsTab(e) && !(options_ & goTabs);
}

void TXCustomGrid::KeyOf(const QKeyEvent* e, int& key, Qt::KeyboardModifiers& shift)
{
    key = e->key();
    shift = e->modifiers();
    // Qt reports Shift+Tab as a key of its own; it is turned back into Tab with Shift, the only
    // form KeyDown knows.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= Qt::ShiftModifier;
    }
}

bool TXCustomGrid::event(QEvent* e)
{
    // QWidget would use Tab to move the focus before keyPressEvent sees it, so the key is caught
    // here.
    if (e->type() == QEvent::KeyPress && GridTakesTab(static_cast<QKeyEvent*>(e))) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void TXCustomGrid::keyPressEvent(QKeyEvent* e)
{
    if (DialogTakesTab(e)) {
        // An ignored key event goes on to the parent widget.
        e->ignore();
        return;
    }
    e->accept();
    Deliver([&] {
        int key = 0;
        Qt::KeyboardModifiers shift;
        KeyOf(e, key, shift);
        // The key code is handled first and the character after it, so a key that yields both
        // passes through both steps.
        KeyDown(key, shift);
        QChar ch = TXInplaceEdit::TypedChar(e);
        if (ch.isNull()) return;
        // A character typed on the grid opens the editor and goes into it.
        if ((options_ & goEditing) && (ch == QChar(8) || ch.isPrint()))
            ShowEditorChar(ch);
        else
            KeyPress(ch);
    });
}

// ---- mouse --------------------------------------------------------------------------------

template <class Visit>
void TXCustomGrid::WalkSizableColumns(const TGridDrawInfo& info, Visit&& visit) const
{
    // Frame columns are never sized; frozen columns are, then the visible scrolling ones.
    int line = info.Horz.FrameBoundary;
    // The visitor gets the running position by reference and must advance it itself; returning
    // false ends the walk over both groups of columns.
    for (int i = FrameCount(); i < fixedCols_; ++i)
        if (!visit(i, line)) return;
    for (int i = LeftCol(); i < colCount_; ++i)
        if (!visit(i, line)) return;
}

bool TXCustomGrid::CalcColSizing(int x, int y, const TGridDrawInfo& info, int& index, int& pos,
                                 int& ofs) const
{
    if (!(options_ & goColSizing)) return false;
    // Columns are sized in the title rows only, to the right of the frame.
    if (x <= info.Horz.FrameBoundary || y >= info.Vert.FixedBoundary) return false;
    const TGridAxisDrawInfo& h = info.Horz;
    int range = h.EffectiveLineWidth;
    int back = 0;
    // A thin line would be hard to hit, so the zone is widened around it. With a line of 1, back
    // is 3 and a border at 100 is caught from 97 to 104.
    if (range < 7) {
        range = 7;
        back = (range - h.EffectiveLineWidth) >> 1;
    }
    bool found = false;
    WalkSizableColumns(info, [&](int i, int& line) {
        line += ColWidths(i);
        if (line > h.GridBoundary) return false;
        if (x >= line - back && x <= line - back + range) {
            index = i;
            pos = line;
            // The distance from the pointer to the border is kept so that the border does not jump
            // when the drag starts: caught at 97, a border at 100 has the offset 3.
            ofs = line - x;
            found = true;
            return false;
        }
        line += h.EffectiveLineWidth;
        return true;
    });
    if (found) return true;
    // The right border of a column cut off by the window cannot be reached, so the window's edge
    // stands in for it.
    if (h.GridBoundary == h.GridExtent && x >= h.GridExtent - back && x <= h.GridExtent &&
        h.LastFullVisibleCell + 1 < colCount_) {
        index = h.LastFullVisibleCell + 1;
        pos = h.GridExtent;
        ofs = h.GridExtent - x;
        return true;
    }
    return false;
}

int TXCustomGrid::SizingColumnStart(const TGridDrawInfo& info) const
{
    int start = info.Horz.FrameBoundary;
    // Sums the widths up to the sized column in the same walk that found it, so that start and
    // border are measured alike.
    WalkSizableColumns(info, [&](int i, int& line) {
        if (i == sizingIndex_) {
            start = line;
            return false;
        }
        line += ColWidths(i) + info.Horz.EffectiveLineWidth;
        start = line;
        return true;
    });
    return start;
}

void TXCustomGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    if (!GridFocused()) {
        setFocus(Qt::MouseFocusReason);
        // If the focus did not arrive, for instance because another control kept it, the click
        // does nothing more.
        if (!IsActiveControl()) return;
    }
    if (button != Qt::LeftButton) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    int index = -1, pos = 0, ofs = 0;
    // Sizing is tested before moving, since the zone around a border lies over the title cells
    // that start a move.
    if (CalcColSizing(x, y, info, index, pos, ofs)) {
        gridState_ = GridState::ColSizing;
        sizingIndex_ = index;
        sizingPos_ = pos;
        sizingOfs_ = ofs;
        InvalidateGrid();
        return;
    }
    const TGridCoord hit = MouseCoord(x, y);
    // A title cell of a scrolling column starts a move of that column.
    if ((options_ & goColMoving) && hit.Y >= 0 && hit.Y < fixedRows_ && hit.X >= fixedCols_ && hit.X < colCount_) {
        gridState_ = GridState::ColMoving;
        moveIndex_ = movePos_ = hit.X;
        return;
    }
    // Frame and title cells cannot become current, and the -1 of a click beyond the cells is
    // turned away here as well.
    if (hit.X < FrameCount() || hit.Y < fixedRows_) return;
    if (options_ & goEditing) {
        // The first click selects a cell and a second one on it opens the editor. After a move,
        // UpdateEdit shows the editor only under goAlwaysShowEditor, as MoveCurrent has ended the
        // mode otherwise.
        if (hit == current_) {
            ShowEditor();
        } else {
            MoveCurrent(hit.X, hit.Y, true, true);
            UpdateEdit();
        }
    } else {
        MoveCurrent(hit.X, hit.Y, true, true);
    }
}

void TXCustomGrid::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (gridState_ == GridState::ColSizing) {
        // Only the guide line moves during the drag; the width is set when the button is released.
        sizingPos_ = x + sizingOfs_;
        InvalidateGrid();
        return;
    }
    if (gridState_ == GridState::ColMoving) {
        const TGridCoord hit = MouseCoord(x, y);
        // Outside the scrolling columns the last valid target is kept.
        if (hit.X >= fixedCols_ && hit.X < colCount_) movePos_ = hit.X;
        viewport()->setCursor(movePos_ == moveIndex_ ? Qt::ArrowCursor : Qt::DragMoveCursor);
        return;
    }
    TGridDrawInfo info;
    CalcDrawInfo(info);
    int index = -1, pos = 0, ofs = 0;
    if (CalcColSizing(x, y, info, index, pos, ofs))
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void TXCustomGrid::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (gridState_ == GridState::ColMoving) {
        // The drag state is cleared before the hook runs, so the hook finds the grid at rest.
        gridState_ = GridState::Normal;
        viewport()->unsetCursor();
        const int from = moveIndex_, to = movePos_;
        moveIndex_ = movePos_ = -1;
        // The limits are tested again, as the counts may have changed during the drag.
        if (from == to || from < fixedCols_ || to < fixedCols_ || from >= colCount_ || to >= colCount_) return;
        if (!colWidths_.empty()) {
            const int width = colWidths_[size_t(from)];
            // The target is an index after the removal: moving column 1 to 3 turns widths 10, 20,
            // 30, 40 into 10, 30, 40, 20.
            colWidths_.erase(colWidths_.begin() + from);
            colWidths_.insert(colWidths_.begin() + to, width);
        }
        InvalidateGrid();
        ColumnMoved(from, to);
        return;
    }
    if (gridState_ != GridState::ColSizing) return;
    gridState_ = GridState::Normal;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // A border released at 180 for a column starting at 86 gives a width of 94. Results of 1 or
    // less are dropped, so a drag cannot hide a column.
    const int size = sizingPos_ - SizingColumnStart(info);
    InvalidateGrid();
    if (size > 1) SetColWidths(sizingIndex_, size);
}

void TXCustomGrid::ColumnMoved(int, int) {}

void TXCustomGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    Deliver([&] { MouseDown(e->button(), e->modifiers(), p.x(), p.y()); });
}

// The second press of a double click neither moves nor opens the editor: it is the host's
// double click.
void TXCustomGrid::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

void TXCustomGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    Deliver([&] { MouseMove(e->modifiers(), p.x(), p.y()); });
}

void TXCustomGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    Deliver([&] { MouseUp(e->button(), e->modifiers(), p.x(), p.y()); });
}

void TXCustomGrid::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    Deliver([&] {
        UpdateScrollRange();
        // Called even when the view did not move, because the editor's rectangle is cut at the
        // viewport edge and that edge has changed.
        TopLeftChanged();
    });
}

void TXCustomGrid::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    InvalidateGrid();
    if (!returningFocus_) Deliver([&] { UpdateEdit(); });
}

void TXCustomGrid::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // Cells are drawn differently with and without focus, so losing it needs a repaint too.
    InvalidateGrid();
}

// ---- drawing ------------------------------------------------------------------------------

void TXCustomGrid::DrawFocusRect(QPainter& p, const QRect& rect)
{
    // The dotted focus frame of the class library's grid, which every style shows; a style's
    // own focus frame may stay hidden until the keyboard has moved the focus.
    p.save();
    p.setClipping(false);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom sides one pixel beyond the given size, so the
    // rectangle is reduced to stay within the cell.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    p.restore();
}

void TXCustomGrid::DrawLines(QPainter& p, const TGridDrawInfo& info, int firstCol, int firstRow,
                             int x, int y, int right, int bottom, bool fixed)
{
    const bool vert = options_ & (fixed ? goFixedVertLine : goVertLine);
    const bool horz = options_ & (fixed ? goFixedHorzLine : goHorzLine);
    QColor line = fixed ? QColor(Qt::black) : QColor(192, 192, 192);
    // On a grid of the same light grey the usual line would vanish, so a darker one is used.
    if (!fixed && color_ == QColor(192, 192, 192)) line = QColor(128, 128, 128);
    if (vert && info.Horz.EffectiveLineWidth > 0) {
        const int lw = info.Horz.EffectiveLineWidth;
        int pos = x;
        for (int c = firstCol; c < colCount_ && pos < right; ++c) {
            pos += ColWidths(c);
            // A line at or past the limit belongs to the neighbouring region or lies outside the
            // view.
            if (pos >= right) break;
            p.fillRect(QRect(pos, y, lw, bottom - y), line);
            pos += lw;
        }
    }
    if (horz && info.Vert.EffectiveLineWidth > 0) {
        const int lw = info.Vert.EffectiveLineWidth;
        int pos = y;
        for (int r = firstRow; r < rowCount_ && pos < bottom; ++r) {
            pos += RowHeights(r);
            if (pos >= bottom) break;
            p.fillRect(QRect(x, pos, right - x, lw), line);
            pos += lw;
        }
    }
}

void TXCustomGrid::DrawCells(QPainter& p, const TGridDrawInfo& info, int firstCol, int firstRow,
                             int x, int y, int right, int bottom, const QColor& fill,
                             TGridDrawState include)
{
    const TGridRect sel = Selection();
    const bool focused = GridFocused();
    const QPalette& pal = palette();
    int top = y;
    for (int row = firstRow; top < bottom && row < rowCount_; ++row) {
        const int h = RowHeights(row);
        int left = x;
        for (int col = firstCol; left < right && col < colCount_; ++col) {
            const int w = ColWidths(col);
            if (w > 0 && h > 0) {
                const QRect where(left, top, w, h);
                TGridDrawState state = include;
                if (focused && row == Row() && col == Col()) state |= gdFocused;
                if (sel.Contains(col, row)) state |= gdSelected;
                // The current cell is not painted while the editor is visible on it.
                const bool underEditor =
                    (state & gdFocused) && (options_ & goEditing) && editorMode_ &&
                    inplaceEdit_ && inplaceEdit_->isVisible();
                if (!underEditor) {
                    p.save();
                    p.setClipRect(where);
                    p.setFont(font());
                    p.setPen(pal.color(QPalette::Text));
                    p.setBrush(fill);
                    if (defaultDrawing_) {
                        QColor brush = fill;
                        // The focused cell keeps its normal colour within a selection, so that it
                        // stands out; only row selection highlights it as well.
                        if ((state & gdSelected) &&
                            (!(state & gdFocused) || (options_ & goRowSelect))) {
                            brush = pal.color(QPalette::Highlight);
                            p.setPen(pal.color(QPalette::HighlightedText));
                        }
                        p.setBrush(brush);
                        p.fillRect(where, brush);
                    }
                    // A frozen data cell is drawn as data; only its frame below is that of
                    // the fixed cells.
                    TGridDrawState drawn = state;
                    if ((state & gdFixed) && col >= FrameCount() && col < fixedCols_ &&
                        row >= fixedRows_)
                        drawn &= ~TGridDrawState(gdFixed);
                    // canvas_ is set only around the drawing of a cell, and the guard clears it
                    // even when DrawCell throws.
                    canvas_ = &p;
                    struct Clear {
                        QPainter*& c;
                        ~Clear() { c = nullptr; }
                    } clear{canvas_};
                    DrawCell(col, row, where, drawn, p);
                    p.restore();
                    // Tests state and not drawn, so a frozen data cell gets the raised edge
                    // although DrawCell was told it is not fixed.
                    if (defaultDrawing_ && (state & gdFixed) && ctl3D_) {
                        // The raised inner edge, bottom and right, then top and left.
                        p.save();
                        p.setClipRect(where);
                        p.fillRect(QRect(where.left(), where.bottom(), w, 1), pal.color(QPalette::Dark));
                        p.fillRect(QRect(where.right(), where.top(), 1, h), pal.color(QPalette::Dark));
                        p.fillRect(QRect(where.left(), where.top(), w - 1, 1), pal.color(QPalette::Light));
                        p.fillRect(QRect(where.left(), where.top(), 1, h - 1), pal.color(QPalette::Light));
                        p.restore();
                    }
                    // No focus frame is drawn where an always shown editor marks the cell, nor in
                    // row selection, where paintEvent frames the whole row.
                    if (defaultDrawing_ && (state & gdFocused) &&
                        (options_ & (goEditing | goAlwaysShowEditor)) !=
                            (goEditing | goAlwaysShowEditor) &&
                        !(options_ & goRowSelect)) {
                        DrawFocusRect(p, where);
                    }
                }
            }
            left += w + info.Horz.EffectiveLineWidth;
        }
        top += h + info.Vert.EffectiveLineWidth;
    }
}

void TXCustomGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const int fixedX = info.Horz.FixedBoundary;
    const int fixedY = info.Vert.FixedBoundary;
    const int gridX = info.Horz.GridBoundary;
    const int gridY = info.Vert.GridBoundary;
    // An error raised while drawing a cell is handled here and does not pass through Qt's event
    // code; the cells still to be drawn are skipped.
    try {
        // The viewport is drawn in four regions, the corner, the titles, the fixed columns and the
        // data, each starting from its own first cell and pixel. The last call alone uses the
        // normal colour and line options.
        DrawLines(p, info, 0, 0, 0, 0, fixedX, fixedY, true);
        DrawLines(p, info, LeftCol(), 0, fixedX, 0, gridX, fixedY, true);
        DrawLines(p, info, 0, TopRow(), 0, fixedY, fixedX, gridY, true);
        DrawLines(p, info, LeftCol(), TopRow(), fixedX, fixedY, gridX, gridY, false);
        DrawCells(p, info, 0, 0, 0, 0, fixedX, fixedY, fixedColor_, gdFixed);
        DrawCells(p, info, LeftCol(), 0, fixedX, 0, gridX, fixedY, fixedColor_, gdFixed);
        DrawCells(p, info, 0, TopRow(), 0, fixedY, fixedX, gridY, fixedColor_, gdFixed);
        DrawCells(p, info, LeftCol(), TopRow(), fixedX, fixedY, gridX, gridY, color_, 0);
    } catch (const std::exception& e) {
        TApplication::HandleException(e);
    }
    if ((options_ & goRowSelect) && defaultDrawing_ && GridFocused()) {
        const TGridRect sel = Selection();
        QRect focus;
        // Cells scrolled out of view give empty rectangles and add nothing, so the frame surrounds
        // the visible part of the selection.
        for (int c = sel.Left; c <= sel.Right; ++c)
            for (int r = sel.Top; r <= sel.Bottom; ++r) focus |= CellRect(c, r);
        if (!focus.isEmpty()) DrawFocusRect(p, focus);
    }
    // The space beyond the last column and the last row has no cells to paint it, so it is filled
    // with the grid colour.
    if (gridX < info.Horz.GridExtent)
        p.fillRect(QRect(gridX, 0, info.Horz.GridExtent - gridX, gridY), color_);
    if (gridY < info.Vert.GridExtent)
        p.fillRect(QRect(0, gridY, info.Horz.GridExtent, info.Vert.GridExtent - gridY), color_);
    // The guide line is drawn last, over the cells, at the place where the border would be
    // dropped.
    if (gridState_ == GridState::ColSizing)
        p.fillRect(QRect(sizingPos_, 0, 1, info.Vert.GridExtent), Qt::black);
}
