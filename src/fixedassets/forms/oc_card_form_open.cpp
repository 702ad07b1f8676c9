#include "fixedassets/forms/oc_card_form_open.h"
#include "fixedassets/oc_card_keys.h"

#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/forms/form_view_mode.h"
#include "common/forms/get_form_messages.h"
#include "common/wait_window.h"
#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_card_form_texts.h"
#include "fixedassets/oc_card_values.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/field_actions.h"
#include "platform/os/export_table.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"

#include <QTabWidget>
#include <cmath>
#include <QVariant>
#include <QWidget>

#include <map>

namespace {

QWidget* ControlOf(TMasOb& places, const char* name)
{
    TMesto* place = places.FindMesto(QLatin1String(name));
    return place && place->Control ? dynamic_cast<QWidget*>(place->Control) : nullptr;
}
void Disable(TMasOb& places, const char* name)
{
    if (TMesto* place = places.FindMesto(QLatin1String(name)); place && place->Control) place->Control->SetControlEnabled(false);
}

// The document requisites of the three operation groups take no hand entry on the card.
void DisableOperDocPlaces(TMasOb& places)
{
    for (const char* group : {"DAT_", "ID_", "TYP_", "DOC_"})
        for (const char* end : {"POST", "PRIH", "SPIS"}) {
            const QString name = QStringLiteral("_FIELDS@") + QLatin1String(group) + QLatin1String(end);
            if (TMesto* place = places.FindMesto(name); place && place->Control) {
                place->Control->SetControlEnabled(false);
                place->Control->RemoveLookup();
            }
        }
}

// F7 on the card's department and responsible person: the look-up windows of their
// reference books; the code chosen is taken as if typed, so its checks and the card's
// operations follow.
void CardReferenceLookup(TF7Info* info, const char* tfAlias, const char* key)
{
    if (!info) return;
    info->Apply = false;
    try {
        TXTable chosen;
        if (!GetTfMan()->LookupEx(nullptr, chosen, nullptr, nullptr, QLatin1String(tfAlias))) return;
        info->Value = TMValue(chosen.FieldByAlias(QLatin1String(key)).AsString().trimmed());
        info->Apply = true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
void TOCCardOtdelSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*) { CardReferenceLookup(info, "OTDEL", "COD"); }
void TOCCardMolSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*)
{
    CardReferenceLookup(info, "KADRY_MOL", "TAB_N");
}
const TExportRegistration regCardOtdelSpr("TOCCardOtdelSpraction", &TOCCardOtdelSpraction);
const TExportRegistration regCardMolSpr("TOCCardMolSpraction", &TOCCardMolSpraction);

// The stored forms' department and person are plain edits of the card's fields: they get
// their look-ups here, unless the form gave them its own.
void ConnectCardLookups(TMasOb& places)
{
    static TMSpr otdel(QStringLiteral("TOCCardOtdelSpraction"), QString());
    static TMSpr mol(QStringLiteral("TOCCardMolSpraction"), QString());
    const std::pair<const char*, TMSpr*> lookups[] = {{"_FIELDS@OTDEL", &otdel}, {"_FIELDS@MOL", &mol}};
    for (const auto& [name, action] : lookups) {
        TMesto* place = places.FindMesto(QLatin1String(name));
        auto* edit = place ? dynamic_cast<TMasEdit*>(place->Control) : nullptr;
        if (!edit || edit->IsReadOnly() || place->Spr) continue;
        place->Spr = action;
        edit->ConnectLookup();
    }
}

// The button of a command place.
QWidget* ButtonOf(TInterpForm& form, const char* name)
{
    for (TMasButton* b : form.findChildren<TMasButton*>())
        if (b->Place() && b->Place()->FullName() == QLatin1String(name)) return b;
    return nullptr;
}

// OK and Esc: store after the check, or ask.
void CardFormClose(TOCCardFormState& state, TFormInterpr& interpreter, TFIValidInfo& info)
{
    state.Closing = true;
    TInterpForm* form = interpreter.GetForm();
    if (!form) return;
    if (!form->IsModified()) {
        form->ApplyChanges(false, true);
    } else {
        state.RefreshRegister = true;
        state.CheckPassed = false;
        bool store = info.Save;
        if (!info.Save) {
            const bool inserting = state.RegTable && state.RegTable->State() == dsInsert;
            const int answer = GetPrompts().Message(TMsgKind::Confirmation, form->windowTitle(),
                                                    T(inserting ? OCCardText::AskSaveNew : OCCardText::AskSaveChanges),
                                                    mbYes | mbNo | mbCancel, mrYes);
            if (answer == mrCancel) {
                info.Accept = false;
                return;
            }
            store = answer == mrYes;
            if (!store) form->ApplyChanges(false, true);
        }
        if (store) {
            state.CheckPassed = CheckCardRequiredFields(state, *form->Places);
            if (!state.CheckPassed) {
                info.Accept = false;
                return;
            }
            form->ApplyChanges(true, true);
            // A store that failed keeps the form open and changed.
            if (form->IsModified()) {
                info.Accept = false;
                return;
            }
            // The new card's code shown after the store is no change of the user's.
            form->Places->Changed = 0;
            if (state.Doks && !state.Doks->IsEmpty()) {
                TWaitBox wait(T(OCCardText::UpdatingDocuments));
                UpdateCardDocuments(state);
            }
        }
    }
    if (state.RefreshRegister && state.RegTable && state.RegTable->State() == dsBrowse)
        if (auto* reg = dynamic_cast<TXTable*>(state.RegTable)) RefreshWithoutLookups(*reg);
}

void CardFormStore(TOCCardFormState& state, TXTable& card, TFISaveInfo& info)
{
    TWaitBox wait(T(OCCardText::Saving));
    state.RefreshRegister = true;
    if (!state.CheckPassed) state.CheckPassed = CheckCardRequiredFields(state, *info.Places);
    if (!state.CheckPassed) {
        info.Done = false;
        return;
    }
    state.CheckPassed = false;
    try {
        StoreCard(state, card, *info.Places);
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        info.Done = false;
    }
}

// The values that follow the card's cost, wear and useful life, as the form shows them: what
// OK stores is the form's places, so they are the ones set; a value that stands is left alone.
void FollowCardValues(const TTblInfo& info, TMasOb* places)
{
    if (!places) return;
    auto place = [&](const char* alias) { return places->FindMesto(QStringLiteral("_FIELDS@") + QLatin1String(alias)); };
    for (const TCardFollowRule& rule : kCardFollowRules) {
        const TTblField* desc = info.FindField(QLatin1String(rule.Target));
        TMesto* target = place(rule.Target);
        if (!desc || !target) continue;
        const std::optional<double> v = CardFollowValue(rule, [&](const char* alias) -> std::optional<double> {
            TMesto* p = place(alias);
            if (!p) return std::nullopt;
            return p->Value.IsEmpty() ? 0.0 : p->AsFloat();
        });
        if (!v) continue;
        const double value = RoundSum(*v, desc->Decimals > 0 ? desc->Decimals : 2, 0);
        if (!target->Value.IsEmpty() && std::abs(target->AsFloat() - value) < 1e-9) continue;
        target->SetValue(TMValue(value));
    }
}

// The form writes a typed value into the working row without the field's events; the card's
// field events follow here, from the form's notice that a place changed: each field whose
// change event is switched on and whose value moved since it was last seen is handed to its
// change handler, one at a time and never from inside another.
class TCardFieldWatch final : public QWidget, public TGetFormClient {
public:
    TCardFieldWatch(QWidget* form, TXTable& card, TOCCardFormState& state) : QWidget(form), card_(card), state_(state)
    {
        hide();
        Remember();
    }
    intptr_t GetFormMessage(TGetFormMsg& msg) override
    {
        if (msg.Msg != gmPlaceNotice || msg.WParam != 1 || busy_ || !card_.Active()) return 0;
        // What a movement's after-save work writes into the card is its own, no change of the
        // user's: it starts no operation of its own.
        if (GetMoveContext().Busy) {
            Remember();
            return 0;
        }
        busy_ = true;
        try {
            // The movement grid's data set exists once its page has been shown.
            if (!state_.MoveGrid && state_.Places)
                if (TMesto* moves = state_.Places->FindMesto(QStringLiteral("GRIDS@OC_MOVETMP")))
                    state_.MoveGrid = moves->GridDataSet();
            for (const auto& d : card_.TblInfo().Fields) {
                TField* f = d->HandlerMarks[1] ? card_.FindField(d->FieldName) : nullptr;
                if (!f || !f->OnChange) continue;
                const QVariant now = f->IsNull() ? QVariant() : f->Value();
                auto seen = seen_.find(d->FieldName);
                if (seen != seen_.end() && seen->second == now) continue;
                seen_[d->FieldName] = now;
                f->OnChange(*f);
                // What the handler wrote itself is no change of the user's.
                Remember();
            }
            FollowCardValues(card_.TblInfo(), state_.Places);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        busy_ = false;
        return 0;
    }
    // The values as they stand count as seen.
    void Remember()
    {
        seen_.clear();
        if (!card_.Active()) return;
        for (const auto& d : card_.TblInfo().Fields)
            if (d->HandlerMarks[1])
                if (TField* f = card_.FindField(d->FieldName)) seen_[d->FieldName] = f->IsNull() ? QVariant() : f->Value();
    }

private:
    TXTable& card_;
    TOCCardFormState& state_;
    std::map<QString, QVariant> seen_;
    bool busy_ = false;
};

}  // namespace

void ForgetCardFieldChanges(TInterpForm& form)
{
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* watch = dynamic_cast<TCardFieldWatch*>(w)) watch->Remember();
}

