#pragma once
// The data grid of every table form: the records of a data source in rows, its fields in
// columns, edited in place. It behaves as the class library's data grid did, as far as the
// table-form hosts use it, with these differences: frozen data columns, bold multi-line
// titles (";" breaks a caption into lines), the events `BeforeEditCell`, `AfterEditCell` and
// `OnRowChanged` with the host's `EventSender` as Sender, the hooks `RowChanged` and
// `CommitCellEdit`, a per-column `Tag`, editing rules for read-only columns, decimal keys and
// empty dates, and changed reactions to Insert, F2, Ctrl+Delete, clicks and focus.
//
// What of the class library's data grid is built (and nothing beyond it):
//   - the indicator column (current row, edit and insert marks, marked rows), the title row;
//   - columns built from the visible fields (default state) or given by the host
//     (customised state), with field, title, width, alignment, read-only, pick list and
//     button style (`cbsAuto`, `cbsEllipsis`, `cbsNone`, `DropDownRows` 7);
//   - the options `dgEditing` to `dgMultiSelect`, the default set 3325;
//   - the vertical scroll bar driven by the data link: as for a data set that is not
//     sequenced, it shows the top, the middle or the end and never asks for a record count;
//   - marking rows with Ctrl and the mouse (`dgMultiSelect`), `SelectedRows`;
//   - Ctrl+Delete with the class library's confirmation texts (grid_messages.h);
//   - Up, Down, Page Up, Page Down, Ctrl+Home and Ctrl+End move the data set; Escape cancels
//     the record's edit;
//   - Down on the last row appends a record where the grid edits and the host allows it
//     (`CanAppend`); Down or Up on a new record nobody changed cancels it, and so does
//     leaving the grid with `dgCancelOnExit`.
// Left out until a host needs them: look-up list columns, moving columns with the mouse, the
// title click event.
//
// The grid keeps a buffer of the records it shows, as the class library's data link did,
// and never reads a record it does not show: the buffer is read through a second cursor
// over the data set's fetched rows, so reading it neither moves the data set nor runs its
// scroll events. The current record is always drawn from the data set's own fields, so an
// edit in progress shows at once.

#include "tableforms/forms/custom_grid.h"
#include "tableforms/forms/inplace_edit.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"

#include <QFont>
#include <QListWidget>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QFontMetrics;
class TXCustomDBGrid;

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
};
using TDBGridOptions = unsigned;
inline constexpr TDBGridOptions kDefaultDBGridOptions = 3325;

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

class TXColumn;

class TXColumnTitle {
public:
    explicit TXColumnTitle(TXColumn* column) : column_(column) {}
    virtual ~TXColumnTitle() = default;
    // The caption given, else the field's display label, else the field name.
    QString Caption() const;
    void SetCaption(const QString& caption) { caption_ = caption; }
    Qt::Alignment Alignment = Qt::AlignLeft;
    // The title font; while not set, the grid's `TitleFont`.
    QFont Font() const;
    void SetFont(const QFont& font);
    QColor Color;
    void Assign(const TXColumnTitle& other);

private:
    TXColumn* column_;
    QString caption_;
    std::optional<QFont> font_;
};

class TXColumn {
public:
    explicit TXColumn(TXCustomDBGrid* grid);
    virtual ~TXColumn() = default;
    TXColumn(const TXColumn&) = delete;
    TXColumn& operator=(const TXColumn&) = delete;

    TXCustomDBGrid* Grid() const { return grid_; }
    QString FieldName;
    // The field of the grid's data set named by FieldName; none while it is closed.
    TField* Field() const;
    TXColumnTitle& Title() { return *title_; }
    const TXColumnTitle& Title() const { return *title_; }
    // The width set, else the default width of the field and the title lines.
    int Width() const;
    void SetWidth(int width) { width_ = width; }
    bool WidthAssigned() const { return width_ >= 0; }
    bool ReadOnly = false;
    // The alignment set, else the field's: numbers to the right, the rest to the left.
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    QStringList PickList;
    TColumnButtonStyle ButtonStyle = cbsAuto;
    int DropDownRows = 7;
    bool Visible = true;
    // Kept for the host (its own description of the column); the grid never reads it.
    qint32 Tag = 0;
    QColor Color;
    // The column font; while not set, the grid's font.
    QFont Font() const;
    void SetFont(const QFont& font) { font_ = font; }
    void Assign(const TXColumn& other);

protected:
    TXColumn(TXCustomDBGrid* grid, std::unique_ptr<TXColumnTitle> title);

private:
    TXCustomDBGrid* grid_;
    std::unique_ptr<TXColumnTitle> title_;
    int width_ = -1;
    std::optional<Qt::Alignment> alignment_;
    std::optional<QFont> font_;
};

