#pragma once
// The browse engine: an arbitrarily long sequence of rows shown in a window or laid out on
// printed pages while holding only the rows in view. The row source is reached through the
// virtual hooks of TBrowsew; each row is formatted once, when its line is added, into a slot of
// the line pool. Columns lie side by side and scroll by whole columns, some stay fixed at the
// left; rows of other kinds can have their own layout whose cells span main columns. Drawing
// goes through the report canvas into its display list.

#include "platform/print/log_font.h"
#include "reports/browse_lines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>

#include <memory>
#include <vector>

class TDrawContext;
class TPrtInfo;
class TRCanvas;
class TBrowsew;

// One cell of a column layout.
struct TBrowseColumn {
    int First = 0;  // the main columns it spans
    int Last = 0;
    double Width = 0;
    double X = 0;
    int Capacity = 0;    // bytes of its text in a slot
    int TextOffset = 0;  // where the text lies in a slot
    QByteArray UserData;
    quint8 FixedCells = 0;  // set before drawing: the layout's fixed cells are framed only
    quint8 RowKind = 0;     // set before drawing: the line's row kind
};

struct TLineLayout {
    std::vector<std::unique_ptr<TBrowseColumn>> Columns;
    int Count() const { return int(Columns.size()); }
    int RunningOffset = 0;
    // The fixed cells of lines of this layout are framed, without text.
    quint8 FixedFramedOnly = 0;
};

// Flags of the engine's state word; at-top, at-bottom and the cursor also mark line entries.
enum TBrowseFlag : quint16 {
    bfNoRows = 0x0001,
    bfAtTop = 0x0002,
    bfAtBottom = 0x0004,
    bfFocused = 0x0008,
    bfPrinting = 0x0010,
    bfNoVertRules = 0x0020,
    bfColumnsAdded = 0x0040,
    bfFontChanged = 0x0080,
    bfReachBottom = 0x0100,
    bfLastCut = 0x0200,
    bfNoneBelow = 0x0400,
    bfHoldsCursor = 0x0800,
    bfShrinkFirst = 0x1000,
};

// A line entry of the line table (index 0 is the top line).
struct TBrowseLine {
    TLineLayout* Layout = nullptr;
    quint8 NoInnerRules = 0;
    quint8 NoFrame = 0;
    quint8 HeaderBefore = 0;
    quint8 RowKind = 0;
    quint16 Flags = 0;
    double Height = 0;
    double Top = 0;
    int Slot = -1;
};

// What the hooks that measure, format and draw a cell are handed.
struct TBrowseCellInfo {
    const void* Window = nullptr;
    TDrawContext* DC = nullptr;
    quint8 Selected = 0;
    quint8 Focused = 0;
    const char* Text = nullptr;
    int Capacity = 0;
    QRectF Rect;  // the text area inside the inner margins
    const TLineLayout* Layout = nullptr;  // null for the main layout
    quint8 FirstLine = 0;
    quint8 LastLine = 0;
    const char* RowData = nullptr;
    int RowDataSize = 0;
    quint8 Framed = 1;
    int FirstColumn = 0;
    int LastColumn = 0;
    double TextWidth = 0;
    double TextX = 0;
    const char* UserData = nullptr;
    int UserDataSize = 0;
};

enum TBrowseKeyResult : quint8 { bkHandled = 0, bkRecenter = 1, bkRefreshCursor = 2, bkNotHandled = 3 };
enum TBrowseKeyFlag : quint16 { bkfHoldsCursor = 1, bkfDblClick = 2, bkfNoRows = 4 };

struct TBrowseKey {
    quint16 Key = 0;
    quint8 Result = bkNotHandled;
    quint16 Flags = 0;
    int Column = 0;
};

// The keys as the browse takes them (the window's key codes).
enum TBrowseKeyCode : quint16 {
    bkTab = 0x09,
    bkPageUp = 0x21,
    bkPageDown = 0x22,
    bkEnd = 0x23,
    bkHome = 0x24,
    bkLeft = 0x25,
    bkUp = 0x26,
    bkRight = 0x27,
    bkDown = 0x28,
};

