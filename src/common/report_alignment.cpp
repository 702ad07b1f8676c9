/*
 * Gives the stored code that ReportAlignment reads back as the same alignment; values other than 0
 * and 1 give 3.
 */
#include "common/report_alignment.h"

#include "common/value_type.h"

int AlignmentCode(int alignment)
{
    switch (alignment) {
    case 0: return 1;
    case 1: return 2;
    default: return 3;
    }
}
