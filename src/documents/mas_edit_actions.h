#pragma once
// The standard field actions of places shown in place-bound edits: the look-up from the
// place's field (its reference book or its list of allowed values) with the fields the choice
// fills mirrored into their places and kept for undo, the validation of a typed value through
// the field's checks, the undo of a refused look-up, and the steps through the allowed values.
// The exports MasEditSpr, MasEditValid, MasEditValList and MasOtherValid are registered by
// name; the document services' mass-edit seams come here.
//
// A table, a form or a field that only shows its data is never written: a field's read-only
// flag is lifted for the action only where the table may be changed and the form edits.

#include "tableforms/mesto.h"

class TMasOb;
class TMesto;
class TTblField;
struct TF7Info;
struct TValidInfo;

// Whether a look-up was offered for the place (see the file's head).
bool MasEditSprImpl(TF7Info& info, TMesto& place, TMasOb& array, TTblField* desc = nullptr);
void MasEditValidImpl(TValidInfo& info, TMesto& place, TMasOb& array, TTblField* desc = nullptr);
void MasOtherValidImpl(TValidInfo& info, TMesto& place, TMasOb& array);
// The value list of the place's field: reloaded when the place's field changed; the next
// entry, or the first one. Empty when the list is.
void ReloadValList(TValList& list, TMesto& place, TMasOb& array);
QString MasEditValListNext(TValList& list, TMesto& place, TMasOb& array);
QString MasEditValListText(TValList& list, TMesto& place, TMasOb& array);
