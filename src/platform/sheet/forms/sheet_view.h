#pragma once
// The sheet view: one worksheet of a workbook shown as the spreadsheet shows it, with its
// formats, fills, borders, merged and hidden cells, the active cell, a selection of several
// ranges, editing in place or in the edit bar, and the clipboard.

#include "platform/sheet/workbook.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

#include <vector>

class QLabel;
class QMimeData;
class QPen;

// How the view draws a cell, for the printout to draw it the same way: a width of n digits
// in pixels (64 for the default width), a height in points in pixels (20 for the default),
// the cell's font, its alignment (the standard one by the value's kind) and a border's pen.
int SheetColumnPixels(double characters);
int SheetRowPixels(double points);
QFont SheetCellFont(const TWorkbook& book, const TCellStyle& style);
Qt::Alignment SheetCellAlignment(const TCellStyle& style, const TSheetCell* cell);
QPen SheetBorderPen(const TCellBorder& border);

// The fill of a cell as the import matches it.
struct TCellPattern {
    int Pattern = 0;
    quint32 ForeColor = 0;
    quint32 BackColor = 0xFFFFFF;
    bool operator==(const TCellPattern&) const = default;
};

// One worksheet of a workbook as a table; rows and columns from 1 in the methods that name
// cells, from 0 in the model indexes. Switching the sheet resets the model.
class TSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { StyleRole = Qt::UserRole + 1, EntryRole, KindRole };
    // Empty rows and columns shown past the used range.
    static constexpr int RowMargin = 50;
    static constexpr int ColumnMargin = 10;
    static constexpr int MinRows = 100;
    static constexpr int MinColumns = 26;

    explicit TSheetModel(TWorkbook& book, QObject* parent = nullptr);

    TWorkbook& Workbook() const { return *book_; }
    TWorksheet& Sheet() const { return book_->Sheet(sheet_); }
    int SheetIndex() const { return sheet_; }
    void SetSheet(int index);
    int SheetCount() const { return book_->SheetCount(); }
    QString SheetName(int index) const { return book_->Sheet(index).Name(); }
    // After the workbook was changed behind the model's back.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Reading cells, without any view.
    QString Text(int row, int column) const;   // as shown
    QString Entry(int row, int column) const;  // as typed
    const TCellStyle& CellStyle(int row, int column) const;
    TCellPattern Pattern(int row, int column) const;
    bool IsRowHidden(int row) const { return Sheet().IsRowHidden(row); }
    bool IsColumnHidden(int column) const { return Sheet().IsColumnHidden(column); }
    int LastRow() const { return Sheet().LastRow(); }
    int LastColumn() const { return Sheet().LastColumn(); }

    // Writing cells: the entry is read as the user types it; the text is always a text.
    // Both are refused (false) on a hidden cell or outside the sheet.
    bool SetEntry(int row, int column, const QString& entry);
    bool SetText(int row, int column, const QString& text);
    void SetCell(int row, int column, const TSheetCell& cell);
    // Kind 1 the contents (styles stay), kind 0 everything.
    void Clear(const TSheetRange& range, int kind);
    // In text mode the editor writes with SetText.
    void SetTextMode(bool on) { textMode_ = on; }
    bool TextMode() const { return textMode_; }

    bool Modified() const { return modified_; }
    void SetModified(bool modified);

    // Makes room for the cell (the model grows its margin past it).
    void EnsureCell(int row, int column);
    // Tells the views that the cells changed.
    void CellsChanged(const TSheetRange& range);

signals:
    void ModifiedChanged(bool modified);
    void LayoutReset();

private:
    void Changed(int row, int column);
    void Recount();

    TWorkbook* book_;
    int sheet_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    bool textMode_ = false;
    bool modified_ = false;
};

// Paints a cell: its fill pattern over the background colour, its text in its font, colour,
// alignment, wrap and rotation, its four borders and the grid line.
class TSheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A typed key starts an empty editor; F2 and a double click edit the entry.
    void SetStartEmpty(bool on) { startEmpty_ = on; }

    static Qt::BrushStyle PatternBrush(int pattern);

private:
    const QFont& FontOf(const TWorkbook& book, int style) const;

    bool startEmpty_ = false;
    // Fonts by style number, for the workbook and default font they were made for.
    mutable QHash<int, QFont> fonts_;
    mutable const TWorkbook* fontBook_ = nullptr;
    mutable TSheetFont fontDefault_;
};

class TSheetEditBar;

// The table of the sheet.
class TSheetView : public QTableView {
    Q_OBJECT
public:
    explicit TSheetView(QWidget* parent = nullptr);

    void SetSheetModel(TSheetModel* model);
    TSheetModel* SheetModel() const { return model_; }

    // The active cell, from 1.
    void SetActiveCell(int row, int column);
    int ActiveRow() const;
    int ActiveColumn() const;

    // The selection: ranges in the order they were chosen.
    void SetSelection(const TSheetRange& range);
    // Raises Exception "Неверный диапазон ячеек: ..." for a bad text; the selection stays.
    void SetSelectionText(const QString& text, QChar separator = u';');
    QString SelectionText(QChar separator = u';') const;
    std::vector<TSheetRange> SelectedRanges() const;

    // An editor is open over a cell.
    bool IsEditing() const { return state() == EditingState; }

    void SetShowEditBar(bool on);
    bool ShowEditBar() const { return showEditBar_; }

    // The clipboard over the selection's first range; paste at the active cell.
    void Cut();
    void Copy();
    // Raises Exception when the pasted cells do not fit the sheet; nothing is pasted then.
    void Paste();
    void Paste(const QMimeData* data);
    void Clear(int kind);

    // Our part of the clipboard.
    static QString MimeType();
    QMimeData* MimeFor(const TSheetRange& range) const;

signals:
    // A click on a cell (row and column from 1) or a column heading (row 0).
    void CellClicked(int row, int column);
    void ActiveCellChanged(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    friend class TSheetEditBar;
    void ApplyLayout();
    void ApplySelection(const std::vector<TSheetRange>& ranges);
    void ShowError(const QString& text);

    TSheetModel* model_ = nullptr;
    TSheetDelegate* delegate_;
    TSheetEditBar* editBar_ = nullptr;
    bool showEditBar_ = false;
    bool applying_ = false;
    std::vector<TSheetRange> ranges_;
};

// The edit bar: the active cell's name and its entry, written on Return, put back on Esc.
class TSheetEditBar : public QWidget {
    Q_OBJECT
public:
    explicit TSheetEditBar(TSheetView* view, QWidget* parent = nullptr);
    QLineEdit* Editor() const { return edit_; }
    QString CellName() const;
    void Refresh();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TSheetView* view_;
    QLabel* name_;
    QLineEdit* edit_;
};