// What the engine asks of the window that shows it; the view window fills it.
class TBrowseWindow {
public:
    virtual ~TBrowseWindow() = default;
    virtual void Repaint() {}
    // At the first resize: the window asks to be no larger than its rows need.
    virtual void ShrinkTo(double width, double height)
    {
        Q_UNUSED(width);
        Q_UNUSED(height);
    }
    // A scroll bar: vertical or horizontal; a disabled bar keeps its last range.
    virtual void SetScrollBar(bool vertical, bool enabled, int maximum, int page, int position)
    {
        Q_UNUSED(vertical);
        Q_UNUSED(enabled);
        Q_UNUSED(maximum);
        Q_UNUSED(page);
        Q_UNUSED(position);
    }
    // The font dialog over the current font; true on OK with the font chosen.
    virtual bool ChooseFont(TLogFont& font)
    {
        Q_UNUSED(font);
        return false;
    }
};

class TBrowseEngine {
public:
    TBrowseEngine(TBrowsew& owner, int columnDataSize, int rowDataSize);
    ~TBrowseEngine();

    TBrowsew& Owner;
    quint16 Flags = bfShrinkFirst;
    TBrowseWindow* Window = nullptr;
    TDrawContext* DC = nullptr;
    TRCanvas* Canvas = nullptr;
    QRectF Clip;
    int ScrollRange = 0;
    double AreaWidth = 0;
    double AreaHeight = 0;
    double XOrigin = 0;
    double YOrigin = 0;
    double ReportHeaderHeight = 0;
    double NumbersHeight = 0;
    double ColumnHeaderHeight = 0;
    double LineRule = 1;
    double ColumnRule = 1;
    std::vector<std::unique_ptr<TLineLayout>> Layouts;
    TLineLayout* Main = nullptr;
    int MainCount = 0;
    std::vector<TBrowseColumn> Fixed;
    int ColumnDataSize = 0;
    double VPad = 1;
    double HPad = 1;
    int FirstShown = 0;
    int LargestFirst = 0;
    int Current = 0;
    TDynBuf LineTable;
    int LineCount = 0;
    int FullCount = 0;
    int StartCount = 0;
    double TotalHeight = 0;
    double FixedWidth = 0;
    TPoolBuf Pool;
    int RowDataSize = 0;
    int SourceLine = -1;
    int CursorLine = -1;
    double Reserve = 0;
    double ReserveInForce = 0;
    TBrowseCellInfo Cell;

    TBrowseLine& Line(int i);
    const TBrowseLine& Line(int i) const;
    char* SlotOf(int i) { return Pool.Data() + Line(i).Slot; }
    // The slot size every layout needs.
    int SlotSize() const;
    void SetLineSlot(int line, int offset) { Line(line).Slot = offset; }

    // Lines.
    bool AddLine(bool atTop);
    // The current row of the source as the only line.
    bool AddCurrentLine();
    // Takes a slot for a new line at the index and formats the current row into it.
    bool InsertLine(int index);
    double MeasureLine(int i);
    // `reposition` false leaves the positions to the caller (several lines at once).
    void RemoveLine(int i, bool reposition = true);
    void ClearLines();
    bool SeekLine(int i);
    bool Step(int direction);
    void Positions(bool remeasure);
    void LayoutColumns();
    void FillAround(double target);
    void FillDown();
    bool FillUp();
    bool Adjust();
    void ShrinkPool();

