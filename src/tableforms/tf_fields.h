#pragma once
// The fields a table form offers: the fields of its table and, beside them, the form's own
// computed columns that carry a field name of their own.

#include <QString>

class TTblInfo;
class TTfInfo;
class TTfItem;
class TTfMan;

// Turns `info` into the combined description of the form: with `table` given a whole copy
// of it, else the form's table read from the table manager unless `info` already describes
// that alias (letter case ignored; the manager's errors reach the caller). Then one field
// description per column that is not a table field and names a field of its own that the
// description lacks: the name and, as its description, the column's title; a calculated
// column also gives its value type as kind and its length as size.
void MergeTfColumns(TTblInfo& info, const TTfInfo& form, const TTblInfo* table = nullptr);

// The readable title of a field name: the description of the field in `table` (or, without
// one, in the entry's table read from the table manager, whose error for an undescribed
// alias reaches the caller), else the title of the form's column of that name. False with
// "???" when neither knows it; `title` is written only when given. No manager: the global.
bool GetTfFieldTitle(TTfItem& item, const QString& name, QString* title, TTfMan* man = nullptr,
                     const TTblInfo* table = nullptr);
