#pragma once
// The document type of an array of common places.

#include <QtGlobal>

class TMasOb;

// The first non-zero of: the place DOC@TYP_D; the first key value of the restriction of the
// array's extended table; the first key value of its table form's restriction (the form
// alias, or the first table form over the array's table); SPR_DOK's TIP of that table form.
// 0 when none gives a type.
qint32 MasObDocType(TMasOb& array);
