#pragma once
// A card form stands in for the card's rules and field actions without a window: it makes a
// card-form state the open card's for its own life, with the card's question about a new card
// and its reload as the test sets them.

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
