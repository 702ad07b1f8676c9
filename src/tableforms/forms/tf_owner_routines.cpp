/*
 * Reduces both kinds of table-form owner to one struct of description, data set and grid, so that
 * a routine offered for the two is written once in the unnamed namespace and its public overloads
 * only forward to it. The struct is gathered anew at each call and owns nothing. Hiding and moving
 * work on the description, and ApplyColumns hands the description to the grid, while
 * SetColumnTitle writes straight to the grid's column. DrawNumberCell uses none of this: it paints
 * one cell from the current record or from the grid's row buffer.
 */
#include "tableforms/forms/tf_owner_routines.h"

#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "tableforms/forms/db_colors.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_table_names.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace {

// What the routines need of an owner; any part may be missing (a component without a window).
struct TOwnerParts {
    TTfInfo* Info = nullptr;
    TDataSet* DataSet = nullptr;
    TXDBGrid* Grid = nullptr;
};

TOwnerParts PartsOf(TTfCtl& owner) { return {&owner.TfInfo(), &owner.Table(), &owner.Grid()}; }

TOwnerParts PartsOf(TTfCom& owner)
{
    // The static step is unchecked, so owner.Grid must hold a TXCustomDBGrid or null. The dynamic
    // one gives null for a grid of another class, and the grid routines then do nothing.
    auto* grid = static_cast<TXCustomDBGrid*>(owner.Grid);
    return {owner.Info, owner.Table, dynamic_cast<TXDBGrid*>(grid)};
}

void HiddenInEdit(const TOwnerParts& p, int column, bool hidden)
{
    // This index counts the description's columns, whereas ColumnTitle and ColumnOfField count the
    // grid's; one serves for the other only while both lists run alike.
    if (column < 0 || !p.Info) return;
    if (TTfColumn* c = p.Info->Columns.GetItem(column)) c->Hidden = hidden;
}

void ColumnTitle(const TOwnerParts& p, int column, const QString& title, const QString& displayFormat)
{
    if (!p.Grid || column < 0 || column >= p.Grid->Columns().Count()) return;
    TXColumn& c = p.Grid->Columns()[column];
    c.Title().SetCaption(title);
    TField* field = c.Field();
    // The format is kept by the field, not by the column, so other columns bound to the same field
    // take it too. An empty format leaves the present one.
    if (!displayFormat.isEmpty() && field && IsNumericType(field->DataType())) field->DisplayFormat = displayFormat;
    p.Grid->viewport()->update();
}

int ColumnOfField(const TOwnerParts& p, const QString& fieldName)
{
    if (!p.Grid) return -1;
    // Counting down lets the last of several columns win: for the names A, B, A the answer for A
    // is 2.
    for (int i = p.Grid->Columns().Count() - 1; i >= 0; --i)
        if (p.Grid->Columns()[i].FieldName == fieldName) return i;
    return -1;
}

bool SelectedField(const TOwnerParts& p, const QString& fieldName)
{
    TField* field = p.DataSet ? p.DataSet->FindField(fieldName) : nullptr;
    // Field objects are compared, not names. Testing field first keeps an unknown name from
    // matching a grid without a selected field, where null would equal null.
    return field && p.Grid && p.Grid->SelectedField() == field;
}

void Columns(const TOwnerParts& p)
{
    if (p.Grid && p.Info) p.Grid->SetupColumns(*p.Info, p.Grid->DataSource(), false);
}

}  // namespace

QString TfPhysTableName(const TTfCtl& owner) { return TfPhysTableName(owner.TfAlias()); }

QString TfDatabaseName(const TTfCtl& owner)
{
    TTblInfo info;
    GetTblMan()->GetTblInfo(owner.TfAlias(), info);
    return info.Database;
}

void SetColumnHiddenInEdit(TTfCtl& owner, int column, bool hidden) { HiddenInEdit(PartsOf(owner), column, hidden); }
void SetColumnHiddenInEdit(TTfCom& owner, int column, bool hidden) { HiddenInEdit(PartsOf(owner), column, hidden); }

