#include "fixedassets/forms/oc_card_session.h"

#include "common/app_exception.h"
#include "common/forms/form_view_mode.h"
#include "common/forms/get_form_messages.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "fixedassets/forms/oc_card_form_open.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_card_form_texts.h"
#include "fixedassets/oc_card_keys.h"
#include "fixedassets/oc_card_values.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/field.h"
#include "screenforms/forms/form_interpr.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <QVariant>
#include <QWidget>

#include <cmath>
#include <map>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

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

}  // namespace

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

TOCCardSession::TOCCardSession(TOCCardFormState& state, TXTable& regTable, TTfCom& caller)
    : state_(state),
      reg_(regTable),
      card_(std::make_unique<TXTable>()),
      doks_(std::make_shared<TCardDoks>()),
      open_(*this)
{
    state_.CallerTable = caller.Table ? static_cast<TDataSet*>(caller.Table) : static_cast<TDataSet*>(&regTable);
    state_.RegTable = &regTable;
    state_.MoveGrid = nullptr;
    state_.Closing = false;
    state_.RefreshRegister = false;
    TField* subcod = regTable.FindField(QStringLiteral("SUBCOD"));
    const int group = subcod && !subcod->IsNull() ? int(subcod->AsFloat()) : -1;
    state_.CardTableAlias = GetOCGroupInfo(group, 0).trimmed();
    if (state_.CardTableAlias.isEmpty()) state_.CardTableAlias = regTable.TblAlias();
    state_.RegAlias = regTable.TblAlias();
    state_.CardTfAlias = state_.CardTableAlias + QStringLiteral("TMP");
    state_.Open = true;
    state_.CheckPassed = false;
    state_.NewCard = regTable.State() == dsInsert;
    state_.CardCod = state_.NewCard ? 0 : int(regTable.FieldByName(QStringLiteral("COD")).AsFloat());
    state_.Doks = doks_;
    state_.Form = this;
}

