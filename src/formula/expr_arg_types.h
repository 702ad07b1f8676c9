#pragma once
// The types of the arguments @1..@5 a formula may refer to: a type code of the formula
// language for each, 7 where there is no such argument.

#include "common/value_type.h"

struct TExprArgTypes {
    TValueType Types[5] = {vtOther, vtOther, vtOther, vtOther, vtOther};
};

// Sets the five codes to 7 and returns the record.
inline TExprArgTypes* InitAnyTypes(TExprArgTypes* types)
{
    for (TValueType& t : types->Types) t = vtOther;
    return types;
}
