#include "tables/tbl_index_check.h"

TTblIndexCheckSteps& TblIndexCheckSteps()
{
    static TTblIndexCheckSteps steps;
    return steps;
}
