/*
 * Turns a form's description into grid columns and runs what hangs on the grid's current row:
 * colour masks, memo editors and slave forms. SetupColumns must run first, as it links each
 * description to its grid column and attaches the data source. Memo fields are never edited in the
 * cell; edit attempts are diverted to a separate editor, kept one per field alias. RowChanged
 * reloads these editors and then refreshes the slaves. Opening a slave passes ownership of its
 * component to the window, with cleanup if no window takes it.
 */
#include "tableforms/forms/tf_grid.h"

#include "platform/base/prompts.h"
#include "platform/db/data_source.h"
#include "tableforms/forms/grid_messages.h"
#include "tableforms/slave_tf_messages.h"
#include "platform/db/field.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

TXTable* TableOf(TXCustomDBGrid& grid)
{
    TDataSource* source = grid.DataSource();
    return source ? dynamic_cast<TXTable*>(source->DataSet()) : nullptr;
}

// Matches by field object, not by name, so a field of another data set finds no description.
const TTblField* DescriptionOf(TXCustomDBGrid& grid, const TField* field)
{
    TXTable* table = TableOf(grid);
    if (!table || !field) return nullptr;
    for (const auto& desc : table->TblInfo().Fields)
        if (desc->Field == field) return desc.get();
    return nullptr;
}

// Compares addresses only and never reads through the pointer, so it may be asked about a slave
// that has already been destroyed.
bool InList(const TSlaveTFList& list, const TSlaveTF* slave)
{
    return std::any_of(list.begin(), list.end(), [slave](const auto& p) { return p.get() == slave; });
}

TTfMemoEditorMaker& MemoMaker()
{
    static TTfMemoEditorMaker maker;
    return maker;
}

}  // namespace

// Codes outside 1 to 3 give an empty alignment, which SetupColumns takes as "leave the column's
// own". Title codes are numbered differently: left is 1 here but 0 for titles.
Qt::Alignment TfColumnAlignment(quint8 code)
{
    switch (code) {
    case 1: return Qt::AlignLeft;
    case 2: return Qt::AlignRight;
    case 3: return Qt::AlignHCenter;
    default: return {};
    }
}