bool AskSaveNewCard(TOCCardFormState& state, TInterpForm& form)
{
    if (state.NewCard) {
        if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(OCCardText::FirstTime), mbYes | mbNo, mrYes) !=
            mrYes)
            return false;
        // The card counts as changed, so that the form stores it.
        const QString name = QStringLiteral("_FIELDS@PROD_NAME");
        form.PlaceNotice(1, &name);
        try {
            form.ApplyChanges(true, true);
        } catch (const std::exception&) {
            // The store shows its own errors; what counts is whether the card was stored.
        }
        // A store that failed (or a refused check) leaves the card new: no movement of a card
        // that has no code yet.
        if (state.NewCard) return false;
        // The card's code shown after the store is no change of the user's.
        if (form.Places) form.Places->Changed = 0;
        form.SetModified(false);
    }
    TMoveEditState& edit = GetMoveContext().Edit;
    edit.BasisChanged = false;
    edit.BasisChosen = false;
    return true;
}

void OpenCardScreenForm(TOCCardFormState& state, TXTable& regTable, TTfCom& caller)
{
    if (state.Open) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(OCCardText::AlreadyOpen), mbOK, mrOk);
        return;
    }
    state.CallerTable = caller.Table ? static_cast<TDataSet*>(caller.Table) : static_cast<TDataSet*>(&regTable);
    state.RegTable = &regTable;
    state.MoveGrid = nullptr;
    state.Closing = false;
    state.RefreshRegister = false;
    TField* subcod = regTable.FindField(QStringLiteral("SUBCOD"));
    const int group = subcod && !subcod->IsNull() ? int(subcod->AsFloat()) : -1;
    state.CardTableAlias = GetOCGroupInfo(group, 0).trimmed();
    if (state.CardTableAlias.isEmpty()) state.CardTableAlias = regTable.TblAlias();
    state.RegAlias = regTable.TblAlias();
    state.CardTfAlias = state.CardTableAlias + QStringLiteral("TMP");

    auto card = std::make_unique<TXTable>();
    TTfCom cardCom;
    state.Open = true;
    state.CheckPassed = false;
    state.NewCard = regTable.State() == dsInsert;
    state.CardCod = state.NewCard ? 0 : int(regTable.FieldByName(QStringLiteral("COD")).AsFloat());
    state.Doks = std::make_shared<TCardDoks>();
    std::unique_ptr<TMasOb> places;
    std::unique_ptr<TFormInterpr> interpreter;
    try {
        TWaitBox wait(T(OCCardText::OpeningForm));
        TTfInfo info;
        GetTfMan()->LoadInfo(state.CardTfAlias, info);
        card->SetTblAlias(info.TblAlias.isEmpty() ? state.CardTfAlias : info.TblAlias);
        // The card's field events: a changed value reaches the movements, F7 its look-ups.
        cardCom.OnFieldChange = [&state](TField& f) { OCCardFieldChange(state, f); };
        cardCom.OnCallLookup = [&state](TField& f) { OCCardCallLookup(state, f); };
        // The card's key fields are checked as the register checks them.
        cardCom.OnFieldValidate = [&state](TField& f) { ValidateCardKeyField(state, f); };
        ApplyTfInfo(*card, info, &cardCom);
        if (auto& enable = OCCardFormSteps().EnableCardFormFieldEvents) enable(info, *card);
        state.CardTable = card.get();
        PrepareCardTable(state, *card);
        if (info.ScrForm.trimmed().isEmpty()) throw Exception(T(OCCardText::NoScreenForm) + info.TfAlias);
        places = std::make_unique<TMasOb>();
        places->LoadSmart(card.get(), 0);
        interpreter = std::make_unique<TFormInterpr>(places.get(), false);
        if (!interpreter->LoadForm(info.ScrForm)) throw Exception(T(OCCardText::CannotOpenForm) + info.ScrForm);
        wait.PopAll();
        TInterpForm* form = interpreter->GetForm();
        auto* callerTable = dynamic_cast<TXTable*>(state.CallerTable);
        if (callerTable && callerTable->FViewOnly) SetScreenFormViewMode(*form, T(OCCardText::ViewSuffix));
        TXTable* cardTable = card.get();
        interpreter->OnValid = [&state](TFormInterpr& i, TFIValidInfo& v) { CardFormClose(state, i, v); };
        interpreter->OnSave = [&state, cardTable](TFISaveInfo& s) { CardFormStore(state, *cardTable, s); };
        TMasOb& shown = *form->Places;
        Disable(shown, "_FIELDS@SUBCOD");
        if (regTable.State() != dsInsert)
            if (QWidget* w = ButtonOf(*form, "CMD@OC_DAT_DOK")) w->hide();
        for (const char* name : {"_FIELDS@AMMEC", "_FIELDS@S_IZNOC", "_FIELDS@AVMEC", "_FIELDS@S_IZNOV"}) Disable(shown, name);
        DisableOperDocPlaces(shown);
        ConnectCardLookups(shown);
        if (TMesto* moves = shown.FindMesto(QStringLiteral("GRIDS@OC_MOVETMP"))) state.MoveGrid = moves->GridDataSet();
        state.Places = &shown;
        state.Interpreter = interpreter.get();
        OCCardFormSteps().AskSaveNewCard = [form](TOCCardFormState& s) { return AskSaveNewCard(s, *form); };
        auto* watch = new TCardFieldWatch(form, *card, state);
        // The next or previous card of the register in the same form.
        OCCardFormSteps().ReloadCardData = [cardTable, watch](TOCCardFormState& s) {
            TDataSet* reg = s.RegTable;
            s.NewCard = reg && reg->State() == dsInsert;
            TField* cod = reg && reg->Active() && !s.NewCard ? reg->FindField(QStringLiteral("COD")) : nullptr;
            s.CardCod = cod && !cod->IsNull() ? int(cod->AsFloat()) : 0;
            s.CheckPassed = false;
            PrepareCardTable(s, *cardTable);
            watch->Remember();
        };
        // The card opens on its first page: the movements grid of the stored forms is opened
        // with the form (not deferred to its page), so the card's operations find it.
        interpreter->Show(regTable.State() == dsInsert);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (regTable.State() != dsBrowse) regTable.Cancel();
    OCCardFormSteps().AskSaveNewCard = nullptr;
    OCCardFormSteps().ReloadCardData = nullptr;
    state.Places = nullptr;
    state.Interpreter = nullptr;
    state.CardTable = nullptr;
    state.MoveGrid = nullptr;
    state.Doks.reset();
    // A component change the movement form never took does not outlive its card.
    ReleaseCompChange(CardGridContext().DopTables);
    CardGridContext().DopTables.CompTable = nullptr;
    interpreter.reset();
    places.reset();
    card.reset();
    // The register's window may close before the next card opens: nothing keeps its table
    // past this form (a movement grid of the card form opened on its own would read it).
    state.RegTable = nullptr;
    state.CallerTable = nullptr;
    state.Open = false;
    state.NewCard = false;
}
