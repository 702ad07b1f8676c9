#pragma once
// The card's values that follow its others: each residual value is the cost less the total
// wear, in roubles and in currency; the monthly amortisation norm in per cent is 100 divided
// by the useful life in months, and the annual rate that the amortisation runs charge by
// (cost times the rate over 1200) is twelve monthly norms. The one table of these rules, read
// wherever a card's cost, wear or useful life is written: the card form, the card written
// from its movements.

#include <functional>
#include <optional>

struct TCardFollowRule {
    const char* Target;
    const char* From;
    // Subtracted from From; null for the rates.
    const char* Less;
    // For the rates: the norm is Factor divided by From, the annual rate From times Factor.
    double Factor;
    bool Divides;
};
inline constexpr TCardFollowRule kCardFollowRules[] = {
    {"OSTCTOIM", "CTOIM", "S_IZNOC", 0, false},
    {"OSTCTOIV", "CTOIV", "S_IZNOV", 0, false},
    {"NORMA", "SROK", nullptr, 100, true},
    // After the norm, so that it takes the norm just followed.
    {"VOCCT", "NORMA", nullptr, 12, false},
};

// The value the rule's target should hold, from the card's values by alias (none when a value
// is missing, or for a rate when its source is not above 0).
std::optional<double> CardFollowValue(const TCardFollowRule& rule,
                                      const std::function<std::optional<double>(const char* alias)>& value);
// The residual rules alone: those the movements' cost and wear change.
inline bool IsResidualRule(const TCardFollowRule& rule) { return rule.Less != nullptr; }
