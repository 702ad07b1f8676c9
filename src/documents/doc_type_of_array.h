#pragma once
// The document type of a common-places array, and one column of a type's SPR_DOK row.

#include <QString>

class TMasOb;

// The type code: DOC@TYP_D when it is there and not 0; else the first key value of the key
// restriction of the array's bound table; else that of the table form of the array (its own
// alias, or the first form over the array's table); else the TIP of the SPR_DOK row whose
// register is that table form. 0 when nothing gives one. A table form that cannot be loaded
// is shown and gives 0.
int DocTypeOfArray(TMasOb& array);

// The text of the column in the type's SPR_DOK row; empty for no row, no such column or a
// failing query. Raises the table layer's 10010 for "SPR_DOK" when the dictionary lacks it.
QString DocTypeColumnText(int type, const QString& column);
