/*
 * Hands every caller the same step table, created on first call.
 */
#include "fixedassets/oc_register_steps.h"

TOCRegisterSteps& OCRegisterSteps()
{
    static TOCRegisterSteps steps;
    return steps;
}