// Columns the grid builds from the fields while the host gives none.
class TPassthroughColumnTitle final : public TXColumnTitle {
public:
    using TXColumnTitle::TXColumnTitle;
};

class TPassthroughColumn final : public TXColumn {
public:
    explicit TPassthroughColumn(TXCustomDBGrid* grid);
};

enum TDBGridColumnsState { csDefault, csCustomized };

class TPreXDBGridColumns {
public:
    explicit TPreXDBGridColumns(TXCustomDBGrid* grid) : grid_(grid) {}
    int Count() const { return int(items_.size()); }
    TXColumn& operator[](int index) const { return *items_.at(size_t(index)); }
    // A host's column: the collection becomes customised.
    TXColumn& Add();
    void Clear();
    // The column at `from` goes to `to`; the collection becomes customised.
    void Move(int from, int to);
    // The column at `index` is destroyed; the collection becomes customised.
    void Delete(int index);
    TDBGridColumnsState State() const { return state_; }
    // Back to default: the columns follow the fields again.
    void SetState(TDBGridColumnsState state);
    // The default columns anew from the data set's visible fields.
    void RebuildColumns();

private:
    TXCustomDBGrid* grid_;
    std::vector<std::unique_ptr<TXColumn>> items_;
    TDBGridColumnsState state_ = csDefault;
};

// The grid's link to its data source with the buffer of the records it shows.
class TXGridDataLink final : public TDataLink {
public:
    explicit TXGridDataLink(TXCustomDBGrid* grid) : grid_(grid) {}
    ~TXGridDataLink() override;

    // How many records the grid shows at most, and which of them is the current record.
    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int count);
    int ActiveRecord() const { return activeRecord_; }
    // How many records the buffer holds now (fewer than BufferCount near the end).
    int RecordCount() const { return int(rows_.size()); }
    // A record's display text in one column of the grid, by buffer index.
    QString RowText(int record, int column) const;
    // The record's value in a numeric column is below zero.
    bool RowNegative(int record, int column) const;
    // What the host computes for each record the buffer reads, from the reading cursor (a
    // new cursor, after the data set reopened, comes with a new generation number).
    std::function<QVariant(TDataSet& reader, int generation)> RowTagOf;
    QVariant RowTag(int record) const;
    TBookmark RowBookmark(int record) const;
    // A field of a buffered record other than the current one, for hooks that look at the
    // record itself: the reading cursor is put on the record (it stays there while the cells
    // of one row are drawn). Null when the record or the field is not there.
    TField* RowField(int record, const QString& fieldName);
    // The record is being edited through the grid; UpdateRecord writes it.
    bool Modified = false;
    // Writes a pending cell edit into its field (the grid's commit), only when modified.
    void UpdateRecord();
    // Reads the buffer again around the current record.
    void Sync();

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;
    void FocusControl(TField*) override {}

private:
    struct Row {
        std::vector<QString> texts;
        std::vector<bool> negatives;
        QVariant tag;
        TBookmark bookmark;
    };
    // Reads the buffer from the reading cursor's record down.
    void ReadRows();
    // Puts the reading cursor up to `count` records above the one at `place`; answers how many.
    int RowsAbove(qsizetype place, int count);
    // How many records the current record moved from `from` to `to`, at most a screen.
    int MovedBy(qsizetype from, qsizetype to);
    void Reclone();

    TXCustomDBGrid* grid_;
    int bufferCount_ = 1;
    int activeRecord_ = 0;
    qsizetype lastPlace_ = -1;  // the current record's place at the last reading
    std::vector<Row> rows_;
    std::unique_ptr<TDataSet> reader_;
    int readerGeneration_ = 0;
    int readerRecord_ = -1;  // the buffered record the reading cursor stands on
};

// The marked rows (`SelectedRows`).
class TXBookmarkList {
public:
    explicit TXBookmarkList(TXCustomDBGrid* grid) : grid_(grid) {}
    int Count() const { return int(items_.size()); }
    const TBookmark& operator[](int index) const { return items_.at(size_t(index)); }
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    bool Contains(const TBookmark& bookmark) const;
    void Clear();
    // Deletes the marked records from the data set and forgets them.
    void Delete();

private:
    TXCustomDBGrid* grid_;
    std::vector<TBookmark> items_;
};

