#pragma once
// The windows the table layer's reference-book look-up opens through its services.

class QString;
class TField;
class TTblField;

// The F7 choice of a field from its list of allowed values in "Допустимые значения". False
// when the description offers no choice (no list, a blank one, or one without any tab);
// true, showing nothing, when there is no dataset field. The chosen value (its line up to
// the tab, trimmed) goes into `value` when given, else into the field, its data set put into
// edit state or given a record first. False when cancelled or after a shown error; the
// field and its data set are then left as they were.
bool ShowValueListLookup(TTblField& desc, TField* field, QString* value);

// Puts the value list and the grid's in-place editor switch into the table layer's services,
// keeping the others.
void InstallTfRefBookWindows();