TOCCardSession::~TOCCardSession()
{
    // Movements of a card that was never stored go with it.
    DropCardTransaction();
    try {
        if (reg_.State() != dsBrowse) reg_.Cancel();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // A deletion of one of the card's movements that never reached its after-save work, and a
    // component change the movement form never took, do not outlive the card.
    DiscardMoveDelete();
    ReleaseCompChange(CardGridContext().DopTables);
    CardGridContext().DopTables.CompTable = nullptr;
    TMoveContext& moves = GetMoveContext();
    moves.Edit.StoredFromCard = false;
    moves.Edit.ShowAsNew = false;
    // The state of the open card goes before the objects it points at; what stays describes
    // the card form last closed (its tables and whether the register is to be refreshed).
    state_.Places = nullptr;
    state_.Interpreter = nullptr;
    state_.CardTable = nullptr;
    state_.MoveGrid = nullptr;
    state_.Doks.reset();
    state_.Form = nullptr;
    // The register's window may close before the next card opens: nothing keeps its table
    // past this form (a movement grid of the card form opened on its own would read it).
    state_.RegTable = nullptr;
    state_.CallerTable = nullptr;
    state_.Open = false;
    state_.NewCard = false;
    state_.CheckPassed = false;
    state_.Closing = false;
    state_.CardCod = 0;
    state_.MoveTypes.clear();
    interpreter_.reset();
    places_.reset();
    card_.reset();
}

TOCCardSession* TOCCardSession::Current() { return dynamic_cast<TOCCardSession*>(OpenCard()); }

TInterpForm* TOCCardSession::Form() const { return interpreter_ ? interpreter_->GetForm() : nullptr; }

void TOCCardSession::FieldChange(TField& field) { OCCardFieldChange(state_, field); }
void TOCCardSession::FieldValidate(TField& field) { ValidateCardKeyField(state_, field); }
void TOCCardSession::CallLookup(TField& field) { OCCardCallLookup(state_, field); }

void TOCCardSession::Run()
{
    TWaitBox wait(T(OCCardText::OpeningForm));
    TTfInfo info;
    GetTfMan()->LoadInfo(state_.CardTfAlias, info);
    TXTable& card = *card_;
    card.SetTblAlias(info.TblAlias.isEmpty() ? state_.CardTfAlias : info.TblAlias);
    // The card's field events: a changed value reaches the movements, F7 its look-ups; the
    // card's key fields are checked as the register checks them.
    cardCom_.OnFieldChange = [this](TField& f) { FieldChange(f); };
    cardCom_.OnCallLookup = [this](TField& f) { CallLookup(f); };
    cardCom_.OnFieldValidate = [this](TField& f) { FieldValidate(f); };
    ApplyTfInfo(card, info, &cardCom_);
    if (auto& enable = OCCardSeams().EnableCardFormFieldEvents) enable(info, card);
    state_.CardTable = &card;
    PrepareCardTable(state_, card);
    if (info.ScrForm.trimmed().isEmpty()) throw Exception(T(OCCardText::NoScreenForm) + info.TfAlias);
    places_ = std::make_unique<TMasOb>();
    places_->LoadSmart(&card, 0);
    interpreter_ = std::make_unique<TFormInterpr>(places_.get(), false);
    if (!interpreter_->LoadForm(info.ScrForm)) throw Exception(T(OCCardText::CannotOpenForm) + info.ScrForm);
    wait.PopAll();
    TInterpForm* form = interpreter_->GetForm();
    auto* callerTable = dynamic_cast<TXTable*>(state_.CallerTable);
    if (callerTable && callerTable->FViewOnly) SetScreenFormViewMode(*form, T(OCCardText::ViewSuffix));
    interpreter_->OnValid = [this](TFormInterpr&, TFIValidInfo& v) { Close(v); };
    interpreter_->OnSave = [this](TFISaveInfo& s) { Store(s); };
    TMasOb& shown = *form->Places;
    PrepareCardFormControls(*form, reg_.State() == dsInsert);
    if (TMesto* moves = shown.FindMesto(QStringLiteral("GRIDS@OC_MOVETMP"))) state_.MoveGrid = moves->GridDataSet();
    state_.Places = &shown;
    state_.Interpreter = interpreter_.get();
    watch_ = new TCardFieldWatch(form, card, state_);
    // The card opens on its first page: the movements grid of the stored forms is opened
    // with the form (not deferred to its page), so the card's operations find it.
    interpreter_->Show(reg_.State() == dsInsert);
}

void TOCCardSession::Close(TFIValidInfo& info)
{
    state_.Closing = true;
    TInterpForm* form = Form();
    if (!form) return;
    if (!form->IsModified()) {
        form->ApplyChanges(false, true);
        DropCardTransaction();
    } else {
        state_.RefreshRegister = true;
        state_.CheckPassed = false;
        bool store = info.Save;
        if (!info.Save) {
            const bool inserting = state_.RegTable && state_.RegTable->State() == dsInsert;
            const int answer = GetPrompts().Message(TMsgKind::Confirmation, form->windowTitle(),
                                                    T(inserting ? OCCardText::AskSaveNew : OCCardText::AskSaveChanges),
                                                    mbYes | mbNo | mbCancel, mrYes);
            if (answer == mrCancel) {
                info.Accept = false;
                return;
            }
            store = answer == mrYes;
            if (!store) {
                form->ApplyChanges(false, true);
                DropCardTransaction();
            }
        }
        if (store) {
            state_.CheckPassed = CheckCardRequiredFields(state_, *form->Places);
            if (!state_.CheckPassed) {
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
            if (state_.Doks && !state_.Doks->IsEmpty()) {
                TWaitBox wait(T(OCCardText::UpdatingDocuments));
                UpdateCardDocuments(state_);
            }
        }
    }
    if (state_.RefreshRegister && state_.RegTable && state_.RegTable->State() == dsBrowse)
        if (auto* reg = dynamic_cast<TXTable*>(state_.RegTable)) RefreshWithoutLookups(*reg);
}

void TOCCardSession::Store(TFISaveInfo& info)
{
    TWaitBox wait(T(OCCardText::Saving));
    state_.RefreshRegister = true;
    if (!state_.CheckPassed) state_.CheckPassed = CheckCardRequiredFields(state_, *info.Places);
    if (!state_.CheckPassed) {
        info.Done = false;
        return;
    }
    state_.CheckPassed = false;
    try {
        StoreCard(state_, *card_, *info.Places);
        CommitCardTransaction();
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        info.Done = false;
        // The places still show what the user typed, but the rows read back after the
        // rollback counted the form as unchanged: it is changed again, so that OK keeps the
        // form open and Esc asks, instead of closing over a card that was never stored.
        if (TInterpForm* form = Form()) form->SetModified(true);
    }
}

void TOCCardSession::Reload()
{
    // Another card takes the form: what the last one did not store goes.
    DropCardTransaction();
    TDataSet* reg = state_.RegTable;
    state_.NewCard = reg && reg->State() == dsInsert;
    TField* cod = reg && reg->Active() && !state_.NewCard ? reg->FindField(QStringLiteral("COD")) : nullptr;
    state_.CardCod = cod && !cod->IsNull() ? int(cod->AsFloat()) : 0;
    state_.CheckPassed = false;
    PrepareCardTable(state_, *card_);
    if (watch_) watch_->Remember();
}

bool TOCCardSession::AskSaveNewCard()
{
    TInterpForm* form = Form();
    if (state_.NewCard && form) {
        if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), T(OCCardText::FirstTime), mbYes | mbNo, mrYes) !=
            mrYes)
            return false;
        // The card counts as changed, so that the form stores it.
        const QString name = QStringLiteral("_FIELDS@PROD_NAME");
        form->PlaceNotice(1, &name);
        try {
            form->ApplyChanges(true, true);
        } catch (const std::exception&) {
            // The store shows its own errors; what counts is whether the card was stored.
        }
        // A store that failed (or a refused check) leaves the card new: no movement of a card
        // that has no code yet.
        if (state_.NewCard) return false;
        // The card's code shown after the store is no change of the user's.
        if (form->Places) form->Places->Changed = 0;
        form->SetModified(false);
    }
    TMoveEditState& edit = GetMoveContext().Edit;
    edit.BasisChanged = false;
    edit.BasisChosen = false;
    return true;
}

