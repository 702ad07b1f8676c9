#pragma once
// Storing a designed form as a stored form and opening a stored one in its designer.

#include "screenforms/wiz_form_path.h"

#include <QString>

class TWizEngine;

// Writes the designer's form into a form item and stores it under the surface's alias to
// store under, replacing the form stored under its present alias; the audit log is told
// "Создана " or "Изменена " + "экранная форма " + alias. Only an administrator stores a form.
// The storage's, the stream's and the log's errors are raised.
void SaveWizardForm(TWizEngine& designer, bool printed);
// Reads the stored form of the path's alias and DAT file into the designer: its own
// properties, its caption, then its controls, all deselected. Any error shows "Ошибка
// открытия формы!" and answers false; the designer is then left with no control read.
bool LoadWizardForm(TWizEngine& designer, const TWizIO::TFormPath& path, bool printed);
// Whether the new alias differs from the old one and a stored form of the kind already has it
// in any listed DAT file.
bool FormAliasTaken(bool printed, const QString& oldAlias, const QString& newAlias);
