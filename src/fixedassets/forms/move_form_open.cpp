#include "fixedassets/forms/move_form_open.h"

#include "common/app_exception.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "fixedassets/forms/transfer_form.h"
#include "fixedassets/movements/move_form.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "screenforms/forms/form_interpr.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

bool Editing(const TDataSet& d) { return d.State() == dsEdit || d.State() == dsInsert; }

void Warn(const QString& caption, const QString& text) { GetPrompts().Message(TMsgKind::Warning, caption, text, mbOK, mrOk); }

QString PlaceText(TMasOb& places, const char* name) { return MoveFormPlaceText(places, name); }
int Setting(const char16_t* key) { return MoveFormSetting(key); }
TField* RowField(TDataSet& row, const char* alias) { return MoveRowField(row, alias); }

// The card form's working table drops the edit that started the operation.
void CancelCardEdit(const TMoveEditState& edit)
{
    if (!edit.FromCardChange) return;
    TOCCardFormState* state = OCCardFormState();
    if (state && state->Open && state->CardTable && Editing(*state->CardTable)) state->CardTable->Cancel();
}

void CancelRow(TDataSet& row)
{
    if (Editing(row)) row.Cancel();
}

}  // namespace

void MoveFormStore(TMoveEditState& edit, TDataSet& row, TFISaveInfo& info)
{
    TWaitBox wait(MoveText(MoveMsg::Saving));
    TMasOb* places = info.Places;
    if (!places) {
        info.Done = false;
        return;
    }
    edit.TypeIndex = qint8(MoveOperTypeIndex(PlaceText(*places, "_FIELDS@OPER_TYPE")));
    if (edit.TypeIndex < 0)
        if (TField* t = RowField(row, "OPER_TYPE")) edit.TypeIndex = qint8(MoveOperTypeIndex(t->AsString()));
    wait.PopAll();
    edit.Stored = ValidateMoveForm(edit, *places);
    if (!edit.Stored || edit.TypeIndex < 0) {
        if (edit.Stored) Warn(ApplicationTitle(), MoveText(MoveMsg::NeedOperCode));
        info.Done = false;
        CancelCardEdit(edit);
        return;
    }
    try {
        if (edit.FromCardChange) {
            if (Setting(u"cfg_OCIMove") == 2 ||
                (Setting(u"cfg_OCIMove") == 1 && edit.TypeIndex <= 2 && !AskReflectMoveChange(edit.TypeIndex, true))) {
                // Nothing goes into the movement table; the card's change stays undone.
                if (row.State() == dsInsert || edit.Closing) CancelRow(row);
                CancelCardEdit(edit);
                return;
            }
            MarkMoveFieldChanged(QStringLiteral("DATE_DOC"));
            places->StoreToTable();
            edit.StoredFromCard = true;
        } else {
            MarkMoveFieldChanged(QStringLiteral("DATE_DOC"));
            places->StoreToTable();
        }
    } catch (const EAbort&) {
        info.Done = false;
    } catch (const std::exception& e) {
        info.Done = false;
        ShowAppException(e);
    }
}

void MoveFormFinish(TMoveEditState& edit, TFormInterpr& interpreter, TFIValidInfo& info)
{
    edit.Closing = true;
    TInterpForm* form = interpreter.GetForm();
    if (!form || !form->Places) return;
    TDataSet* row = form->Places->DataSet;
    const auto store = [&](bool withBasis) {
        edit.Stored = ValidateMoveForm(edit, *form->Places);
        if (!edit.Stored) {
            info.Accept = false;
            return;
        }
        form->ApplyChanges(true, true);
        // A store that failed keeps the form open with what the user typed.
        if (form->IsModified()) {
            info.Accept = false;
            return;
        }
        if (withBasis && row) UpdateMoveBasisDoc(edit, *form->Places, *row);
    };
    if (!form->IsModified()) {
        form->ApplyChanges(false, true);
        if (row) CancelRow(*row);
        CancelCardEdit(edit);
        edit.TypeFixed = false;
        return;
    }
    if (info.Save) {
        store(true);
        return;
    }
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, form->windowTitle(),
                                            MoveText(edit.FromCardChange ? MoveMsg::AskSaveMoves : MoveMsg::AskSaveCard),
                                            mbYes | mbNo | mbCancel, mrNo);
    if (answer == mrYes) {
        store(false);
        return;
    }
    if (answer == mrNo) {
        form->ApplyChanges(false, true);
        edit.Stored = false;
        if (row) CancelRow(*row);
        CancelCardEdit(edit);
        return;
    }
    edit.Stored = false;
    edit.Closing = false;
    CancelCardEdit(edit);
    info.Accept = false;
}

void OpenMoveScreenForm(TXTable& moves, bool typeFixed)
{
    try {
        TMasOb places;
        places.LoadSmart(&moves, 0);
        TFormInterpr interpreter(&places, false);
        const QString name = QStringLiteral("OC_MOVE");
        if (!interpreter.LoadForm(name)) throw Exception(MoveText(MoveMsg::CannotOpenForm) + name);
        TMoveEditState& edit = GetMoveContext().Edit;
        edit.Stored = true;
        edit.Closing = false;
        edit.FromCardChange = false;
        edit.TypeFixed = typeFixed;
        TXTable* table = &moves;
        interpreter.OnValid = [&edit](TFormInterpr& i, TFIValidInfo& v) { MoveFormFinish(edit, i, v); };
        interpreter.OnSave = [&edit, table](TFISaveInfo& s) { MoveFormStore(edit, *table, s); };
        TInterpForm* form = interpreter.GetForm();
        const bool inserting = moves.State() == dsInsert;
        if (!inserting && form && form->Places)
            if (TMesto* inw = form->Places->FindMesto(QStringLiteral("_FIELDS@INW")); inw && inw->Control)
                inw->Control->SetControlEnabled(false);
        if (inserting && form && form->Places) PresetOperAccount(edit, moves, *form->Places);
        interpreter.Show(inserting);
        edit.TypeFixed = false;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (Editing(moves)) moves.Cancel();
}

void InstallMoveScreenForm()
{
    OCRegisterSteps().OpenMoveScreenForm = [](TXTable& moves) { OpenMoveScreenForm(moves, false); };
    // The carry and the transfer form serve the card's changes.
    static TOCFormMoveOperations operations;
    SetMoveOperations(&operations);
}