Qt::Alignment TfTitleAlignment(quint8 code)
{
    switch (code) {
    case 0: return Qt::AlignLeft;
    case 1: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

TTfMemoEditorMaker SetTfMemoEditorMaker(TTfMemoEditorMaker maker) { return std::exchange(MemoMaker(), std::move(maker)); }

TXDBGrid::TXDBGrid(QWidget* parent) : TPreXDBGrid(parent)
{
    Colors.RowHook = [](TCellColors& canvas, TDataSet* dataSet) { return ApplyCondDrawColors(canvas, dataSet); };
    Colors.Install(*this);
    DataLink().RowTagOf = [this](TDataSet& reader, int generation) { return RowColorMask(reader, generation); };
}

// The same bits as the table's own mask: slot 1 the highest, slot 16 the lowest. The rules
// are bound to the reading cursor anew for each row, so an edited rule counts at once.
QVariant TXDBGrid::RowColorMask(TDataSet& reader, int)
{
    TXTable* table = TableOf(*this);
    // An invalid value means the rules are off, which differs from 0, where rules are on but none
    // matched.
    if (!table || !table->Conds.ColorRulesActive) return {};
    int mask = 0;
    // Rules are bound on a copy, so the table's own rules keep their binding.
    TCondGroup bound;
    for (int slot = 0; slot < kColorSlotCount; ++slot) {
        const TCondGroup* rule = table->Conds.ColorSlots[size_t(slot)].get();
        if (!rule || !rule->Active) continue;
        try {
            bound.Assign(*rule);
            bound.BindFields(reader);
            // With sixteen slots, matches at index 0 and index 15 set bits 15 and 0: 32768 + 1 =
            // 32769.
            if (bound.MatchRecord()) mask |= 1 << (kColorSlotCount - 1 - slot);
        } catch (const std::exception&) {
            // A rule the row cannot be tested against colours nothing, as in the table.
        }
    }
    return mask;
}

TXDBGrid::~TXDBGrid() = default;

void TXDBGrid::SetupColumns(TTfInfo& info, TDataSource* source, bool lookupMode)
{
    tfAlias_ = info.TfAlias;
    // Only the address is kept, so the description must outlive its use by the grid.
    tfInfo_ = &info;
    Columns().Clear();
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    auto take = [&](bool lookup) {
        int taken = 0;
        for (int n = 0; n < info.Columns.Count(); ++n) {
            TTfColumn& col = *info.Columns.GetItem(n);
            // Reset before the tests below, since Columns().Clear() has dropped the earlier
            // columns and a skipped description must not keep pointing to one.
            col.GridColumn = nullptr;
            // Lookup mode goes by LookupVisible alone; a column hidden in the ordinary window can
            // still appear there.
            if (lookup ? !col.LookupVisible : col.Hidden) continue;
            TField* field = col.TblField ? col.TblField->Field : nullptr;
            if (!field || !field->Visible || (dataSet && field->DataSet() != dataSet)) continue;
            TXColumn& column = Columns().Add();
            col.GridColumn = &column;
            // Skipped columns make the two numberings differ: if description 1 is hidden, grid
            // column 1 carries tag 2.
            column.Tag = qint32(n);  // the description's column
            column.FieldName = field->FieldName();
            column.Title().SetCaption(col.ColTitle);
            column.Title().Alignment = TfTitleAlignment(col.TitleAlign);
            // Memo columns are read-only in the grid whatever their settings, because their text
            // is changed in the memo editor.
            column.ReadOnly = col.ReadOnly || field->ReadOnly || IsMemoField(*col.TblField);
            if (const Qt::Alignment a = TfColumnAlignment(col.Align)) column.SetAlignment(a);
            const TTblField& desc = *col.TblField;
            if (desc.HasValueList && !desc.ValueList.isEmpty() && !desc.ValueList.contains(u'\t')) {
                // The values as the check reads them: trimmed, blank lines left out.
                column.PickList.clear();
                for (const TAllowedValue& line : AllowedValueLines(desc.ValueList)) column.PickList << line.Value;
                column.ButtonStyle = cbsAuto;
            }
            // The width goes to the field, not to the grid column; zero keeps the field's present
            // width.
            if (col.Width > 0) field->DisplayWidth = col.Width;
            TTfColumnLook::Of(col).ApplyTo(*field);
            ++taken;
        }
        return taken;
    };
    // A lookup without a single usable column falls back to the ordinary set. The first pass added
    // nothing then, so no column is doubled.
    if (take(lookupMode) == 0 && lookupMode) take(false);
    SetFixedColumns(info.FixedCols);
    SetDataSource(source);
    // A stored filter of the form is on from the start, without the condition editor.
    if (auto* table = dynamic_cast<TXTable*>(dataSet); table && table->Conds.Filter.HasConditions()) {
        // The conditions need the table's fields before the filter is switched on.
        table->Conds.Filter.BindFields(*table);
        table->SetTableFilter(false);
    }
}

// The lookup flag wins over the surroundings, then an MDI frame anywhere above the grid. A grid
// that is itself a top-level window counts as Mdi.
TTfWindowKind TXDBGrid::WindowKind() const
{
    if (InLookupWindow) return TTfWindowKind::Lookup;
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w)) return TTfWindowKind::Mdi;
    return window() != this ? TTfWindowKind::Modal : TTfWindowKind::Mdi;
}

QString TXDBGrid::FormCaption() const
{
    // Inside the MDI frame the form is the frame's window, not the main window.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w)) return w->windowTitle();
    return window()->windowTitle();
}

void TXDBGrid::SaveLayout(TTfInfo& info)
{
    SaveTfLayout(info, WindowKind(), GetConfigDatName());
    for (const auto& editor : memoEditors_) editor->SaveLayout();
}

void TXDBGrid::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Handled keys are zeroed and never reach the base handler.
    if (key == Qt::Key_F9 && (shift & Qt::ShiftModifier)) {
        key = 0;
        EditFieldText();
        return;
    }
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
        // The indicator takes position 0 when shown: position 3 is then column 2, and a click on
        // the indicator gives -1 and selects nothing.
        const int indicator = (DBOptions() & dgIndicator) ? 1 : 0;
        const int col = MouseCoord(x, y).X - indicator;
        if (col >= 0 && col < Columns().Count()) SetSelectedIndex(col);
    }
    TPreXDBGrid::MouseDown(button, shift, x, y);
}

// This question has a side effect: on a memo field it opens the memo editor and then refuses the
// in-place one. Key 0 means that no character is passed on.
bool TXDBGrid::CanEditModify()
{
    if (EditSelectedMemo(0)) return false;
    return TPreXDBGrid::CanEditModify();
}

bool TXDBGrid::CanEditModifyKey(QChar key)
{
    if (EditSelectedMemo(key.unicode())) return false;
    return TPreXDBGrid::CanEditModifyKey(key);
}

bool TXDBGrid::TypedIntoOwnEditor(QChar key) { return EditSelectedMemo(key.unicode()); }

