// The window layer's share of the register columns' look-ups: a row appended keeps the grid's
// column, and the editable sub-table grids of screen forms take the same handlers.
#include "documents/forms/subtable_grid_form.h"
#include "documents/ree_handlers.h"
#include "documents/ree_lookups.h"
#include "tableforms/forms/tf_form_utils.h"

void InstallRegisterLookupForms()
{
    ReeLookupSteps().AppendRow = [](TDataSet& table) { AppendKeepingColumn(table); };
    TSubtableGridSteps& grids = SubtableGridSteps();
    grids.DoCallLookup = [](TField& f) {
        if (TTfREE* ree = GetTfREE()) ree->DoCallLookup(f);
    };
    grids.DoFieldChange = [](TField& f) {
        if (TTfREE* ree = GetTfREE()) ree->DoFieldChange(f);
    };
}
