/*
 * Decides the fill and text colour of a data cell and paints it. Two paths lead in: a data grid
 * calls DrawColumnCell through the handler that Install sets, and a Qt item view calls the
 * delegate's paint. Both start from palette colours, let the colour rules and hooks change them
 * where the cell's state allows, and finish in PaintCell. The colour steps overwrite one another,
 * so their order decides which colour wins.
 */
#include "tableforms/forms/db_colors.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tableforms/forms/db_grid.h"
#include "tables/xtable.h"

#include <QHash>
#include <QPainter>
#include <QPaintDevice>

namespace {

// Only numbers turn red: text, logical, binary and date fields have no sign to show.
bool CanBeNegative(TFieldType type) { return IsNumericType(type); }

}  // namespace

// Each step may overwrite the one before, so a font hook has the last word even over the red of a
// negative number. The row hook's result is ignored. Null is tested before the value is read, so
// an empty number never counts as negative.
void TDBColors::ColourCell(TCellColors& colors, TField& field, TDataSet* dataSet) const
{
    if (RowHook) RowHook(colors, dataSet);
    if (CanBeNegative(field.DataType()) && !field.IsNull() && field.AsFloat() < 0) colors.Font = Qt::red;
    ApplyFieldHooks(colors, field);
}

void TDBColors::ApplyFieldHooks(TCellColors& colors, TField& field) const
{
    if (BackgroundHook) BackgroundHook(field, colors.Brush);
    if (FontHook) FontHook(field, colors.Font);
}

