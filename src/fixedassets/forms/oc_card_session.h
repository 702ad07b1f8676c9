#pragma once
// The open asset card: one object made when a card form opens and destroyed when it closes.
// It owns the card's working table, its places, the form's interpreter, the field watch and
// the list of documents to update; the card's events are its members, and the steps the
// other fixed-asset tables call while it is open are installed by handles that take
// themselves back when it ends, whichever way it ends.

#include "fixedassets/movements/move_card_form.h"
#include "fixedassets/oc_card_form.h"
#include "tableforms/tf_com.h"

#include <functional>
#include <memory>
#include <utility>

class TField;
class TFormInterpr;
class TInterpForm;
class TMasOb;
class TXTable;
class TXTransaction;
struct TFISaveInfo;
struct TFIValidInfo;

// Sets a step for its own lifetime and gives the slot back what it held before.
template <class TStep>
class TStepHandle {
public:
    TStepHandle(TStep& slot, TStep step) : slot_(slot), before_(std::exchange(slot, std::move(step))) {}
    ~TStepHandle() { slot_ = std::move(before_); }
    TStepHandle(const TStepHandle&) = delete;
    TStepHandle& operator=(const TStepHandle&) = delete;

private:
    TStep& slot_;
    TStep before_;
};

class TCardFieldWatch;

class TOCCardSession final : public TMoveCardForm, public TOCOpenCard {
public:
    // Takes the card-form state for the card of the register row; the form is not loaded yet.
    TOCCardSession(TOCCardFormState& state, TXTable& regTable, TTfCom& caller);
    // Gives back every step and empties the state of the open card; a register row still being
    // inserted is cancelled.
    ~TOCCardSession() override;
    TOCCardSession(const TOCCardSession&) = delete;
    TOCCardSession& operator=(const TOCCardSession&) = delete;

    // Loads the card and its form and shows it until it closes; errors pass on.
    void Run();

    // The session of the card form now open; null when none is.
    static TOCCardSession* Current();

    TOCCardFormState& State() override { return state_; }
    TXTable* Card() { return card_.get(); }
    TInterpForm* Form() const;

    // The card's events.
    void FieldChange(TField& field);
    void FieldValidate(TField& field);
    void CallLookup(TField& field);
    // OK and Esc: store after the check, or ask.
    void Close(TFIValidInfo& info);
    // The store of the form's places into the card.
    void Store(TFISaveInfo& info);
    // The card now current in the register read again into the same form.
    void Reload();
    // TOCOpenCard: before a movement operation on a card opened for the first time, asks to
    // store it; the reload is Reload.
    bool AskSaveNewCard() override;
    void ReloadCardData() override { Reload(); }
    // The card's values as they stand count as seen by the field watch.
    void ForgetFieldChanges();

    // TMoveCardForm: the open card as the movement rules take it.
    TDataSet* CardRow() override;
    TDataSet* MoveRows() override;
    TMasOb* CardPlaces() override;
    void JoinCardTransaction() override;
    void ChangedByMoves() override { changedByMoves_ = true; }
    // Whether a movement's after-save work wrote into the card since the last call.
    bool TakeChangedByMoves() { return std::exchange(changedByMoves_, false); }
    // Movements written from the form wait in the card's transaction for the card's store.
    bool HoldsCardTransaction() const;

private:
    // The card's transaction ends with the card: kept by its store, dropped without one.
    void CommitCardTransaction();
    void DropCardTransaction();

    TOCCardFormState& state_;
    TXTable& reg_;
    TTfCom cardCom_;
    std::unique_ptr<TXTable> card_;
    std::unique_ptr<TMasOb> places_;
    std::unique_ptr<TFormInterpr> interpreter_;
    // Owned by the form (a hidden child that hears its notices).
    TCardFieldWatch* watch_ = nullptr;
    std::shared_ptr<TCardDoks> doks_;
    std::unique_ptr<TXTransaction> cardTransaction_;
    bool changedByMoves_ = false;
    // The card form now open is this one for the session's life.
    TOpenCardHandle open_;
};