// The drop-down list of a column's pick list.
class TPopupListbox final : public QListWidget {
    Q_OBJECT
public:
    explicit TPopupListbox(QWidget* parent);
    std::function<void(bool accept)> OnClose;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// The in-place editor with the pick-list and ellipsis buttons of a column.
class TPreXDBGridInplaceEdit final : public TXInplaceEdit {
    Q_OBJECT
public:
    explicit TPreXDBGridInplaceEdit(TXCustomDBGrid* grid);
    void UpdateContents() override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    TColumnButtonStyle EditStyle() const { return style_; }
    bool ListVisible() const { return list_ && list_->isVisible(); }
    void DropDown();
    void CloseUp(bool accept);
    TPopupListbox* PickListBox() const { return list_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TXCustomDBGrid* dbGrid_;
    TColumnButtonStyle style_ = cbsNone;
    QWidget* button_ = nullptr;
    TPopupListbox* list_ = nullptr;
};

// Where WriteTitleText puts each line of a caption: the left edge and the top of the text.
struct TTitleLine {
    QString text;
    int x = 0;
    int y = 0;
};
// The lines of a title caption in the cell rectangle (right and bottom exclusive, as the
// class library's rectangles), with the text offsets dx and dy.
std::vector<TTitleLine> TitleTextLayout(const QFontMetrics& fm, const QRect& rect, int dx, int dy,
                                        const QString& caption, Qt::Alignment alignment);

class TXCustomDBGrid : public TXCustomGrid {
    Q_OBJECT
public:
    explicit TXCustomDBGrid(QWidget* parent = nullptr);
    ~TXCustomDBGrid() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    TXGridDataLink& DataLink() { return link_; }
    TPreXDBGridColumns& Columns() { return columns_; }
    TXBookmarkList& SelectedRows() { return selectedRows_; }

    TDBGridOptions DBOptions() const { return dbOptions_; }
    void SetDBOptions(TDBGridOptions options);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    // Whether Down on the last row may append a record, besides the grid's editing option,
    // its read-only switch and the data set's CanModify; unset, nothing more is asked.
    std::function<bool()> CanAppend;

    // Always bold, whatever font is assigned.
    QFont TitleFont() const { return titleFont_; }
    void SetTitleFont(const QFont& font);

    // The selected column counted from the first data column.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    TField* SelectedField() const;
    // Selects the column of the field; nothing when no column shows it.
    void SetSelectedField(const TField* field);
    TXColumn* SelectedColumn() const;

    // Data columns that stay in place when the grid scrolls horizontally.
    int FixedColumns() const { return TXCustomGrid::FixedColumns(); }
    void SetFixedColumns(int count);

    bool FocusFromSibling = false;
    bool NoDesignHit = false;

    TNotifyEvent AfterEditCell;
    TNotifyEvent OnRowChanged;
    std::function<void(TXCustomDBGrid&)> OnEditButtonClick;
    std::function<void(TXCustomDBGrid&, const QRect&, int dataCol, TXColumn&, TGridDrawState,
                       QPainter&)>
        OnDrawColumnCell;
    // OnDrawColumnCell fills and writes every cell of a column with a field itself.
    bool DrawColumnCellPaintsCell = false;