    // Movement.
    void LineDown();
    void LineUp();
    void PageDown();
    void PageUp();
    void ColumnIntoView();
    void SetCursorLine(int i);
    void Home();
    void End();
    // Whether the row of the line is the first (last) row of the source.
    bool HoldsFirstRow(int line);
    bool HoldsLastRow(int line);
    // The source row as the top line, the window filled below it (and above when short).
    void FillFromTop();
    void UpdateVScroll();
    void UpdateHScroll();
    // The cursor row in the window, filled around it when it is not.
    void CursorInView(bool down);
    void MoveCursor(int line);
    void CursorUp();
    void CursorDown();
    void CursorPageUp();
    void CursorPageDown();
    void CursorFirst();
    void CursorLast();
    // Moves the current column; over a spanning cell it jumps to the next cell.
    void MoveColumn(int delta);
    void HorizontalScroll(int code, int position);
    int VRange = -1;
    bool VEnabled = false;

    // Drawing.
    void PaintLines();
    void DrawLine(int i, int lastColumn);
    void DrawColumnHeader(double top, int lastColumn);
    void DrawCellAt(int line, const TBrowseColumn& col, double x, bool fixedPart, bool selected, bool first,
                    bool last);
    void DrawLineRules(int lastColumn);
    const TBrowseColumn* CellCovering(const TLineLayout& layout, int column) const;
    double RightEdge(int lastColumn) const;
    int LastShown() const;
    void FillCell(TBrowseColumn& col, int line);
    void AddBar(const QRectF& rect, quint32 color);

    qint64 Bound() const;
};

class TBrowsew {
public:
    TBrowsew(TDrawContext* windowCanvas, int columnDataSize, int rowDataSize);
    virtual ~TBrowsew();
    TBrowsew(const TBrowsew&) = delete;
    TBrowsew& operator=(const TBrowsew&) = delete;

    // Window side.
    void SetActive(bool active);
    void Resize(double width, double height);
    void VScroll(int code, int position = 0);
    void HScroll(int code, int position = 0);
    // True when the browse used the key.
    bool KeyDown(quint16 key, bool shift = false, bool ctrl = false);
    void DblClick();
    void MouseDown(double x, double y);
    void RefreshCursorLine();
    void Paint(TDrawContext* dc);
    TLineLayout* NewLayout();
    // Into the layout (the main one when null); the index of the new cell.
    int AddColumn(TLineLayout* layout, int capacity, int first, int last, const void* userData);
    void SetFont(const TLogFont& font);
    void ChooseFont();
    void Relayout();
    void Recenter(int mode);
    void SyncCursor(int column);
    // The user data of the cursor line's cell over a main column: the column-data size, -1 for
    // a column out of range.
    int GetColumnData(int column, void* buffer, int size);
    int CurrentColumn() const { return engine_->Current; }
    bool GetCursorRect(QRectF& rect);
    int GetCellPadding() const;
    int GetSeparators() const;

    // Printing side.
    void SetCellPadding(int vertical, int horizontal);
    void SetSeparators(int betweenLines, int betweenColumns);
    void BeginPrint(TDrawContext* dc, TPrtInfo* settings);
    void EndPrint() {}
    void SetBodyTop(double y);
    double FillPage(int& count);
    int PrintBand(int start, bool measureOnly, int& columns);
    void SetPrintDC(TDrawContext* dc, TPrtInfo* settings);
    // The next FillPage starts at the row the source stands on now.
    void PrintFromCurrentRow();

    TBrowseEngine& Engine() { return *engine_; }
    const TBrowseEngine& Engine() const { return *engine_; }
    TRCanvas& Canvas() { return *canvas_; }
    TBrowseWindow* Window() const { return window_; }

    double PageWidth = 0;
    double PageHeight = 0;
    double PageLeft = 0;
    double PageTop = 0;
    double SectionGap = 0;
    quint8 GroupHeaders = 0;
    quint8 KeepGroups = 0;

