// The grid-side entry of the sub-table service (the service itself is in the engine).
#include "screenforms/forms/mas_grid.h"
#include "screenforms/save_table.h"

void TSaveTable::SetNextRowNumber(TMasGrid& grid, TRowNumbering* running) const
{
    SetNextRowNumber(grid.Table(), grid.Keys(), running);
}
