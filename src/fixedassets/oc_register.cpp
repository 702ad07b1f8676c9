#include "fixedassets/oc_register.h"
#include "fixedassets/oc_field_actions.h"
#include "fixedassets/movements/move_save.h"

#include "tableforms/tf_event_procs.h"
#include "fixedassets/oc_colors.h"

#include "fixedassets/oc_amort_forms.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_card_rows.h"
#include "fixedassets/oc_register_buttons.h"
#include "fixedassets/oc_mileage.h"
#include "fixedassets/oc_dispatch_texts.h"
#include "fixedassets/oc_register_texts.h"
#include "fixedassets/oc_register_keys.h"
#include "fixedassets/oc_card_keys.h"
#include "fixedassets/oc_new_card.h"
#include "fixedassets/oc_register_setup.h"
#include "fixedassets/oc_register_steps.h"

#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_revaluation.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_revaluation_rules.h"
#include "fixedassets/movements/move_carry.h"
#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/movements/move_texts.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "tableforms/tf_info.h"

#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "commondb/commondb_seams.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <array>

namespace {

struct TOCComponents {
    std::unique_ptr<TTfOC> oc;
    std::array<std::unique_ptr<TTfCom>, 3> coms;
};

TOCComponents& Components()
{
    static TOCComponents components;
    return components;
}

// A command whose work is not built yet says so, as the dispatcher's commands do.
void NotAvailable(const QString& text)
{
    InfoBox(ApplicationTitle(), QString::fromUtf16(OCDispatchText::NotAvailable) + text);
}

// The text the table layer shows where no reference book is provided.
constexpr int kNoRefBookHere = 11010;

bool Is(const QString& name, const char* text) { return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; }

// The field's table as the register's rules see it: its alias and the field's alias in its
// description; both empty for a field of any other data set.
struct TFieldPlace {
    TXTable* Table = nullptr;
    QString TableAlias;
    QString FieldAlias;
};

TFieldPlace PlaceOf(TField& field)
{
    TFieldPlace place;
    place.Table = dynamic_cast<TXTable*>(field.DataSet());
    if (!place.Table) return place;
    place.TableAlias = place.Table->TblAlias();
    for (const auto& d : place.Table->TblInfo().Fields)
        if (d->Field == &field || d->FieldName.compare(field.FieldName(), Qt::CaseInsensitive) == 0) {
            place.FieldAlias = d->Alias;
            break;
        }
    return place;
}

// No rule runs while the register's table form serves as a reference-book choice.
bool InChoiceWindow(const TXTable& table)
{
    auto* com = dynamic_cast<TTfCom*>(TableOwner(&table));
    return com && (com->InLookup || (com->Form && com->Form->IsLookup()));
}

}  // namespace

TTfOC::TTfOC() : buttonHandlers_(std::make_unique<TStringList>()) {}

TTfOC::~TTfOC()
{
    TStringList& list = *buttonHandlers_;
    while (list.Count() > 0) {
        auto* entry = static_cast<TOCButtonEntry*>(list.Objects(0));
        if (entry) {
            // Neither the window nor the component belongs to the entry.
            entry->Window = nullptr;
            entry->Com = nullptr;
            delete entry;
        }
        list.Delete(0);
    }
}

namespace {
// The register's tables that share the operation reference while a form of theirs is open.
bool UsesOperReference(const QString& alias)
{
    for (const char* a : {"OC_NOM", "OC_NOMO", "OC_AMORT", "OC_PROB", "OC_MOVE", "OC_POCR"})
        if (Is(alias, a)) return true;
    return false;
}
QString TableAliasOf(const TTfCom& com) { return com.Table ? com.Table->TblAlias() : QString(); }
bool IsMoveTable(const TDataSet& table)
{
    auto* x = dynamic_cast<const TXTable*>(&table);
    return x && Is(x->TblAlias(), "OC_MOVE");
}
}  // namespace

