#include "fixedassets/forms/move_form_open.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "common/forms/form_view_mode.h"
#include "common/forms/get_form_messages.h"
#include "fixedassets/forms/oc_card_session.h"
#include "fixedassets/forms/transfer_form.h"
#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_card_form_texts.h"
#include "fixedassets/movements/move_form.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/tf_info.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <map>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

bool Editing(const TDataSet& d) { return d.State() == dsEdit || d.State() == dsInsert; }

// The state of the card form now open; null when none is.
TOCCardFormState* OpenCardState()
{
    TOCCardSession* session = TOCCardSession::Current();
    return session ? &session->State() : nullptr;
}

// The open card form's marks for the movement rules; null when no card form is open.
TMoveCardMarks* OpenCardMarks()
{
    TOCCardSession* session = TOCCardSession::Current();
    return session ? &session->Marks() : nullptr;
}

// The open card form carries a change of its own into its movements.
bool ChangeFromCard()
{
    const TMoveCardMarks* marks = OpenCardMarks();
    return marks && marks->FromCardChange;
}

void Warn(const QString& caption, const QString& text) { GetPrompts().Message(TMsgKind::Warning, caption, text, mbOK, mrOk); }

QString PlaceText(TMasOb& places, const char* name) { return MoveFormPlaceText(places, name); }
int Setting(const char16_t* key) { return MoveFormSetting(key); }
TField* RowField(TDataSet& row, const char* alias) { return MoveRowField(row, alias); }

// The open card form whose movement grid's rows these are; null for any other rows.
TOCCardFormState* CardOfMoveGrid(const TDataSet& rows)
{
    TOCCardFormState* state = OpenCardState();
    return state && state->MoveGrid == &rows ? state : nullptr;
}

// The card form's working table drops the edit that started the operation.
void CancelCardEdit()
{
    if (!ChangeFromCard()) return;
    TOCCardFormState* state = OpenCardState();
    if (state && state->Open && state->CardTable && Editing(*state->CardTable)) state->CardTable->Cancel();
}

void CancelRow(TDataSet& row)
{
    if (Editing(row)) row.Cancel();
}

