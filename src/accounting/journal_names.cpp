/*
 * Gives callers one shared, modifiable set of field actions.
 */
#include "accounting/journal_names.h"

TGxFieldActions& GxFieldActions()
{
    // Built on the first call; later calls return the same object.
    static TGxFieldActions actions;
    return actions;
}