void OCRegisterInit(TTfOC& oc, TTfCom& com)
{
    const QString alias = TableAliasOf(com);
    if (Is(alias, "OC_NOM")) AttachOCNomCargo(oc, com);
    ApplyOCRegisterInit(oc, com);
    if (Is(alias, "OC_POCK") || Is(alias, "OC_POCR")) EnableRevalFieldEvents(com);
    if (UsesOperReference(alias)) {
        UseOCMovesTable(alias, true);
        // The reference goes with the window however the window goes: closed by the user, or
        // torn down with the main window or a new logon without being asked. A reference
        // left open over a session that ended would answer every later look-up with nothing.
        com.OnFormClose = [alias](TTfCom&) { UseOCMovesTable(alias, false); };
    }
    if (Is(alias, "OC_MOVE")) MarkMoveFieldsTracked(&com, *com.Table);
}
void OCRegisterFormCreate(TTfOC&, TTfCom& com)
{
    ApplyOCRegisterFormCreate(com);
    // The movement and revaluation lists colour their sums and the rows of written-off,
    // conserved and revaluation records.
    if (Is(TableAliasOf(com), "OC_MOVE")) {
        InstallOCGridColors(com);
        AddMovePostingMenu(com);
    }
    if (Is(TableAliasOf(com), "OC_POCR")) {
        AddRevaluationMenu(com);
        InstallOCGridColors(com);
    }
}
void OCRegisterNewRecord(TTfOC&, TDataSet& table)
{
    if (IsMoveTable(table)) ResetMoveFieldChanges();
    OCRegisterNewRow(table);
}
void OCRegisterPlusRecord(TTfOC& oc, TTfCom& com) { OCRegisterAddRow(oc, com); }
void OCRegisterBeforePost(TTfOC&, TDataSet& table)
{
    if (IsMoveTable(table)) {
        // One movement save at a time; a deletion the database refused leaves nothing behind.
        if (GetMoveContext().Busy) throw Exception(MoveText(MoveMsg::SaveRunning));
        DiscardMoveDelete();
    }
    OCRegisterPostingRow(table);
}
void OCRegisterScreenForm(TTfOC& oc, TTfCom& com)
{
    if (!com.Table || !com.Info) return;
    TXTable& table = *com.Table;
    const QString alias = TableAliasOf(com);
    try {
        // An empty register opens a new row.
        if (table.Bof() && table.Eof() && table.State() != dsInsert) table.Append();
        if (Is(alias, "OC_NOM") || Is(alias, "OC_NOMO")) {
            TOCCardFormState& state = oc.CardForm();
            auto& open = OCRegisterSteps().OpenCardScreenForm;
            if (!open) return;
            open(state, table, com);
            if (state.RefreshRegister) RefreshTableForms(com.Info->TblAlias);
            return;
        }
        if (Is(alias, "OC_MOVE")) {
            if (auto& open = OCRegisterSteps().OpenMoveScreenForm) open(table);
            else NotAvailable(QString::fromUtf16(OCRegisterText::ScreenForm));
            return;
        }
        // Any other table in the screen form its description names.
        ShowScreenFormOfTf(table, *com.Info);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
void OCRegisterBeforeEditCell(TTfOC& oc, TTfCom& com)
{
    const QString alias = TableAliasOf(com);
    if (Is(alias, "OC_NOM") || Is(alias, "OC_NOMO"))
        throw Exception(QString::fromUtf16(OCRegisterText::OnlyByScreenForm));
    if (Is(alias, "OC_MOVE"))
        if (auto& guard = OCRegisterSteps().ValidateMoveInvNumber) guard(oc.CardForm(), com);
    if (Is(alias, "OC_POCR")) RevalResultFieldGuard(com);
}
void OCRegisterLookup(TTfOC& oc, TField& field)
{
    const TFieldPlace place = PlaceOf(field);
    if (place.Table && Is(place.TableAlias, "OC_GROUP") && Is(place.FieldAlias, "TEMPTABLE_FORM")) {
        try {
            QString chosen;
            if (!ChooseAdditionalTable(chosen)) return;
            if (place.Table->State() == dsBrowse) place.Table->Edit();
            SetFieldValue(field, TMValue(chosen), true);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        return;
    }
    // The formula editor and the look-ups of the movement and revaluation tables come with
    // those tables' own rules.
    if (place.Table && Is(place.TableAlias, "OC_MOVE")) {
        MoveFieldLookup(*place.Table, field, place.FieldAlias, nullptr, &oc.CardForm());
        return;
    }
    if (place.Table && Is(place.TableAlias, "OC_POCK")) {
        LookupRevalCipher(dynamic_cast<TTfCom*>(TableOwner(place.Table)), *place.Table, field, place.FieldAlias);
        return;
    }
    if (place.Table && Is(place.TableAlias, "OC_FORMULA") && place.FieldAlias.startsWith(u"FORMULA", Qt::CaseInsensitive)) {
        QString text = FieldValueText(field, false);
        auto& edit = OCRegisterSteps().EditCardFormula;
        if (!edit || !edit(text)) return;
        if (place.Table->State() == dsBrowse) place.Table->Edit();
        field.SetAsString(text);
        return;
    }
    InfoBox(ApplicationTitle(), TblString(kNoRefBookHere));
}
void OCRegisterAfterPost(TTfOC&, TDataSet& table)
{
    auto* x = dynamic_cast<TXTable*>(&table);
    if (x && Is(x->TblAlias(), "OC_MOVE")) {
        MoveAfterPost(*x, x->TblInfo());
        return;
    }
    // A group change of a card goes into its other tables with the card's post.
    if (x && Is(x->TblAlias(), "OC_NOM")) CarryPendingGroupChange(*x);
    if (!x || !Is(x->TblAlias(), "OC_GROUP")) return;
    // A saved group shows in the open registers and in the groups the cards are opened by.
    for (const char* alias : {"OC_NOM", "OC_NOMO", "OC_AMORT", "OC_PROB", "OC_MOVE", "OC_POCR"}) {
        TTfItem* item = GetTfMan()->FindItem(QLatin1String(alias));
        if (item && item->Window) RefreshTableForms(item->TblAlias);
    }
    LoadOCGroupList();
}
void OCRegisterFieldValidate(TTfOC& oc, TField& field)
{
    const TFieldPlace place = PlaceOf(field);
    if (!place.Table || InChoiceWindow(*place.Table)) return;
    if (Is(place.TableAlias, "OC_GROUP")) {
        // The refusal is shown here; the silent abort then keeps the old value.
        try {
            CheckOCGroupField(field);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            ShowAppException(e);
            throw EAbort();
        }
    }
    const bool card = Is(place.TableAlias, "OC_NOM") || Is(place.TableAlias, "OC_NOMO");
    const bool keyField = Is(place.FieldAlias, "INW") || Is(place.FieldAlias, "SUBCOD") || Is(place.FieldAlias, "OTDEL");
    if (card && !keyField) {
        // Cards change in their screen form only; a new row takes any value.
        if (place.Table->State() == dsInsert) return;
        ShowAppException(Exception(QString::fromUtf16(OCRegisterText::OnlyByScreenForm)));
        throw EAbort();
    }
    if (Is(place.TableAlias, "OC_FORMULA") && place.FieldAlias.startsWith(u"FORMULA", Qt::CaseInsensitive)) {
        const QString formula = FieldValueText(field, false);
        if (formula.trimmed().isEmpty()) return;
        if (auto& check = OCRegisterSteps().CheckCardFormula) {
            const QString error = check(formula);
            if (!error.isEmpty()) throw Exception(error);
        }
        return;
    }
    if (Is(place.TableAlias, "OC_NOM") && keyField) {
        ValidateCardKeyField(oc.CardForm(), field);
        return;
    }
    if (Is(place.TableAlias, "OC_POCK")) {
        // The refusal is a warning under the program's title; the silent abort keeps the old value.
        try {
            CheckRevalCipherRange(dynamic_cast<TTfCom*>(TableOwner(place.Table)), *place.Table, field, place.FieldAlias);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            WarningBox(ApplicationTitle(), e.Message());
            throw EAbort();
        }
    }
    if (Is(place.TableAlias, "OC_MOVE")) {
        try {
            MoveFieldValidate(*place.Table, field, place.FieldAlias, &oc.CardForm());
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowAppException(e);
            throw EAbort();
        }
    }
}
void OCRegisterFieldChange(TTfOC& oc, TField& field)
{
    const TFieldPlace place = PlaceOf(field);
    if (!place.Table || InChoiceWindow(*place.Table)) return;
    if ((Is(place.TableAlias, "OC_NOM") || Is(place.TableAlias, "OC_NOMO")) && !Is(place.FieldAlias, "INW") &&
        !Is(place.FieldAlias, "SUBCOD")) {
        try {
            if (auto& change = OCRegisterSteps().OCCardFieldChange) change(oc.CardForm(), field);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            ShowAppException(e);
            throw EAbort();
        }
        return;
    }
    if (place.Table && Is(place.TableAlias, "OC_MOVE")) MarkMoveFieldChanged(place.FieldAlias);
    if (place.Table && Is(place.TableAlias, "OC_POCR")) ComputeRevaluation(*place.Table, place.Table->TblInfo(), place.FieldAlias);
}
void InstallCardFormulaSteps()
{
    TOCRegisterSteps& steps = OCRegisterSteps();
    // The formula of OC_FORMULA is edited in the formula constructor over the card tables and
    // must calculate to a number over them; the check's own text is the refusal.
    steps.EditCardFormula = [](QString& text) { return GetOCAmCalc().BindCardIds(text, false); };
    steps.CheckCardFormula = [](const QString& formula) {
        QString text = formula;
        return GetOCAmCalc().BindCardIds(text, true) ? QString() : text;
    };
    // A cell of the movement table opens for editing unless the movement rules refuse it.
    steps.ValidateMoveInvNumber = [](const TOCCardFormState& card, TTfCom& com) {
        TXTable* table = com.Table;
        if (!table || !table->Active() || !com.Form) return;
        const QString name = com.Form->CurrentFieldName();
        const TTblField* f = name.isEmpty() ? nullptr : table->TblInfo().FindFieldByName(name);
        if (f) MoveBeforeEditCell(*table, f->Alias, &card);
    };
}
void RegisterOCComponents()
{
    TOCComponents& c = Components();
    if (c.oc) return;
    OCRegisterSteps().OCNewRecordDefaults = [](TXTable& table) { OCNewRecordDefaults(table); };
    InstallCardFormulaSteps();
    c.oc = std::make_unique<TTfOC>();
    TTfOC* oc = c.oc.get();
    InstallCardFieldEvents();
    InstallCarryOperations();
    InstallOCCardRowSteps();
    InstallOCRegisterButtons();
    InstallOCFieldActionSteps();

    auto com = [](std::unique_ptr<TTfCom>& slot) -> TTfCom& {
        slot = std::make_unique<TTfCom>();
        slot->SetMultiForm(true);
        return *slot;
    };

    TTfCom& register_ = com(c.coms[0]);
    register_.TblType = QLatin1String(kOCTableType);
    register_.OnInit = [oc](TTfCom& s) { OCRegisterInit(*oc, s); };
    register_.OnCallLookup = [oc](TField& f) { OCRegisterLookup(*oc, f); };
    register_.OnFieldValidate = [oc](TField& f) { OCRegisterFieldValidate(*oc, f); };
    register_.OnFieldChange = [oc](TField& f) { OCRegisterFieldChange(*oc, f); };
    register_.SetOnCallScrForm([oc](TTfCom& s) { OCRegisterScreenForm(*oc, s); });
    register_.OnNewRecord = [oc](TDataSet& t) { OCRegisterNewRecord(*oc, t); };
    register_.BeforePost = [oc](TDataSet& t) { OCRegisterBeforePost(*oc, t); };
    register_.AfterPost = [oc](TDataSet& t) { OCRegisterAfterPost(*oc, t); };
    register_.AfterDelete = [oc](TDataSet& t) { OCRegisterAfterDelete(*oc, t); };
    register_.BeforeDelete = [oc](TDataSet& t) { OCRegisterBeforeDelete(*oc, t); };
    register_.OnCustButtonClick = [oc](TTfCom& s, const QString& id) { OCRegisterButtonClick(*oc, s, id); };
    register_.OnFormCloseQuery = [oc](TTfCom& s, bool& canClose) { OCRegisterCloseQuery(*oc, s, canClose); };
    register_.OnFormCreate = [oc](TTfCom& s) { OCRegisterFormCreate(*oc, s); };
    register_.OnPlusRecord = [oc](TTfCom& s) { OCRegisterPlusRecord(*oc, s); };
    register_.BeforeEditCell = [oc](TTfCom& s) { OCRegisterBeforeEditCell(*oc, s); };
    register_.OnRowChanged = [](TTfCom&) {};

    TTfCom& korGrp = com(c.coms[1]);
    korGrp.TfAlias = QLatin1String(kKorGrpAlias);
    korGrp.OnInit = [oc](TTfCom& s) { OCRegisterInit(*oc, s); };

    TTfCom& rbp = com(c.coms[2]);
    rbp.TfAlias = QLatin1String(kOCRbpAlias);
    rbp.OnNewRecord = [oc](TDataSet& t) { OCRbpNewRecord(*oc, t); };
    rbp.OnPlusRecord = [oc](TTfCom& s) { OCRbpPlusRecord(*oc, s); };
    rbp.OnInit = [oc](TTfCom& s) { OCRegisterInit(*oc, s); };
}

void FreeOCComponents()
{
    TOCComponents& c = Components();
    for (auto& com : c.coms) com.reset();
    c.oc.reset();
}

TTfOC* GetTfOC() { return Components().oc.get(); }

TOCCardFormState* OCCardFormState()
{
    TTfOC* oc = GetTfOC();
    return oc ? &oc->CardForm() : nullptr;
}
