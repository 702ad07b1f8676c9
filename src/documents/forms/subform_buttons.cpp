#include "documents/forms/subform_buttons.h"

#include "common/app_exception.h"
#include "common/forms/form_view_mode.h"
#include "common/message_boxes.h"
#include "common/valid_info.h"
#include "documents/forms/subtable_grid_form.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tables/xcopy_record.h"
#include "tables/xtable.h"

namespace {

const char16_t kNotForRegisters[] = u"Эту кнопку нельзя использовать для таблиц типа \"Реестр\"";

TInterpForm* FormOf(const TMasOb& array) { return dynamic_cast<TInterpForm*>(array.Form); }

// The active sub-table grid of the form, or null.
TMasGrid* TempGrid(TMasOb* array)
{
    if (!array) return nullptr;
    const int saved = array->GetPos();
    TMesto* place = array->FindMesto(QStringLiteral("GRIDS@TEMPTABLE"));
    array->SetPos(saved);
    if (!place || !place->Control) return nullptr;
    TInterpForm* form = FormOf(*array);
    TMasGrid* grid = form && form->Interpreter ? form->Interpreter->GridOf(place) : nullptr;
    if (!grid && form)
        for (TMasGrid* g : form->findChildren<TMasGrid*>())
            if (g->PlaceName().compare(place->FullName(), Qt::CaseInsensitive) == 0) grid = g;
    return grid && grid->Active() ? grid : nullptr;
}

template <typename F>
void Guarded(F&& step)
{
    try {
        step();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The form's table unless it is a register (then the message, and none).
TXTable* CheckNotRegisterTable(TMasOb& array, TInterpForm* form)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (table && table->TblInfo().TableType == u"REE") {
        InfoBox(form ? form->windowTitle() : ApplicationTitle(), QString::fromUtf16(kNotForRegisters));
        return nullptr;
    }
    return table;
}

// Stores a modified form (false when the store failed), or lets the command places know the
// changes go (a sub-table grid writes nothing back).
bool StoreOrDrop(TInterpForm& form, TMasOb& array)
{
    if (form.IsModified()) {
        array.Changed = 0;
        form.ApplyChanges(true, true);
        return array.Changed == 0 && !form.IsModified();
    }
    form.ApplyChanges(false, true);
    return true;
}

void Move(TMasOb* array, int direction)
{
    if (!array) return;
    TInterpForm* form = FormOf(*array);
    if (!form) return;
    TXTable* table = CheckNotRegisterTable(*array, form);
    if (!table) return;
    if (direction > 0 ? table->Eof() : table->Bof()) return;
    const bool modified = form->IsModified();
    if (!StoreOrDrop(*form, *array)) return;
    const bool mayMove = modified || table->State() != dsInsert;
    if (form->Interpreter && form->Interpreter->OnNavigate) {
        form->Interpreter->OnNavigate(table, direction);
        if (!form->Interpreter->OnNavigate) return;
    } else if (mayMove) {
        if (direction > 0) table->Next();
        else table->Prior();
    } else if (table->State() == dsInsert) {
        table->Cancel();
    }
    SyncTreeWindow(table);
    SubtableGrid::RefreshScreenForm(*array);
}

}  // namespace

void SyncTreeWindow(TDataSet* dataSet)
{
    auto* table = dynamic_cast<TXTable*>(dataSet);
    auto* com = table ? dynamic_cast<TTfCom*>(TableOwner(table)) : nullptr;
    auto* window = com ? dynamic_cast<TTfTreeForm*>(com->Form) : nullptr;
    if (!window || !window->HasTree()) return;
    struct TRestore {
        TTfCom& com;
        TTfCom::TNotify saved;
        ~TRestore() { com.BeforeEditCell = std::move(saved); }
    } restore{*com, std::move(com->BeforeEditCell)};
    com->BeforeEditCell = nullptr;
    window->BeforeEditCell();
}

void TShow_sfValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (info) info->Apply = false;
    TMasGrid* grid = TempGrid(array);
    if (!grid) return;
    Guarded([&] { grid->DoCallScrForm(); });
}

