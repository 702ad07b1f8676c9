#pragma once
// The painting of data-grid cells with colour hooks: a form's TDBColors colours a cell by a
// row hook (the table's colour conditions through ApplyCondDrawColors), red for negative
// numbers, then a background and a font hook; the cell is filled and its text written at
// the grid's offsets. The same painting serves the table-form grid and, as a delegate, a
// QTableView.

#include "tableforms/forms/custom_grid.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

class QPainter;
class TDataSet;
class TField;
class TTableConds;
class TXColumn;
class TXCustomDBGrid;

// What the canvas holds for a cell: the brush fills it, the font colour writes its text.
struct TCellColors {
    QColor Brush;
    QColor Font;
};

// A stored Windows colour value (red in the low byte) as Qt's.
inline QColor ColorFromStored(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
// Qt's colour as the stored Windows value.
inline quint32 ColorToStored(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

class TDBColors {
public:
    using TFieldColorHook = std::function<void(TField& field, QColor& color)>;
    using TRowHook = std::function<bool(TCellColors& canvas, TDataSet* dataSet)>;

    TFieldColorHook BackgroundHook;
    TFieldColorHook FontHook;
    TRowHook RowHook;

    // The grid's column-cell drawing event, on the grid's painter clipped to the cell in a
    // state of the cell's own.
    void DrawColumnCell(TXCustomDBGrid& grid, const QRect& rect, int dataCol, TXColumn& column, TGridDrawState state,
                        QPainter& painter) const;
    // Puts DrawColumnCell on the grid (the record must outlive the grid's painting).
    void Install(TXCustomDBGrid& grid) const;

    // The colours of a coloured cell, in the order row hook, red negatives, background, font.
    void ColourCell(TCellColors& colors, TField& field, TDataSet* dataSet) const;
    // Fills the cell and writes the text clipped to it: left + 2, centred, or right - 4. A
    // painter `clipped` to the cell already, in a state of the cell's own, is used as it is
    // (its pen is left changed).
    static void PaintCell(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment alignment,
                          const TCellColors& colors, bool clipped = false);

private:
    void ApplyFieldHooks(TCellColors& colors, TField& field) const;
};

// The row hook of table forms: the colours of the lowest-numbered satisfied colour condition
// of each kind (background, characters) from the record's "__CalcCondDraw"; equal colours
// change nothing. False when the data set is not an extended table with active conditions.
bool ApplyCondDrawColors(TCellColors& canvas, TDataSet* dataSet);
// The same for a mask already read.
void ApplyCondDrawColors(TCellColors& canvas, const TTableConds& conds, int mask);

// Paints the cells of a view through a TDBColors: the model gives each cell's text; a cell's
// field and data set, where there are any, come from the source function.
class TDBColorsDelegate final : public QStyledItemDelegate {
public:
    using TCellSource = std::function<void(const QModelIndex& index, TField*& field, TDataSet*& dataSet)>;
    TDBColorsDelegate(const TDBColors& colors, TCellSource source, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TDBColors& colors_;
    TCellSource source_;
};
