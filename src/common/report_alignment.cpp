#include "common/report_alignment.h"

#include "common/value_type.h"

int ReportAlignment(int alignmentCode, int valueType)
{
    if (alignmentCode >= 1 && alignmentCode <= 3) return alignmentCode - 1;
    switch (valueType) {
    case vtNumber: return 1;
    case vtDate:
    case vtLogical: return 2;
    default: return 0;
    }
}

int AlignmentCode(int alignment)
{
    switch (alignment) {
    case 0: return 1;
    case 1: return 2;
    default: return 3;
    }
}
