#include "accounting/journal_names.h"

const TGxFieldActions& GxFieldActions()
{
    static const TGxFieldActions actions;
    return actions;
}
