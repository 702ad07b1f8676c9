#pragma once
// What the table forms give the table layer's checks and reference-book look-ups: the
// reference form's table and key, and the user's access to a form.

class QString;

// A reference table form by its alias: its table alias and the first key field of its key
// restriction; false when the manager holds no such description.
bool FindRefBookForm(const QString& formAlias, QString& tableAlias, QString& firstKeyField);

// Puts the form finder, the look-up window and the menu access into the table layer's
// services; those the windows give (value list, in-place editor, cell placement) are kept.
void InstallTfRefBookServices();
