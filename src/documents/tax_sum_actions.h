#pragma once
// The sums of a document's group of places: the sum without tax (G@SUM_D), the sum with tax
// (G@SUM_DN), the tax (G@SUM_NDS) and its excise part (G@SUM_EXC), with the rate in per cent
// (G@NDS), the tax scheme (G@NAL_SXEMA) and the backward-percentages flag (G@NAL_BACK: 1 no,
// 2 yes). Typing one sum completes the others through the tax engine without a dialog, F7 on
// a sum or the tax opens "Расчет налогов" and writes back what the user confirmed; while the
// goods section GRIDS@MOVIES holds rows the sums come from it and only keep their arithmetic.
// The exported actions are registered by name.

#include "tableforms/field_actions.h"

#include <QString>

class TMasOb;
class TMesto;

namespace TaxSumText {
inline constexpr char16_t NoSumWithoutTax[] = u"Сначала укажите сумму без налога";
inline constexpr char16_t NoSumWithTax[] = u"Сначала укажите сумму с налогом";
}  // namespace TaxSumText

// Sums and taxes below this count as zero; rates count as present from it up.
inline constexpr double kNoTaxSum = 0.005;

// The goods section is in use: GRIDS@MOVIES is a place grid that is not active or whose table
// holds a row.
bool GoodsSectionInUse(TMasOb& array);

void TSum_DValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TSum_DNValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TSum_DSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TSum_DNSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TSum_NDSSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TSum_NDSValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TSum_excValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
// Does nothing: descriptions may name it as the initialisation of a sum place.
void TSumInitaction(const TFieldActionEnv& env, void* scratch, TMesto* place, TMasOb* array);
