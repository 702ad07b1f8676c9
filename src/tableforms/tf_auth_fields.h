#pragma once
// The authorization fields of a table: who created a record and when, who changed it last and
// when. The six standard fields are added to a table's description where it lacks them, and
// their columns are hidden in a table form.

#include <QString>

class TTblField;
class TTblInfo;
class TTfInfo;

// The groups of a mode or flag set: bit 0 the creation fields, bit 1 the change fields.
enum : int { afCreation = 1, afChange = 2, afBoth = 3 };

// Adds the missing standard fields of the mode's groups to the description of the table and
// saves it: 1 creation, 2 change, 3 both, 0 asks which; a negative mode works as its absolute
// value without a word. Only an administrator changes a description: anyone else is told so
// (nothing is said with a negative mode). 10011 for an alias the table manager lacks; a save
// that fails raises the table manager's error and leaves the stored description as it was.
// After the fields are added an administrator is asked whether to restructure the table.
void AddAuthorizationFields(const QString& tableAlias, int mode);
// The same for the table of a table form; a table-form alias without a description is told of.
void AddAuthorizationFieldsByTf(const QString& tfAlias, int mode);
// Hides the columns of the authorization fields of the flag set's groups in the window and in
// look-ups; a negative flag set leaves an administrator's columns alone.
void HideAuthorizationColumns(TTfInfo& info, const TTblInfo& table, int flags);

// Whether a field of a description is an authorization field: its default is on and is the
// user's or the date's text; `changeGroup` tells whether it is filled on every change.
bool IsAuthorizationField(const TTblField& field, bool* changeGroup = nullptr);
