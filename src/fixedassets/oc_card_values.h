#pragma once
// The card's values that follow its others: each residual value is the cost less the total
// wear, in roubles and in currency, and the monthly amortisation norm in per cent is 100
// divided by the useful life in months. The one table of these rules, read wherever a card's
// cost, wear or useful life is written: the card form, the card written from its movements.

#include <functional>
#include <optional>

struct TCardFollowRule {
    const char* Target;
    const char* From;
    // Subtracted from From; null for the norm, which divides 100 by From.
    const char* Less;
};
inline constexpr TCardFollowRule kCardFollowRules[] = {
    {"OSTCTOIM", "CTOIM", "S_IZNOC"},
    {"OSTCTOIV", "CTOIV", "S_IZNOV"},
    {"NORMA", "SROK", nullptr},
};

// The value the rule's target should hold, from the card's values by alias (none when a value
// is missing, or for the norm when the useful life is not above 0).
std::optional<double> CardFollowValue(const TCardFollowRule& rule,
                                      const std::function<std::optional<double>(const char* alias)>& value);
// The residual rules alone: those the movements' cost and wear change.
inline bool IsResidualRule(const TCardFollowRule& rule) { return rule.Less != nullptr; }