    // The hooks, in their slot order.
    virtual void OnKey(TBrowseKey& key) { key.Result = bkNotHandled; }
    virtual void Notify(int event) { Q_UNUSED(event); }
    virtual TLineLayout* GetLayout(quint8& noInnerRules, quint8& noFrame, quint8& rowKind, quint8& headerBefore)
    {
        Q_UNUSED(noFrame);
        Q_UNUSED(rowKind);
        Q_UNUSED(headerBefore);
        noInnerRules = 0;
        return nullptr;
    }
    virtual const char* GetRowData() { return nullptr; }
    // The formatted text of a cell; at most its capacity is kept.
    virtual QByteArrayView GetCellText(TBrowseCellInfo& cell) = 0;
    virtual double HeaderHeight() { return 0; }
    virtual double NumbersHeight() = 0;
    virtual double ColumnWidth(TBrowseCellInfo& cell) = 0;
    virtual double LineHeight(TBrowseCellInfo& cell) = 0;
    virtual void DrawHeader(double xOrigin, double top, double right, int firstColumn)
    {
        Q_UNUSED(xOrigin);
        Q_UNUSED(top);
        Q_UNUSED(right);
        Q_UNUSED(firstColumn);
    }
    virtual void DrawNumberCell(TBrowseCellInfo& cell) = 0;
    virtual void DrawCell(TBrowseCellInfo& cell, quint8 fixedCells, quint8 rowKind) = 0;
    virtual bool Skip(int n) = 0;
    virtual void SetMark() = 0;
    virtual void GotoMark() = 0;
    virtual bool AtMark() = 0;
    virtual void BeforeAttach() {}
    virtual void BeforeDestroy() {}
    virtual void LoadRow() {}
    virtual bool IsEmpty() { return false; }
    virtual void ReadRowFlags() {}
    virtual bool KeepPosition() { return false; }
    virtual void SavePos() = 0;
    virtual void RestorePos() = 0;
    virtual bool RowVisible() { return true; }
    virtual bool RowValid() { return true; }
    virtual void GoTop() = 0;
    virtual void GoBottom() = 0;
    virtual quint32 GetScrollInfo(int visible, int line)
    {
        Q_UNUSED(visible);
        Q_UNUSED(line);
        return (100u << 16) | 50u;
    }
    virtual bool ScrollTo(int count, int position)
    {
        Q_UNUSED(count);
        Q_UNUSED(position);
        return false;
    }
    virtual void SetupFonts() {}
    virtual void Attach(TBrowseWindow* window);
    virtual void ColumnPlaced(TBrowseCellInfo& cell) { Q_UNUSED(cell); }
    virtual void BandPlaced(double xOrigin, double left, double right)
    {
        Q_UNUSED(xOrigin);
        Q_UNUSED(left);
        Q_UNUSED(right);
    }
    virtual bool IsPageBreak() { return false; }
    virtual bool FollowsGroupEnd() { return true; }
    // Not a hook of the row source's protocol: how the current row keeps to its neighbours on a
    // printed page, so that a page neither ends on a heading nor opens with the totals alone.
    enum TRowBinding { rbFree, rbWithNext, rbWithPrevious };
    virtual TRowBinding RowBinding() { return rbFree; }

    // Not a hook of the row source's protocol: how many rows the source holds at most (-1 when
    // it cannot tell); it bounds every walk over the rows.
    virtual qint64 RowCount() { return -1; }

protected:
    bool HasRows() const;

private:
    // A full page gives its last lines to the next one while they are bound across the break.
    void KeepBoundRowsTogether();

    friend class TBrowseEngine;

    TBrowseWindow* window_ = nullptr;
    std::unique_ptr<TRCanvas> canvas_;
    int nextBand_ = 1;
    bool firstResize_ = true;
    bool printFromCurrent_ = false;
    std::unique_ptr<TBrowseEngine> engine_;
};

// "Module: <module> \n Line : <line>" in the box "Browsew internal error"; work goes on.
void BrowseInternalError(const char16_t* module, int line);

namespace BrowseModule {
inline constexpr char16_t Pool[] = u"..\\reports\\BRPOOL";
inline constexpr char16_t Browse[] = u"..\\reports\\BROWSEW";
inline constexpr char16_t Operations[] = u"..\\reports\\BROPR";
}  // namespace BrowseModule