// The operation's form over the movement table writes a typed value into the row without the
// field's events; the operation code typed there (and, on a new row, the inventory number) is
// checked and applied here, from the form's notice that a place changed, as the row's field rules take it: the
// code brings its operation's type and accounts, the number its card. A value the rules
// refuse is said and goes back, the form stays with the rest of what was typed. A blank or
// zero code is left to the form's own check at OK. Over the card's movement grid only a row
// without its type yet (a new row of the grid) is watched: an operation the card started has
// its type and code from the card.
class TMoveFormFieldWatch final : public QWidget, public TGetFormClient {
public:
    TMoveFormFieldWatch(TInterpForm& form, TXTable& row, bool untypedOnly = false)
        : QWidget(&form), form_(form), row_(row), untypedOnly_(untypedOnly)
    {
        hide();
        Remember();
    }
    intptr_t GetFormMessage(TGetFormMsg& msg) override
    {
        if (msg.Msg != gmPlaceNotice || msg.WParam != 1 || busy_ || !row_.Active() || !Editing(row_) || !form_.Places)
            return 0;
        if (untypedOnly_) {
            TField* type = RowField(row_, "OPER_TYPE");
            if (!type || !type->AsString().trimmed().isEmpty()) {
                Remember();
                return 0;
            }
        }
        busy_ = true;
        for (const char* alias : {"INW", "OPER_COD"}) {
            TField* f = RowField(row_, alias);
            if (!f) continue;
            const QVariant now = f->IsNull() ? QVariant() : f->Value();
            QVariant& seen = seen_[QLatin1String(alias)];
            if (now == seen) continue;
            const QVariant before = seen;
            seen = now;
            const bool code = qstrcmp(alias, "OPER_COD") == 0;
            if (code ? (f->IsNull() || f->AsInteger() == 0) : (row_.State() != dsInsert || f->AsString().trimmed().isEmpty()))
                continue;
            try {
                MoveFieldValidate(row_, *f, QString::fromLatin1(alias), OpenCardState());
            } catch (const EAbort&) {
                Restore(*f, before);
            } catch (const std::exception& e) {
                ShowAppException(e);
                Restore(*f, before);
            }
            // What the rules wrote into the row shows in the form.
            form_.Places->LoadFromDataSet(&row_);
            form_.Places->RefreshControls(nullptr);
            Remember();
        }
        busy_ = false;
        return 0;
    }

private:
    static void Restore(TField& f, const QVariant& before) { SetFieldDbValue(f, before, true); }
    void Remember()
    {
        for (const char* alias : {"INW", "OPER_COD"})
            if (TField* f = RowField(row_, alias)) seen_[QLatin1String(alias)] = f->IsNull() ? QVariant() : f->Value();
    }
    TInterpForm& form_;
    TXTable& row_;
    std::map<QString, QVariant> seen_;
    const bool untypedOnly_;
    bool busy_ = false;
};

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
        CancelCardEdit();
        return;
    }
    // An operation of the open card goes with the card: a card its checks refuse takes no
    // movement either. The check says why; nothing is written and the form stays.
    if (TOCCardFormState* state = OpenCardState();
        state && state->Open && state->Places && (ChangeFromCard() || &row == state->MoveGrid) &&
        !CheckCardRequiredFields(*state, *state->Places)) {
        edit.Stored = false;
        info.Done = false;
        return;
    }
    try {
        // The card's grid row goes into editing without its before-edit handler, so that the
        // marks of the fields the operation changed survive.
        if (const TOCCardFormState* state = OpenCardState(); state && state->Open && &row == state->MoveGrid &&
                                                                 row.State() == dsBrowse) {
            TDataSetNotify beforeEdit = std::move(row.BeforeEdit);
            row.BeforeEdit = nullptr;
            try {
                row.Edit();
            } catch (...) {
                row.BeforeEdit = std::move(beforeEdit);
                throw;
            }
            row.BeforeEdit = std::move(beforeEdit);
        }
        if (ChangeFromCard()) {
            if (Setting(u"cfg_OCIMove") == 2 ||
                (Setting(u"cfg_OCIMove") == 1 && edit.TypeIndex <= 2 && !AskReflectMoveChange(edit.TypeIndex, true))) {
                // Nothing goes into the movement table; the card's change stays undone.
                if (row.State() == dsInsert || edit.Closing) CancelRow(row);
                CancelCardEdit();
                return;
            }
            MarkMoveFieldChanged(QStringLiteral("DATE_DOC"));
            places->StoreToTable();
            edit.StoredFromCard = true;
        } else {
            MarkMoveFieldChanged(QStringLiteral("DATE_DOC"));
            // The form wrote what was typed into the card's grid row without the field's
            // events: the fields it changed are marked here, so that the after-save work
            // carries the operation into the card.
            if (const TOCCardFormState* state = OpenCardState(); state && state->Open && &row == state->MoveGrid)
                for (const char* alias : kTrackedMoveFields)
                    if (TField* f = RowField(row, alias)) {
                        const QVariant now = f->IsNull() ? QVariant() : f->Value();
                        const QVariant old = f->OldValue();
                        if (now.isNull() != old.isNull() || (!now.isNull() && now != old))
                            MarkMoveFieldChanged(QString::fromLatin1(alias));
                    }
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
        if (withBasis && row) UpdateMoveBasisDoc(OpenCardState(), edit, *form->Places, *row);
    };
    if (!form->IsModified()) {
        form->ApplyChanges(false, true);
        if (row) CancelRow(*row);
        CancelCardEdit();
        if (TMoveCardMarks* marks = OpenCardMarks()) marks->TypeFixed = false;
        return;
    }
    if (info.Save) {
        store(true);
        return;
    }
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, form->windowTitle(),
                                            MoveText(ChangeFromCard() ? MoveMsg::AskSaveMoves : MoveMsg::AskSaveCard),
                                            mbYes | mbNo | mbCancel, mrNo);
    if (answer == mrYes) {
        store(false);
        return;
    }
    if (answer == mrNo) {
        form->ApplyChanges(false, true);
        edit.Stored = false;
        if (row) CancelRow(*row);
        CancelCardEdit();
        return;
    }
    edit.Stored = false;
    edit.Closing = false;
    CancelCardEdit();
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
        // An operation of its own: the open card carries no change into it; a type the card
        // gave it stays fixed while it is shown.
        if (TMoveCardMarks* marks = OpenCardMarks()) {
            marks->FromCardChange = false;
            marks->TypeFixed = typeFixed;
        }
        TXTable* table = &moves;
        interpreter.OnValid = [&edit](TFormInterpr& i, TFIValidInfo& v) { MoveFormFinish(edit, i, v); };
        interpreter.OnSave = [&edit, table](TFISaveInfo& s) { MoveFormStore(edit, *table, s); };
        TInterpForm* form = interpreter.GetForm();
        const bool inserting = moves.State() == dsInsert;
        if (!inserting && form && form->Places)
            if (TMesto* inw = form->Places->FindMesto(QStringLiteral("_FIELDS@INW")); inw && inw->Control)
                inw->Control->SetControlEnabled(false);
        if (inserting && form && form->Places) PresetOperAccount(OpenCardState(), edit, moves, *form->Places);
        if (form) new TMoveFormFieldWatch(*form, moves);
        interpreter.Show(inserting);
        if (TMoveCardMarks* marks = OpenCardMarks()) marks->TypeFixed = false;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (Editing(moves)) moves.Cancel();
}

