#pragma once
// The base grid of every table form: cells in columns and rows, fixed rows, frame columns
// drawn as fixed and frozen data columns that stay in place but are drawn and edited as data,
// with an in-place editor whose every key a descendant may refuse per cell.
//
// The grid behaves as the class library's grid did, but only as far as the hosts (the data
// grid, the table-form window, the look-up window and the table-form control, later the
// place-bound grids) use it. That subset, and nothing beyond it, is built here:
//   - fixed rows and columns (`FixedRows`, `FixedCols`), row and column counts; the counts
//     are checked with the class library's texts (grid_messages.h);
//   - grid lines: `goFixedVertLine`, `goFixedHorzLine`, `goVertLine`, `goHorzLine`,
//     `GridLineWidth`;
//   - `DefaultColWidth`, `DefaultRowHeight`, per-column widths and per-row heights;
//   - column sizing with the mouse (`goColSizing`); row sizing is not built;
//   - moving a scrolling column by dragging its title cell (`goColMoving`, `ColumnMoved`);
//   - keyboard moves: arrows, Home, End, Page Up and Down, Ctrl+Home and Ctrl+End, Ctrl with
//     the arrows, Tab and Shift+Tab with `goTabs`, F2 and Enter for the editor;
//   - scroll bars (both, shown when needed) with thumb tracking (`goThumbTracking`);
//   - the current cell (`Col`, `Row`), `TopLeft`, `LeftCol`, `TopRow`, the visible counts;
//   - row select (`goRowSelect`): the whole row is highlighted and the editor never shown;
//   - `goEditing` and `goAlwaysShowEditor`, `EditorMode`, `ShowEditor`, `HideEditor`;
//   - the in-place editor with edit mask, length limit and the whole text selected on entry;
//   - `MouseCoord` and `CellRect` for the hosts' own mouse handling and drawing;
//   - `DefaultDrawing`, `Ctl3D`, `Color`, `FixedColor`, the draw states of `DrawCell`.
// Left out until a host needs them: range selection with the mouse or Shift (and the timed
// scroll that goes with it, `TimedScroll`), moving rows (`RowMoved`), inserting and removing them (`AdjustSize`), row sizing, tab stops per column,
// the double-click event, right-to-left layout.
// Frozen columns are data columns, so the current cell reaches them by keys and clicks:
// Home, Ctrl+Home and Tab wrap to the first column after the frame columns.
//
// Why an own QAbstractScrollArea and not a QTableView with an overlay view for the frozen
// columns: the hosts override `DrawCell` per cell with the class library's draw states,
// scroll by whole cells (`TopLeft`), size columns by the walk over frame and frozen columns
// and ask per key whether the editor may change its text. A view over a model would need
// every one of these bent back; one widget that computes its own geometry keeps the frozen
// columns, the editor and the scroll position in one place, with no second view to keep in
// step. The scroll bars are those of the scroll area; the cells are drawn by the grid itself.

#include "platform/base/exception.h"
#include "platform/ui/application.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QRect>

#include <algorithm>
#include <functional>
#include <vector>

class QKeyEvent;
class QPainter;
class TXInplaceEdit;

// A count or index that the grid refuses; the message is one of grid_messages.h.
class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

struct TGridCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// Columns Left..Right and rows Top..Bottom, both inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
};

// The class library's option set, with its bit positions; only the options that the hosts
// use are declared.
enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goColSizing = 1u << 7,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;

// What the grid computes for one axis before it draws or finds a cell by a point.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;
    // The extent of the frame columns, each with its line; for rows the fixed boundary.
    int FrameBoundary = 0;
    int GridBoundary = 0;
    int GridExtent = 0;
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;
    int GridCellCount = 0;
    std::function<int(int)> GetExtent;
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TXCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TXCustomGrid(QWidget* parent = nullptr);
    ~TXCustomGrid() override;

    int ColCount() const { return colCount_; }
    void SetColCount(int value);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);

    // Leading fixed columns drawn as fixed; the rest of `FixedCols` are frozen data columns.
    int FrameCols() const { return frameCols_; }
    void SetFrameCols(int count);
    int FixedColumns() const { return fixedColumns_; }
    // Stores the frozen count; `FixedCols` follows only while the sum stays below `ColCount`.
    void ApplyFixedColumns(int count);

    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int value);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions value);

    int Col() const { return current_.X; }
    void SetCol(int value);
    int Row() const { return current_.Y; }
    void SetRow(int value);
    TGridRect Selection() const;
    TGridCoord TopLeft() const { return topLeft_; }
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int value);
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int value);
    int VisibleColCount() const;
    int VisibleRowCount() const;

    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool value);
    void ShowEditor();
    void HideEditor();
    TXInplaceEdit* InplaceEditor() const { return inplaceEdit_; }

    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool value);
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    QColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(const QColor& value);

    // The cell under a point of the viewport; -1 on an axis where no cell lies.
    TGridCoord MouseCoord(int x, int y) const;
    // The visible part of a cell in viewport coordinates; empty when it is out of view.
    QRect CellRect(int col, int row) const;

    void InvalidateCell(int col, int row);
    void InvalidateGrid();

    // Passed as Sender to `BeforeEditCell`; the host sets both after creating the grid.
    QObject* EventSender = nullptr;
    TNotifyEvent BeforeEditCell;

