#pragma once
// The Form 11 function set of the formula language: СТОИМ, СТОИМ_ОПЕР, ИЗНОС_ГОД, АМОРТ,
// ПОЛН_ИЗНОШ_СТОИМ, СРЕДН_СТОИМ, РАСЧЕТН_ГОД and ИЗНОС_ОПЕР, which value the asset cards of the
// Form 11 year in any formula of the program.

#include "queries/query_com.h"

#include <QString>

#include <vector>

// Adds the set to those every new evaluator receives; once, before the first evaluator. A
// second set of its own holds ЯЧЕЙКА_Ф11 (F11_CELL)(text): the number the formula text gives
// over the calling evaluator's sets; a blank text gives 0, a text that calls it deeper than
// kF11CellMaxDepth levels raises "Слишком глубокая вложенность формул".
void RegisterForm11Functions();
inline constexpr int kF11CellMaxDepth = 4;

// The groups followed, after a comma, by the subgroups that the query SUBGROUPS gives for them
// over OC_F11_GROUP; a blank text as it is. A list that is not whole numbers is refused.
QString AddF11Subgroups(const QString& groups);

// The codes joined by commas, as a macro value.
TSqlCondition F11CodeListMacro(const std::vector<int>& codes);