// --- the card form's movement grid ---

namespace {

// The stored form of the grid's description does not load.
class ECannotOpenMoveForm : public Exception {
public:
    ECannotOpenMoveForm() : Exception(QString::fromUtf16(OCCardEventText::CannotOpenMoveForm)) {}
};

// The field's name in its table's description.
QString AliasOf(TXTable& table, TField& field)
{
    for (const auto& d : table.TblInfo().Fields)
        if (d->Field == &field || d->FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0) return d->Alias;
    return field.FieldName();
}

// The open card form's place of the movement grid, its grid opened.
TMasGrid* CardMoveGrid(TOCCardFormState& state)
{
    if (!state.Open || !state.Places || !state.Interpreter) return nullptr;
    TMesto* place = state.Places->FindMesto(QStringLiteral("GRIDS@OC_MOVETMP"));
    TMasGrid* grid = place ? state.Interpreter->GridOf(place) : nullptr;
    if (!grid || (!grid->Active() && !grid->OpenGrid())) return nullptr;
    return grid;
}

bool CardFormViewOnly(const TOCCardFormState* state)
{
    TInterpForm* form = state && state->Open && state->Interpreter ? state->Interpreter->GetForm() : nullptr;
    return form && form->ViewMode();
}

// The grid's row in the form the grid's description names; nothing opens when the user declines
// to store a new card. Raises ECannotOpenMoveForm when the form does not load.
void ShowGridMoveForm(TMoveEditState& edit, TTfCtl& grid)
{
    const QString name = grid.TfInfo().ScrForm.trimmed();
    if (name.isEmpty()) throw Exception(MoveText(MoveMsg::NoGridScreenForm));
    TXTable& rows = grid.Table();
    TMasOb places;
    places.LoadSmart(&rows, 0);
    TOCCardFormState* state = OpenCardState();
    if (state && state->Open && !AskSaveNewCardOfForm(*state)) return;
    TFormInterpr interpreter(&places, false);
    // A form that is missing or does not read is said once, by the card's own message.
    TWMan::TItem item;
    try {
        GetFWMan().LoadItem(item, name);
        places.FormAlias = item.TfAlias;
        if (!interpreter.ReadForm(item.Controls.Bytes())) throw ECannotOpenMoveForm();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        throw ECannotOpenMoveForm();
    }
    TInterpForm* form = interpreter.GetForm();
    if (!form || !form->Places) throw ECannotOpenMoveForm();
    if (CardFormViewOnly(state)) SetScreenFormViewMode(*form, QString::fromUtf16(OCCardText::ViewSuffix));
    const bool inserting = rows.State() == dsInsert;
    if (inserting) PresetOperAccount(state, edit, rows, *form->Places);
    edit.Stored = true;
    edit.Closing = false;
    edit.StoredFromCard = false;
    TXTable* table = &rows;
    interpreter.OnValid = [&edit](TFormInterpr& i, TFIValidInfo& v) { MoveFormFinish(edit, i, v); };
    interpreter.OnSave = [&edit, table](TFISaveInfo& s) { MoveFormStore(edit, *table, s); };
    if (TMesto* inw = form->Places->FindMesto(QStringLiteral("_FIELDS@INW")); inw && inw->Control)
        inw->Control->SetControlEnabled(false);
    new TMoveFormFieldWatch(*form, rows, true);
    interpreter.Show(inserting || edit.ShowAsNew);
}

}  // namespace

