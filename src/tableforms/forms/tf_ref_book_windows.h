#pragma once
// The windows the table layer's reference-book look-up opens through its services.

class QString;
class TField;
class TTblField;

// The field's allowed values in "Допустимые значения"; the chosen value (its line up to the
// tab) goes into `text` when given, else into the field. False when cancelled.
bool ChooseFromValueList(TTblField& desc, TField* field, QString* text);

// Puts the value list and the grid's in-place editor switch into the table layer's services,
// keeping the others.
void InstallTfRefBookWindows();