void SetColumnTitle(TTfCtl& owner, int column, const QString& title, const QString& displayFormat)
{
    ColumnTitle(PartsOf(owner), column, title, displayFormat);
}

void SetColumnTitle(TTfCom& owner, int column, const QString& title, const QString& displayFormat)
{
    ColumnTitle(PartsOf(owner), column, title, displayFormat);
}

int ColumnIndexOfField(TTfCtl& owner, const QString& fieldName) { return ColumnOfField(PartsOf(owner), fieldName); }
int ColumnIndexOfField(TTfCom& owner, const QString& fieldName) { return ColumnOfField(PartsOf(owner), fieldName); }

bool IsSelectedField(TTfCtl& owner, const QString& fieldName) { return SelectedField(PartsOf(owner), fieldName); }
bool IsSelectedField(TTfCom& owner, const QString& fieldName) { return SelectedField(PartsOf(owner), fieldName); }

void ApplyColumns(TTfCtl& owner) { Columns(PartsOf(owner)); }
void ApplyColumns(TTfCom& owner) { Columns(PartsOf(owner)); }

void MoveColumn(TTfInfo& info, int column, int newIndex)
{
    const int count = info.Columns.Count();
    // Both positions must exist: with 4 columns a newIndex of 4 is refused, not taken as the end.
    if (column < 0 || column >= count || newIndex < 0 || newIndex >= count || column == newIndex) return;
    info.Columns.Move(column, newIndex);
}

void SetFieldByName(TTfCtl& owner, const QString& fieldName, const QString& text)
{
    // The data set is not put into edit state here, as StoreValue does for a chosen value; that is
    // left to the caller.
    if (TField* field = owner.Table().FindField(fieldName)) field->SetAsString(text);
}

QString GetFieldText(TTfCtl& owner, const QString& fieldName)
{
    TField* field = owner.Table().FindField(fieldName);
    return field ? field->AsString() : QString();
}

bool HasScreenForm(const TTfCtl& owner) { return !owner.TfInfo().ScrForm.isEmpty(); }

void DrawNumberCell(TXCustomDBGrid& grid, const QRect& rect, int dataCol, TXColumn& column, TGridDrawState state,
                    QPainter& painter)
{
    TField* field = column.Field();
    const QPalette& palette = grid.palette();
    const bool selected = state & gdSelected;
    TCellColors colors{palette.color(selected ? QPalette::Highlight : QPalette::Base),
                       palette.color(selected ? QPalette::HighlightedText : QPalette::Text)};
    if (!field) {
        painter.fillRect(rect, colors.Brush);
        return;
    }
    // The data set's fields hold the current record; the grid's buffer holds the other rows.
    TXGridDataLink& link = grid.DataLink();
    // A negative record number counts as the current record, so the cell is then read from the
    // data set's fields.
    const int record = grid.DrawingRecord();
    const bool current = record < 0 || record == link.ActiveRecord();
    TField* rowField = current ? field : link.RowField(record, column.FieldName);
    const bool number = field->DataType() != ftString && IsNumericType(field->DataType());
    // A null in the current record is tested before its value is read and does not count as
    // negative.
    const bool negative =
        number && (current ? !field->IsNull() && field->AsFloat() < 0 : link.RowNegative(record, dataCol));
    // A selected cell keeps its highlight pair, so the text stays legible on the highlight.
    if (!selected && negative) {
        colors.Brush = palette.color(QPalette::Base);
        colors.Font = QColor(Qt::red);
    }
    const Qt::Alignment alignment = column.Alignment();
    // Left is found by exclusion: an alignment with neither a centre nor a right flag, such as a
    // vertical flag alone, counts as left.
    const bool left = !(alignment & (Qt::AlignHCenter | Qt::AlignRight));
    QString text;
    if (left) text = current ? field->DisplayText() : link.RowText(record, dataCol);
    else text = rowField ? rowField->AsString() : link.RowText(record, dataCol);
    TDBColors::PaintCell(painter, rect, text, alignment, colors);
}
