#pragma once
// A card form stands in for the card's rules and field actions without a window: it makes a
// card-form state the open card's for its own life, with the card's question about a new card
// and its reload as the test sets them. The movement rules are handed a stand-in of their own
// (TStandInMoveCard), which holds the marks the card's steps set for them.

#include "fixedassets/movements/move_card_form.h"
#include "fixedassets/oc_card_form.h"

#include <functional>

class TStandInCard final : public TOCOpenCard {
public:
    explicit TStandInCard(TOCCardFormState& state) : state_(state), open_(*this) {}
    TOCCardFormState& State() override { return state_; }
    bool AskSaveNewCard() override { return askSave ? askSave() : true; }
    void ReloadCardData() override
    {
        if (reload) reload();
    }
    std::function<bool()> askSave;
    std::function<void()> reload;

private:
    TOCCardFormState& state_;
    TOpenCardHandle open_;
};

// The card form as the movement rules are handed it, over a card-form state: its working row,
// movement rows and places are the state's; it joins no transaction, and counts the times the
// movements wrote into the card.
class TStandInMoveCard final : public TMoveCardForm {
public:
    explicit TStandInMoveCard(TOCCardFormState& state) : state_(state) {}
    TDataSet* CardRow() override { return state_.CardTable; }
    TDataSet* MoveRows() override { return state_.MoveGrid; }
    TMasOb* CardPlaces() override { return state_.Places; }
    void JoinCardTransaction() override {}
    void ChangedByMoves() override { ++changedByMoves; }
    int changedByMoves = 0;

private:
    TOCCardFormState& state_;
};