bool TXDBGrid::EditSelectedMemo(int key)
{
    const TTblField* desc = DescriptionOf(*this, SelectedField());
    if (!desc || !IsMemoField(*desc)) return false;
    // The caller gets true even if no editor could be made, so a memo cell never falls back to
    // in-place editing.
    OpenMemoEditor(desc->Alias, key);
    return true;
}

void TXDBGrid::EditFieldText()
{
    TXTable* table = TableOf(*this);
    // Nothing is asked that could not be opened.
    if (!table || !MemoMaker()) return;
    QStringList titles;
    QStringList aliases;
    int current = 0;
    const TField* selected = SelectedField();
    for (const auto& desc : table->TblInfo().Fields) {
        if (!IsMemoField(*desc)) continue;
        // Taken before the append below, so it is the index this field is about to get in both
        // lists.
        if (selected && desc->FieldName == selected->FieldName()) current = int(aliases.size());
        titles << (desc->Caption.isEmpty() ? desc->FieldName : desc->Caption);
        aliases << desc->Alias;
    }
    if (aliases.isEmpty()) return;
    int chosen = 0;
    // A single memo field opens without a question.
    if (aliases.size() > 1) {
        chosen = GetPrompts().Choose(QString(), GridMessage(GridText::ChooseMemoText), titles, current);
        if (chosen < 0 || chosen >= aliases.size()) return;
    }
    OpenMemoEditor(aliases[chosen], 0);
}

// Finds or makes the editor for the field, carries over the cell's selection and applies the key
// that started the edit. A null key leaves the text alone.
void TXDBGrid::OpenMemoEditor(const QString& fieldAlias, int key)
{
    TTfMemoEditor* editor = nullptr;
    for (const auto& e : memoEditors_)
        if (e->FieldAlias().compare(fieldAlias, Qt::CaseInsensitive) == 0) editor = e.get();
    const bool isNew = !editor;
    if (isNew) {
        if (!MemoMaker()) return;
        std::unique_ptr<TTfMemoEditor> made = MemoMaker()(*this, fieldAlias);
        if (!made) return;
        // Stored before loading; the list owns the editor and the raw pointer stays good as the
        // list grows.
        editor = memoEditors_.emplace_back(std::move(made)).get();
        editor->LoadFromRecord();
    } else {
        editor->BringToFront();
    }
    TMemoEdit& edit = editor->Edit();
    TXTable* table = TableOf(*this);
    TXInplaceEdit* cell = InplaceEditor();
    // Caret and selection are taken over only if the cell is being edited and shows this very
    // field; otherwise the key is not applied either.
    if (EditorMode() && cell && table && SelectedField() &&
        XTableFieldAlias(*table, *SelectedField()).compare(fieldAlias, Qt::CaseInsensitive) == 0) {
        edit.SelStart = cell->hasSelectedText() ? cell->selectionStart() : cell->cursorPosition();
        edit.SelLength = int(cell->selectedText().size());
        ApplyMemoKey(
            edit, key, [] { return QGuiApplication::clipboard()->text(); },
            [](const QString& text) { QGuiApplication::clipboard()->setText(text); });
        editor->TakeEdit();
    }
    // Shown last, so that the window opens with the caret where the key left it.
    if (isNew) editor->Show(FormCaption(), edit.SelStart);
}

