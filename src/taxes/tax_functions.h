#pragma once
// The tax functions of the formula language: извлечь_ндс (get_nds), the amount of one tax of
// a scheme for a sum, and извлечь_проц (get_perc), its percent. Their set "nalList" is
// registered at start-up, so every evaluator offers them.
#include "formula/number_value.h"

struct TEvCallArgs;

void RegisterTaxFunctions();
Calc_Value TaxFuncGetNds(TEvCallArgs& args);
Calc_Value TaxFuncGetPerc(TEvCallArgs& args);
