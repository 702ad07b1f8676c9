#pragma once
// A value for one place of a document from a choice made elsewhere: written into the place's
// table field, with the rest of the field's look-up group copied from the chosen record into
// the table and into the places bound to those fields.

#include "common/mvalue.h"

class TDataSet;
class TMasOb;
class TMesto;

// Nothing happens unless the array is bound to an extended table that has the place's field.
// The table is left in edit state; posting is the caller's. A failure restores the table's
// flags (and cancels an edit begun here) before it is raised again.
void SetMestoField(TMasOb* array, TMesto* place, TDataSet* source, TMValue value);