void TXDBGrid::RowChanged()
{
    // Memo editors follow the row before the slaves, so a failing slave refresh cannot leave them
    // on the old record.
    for (const auto& editor : memoEditors_) editor->LoadFromRecord();
    try {
        RefreshSlaveTfs(slaves_);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Goes by the table's description, so a memo field without a grid column counts too.
bool TfHasMemoFields(TXCustomDBGrid& grid)
{
    TXTable* table = TableOf(grid);
    if (!table) return false;
    for (const auto& desc : table->TblInfo().Fields)
        if (IsMemoField(*desc)) return true;
    return false;
}

// Applies one key to the text and selection as an edit control would. With "abcd", start 1 and
// length 2, the key x gives "axd" with the caret at 2 and nothing selected.
void ApplyMemoKey(TMemoEdit& edit, int key, const std::function<QString()>& clipboardText,
                  const std::function<void(const QString&)>& setClipboard)
{
    edit.SelStart = std::clamp(edit.SelStart, 0, int(edit.Text.size()));
    // Depends on the start clamped just before: for five characters, start 9 and length 4 become 5
    // and 0.
    edit.SelLength = std::clamp(edit.SelLength, 0, int(edit.Text.size()) - edit.SelStart);
    auto replace = [&](const QString& with) {
        edit.Text.replace(edit.SelStart, edit.SelLength, with);
        edit.SelStart += int(with.size());
        edit.SelLength = 0;
    };
    switch (key) {
    case 0: return;
    case 7:
        // Key 7 deletes forward: without a selection it takes the next character, and at the end
        // of the text nothing.
        if (edit.SelLength == 0 && edit.SelStart < edit.Text.size()) edit.SelLength = 1;
        replace(QString());
        return;
    case 8:
        // Key 8 deletes backward, so the caret steps back first and the character it passed is
        // removed.
        if (edit.SelLength == 0 && edit.SelStart > 0) {
            --edit.SelStart;
            edit.SelLength = 1;
        }
        replace(QString());
        return;
    case 22: {
        const QString text = clipboardText ? clipboardText() : QString();
        // An empty clipboard leaves the selection in place instead of deleting it.
        if (!text.isEmpty()) replace(text);
        return;
    }
    case 24:
        // Cutting nothing must not overwrite the clipboard.
        if (edit.SelLength == 0) return;
        if (setClipboard) setClipboard(edit.Text.mid(edit.SelStart, edit.SelLength));
        replace(QString());
        return;
    default: replace(QString(QChar(key)));
    }
}

void TXDBGrid::OpenSlaveForm(const TTfToolItem& item, bool modal)
{
    try {
        OpenSlave(item, modal);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Shows the slave again if its window stands; otherwise checks the form, finds or makes a
// component, records the slave and opens the window. Failures leave as exceptions, which
// OpenSlaveForm shows.
void TXDBGrid::OpenSlave(const TTfToolItem& tool, bool modal)
{
    const QString alias = tool.DetailTf;
    if (TSlaveTF* open = FindSlaveTf(slaves_, alias)) {
        // Shown again while its window stands.
        if (open->BringToFront()) return;
        // The window is gone but its entry remained; it is dropped so that the alias is not listed
        // twice.
        slaves_.erase(std::find_if(slaves_.begin(), slaves_.end(), [open](const auto& p) { return p.get() == open; }));
    }
    TTfMan& man = *GetTfMan();
    TTfItem* entry = man.FindItem(alias);
    if (!entry) throw ETfError(12011, alias);
    const QString refusal = SlaveMessage(SlaveText::RefusedHead) + alias + QStringLiteral(" (") + entry->Title +
                            SlaveMessage(SlaveText::RefusedTail);
    TTfCom* registered = man.FindTfCom(alias, QString(), false);
    if (entry->Window) {
        if (!modal) {
            entry->Window->Close();
            // Lets a closing window finish and clear the entry; one that still stands after this
            // has refused to close.
            GetTfManWindows().ProcessMessages();
            if (entry->Window)
                throw Exception(SlaveMessage(SlaveText::OpenHead) + entry->Title + SlaveMessage(SlaveText::OpenTail));
        } else if (!registered || !registered->MultiForm()) {
            InfoBox(ApplicationTitle(), refusal);
            return;
        }
    }
    if (!GetTblMan()->FindItem(entry->TblAlias)) throw EXTableError(entry->TblAlias, 10010);
    TDataSet* master = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!master) return;
    std::unique_ptr<TTfCom> com;
    if (registered) {
        if (!registered->MultiForm()) {
            InfoBox(ApplicationTitle(), refusal);
            return;
        }
        com = TTfCom::CreateClone(*registered);
    } else {
        com = std::make_unique<TTfCom>();
        // A component that registered itself on creation is taken out again, since it belongs to
        // this slave alone.
        if (com->Registered) man.UnregisterTfCom(com.get());
        com->MadeByManager = true;
    }
    TSlaveTF& slave = AddSlaveTf(slaves_, *com, tool, *master);
    // Set just before the opening and after the checks, so a refused opening does not leave the
    // flag behind.
    entry->ReadOnlyOnce = tool.DetailReadOnly;
    com->OwnedByForm = true;
    // Released before ShowForm because the window that opens becomes the owner; keeping the
    // unique_ptr would delete it twice.
    TTfCom* shown = com.release();
    // A window that opened took the component; one that did not leaves it here, and the
    // entry goes with it.
    auto dropUntaken = [&] {
        // The order of the tests matters: the slave may have left the list while the window was
        // shown, so it is read only once it is known to be there. After that, a component without
        // a form was taken by no window.
        if (InList(slaves_, &slave) && slave.Com() == shown && !shown->Form) delete shown;
    };
    try {
        GetTfManWindows().ShowForm(alias, *shown, modal);
    } catch (...) {
        dropUntaken();
        throw;
    }
    dropUntaken();
}

bool TXDBGrid::CanCloseSlaves() { return CanCloseSlaveTfs(slaves_); }

void TXDBGrid::CloseSlaves() { CloseSlaveTfs(slaves_); }
