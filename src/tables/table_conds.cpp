/*
 * Holds colour rules as copies in slots chosen by their position, and empties the slots together.
 */
#include "tables/table_conds.h"

bool TTableConds::PutColorRule(const TCondGroup& rule)
{
    if (rule.Position < 1 || rule.Position > kColorSlotCount) return false;
    // Positions count from 1, so position 16 lands in slot 15.
    auto& slot = ColorSlots[size_t(rule.Position - 1)];
    if (!slot) slot = std::make_unique<TCondGroup>();
    slot->AssignWithName(rule);
    slot->IsDefault = rule.IsDefault;
    if (slot->Active) ColorRulesActive = true;
    return true;
}

void TTableConds::ClearColorRules()
{
    for (auto& slot : ColorSlots) slot.reset();
    ColorRulesActive = false;
}