void OpenGridMoveForm(TMoveEditState& edit, TTfCtl& grid)
{
    try {
        ShowGridMoveForm(edit, grid);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (Editing(grid.Table())) grid.Table().Cancel();
}

bool OpenCardMoveForm(TMoveEditState& edit, const QString& typeText, bool showAsNew)
{
    TOCCardFormState* state = OpenCardState();
    const int k = MoveOperTypeIndex(typeText);
    TMasGrid* grid = state && k >= 0 ? CardMoveGrid(*state) : nullptr;
    TMoveCardMarks* open = OpenCardMarks();
    if (!grid || !open) return false;
    TMoveCardMarks& marks = *open;
    // A card opened for the first time is stored first; a No opens nothing and says nothing.
    if (!AskSaveNewCardOfForm(*state)) return true;
    TXTable& rows = grid->Table();
    const QString type = QString::fromUtf16(kMoveOperTypes[k].Text);
    bool result = true;
    try {
        if (Editing(rows)) rows.Post();
        TOC_DopTables& dop = CardGridContext().DopTables;
        const bool components = k == 6 && dop.ChangeActive;
        bool found = false;
        if (components && !dop.Deleting) found = LocateCardMoveRow(rows, type, QVariant(dop.RowUnicod));
        else if (k <= 2) found = LocateCardMoveRow(rows, type);
        if (!found) {
            if (!BeginMoveRow(state, edit, rows, type, 1, nullptr)) return false;
            // The component's row is found again by its code at the component's next change.
            if (components && !dop.Deleting)
                if (TField* c = MoveRowField(rows, "COD_COMPLECT")) SetFieldValue(*c, TMValue(Variant(dop.RowUnicod)), true);
        }
        if (components && state->CardTable) {
            if (!Editing(rows)) rows.Edit();
            ApplyCompDeltasToMove(dop, *state->CardTable, rows);
        } else if (rows.State() == dsInsert) {
            RecordCardDeltas(state, rows, type);
        }
        marks.FromCardChange = true;
        edit.ShowAsNew = showAsNew;
        marks.TypeFixed = true;
        try {
            ShowGridMoveForm(edit, *grid);
        } catch (const ECannotOpenMoveForm&) {
            result = false;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    marks.FromCardChange = false;
    marks.TypeFixed = false;
    edit.ShowAsNew = false;
    try {
        if (Editing(rows)) rows.Cancel();
    } catch (const std::exception&) {
    }
    return result;
}

namespace {

// Around a save or deletion of a row of the card's movements: when its after-save work wrote
// into the card's working row, the card form counts itself changed, so that its close asks
// whether to store the card.
class TCardFormChangeWatch {
public:
    TCardFormChangeWatch()
    {
        if (TOCCardSession* session = TOCCardSession::Current()) session->TakeChangedByMoves();
    }
    ~TCardFormChangeWatch()
    {
        TOCCardSession* session = TOCCardSession::Current();
        if (!session) return;
        // A movement waiting in the card's transaction is a change of the card: the close asks
        // whether to store it, and No drops the movement with the card's change.
        const bool changed = session->TakeChangedByMoves();
        if (!changed && !session->HoldsCardTransaction()) return;
        TInterpForm* form = session->Form();
        if (!form) return;
        // The card's values as they stand now are those the movement was made for.
        session->ForgetFieldChanges();
        if (!form->ViewMode()) form->SetModified(true);
    }
    TCardFormChangeWatch(const TCardFormChangeWatch&) = delete;
    TCardFormChangeWatch& operator=(const TCardFormChangeWatch&) = delete;
};

}  // namespace

void CardMoveGridHandlers(TTfCtl& grid)
{
    TMoveEditState& edit = GetMoveContext().Edit;
    TXTable& table = grid.Table();
    MarkMoveFieldsTracked(nullptr, table);
    // A row of the card's movements is written in the card's transaction, each post a part of
    // its own: it is stored with the card or dropped with it.
    table.FNestPostTransaction = true;
    table.FBeforePostTransaction = [](TXTable&) {
        if (TOCCardSession* session = TOCCardSession::Current()) session->JoinCardTransaction();
    };
    // The grid's columns of the tracked fields reach the handlers too.
    for (const char* name : kTrackedMoveFields) {
        const TTblField* f = table.TblInfo().FindField(L(name));
        TTfColumn* c = grid.TfInfo().FindColumn(f ? f->FieldName : L(name));
        if (!c) continue;
        c->FieldValidateHandled = c->FieldChangeHandled = true;
        if (qstrcmp(name, "OPER_COD") == 0 || qstrcmp(name, "INW") == 0) c->CallLookupHandled = true;
    }
    grid.BeforeEdit = [](TDataSet&) { ResetMoveFieldChanges(); };
    table.AfterInsert = [](TDataSet&) { ResetMoveFieldChanges(); };
    table.BeforeInsert = [](TDataSet&) {
        TOCCardFormState* state = OpenCardState();
        if (state && state->Open && !AskSaveNewCardOfForm(*state)) throw EAbort();
    };
    table.AfterOpen = [](TDataSet& ds) {
        TOCCardFormState* state = CardOfMoveGrid(ds);
        if (!state) return;
        int cod = state->CardCod;
        if (state->RegTable && state->RegTable->Active())
            if (TField* f = state->RegTable->FindField(QStringLiteral("COD")); f && !f->IsNull()) cod = int(f->AsFloat());
        LoadCardMoveTypes(state->MoveTypes, cod);
    };
    TDataSetNotify beforeClose = table.BeforeClose;
    table.BeforeClose = [beforeClose](TDataSet& ds) {
        if (TOCCardFormState* state = CardOfMoveGrid(ds)) state->MoveTypes.clear();
        if (beforeClose) beforeClose(ds);
    };
    TXTable* rows = &table;
    TTfCtl* owner = &grid;
    grid.OnCallLookup = [rows, owner](TField& f) {
        try {
            MoveFieldLookup(*rows, f, AliasOf(*rows, f), owner, OpenCardState());
        } catch (const std::exception&) {
        }
    };
    grid.OnFieldValidate = [rows](TField& f) {
        try {
            MoveFieldValidate(*rows, f, AliasOf(*rows, f), OpenCardState());
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowAppException(e);
            throw EAbort();
        }
    };
    grid.OnFieldChange = [rows](TField& f) { MarkMoveFieldChanged(AliasOf(*rows, f)); };
    grid.SetBeforeEditCell([rows](TTfCtl& g) {
        if (TField* f = g.Grid().SelectedField()) MoveBeforeEditCell(*rows, AliasOf(*rows, *f), OpenCardState());
    });
    grid.OnNewRecord = [rows](TDataSet& ds) {
        const TOCCardFormState* state = OpenCardState();
        auto* card = state && state->Open ? dynamic_cast<TXTable*>(state->CardTable) : nullptr;
        if (card && card->Active()) CardToMoveRow(card->TblInfo(), *card, rows->TblInfo(), ds);
    };
    grid.AfterPost = [rows](TDataSet& ds) {
        const TCardFormChangeWatch watch;
        MoveAfterPost(ds, rows->TblInfo(), TOCCardSession::Current());
        TField* t = MoveRowField(ds, "OPER_TYPE");
        const QString type = t ? t->AsString().trimmed() : QString();
        const int k = MoveOperTypeIndex(type);
        if (TOCCardFormState* state = CardOfMoveGrid(ds); state && k >= 0 && k <= 2 && !state->MoveTypes.contains(type))
            state->MoveTypes << type;
    };
    grid.BeforeDelete = [rows](TDataSet& ds) {
        try {
            MoveBeforeDelete(ds, rows->TblInfo(), TOCCardSession::Current());
            if (TOCCardFormState* state = CardOfMoveGrid(ds))
                if (TField* t = MoveRowField(ds, "OPER_TYPE")) state->MoveTypes.removeAll(t->AsString().trimmed());
        } catch (...) {
            throw EAbort();
        }
    };
    grid.AfterDelete = [rows](TDataSet& ds) {
        const TCardFormChangeWatch watch;
        MoveAfterDelete(ds, rows->TblInfo(), TOCCardSession::Current());
    };
    grid.SetOnCallScrForm([&edit](TTfCtl& g) { OpenGridMoveForm(edit, g); });
}

bool TOCFormMoveOperations::SetupMoveCompGrid(const QString& operType, bool valueChange)
{
    return OpenCardMoveForm(GetMoveContext().Edit, operType, valueChange);
}

void TOCFormMoveOperations::ApplyOperGroupChange(const QString& group, TField& field)
{
    StartCardChangeMove(OpenCardState(), GetMoveContext().Edit, group, field);
}

void InstallMoveScreenForm()
{
    OCRegisterSteps().OpenMoveScreenForm = [](TXTable& moves) { OpenMoveScreenForm(moves, false); };
    CardGridContext().Hooks.CardMoveGridHandlers = CardMoveGridHandlers;
    OCCardSeams().OpenCardMoveForm = [](const QString& operType, bool showAsNew) {
        return OpenCardMoveForm(GetMoveContext().Edit, operType, showAsNew);
    };
    // The carry and the transfer form serve the card's changes.
    static TOCFormMoveOperations operations;
    SetMoveOperations(&operations);
}