    // The host's own reactions (the query views'): a key before the grid's handling (a key or
    // character set to 0 stops it), a key released, a mouse button pressed and released (in
    // viewport coordinates) and the move to another data column.
    std::function<void(TXCustomDBGrid&, int& key, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(TXCustomDBGrid&, int& key, Qt::KeyboardModifiers)> OnKeyUp;
    std::function<void(TXCustomDBGrid&, QChar& key)> OnKeyPress;
    std::function<void(TXCustomDBGrid&, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
    std::function<void(TXCustomDBGrid&, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;
    TNotifyEvent OnColEnter;
    // A data column the user dragged by its title from one position to another (data-column
    // positions, the indicator not counted); the columns have moved already. Dragging is
    // possible with dgColumnResize once the host has set `SetColumnsMovable`.
    std::function<void(TXCustomDBGrid&, int from, int to)> OnColumnMoved;
    void SetColumnsMovable(bool movable);

    // Called before every OnRowChanged; the table-form grid refreshes what hangs on the row.
    virtual void RowChanged() {}
    // Writes a pending cell edit into its field.
    virtual void CommitCellEdit();

    // The text the cell commit will write, as the editor shows it.
    QString EditText() const { return editText_; }
    void DefaultDrawColumnCell(QPainter& p, const QRect& rect, int dataCol, TXColumn& column,
                               TGridDrawState state);
    // The default width of a column that was given none.
    int DefaultColumnWidth(const TXColumn& column) const;
    // The buffer record whose cell is being drawn (for OnDrawColumnCell), -1 outside drawing.
    int DrawingRecord() const { return drawingRecord_; }
    // The height of the title row for the columns now present.
    int TitleRowHeight() const;
    // Rebuilds columns, counts, heights and the buffer.
    void LayoutChanged();
    // While a TColumnsBatch lives, changes of the columns rebuild the layout once, at its end.
    class TColumnsBatch {
    public:
        explicit TColumnsBatch(TXCustomDBGrid& grid) : grid_(grid), unwinding_(std::uncaught_exceptions())
        {
            ++grid_.layoutHeld_;
        }
        // Left by an exception, the layout waits for the grid's next change.
        ~TColumnsBatch()
        {
            if (--grid_.layoutHeld_ == 0 && grid_.layoutPending_ && std::uncaught_exceptions() == unwinding_) {
                grid_.layoutPending_ = false;
                grid_.LayoutChanged();
            }
        }
        TColumnsBatch(const TColumnsBatch&) = delete;
        TColumnsBatch& operator=(const TColumnsBatch&) = delete;

    private:
        TXCustomDBGrid& grid_;
        int unwinding_;
    };

protected:
    friend class TXGridDataLink;
    friend class TXBookmarkList;
    friend class TPreXDBGridInplaceEdit;
    friend void TXInplaceEditSetText(TXCustomDBGrid& grid, const QString& text);

    TXInplaceEdit* CreateEditor() override;
    bool CanEditModify() override;
    bool CanEditCell() override;
    QChar TranslateEditKey(QChar key) override;
    // A number's cell takes digits, signs, the decimal separator and an exponent only.
    bool CanEditAcceptKey(QChar key) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    QString GetEditMask(int col, int row) override;
    int GetEditLimit() override;
    void DrawCell(int col, int row, const QRect& rect, TGridDrawState state, QPainter& painter) override;
    bool SelectCell(int col, int row) override;
    bool VertScrollByData() const override { return true; }

    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void CurrentMoved() override;
    void ColumnMoved(int from, int to) override;

    void resizeEvent(QResizeEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

    // The grid's cell commit: the data link calls it when the edited cell was modified.
    void UpdateData();
    void WriteTitleText(QPainter& p, const QRect& rect, int dx, int dy, const QString& caption,
                        Qt::Alignment alignment);
    void DrawTitleCell(QPainter& p, const QRect& rect, TXColumn& column);
    void DrawIndicatorCell(QPainter& p, const QRect& rect, int record);
    void EditButtonClick();
    // The pick-list value accepted: assigned as a value, converted by the field.
    void AcceptPickValue(const QString& value);

private:
    int IndicatorOffset() const { return (dbOptions_ & dgIndicator) ? 1 : 0; }
    bool columnsMovable_ = false;
    int TitleOffset() const { return (dbOptions_ & dgTitles) ? 1 : 0; }
    int DataRowHeight() const;
    void UpdateBufferCount();
    void UpdateRowCount();
    void UpdateScrollBar();
    void UpdateActive();
    void LinkActive(bool active);
    void DataChanged();
    void Scrolled();
    void NotifyRowChanged(bool fireEvent);
    void DeleteByKey();
    void ScrollBarAction(int action);
    // Down on the last row may append (see CanAppend).
    bool AppendAllowed() const;
    // Runs a move of the data set; the whole grid is repainted also when it fails.
    template <class Move>
    void Moving(Move&& move);
    // While the grid itself moves the current row to follow the data set.
    bool syncingRow_ = false;

    TXGridDataLink link_;
    TPreXDBGridColumns columns_;
    TXBookmarkList selectedRows_;
    TDBGridOptions dbOptions_ = kDefaultDBGridOptions;
    bool readOnly_ = false;
    QFont titleFont_;
    QString editText_;
    bool layingOut_ = false;
    int layoutHeld_ = 0;         // TColumnsBatch scopes open
    bool layoutPending_ = false;  // a layout change asked for inside them
    // The editor's text was loaded from the current record; after the data set moved, what
    // the editor hands back belongs to the record left behind and modifies nothing.
    bool editorOnRecord_ = false;
    int drawingRecord_ = -1;
    int enteredColumn_ = -1;
};

// Replaces the text the grid will write into the edited cell's field, and the editor's text.
void TXInplaceEditSetText(TXCustomDBGrid& grid, const QString& text);

// The class that publishes the data grid's properties; the table-form grid derives from it.
class TPreXDBGrid : public TXCustomDBGrid {
    Q_OBJECT
public:
    using TXCustomDBGrid::TXCustomDBGrid;
};
