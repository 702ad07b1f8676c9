#pragma once
// The grid command buttons of document screen forms: a table-form command on the form's grid
// (TView_dokValidaction), the recomputation of the goods section (TMovieRecalcValidaction) and
// the payment document of a depositor line (TDOplatValidaction). Exported by name.

class TMasGrid;
class TMasOb;
class TMesto;
struct TFieldActionEnv;
struct TValidInfo;

void TView_dokValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TMovieRecalcValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TDOplatValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

// The place grid of a grid place of the array's screen form; null without one.
TMasGrid* PlaceGridOf(TMasOb& array, TMesto* place);
