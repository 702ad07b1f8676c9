#include "tableforms/forms/tf_grid.h"

#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QMdiSubWindow>

#include <algorithm>

namespace {

TXTable* TableOf(TXCustomDBGrid& grid)
{
    TDataSource* source = grid.DataSource();
    return source ? dynamic_cast<TXTable*>(source->DataSet()) : nullptr;
}

const TTblField* DescriptionOf(TXCustomDBGrid& grid, const TField* field)
{
    TXTable* table = TableOf(grid);
    if (!table || !field) return nullptr;
    for (const auto& desc : table->TblInfo().Fields)
        if (desc->Field == field) return desc.get();
    return nullptr;
}

Qt::Alignment ColumnAlignment(quint8 code)
{
    switch (code) {
    case 1: return Qt::AlignLeft;
    case 2: return Qt::AlignRight;
    case 3: return Qt::AlignHCenter;
    default: return {};
    }
}

Qt::Alignment TitleAlignment(quint8 code)
{
    switch (code) {
    case 0: return Qt::AlignLeft;
    case 1: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

}  // namespace

TXDBGrid::TXDBGrid(QWidget* parent) : TPreXDBGrid(parent)
{
    Colors.RowHook = [](TCellColors& canvas, TDataSet* dataSet) { return ApplyCondDrawColors(canvas, dataSet); };
    Colors.Install(*this);
}

void TXDBGrid::SetupColumns(TTfInfo& info, TDataSource* source, bool lookupMode)
{
    tfAlias_ = info.TfAlias;
    Columns().Clear();
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    auto take = [&](bool lookup) {
        int taken = 0;
        for (int n = 0; n < info.Columns.Count(); ++n) {
            TTfColumn& col = *info.Columns.GetItem(n);
            col.GridColumn = nullptr;
            if (lookup ? !col.LookupVisible : col.Hidden) continue;
            TField* field = col.TblField ? col.TblField->Field : nullptr;
            if (!field || !field->Visible || (dataSet && field->DataSet() != dataSet)) continue;
            TXColumn& column = Columns().Add();
            col.GridColumn = &column;
            column.Tag = qint32(n);  // the description's column
            column.FieldName = field->FieldName();
            column.Title().SetCaption(col.ColTitle);
            column.Title().Alignment = TitleAlignment(col.TitleAlign);
            column.ReadOnly = col.ReadOnly || field->ReadOnly || IsMemoField(*col.TblField);
            if (const Qt::Alignment a = ColumnAlignment(col.Align)) column.SetAlignment(a);
            const TTblField& desc = *col.TblField;
            if (desc.HasValueList && !desc.ValueList.isEmpty() && !desc.ValueList.contains(u'\t')) {
                column.PickList = desc.ValueList.split(u'\n');
                for (QString& line : column.PickList)
                    if (line.endsWith(u'\r')) line.chop(1);
                column.ButtonStyle = cbsAuto;
            }
            if (col.Width > 0) field->DisplayWidth = col.Width;
            TTfColumnLook::Of(col).ApplyTo(*field);
            ++taken;
        }
        return taken;
    };
    if (take(lookupMode) == 0 && lookupMode) take(false);
    SetFixedColumns(info.FixedCols);
    SetDataSource(source);
}

TTfWindowKind TXDBGrid::WindowKind() const
{
    if (InLookupWindow) return TTfWindowKind::Lookup;
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w)) return TTfWindowKind::Mdi;
    return window() != this ? TTfWindowKind::Modal : TTfWindowKind::Mdi;
}

void TXDBGrid::SaveLayout(TTfInfo& info) { SaveTfLayout(info, WindowKind(), GetConfigDatName()); }

void TXDBGrid::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The form's own command deletes, with its procedures and question.
    if (key == Qt::Key_Delete && (shift & Qt::ControlModifier)) {
        key = 0;
        return;
    }
    TPreXDBGrid::KeyDown(key, shift);
}

void TXDBGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button == Qt::RightButton) {
        const int indicator = (DBOptions() & dgIndicator) ? 1 : 0;
        const int col = MouseCoord(x, y).X - indicator;
        if (col >= 0 && col < Columns().Count()) SetSelectedIndex(col);
    }
    TPreXDBGrid::MouseDown(button, shift, x, y);
}

bool TXDBGrid::CanEditModify()
{
    const TTblField* desc = DescriptionOf(*this, SelectedField());
    if (desc && IsMemoField(*desc)) return false;
    return TPreXDBGrid::CanEditModify();
}

bool TfHasMemoFields(TXCustomDBGrid& grid)
{
    TXTable* table = TableOf(grid);
    if (!table) return false;
    for (const auto& desc : table->TblInfo().Fields)
        if (IsMemoField(*desc)) return true;
    return false;
}

void ApplyMemoKey(TMemoEdit& edit, int key, const std::function<QString()>& clipboardText,
                  const std::function<void(const QString&)>& setClipboard)
{
    edit.SelStart = std::clamp(edit.SelStart, 0, int(edit.Text.size()));
    edit.SelLength = std::clamp(edit.SelLength, 0, int(edit.Text.size()) - edit.SelStart);
    auto replace = [&](const QString& with) {
        edit.Text.replace(edit.SelStart, edit.SelLength, with);
        edit.SelStart += int(with.size());
        edit.SelLength = 0;
    };
    switch (key) {
    case 0: return;
    case 7:
        if (edit.SelLength == 0 && edit.SelStart < edit.Text.size()) edit.SelLength = 1;
        replace(QString());
        return;
    case 8:
        if (edit.SelLength == 0 && edit.SelStart > 0) {
            --edit.SelStart;
            edit.SelLength = 1;
        }
        replace(QString());
        return;
    case 22: {
        const QString text = clipboardText ? clipboardText() : QString();
        if (!text.isEmpty()) replace(text);
        return;
    }
    case 24:
        if (edit.SelLength == 0) return;
        if (setClipboard) setClipboard(edit.Text.mid(edit.SelStart, edit.SelLength));
        replace(QString());
        return;
    default: replace(QString(QChar(key)));
    }
}
