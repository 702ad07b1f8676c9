/*
 * Carries out grid commands for whichever window owns the grid and table: it takes both as
 * arguments and keeps no state between calls. The text commands go through OpenEditor, so they act
 * only while a cell is being edited. Field commands first turn the selected column into the field
 * that really stores its value, and the clearing function then works on that field. The item-state
 * functions prepare the popup from the same grid state that the commands test again when they run.
 */
#include "tableforms/forms/tf_grid_commands.h"

#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/xtable.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {

namespace Txt {
inline constexpr char16_t DeleteQuestion[] = u"Удалить запись?";
inline constexpr char16_t DeleteCaption[] = u"Внимание!";
inline constexpr char16_t DeleteSelection[] = u"Удалить выделенное";
inline constexpr char16_t DeleteChar[] = u"Удалить символ";
inline constexpr char16_t ClearField[] = u"Очистить поле";
}  // namespace Txt

// The open cell editor, or null.
TXInplaceEdit* OpenEditor(TXDBGrid& grid)
{
    TXInplaceEdit* editor = grid.InplaceEditor();
    return grid.EditorMode() && editor ? editor : nullptr;
}

}  // namespace

void TfFixColumn(TXDBGrid& grid)
{
    const int index = grid.SelectedIndex();
    if (index < 0) return;
    // With nothing fixed, choosing column 2 fixes columns 0 to 2, a count of 3. Choosing column 2
    // again finds 2 < 3 and sets 2, which releases it. Choosing column 1 instead leaves just
    // column 0 fixed.
    grid.SetFixedColumns(index < grid.FixedColumns() ? index : index + 1);
}

void TfFixColumnState(TXDBGrid& grid, QAction& item)
{
    const int index = grid.SelectedIndex();
    item.setCheckable(true);
    // With five columns, index 4 is refused, since fixing it would leave no column to scroll.
    const bool usable = index >= 0 && index < grid.Columns().Count() - 1;
    item.setEnabled(usable);
    item.setChecked(usable && index < grid.FixedColumns());
}

TField* TfCommandField(TXDBGrid& grid, TXTable& table, bool keyOnly)
{
    TXColumn* column = grid.SelectedColumn();
    TField* field = column ? column->Field() : nullptr;
    if (!field) return nullptr;
    const bool columnReadOnly = column->ReadOnly || field->ReadOnly;
    const TTblField* desc = table.TblInfo().FindFieldByName(field->FieldName());
    const bool tableReadOnly = !table.CanModify();
    if (desc && desc->ColumnKind == 3 && columnReadOnly && !tableReadOnly) return table.FindField(desc->DictField);
    // Several key fields are joined by semicolons and the first is taken: "A; B" gives A. This
    // test and the one above come before the `keyOnly` exit, because they yield the fields that
    // exit must let through.
    if (desc && desc->ColumnKind == 2 && desc->LookupType == 1 && !tableReadOnly)
        return table.FindField(desc->KeyFields.section(QLatin1Char(';'), 0, 0).trimmed());
    if (keyOnly || columnReadOnly) return nullptr;
    return field;
}

TField* TfClearableField(TXDBGrid& grid, TXTable& table, bool requiredCheck)
{
    if (grid.ReadOnly()) return nullptr;
    TField* field = TfCommandField(grid, table, true);
    if (!field) return nullptr;
    if (requiredCheck) {
        // The description is looked up again because `field` may be the code or key field rather
        // than the column's own, and that is the one that must accept null.
        const TTblField* desc = table.TblInfo().FindFieldByName(field->FieldName());
        if (!desc || desc->NotNull || field->Required) return nullptr;
    }
    return field;
}

void TfClearField(TXTable& table, TField& field)
{
    // Bof and Eof together mean an empty table. The dsInsert test keeps a record already being
    // added from being followed by a second one.
    if (table.Bof() && table.Eof() && table.State() != dsInsert) table.Append();
    else if (table.State() == dsBrowse) table.Edit();
    field.Clear();
}

void TfCutText(TXDBGrid& grid)
{
    TXInplaceEdit* editor = OpenEditor(grid);
    if (!editor || !editor->hasSelectedText() || !grid.MayModifyCell()) return;
    editor->cut();
}

void TfCopyText(TXDBGrid& grid)
{
    TXInplaceEdit* editor = OpenEditor(grid);
    if (editor && editor->hasSelectedText()) editor->copy();
}

void TfPasteText(TXDBGrid& grid)
{
    TXInplaceEdit* editor = OpenEditor(grid);
    if (!editor || QGuiApplication::clipboard()->text().isEmpty() || !grid.MayModifyCell()) return;
    editor->paste();
}

bool TfDeleteText(TXDBGrid& grid)
{
    TXInplaceEdit* editor = OpenEditor(grid);
    if (!editor) return false;
    // True reports that an editor was open, even though the cell refused the change, so the answer
    // does not mean that text was deleted.
    if (!grid.MayModifyCell()) return true;
    if (editor->hasSelectedText() || editor->cursorPosition() < editor->text().size()) editor->del();
    return true;
}

void TfEditItemStates(TXDBGrid& grid, QAction* cut, QAction* copy, QAction* paste, QAction& del, bool clearable)
{
    TXInplaceEdit* editor = OpenEditor(grid);
    for (QAction* clip : {cut, copy, paste})
        if (clip) clip->setVisible(editor != nullptr);
    if (editor) {
        const bool selection = editor->hasSelectedText();
        if (cut) cut->setEnabled(selection);
        if (copy) copy->setEnabled(selection);
        if (paste) paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
        del.setVisible(true);
        del.setEnabled(true);
        del.setText(T(selection ? Txt::DeleteSelection : Txt::DeleteChar));
    } else {
        del.setVisible(clearable);
        del.setEnabled(clearable);
        del.setText(T(Txt::ClearField));
    }
}

void TfDeleteAnsweredRecord(TXTable& table, TXDBGrid& grid, TMRMode answer)
{
    if (answer == mrmKeep) return;
    // Any answer besides mrmKeep and mrmAsk goes straight to the deletion. The question defaults
    // to No.
    if (answer == mrmAsk && GetPrompts().Message(TMsgKind::Confirmation, T(Txt::DeleteCaption),
                                                 T(Txt::DeleteQuestion), mbYes | mbNo, mrNo) != mrYes)
        return;
    // The editor closes first: what it still holds belongs to the record that goes.
    if (grid.EditorMode()) grid.SetEditorMode(false);
    TWaitCursor wait;
    try {
        table.Delete();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        table.ShowError(QString::fromUtf8(e.what()));
    }
}
