#pragma once
// The table forms of the currency rates (SPR_CURS, SPR_CROSS) with their handlers, and the
// rate grids of the currency card: a grid place over one of the rate tables, whose action
// (`TblValcursValidaction`, registered by name) gives the grid the rate rules and opens it on
// the latest rate.

#include "tableforms/field_actions.h"

class TTfCtl;

// The two table-form components and the sub-table handler sets of the rate tables, made once
// at start-up; the free removes them.
void RegisterRateTableForms();
void FreeRateTableForms();

// OnGridSetup of a SPR_CROSS sub-table grid: the cross-rate rules attached.
void CrossRateGridSetup(TTfCtl& grid);
// OnGridFilled of a rate sub-table grid: the latest rate (the last row) shown.
void RateGridFilled(TTfCtl& grid);

void TblValcursValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