namespace {

// The widths of the texts last measured in one font on one kind of device: a screen painted
// again measures the same numbers (shaping a text costs as much as drawing it).
int TextWidth(QPainter& painter, const QString& text)
{
    // One table serves every caller and holds one font at one resolution; a change of either
    // empties it, since the widths would no longer fit.
    static QFont font;
    static int dpi = 0;
    static QHash<QString, int> widths;
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (dpi != deviceDpi || painter.font() != font) {
        widths.clear();
        font = painter.font();
        dpi = deviceDpi;
    }
    if (const auto it = widths.constFind(text); it != widths.cend()) return *it;
    // Bounds the memory: at 4096 texts the whole table is dropped and fills again from the cells
    // painted next.
    if (widths.size() >= 4096) widths.clear();
    const int width = painter.fontMetrics().horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

}  // namespace

void TDBColors::PaintCell(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment alignment,
                          const TCellColors& colors, bool clipped)
{
    painter.fillRect(rect, colors.Brush);
    int x = rect.left() + 2;
    // The text is measured only where its width places it.
    if (alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
        // With left 10, width 100 and a text 30 wide, centred text starts at 45. Right-aligned
        // text starts at 109 + 1 - 30 - 4 = 76, because QRect::right() is the last pixel inside. A
        // text wider than the cell gets a start left of it, and the clip cuts off what sticks out.
        const int width = TextWidth(painter, text);
        if (alignment & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - width) / 2;
        else
            x = rect.right() + 1 - width - 4;
    }
    if (!clipped) {
        painter.save();
        painter.setClipRect(rect);
    }
    painter.setPen(colors.Font);
    // drawText with a point takes the baseline, so the ascent is added to put the top of the text
    // at the top of the cell.
    painter.drawText(QPoint(x, rect.top() + painter.fontMetrics().ascent()), text);
    if (!clipped) painter.restore();
}

void TDBColors::DrawColumnCell(TXCustomDBGrid& grid, const QRect& rect, int dataCol, TXColumn& column,
                               TGridDrawState state, QPainter& painter) const
{
    TField* field = column.Field();
    if (!field) return;
    TDataSet* dataSet = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
    const bool focused = grid.hasFocus();
    const TDBGridOptions options = grid.DBOptions();
    // In a focused grid only the focused cell loses its colours here; in an unfocused one, the
    // selected cell does when the selection is always shown.
    bool coloured = focused ? !(state & gdFocused) : !((state & gdSelected) && (options & dgAlwaysShowSelection));
    if ((options & (dgMultiSelect | dgRowSelect)) && grid.SelectedRows().CurrentRowSelected()) coloured = false;
    if (!dataSet || !dataSet->Active()) coloured = false;
    // The colours the grid itself gave the cell.
    const bool highlight = state & gdSelected;
    TCellColors colors{highlight ? grid.palette().color(QPalette::Highlight)
                                 : (column.Color.isValid() ? column.Color : grid.palette().color(QPalette::Base)),
                       grid.palette().color(highlight ? QPalette::HighlightedText : QPalette::Text)};
    // The data set's fields hold the current record only; the other rows of the screen come
    // from the grid's buffer, with their text, the sign of their numbers and the colour rules
    // they match; the field hooks see the row's own field on the grid's reading cursor.
    const int record = grid.DrawingRecord();
    // A negative drawing record is treated as the current one.
    const bool current = record < 0 || record == grid.DataLink().ActiveRecord();
    if (!current) {
        TXGridDataLink& link = grid.DataLink();
        if (coloured) {
            auto* table = dynamic_cast<TXTable*>(dataSet);
            const QVariant mask = link.RowTag(record);
            // RowHook is not called for these rows, as it reads the data set, which stands on
            // another record. That it is set only switches on the colour conditions, taken from
            // the mask kept with the row. The order is that of ColourCell: conditions, red, field
            // hooks.
            if (RowHook && table && table->Conds.ColorRulesActive && mask.isValid())
                ApplyCondDrawColors(colors, table->Conds, mask.toInt());
            if (link.RowNegative(record, dataCol)) colors.Font = Qt::red;
            TField* rowField = (BackgroundHook || FontHook) ? link.RowField(record, column.FieldName) : nullptr;
            if (rowField) ApplyFieldHooks(colors, *rowField);
        }
        PaintCell(painter, rect, link.RowText(record, dataCol), column.Alignment(), colors, true);
        return;
    }
    if (coloured) ColourCell(colors, *field, dataSet);
    PaintCell(painter, rect, field->DisplayText(), column.Alignment(), colors, true);
}

void TDBColors::Install(TXCustomDBGrid& grid) const
{
    // The handler keeps a pointer to this object, not a copy, so hooks changed after Install still
    // take effect.
    grid.OnDrawColumnCell = [this](TXCustomDBGrid& g, const QRect& rect, int dataCol, TXColumn& column,
                                   TGridDrawState state, QPainter& p) { DrawColumnCell(g, rect, dataCol, column, state, p); };
    grid.DrawColumnCellPaintsCell = true;
}

void ApplyCondDrawColors(TCellColors& canvas, const TTableConds& conds, int mask)
{
    const TCondGroup* background = nullptr;
    const TCondGroup* characters = nullptr;
    for (int bit = 0; bit < kColorSlotCount; ++bit) {
        if (!(mask & (1 << bit))) continue;
        // The bits run opposite to the slots: bit 0 is the last slot. Rising bits therefore visit
        // falling slots, and the lowest satisfied slot of each kind is stored last and wins. If
        // there were 8 slots, mask 5 would visit slot 7, then slot 5.
        const TCondGroup* group = conds.ColorSlots[size_t(kColorSlotCount - 1 - bit)].get();
        if (!group) continue;
        (group->ColorIsText ? characters : background) = group;
    }
    const QColor brush = background ? ColorFromStored(background->Color) : canvas.Brush;
    // A kind without a satisfied condition takes part with the cell's present colour, so a lone
    // background condition is also dropped when it equals the text colour.
    const QColor font = characters ? ColorFromStored(characters->Color) : canvas.Font;
    // Text in the colour of its background would vanish.
    if (brush == font) return;
    if (background) canvas.Brush = brush;
    if (characters) canvas.Font = font;
}

bool ApplyCondDrawColors(TCellColors& canvas, TDataSet* dataSet)
{
    auto* table = dynamic_cast<TXTable*>(dataSet);
    if (!table || !table->Conds.ColorRulesActive) return false;
    // A missing or null mask counts as 0: no colour changes, yet the result is still true.
    const TField* maskField = table->FindField(QStringLiteral("__CalcCondDraw"));
    const int mask = maskField && !maskField->IsNull() ? maskField->AsInteger() : 0;
    ApplyCondDrawColors(canvas, table->Conds, mask);
    return true;
}

// The colours are held by reference, so that object must outlive the delegate.
TDBColorsDelegate::TDBColorsDelegate(const TDBColors& colors, TCellSource source, QObject* parent)
    : QStyledItemDelegate(parent), colors_(colors), source_(std::move(source))
{
}

void TDBColorsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TField* field = nullptr;
    TDataSet* dataSet = nullptr;
    if (source_) source_(index, field, dataSet);
    const bool selected = option.state & QStyle::State_Selected;
    TCellColors colors{option.palette.color(selected ? QPalette::Highlight : QPalette::Base),
                       option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text)};
    // Without a field, or on a selected or focused cell, the palette colours stay.
    if (field && !selected && !(option.state & QStyle::State_HasFocus)) colors_.ColourCell(colors, *field, dataSet);
    const Qt::Alignment alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // Set before PaintCell, which measures and places the text with the painter's font.
    painter->setFont(option.font);
    TDBColors::PaintCell(*painter, option.rect, index.data(Qt::DisplayRole).toString(), alignment, colors);
}