void TOCCardSession::ForgetFieldChanges()
{
    if (watch_) watch_->Remember();
}

TDataSet* TOCCardSession::CardRow() { return state_.CardTable; }
TDataSet* TOCCardSession::MoveRows() { return state_.MoveGrid; }
TMasOb* TOCCardSession::CardPlaces() { return state_.Places; }

void TOCCardSession::JoinCardTransaction()
{
    if (HoldsCardTransaction()) return;
    const QString database = card_ && !card_->TblInfo().Database.isEmpty() ? card_->TblInfo().Database : QStringLiteral("TRAMIN");
    auto transaction = std::make_unique<TXTransaction>(database);
    // A transaction someone else holds is theirs to end.
    if (transaction->InTransaction()) return;
    transaction->Start();
    if (transaction->IsStarted()) cardTransaction_ = std::move(transaction);
}

bool TOCCardSession::HoldsCardTransaction() const { return cardTransaction_ && cardTransaction_->IsStarted(); }

void TOCCardSession::CommitCardTransaction()
{
    if (!cardTransaction_) return;
    cardTransaction_->Commit();
    cardTransaction_.reset();
}

void TOCCardSession::DropCardTransaction()
{
    if (!cardTransaction_) return;
    try {
        if (cardTransaction_->IsStarted()) cardTransaction_->Rollback();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    cardTransaction_.reset();
}
