#pragma once
// Alignment of report columns: the stored codes and the alignment they give.

#include "common/value_type.h"

// Alignment: 0 left, 1 right, 2 centre.
// Codes 1, 2, 3 give left, right, centre; any other code takes the value type's alignment.
// (Inline: the row store asks it for every cell.)
inline int ReportAlignment(int alignmentCode, int valueType)
{
    if (alignmentCode >= 1 && alignmentCode <= 3) return alignmentCode - 1;
    switch (valueType) {
    case vtNumber: return 1;
    case vtDate:
    case vtLogical: return 2;
    default: return 0;
    }
}
int AlignmentCode(int alignment);
