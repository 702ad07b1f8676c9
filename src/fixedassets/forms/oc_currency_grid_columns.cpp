/*
 * Goes through the grid's columns once and lets CurrencyColumnTitle decide whether each one is
 * deleted or keeps its place, perhaps with a new title.
 */
#include "fixedassets/forms/oc_currency_grid_columns.h"

#include "fixedassets/oc_register_buttons.h"

#include "tableforms/forms/tf_grid.h"

void ApplyCurrencyGridColumns(TXDBGrid& grid)
{
    auto& columns = grid.Columns();
    for (int i = 0; i < columns.Count();) {
        QString title = columns[i].Title().Caption();
        if (!CurrencyColumnTitle(title)) {
            // The next column moves into this place.
            columns.Delete(i);
            continue;
        }
        // An unchanged title is not set again.
        if (title != columns[i].Title().Caption()) columns[i].Title().SetCaption(title);
        ++i;
    }
}
