/*
 * Joins type codes into bit sets and finds the display names of types.
 */
#include "common/value_type.h"

#include "common/common_messages.h"

unsigned ValueTypesMask(const TValueType* types, int lastIndex)
{
    unsigned mask = 0;
    // lastIndex is inclusive, so -1 gives the empty set; vtNumber and vtDate give 1 | 8 = 9.
    for (int i = 0; i <= lastIndex; ++i) mask |= ValueTypeMask(types[i]);
    return mask;
}

QString ValueTypeName(TValueType type, int form)
{
    struct Names {
        TValueType type;
        const char16_t* adjective;
        const char16_t* noun;
    };
    // vtDate has the same text in both forms.
    static constexpr Names kNames[] = {
        {vtNumber, CommonText::TypeNumberAdj, CommonText::TypeNumber},
        {vtString, CommonText::TypeStringAdj, CommonText::TypeString},
        {vtDate, CommonText::TypeDate, CommonText::TypeDate},
        {vtLogical, CommonText::TypeLogicalAdj, CommonText::TypeLogical},
        {vtInteger, CommonText::TypeIntegerAdj, CommonText::TypeInteger},
    };
    for (const Names& n : kNames) {
        if (n.type != type) continue;
        if (form == 0) return CommonMessage(n.adjective);
        if (form == 1) return CommonMessage(n.noun);
        return QString();
    }
    // Types without a row, such as vtBlob, end here whatever the form.
    return CommonMessage(CommonText::TypeUnknown);
}
