#pragma once
// The condition groups that an extended table keeps: its filter, search and totals filter,
// the sixteen colour-rule slots, and the facts its search by condition asks about.

#include "tables/cond_group.h"
#include "tables/cond_messages.h"

#include <array>
#include <functional>
#include <memory>

inline constexpr int kColorSlotCount = 16;

struct TTableConds {
    TCondGroup Filter{CondTextOf(CondText::FilterGroup)};
    TCondGroup Search{CondTextOf(CondText::SearchGroup)};
    TCondGroup TotalsFilter{CondTextOf(CondText::TotalsFilterGroup)};
    // Slot i holds the colour rule whose Position is i + 1, or none.
    std::array<std::unique_ptr<TCondGroup>, kColorSlotCount> ColorSlots;
    // Some colour rule is active.
    bool ColorRulesActive = false;
    // The table's local temporary copy has been attached to its window.
    bool TempCopyAttached = false;
    // Whether one of the table's code filters filters; unset while the table has none.
    std::function<bool()> CodeFiltersActive;

    // Copies the rule into the slot of its Position (the slot's group made when missing);
    // false, and nothing placed, for a position outside 1 to 16.
    bool PutColorRule(const TCondGroup& rule);
    // Empties every slot and clears the active flag.
    void ClearColorRules();
};
