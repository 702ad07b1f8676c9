/*
 * Works out a value that follows from other card values: a difference when the rule names Less,
 * otherwise a product or quotient with Factor, and nothing when an input is missing.
 */
#include "fixedassets/oc_card_values.h"

std::optional<double> CardFollowValue(const TCardFollowRule& rule,
                                      const std::function<std::optional<double>(const char* alias)>& value)
{
    const std::optional<double> from = value(rule.From);
    if (!from) return std::nullopt;
    if (!rule.Less) {
        // Zero and negative values give no result, which also rules out a division by zero. With
        // Factor 100 a value of 8 gives 12.5 when the rule divides and 800 when it multiplies.
        if (*from <= 0) return std::nullopt;
        return rule.Divides ? rule.Factor / *from : *from * rule.Factor;
    }
    const std::optional<double> less = value(rule.Less);
    if (!less) return std::nullopt;
    // The difference has no lower limit: 100 less 130 gives -30.
    return *from - *less;
}