protected:
    // The operations a descendant overrides, in the class library's order.
    virtual TXInplaceEdit* CreateEditor();
    virtual bool CanEditAcceptKey(QChar key);
    virtual bool CanGridAcceptKey(int key, Qt::KeyboardModifiers shift);
    virtual bool CanEditModify();
    // `key` is a typed character, or 22 for paste, 24 for cut, 7 for delete.
    virtual bool CanEditModifyKey(QChar key);
    virtual bool CanEditShow();
    virtual bool CanEditCell();
    // A character typed on a cell closed to typing: true where the cell has an editor of its own
    // (a memo's window) that took it.
    virtual bool TypedIntoOwnEditor(QChar key);
    virtual QChar TranslateEditKey(QChar key);
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    virtual QString GetEditMask(int col, int row);
    virtual int GetEditLimit();
    virtual void DrawCell(int col, int row, const QRect& rect, TGridDrawState state,
                          QPainter& painter) = 0;
    virtual bool SelectCell(int col, int row);
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // True when a descendant drives the vertical scroll bar itself (the data grid, by the
    // data set's position): the grid then neither sets its range nor scrolls rows by it.
    virtual bool VertScrollByData() const { return false; }
    // The current cell moved (after `Col` and `Row` changed).
    virtual void CurrentMoved() {}
    // The user dragged the title of column `from` onto column `to`; the widths have moved.
    virtual void ColumnMoved(int from, int to);

    // Keyboard and mouse as the class library delivers them; key is a Qt::Key, 0 once used.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(QChar& key);
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // Both counts at once, unchecked below: a negative or huge count raises the class
    // library's error and leaves the grid as it was.
    void ChangeSize(int newColCount, int newRowCount);
    void FocusCell(int col, int row, bool moveAnchor);
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void MoveTopLeft(int left, int top);
    void CalcDrawInfo(TGridDrawInfo& info) const;
    void UpdateEdit();
    // The editor's cell shows other data now (the data grid moved its record): the text is
    // loaded again, and the old one is not written back.
    void InvalidateEditor()
    {
        inplaceLoaded_ = false;
        UpdateEdit();
    }
    bool IsActiveControl() const;
    // Runs a handler of a user's action: an error repaints the grid and goes to the
    // application's error box.
    template <class Handler>
    void Deliver(Handler&& handler);
    QPainter* Canvas() const { return canvas_; }

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TXInplaceEdit;
    enum class GridState { Normal, ColSizing, ColMoving };

    // The frame columns that are in effect: those of `FrameCols` that lie in `FixedCols`.
    int FrameCount() const { return std::min(frameCols_, fixedCols_); }
    void Initialize();
    void ClampInView(const TGridCoord& coord);
    TGridCoord CalcMaxTopLeft(const TGridCoord& coord, const TGridDrawInfo& info) const;
    void CalcFixedAxis(TGridAxisDrawInfo& axis, TGridOptions lineOptions, int fixedCount,
                       int firstCell, int cellCount, std::function<int(int)> extent) const;
    void CalcAxis(TGridAxisDrawInfo& axis, int gridExtent) const;
    void TopLeftMoved();
    void UpdateScrollRange();
    void UpdateScrollPos();
    void HideEdit();
    void UpdateText();
    void LoadEditor();
    void ShowEditorChar(QChar ch);
    bool CalcColSizing(int x, int y, const TGridDrawInfo& info, int& index, int& pos,
                       int& ofs) const;
    template <class Visit>
    void WalkSizableColumns(const TGridDrawInfo& info, Visit&& visit) const;
    int SizingColumnStart(const TGridDrawInfo& info) const;
    void DrawCells(QPainter& p, const TGridDrawInfo& info, int firstCol, int firstRow,
                   int x, int y, int right, int bottom, const QColor& fill,
                   TGridDrawState include);
    void DrawFocusRect(QPainter& p, const QRect& rect);
    void DrawLines(QPainter& p, const TGridDrawInfo& info, int firstCol, int firstRow,
                   int x, int y, int right, int bottom, bool fixed);
    bool GridFocused() const;
    // A Tab is the grid's with goTabs (it moves between cells), else the dialog's.
    bool GridTakesTab(const QKeyEvent* e) const;
    bool DialogTakesTab(const QKeyEvent* e) const;
    // The key and shift state as the class library saw them: Shift+Tab arrives as Backtab.
    static void KeyOf(const QKeyEvent* e, int& key, Qt::KeyboardModifiers& shift);

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int frameCols_ = 0;
    int fixedColumns_ = 0;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    TGridCoord current_;
    TGridCoord anchor_;
    TGridCoord topLeft_;
    bool editorMode_ = false;
    bool canEditModify_ = false;
    TXInplaceEdit* inplaceEdit_ = nullptr;
    int inplaceCol_ = -1;
    int inplaceRow_ = -1;
    // False while the editor's cell is recorded but its text was never loaded (the loading
    // failed): such an editor is loaded again before it is shown, and writes nothing back.
    bool inplaceLoaded_ = false;
    bool loadingEditor_ = false;
    bool defaultDrawing_ = true;
    bool ctl3D_ = true;
    QColor color_;
    QColor fixedColor_;
    GridState gridState_ = GridState::Normal;
    int sizingIndex_ = -1;
    int sizingPos_ = 0;
    int sizingOfs_ = 0;
    int moveIndex_ = -1;
    int movePos_ = -1;
    bool settingScroll_ = false;
    bool returningFocus_ = false;
    QPainter* canvas_ = nullptr;
};

// An error from an event handler of the grid is repainted over and then handed to the
// application's error display; it must never unwind through Qt's event loop.
template <class Handler>
void TXCustomGrid::Deliver(Handler&& handler)
{
    TApplication::Guarded([&] {
        try {
            handler();
        } catch (...) {
            viewport()->update();
            throw;
        }
        return true;
    });
}