void TAdd_sfValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info) info->Apply = false;
    TMasGrid* grid = TempGrid(array);
    if (!grid || !place) return;
    Guarded([&] {
        TXTable& table = grid->Table();
        const bool copy = place->Name.compare(QStringLiteral("DOUBLE"), Qt::CaseInsensitive) == 0;
        if (copy) {
            TXCopyRecord copier(table);
            copier.SaveCurrentRecord();
            if (!copier.Execute()) return;
            // The copy is the user's new row, though no key was typed into it: moving off it
            // stores it instead of dropping it as an untouched new row.
            if (table.State() == dsInsert && !table.Modified())
                for (int i = 0; i < table.Fields().Count(); ++i)
                    if (TField& f = table.Fields()[i]; !f.IsNull() && !f.ReadOnly) {
                        f.SetValue(f.Value());
                        break;
                    }
        } else {
            grid->AppendRow();
        }
        const bool hasForm = !grid->TfInfo().ScrForm.trimmed().isEmpty();
        if (table.State() == dsInsert && (hasForm || !copy) && grid->OnCallScrForm()) grid->DoCallScrForm();
        if (grid->Grid().focusPolicy() != Qt::NoFocus && grid->Grid().isEnabled()) grid->Grid().setFocus();
    });
}

void TDel_sfValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (info) info->Apply = false;
    TMasGrid* grid = TempGrid(array);
    if (!grid) return;
    Guarded([&] { grid->DeleteRecord(); });
}

void TViewValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    TInterpForm* form = FormOf(*array);
    if (!info->Apply) {
        if (TDataSet* data = array->GetDataSet(); data && data->Active()) data->Cancel();
        return;
    }
    TMasGrid* grid = form && form->Interpreter ? form->Interpreter->GridOf(place) : nullptr;
    if (grid) {
        grid->SetTableViewOnly(true);
        if (!grid->Active()) grid->OpenGrid();
        grid->setVisible(true);
    }
    if (form) SetScreenFormViewMode(*form, QString());
}

void TNextValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (info) info->Apply = false;
    Move(array, 1);
}

void TPrevValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto*, TMasOb* array)
{
    if (info) info->Apply = false;
    Move(array, -1);
}

void TInsertValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info) info->Apply = false;
    if (!array) return;
    TInterpForm* form = FormOf(*array);
    if (!form) return;
    TXTable* table = CheckNotRegisterTable(*array, form);
    if (!table) return;
    if (form->IsModified()) {
        if (!StoreOrDrop(*form, *array)) return;
    } else {
        if (table->State() == dsInsert) return;
        form->ApplyChanges(false, true);
    }
    bool refresh = true;
    try {
        if (form->Interpreter && form->Interpreter->OnNavigate) {
            form->Interpreter->OnNavigate(table, 0);
            refresh = bool(form->Interpreter->OnNavigate);
        } else if (place && place->FieldName == u"INSERT") {
            table->Insert();
        } else {
            table->Append();
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (refresh) {
        SyncTreeWindow(table);
        SubtableGrid::RefreshScreenForm(*array);
    }
}

namespace {
const TExportRegistration regShowSf("TShow_sfValidaction", &TShow_sfValidaction);
const TExportRegistration regAddSf("TAdd_sfValidaction", &TAdd_sfValidaction);
const TExportRegistration regDelSf("TDel_sfValidaction", &TDel_sfValidaction);
const TExportRegistration regView("TViewValidaction", &TViewValidaction);
const TExportRegistration regNext("TNextValidaction", &TNextValidaction);
const TExportRegistration regPrev("TPrevValidaction", &TPrevValidaction);
const TExportRegistration regInsert("TInsertValidaction", &TInsertValidaction);
}  // namespace
