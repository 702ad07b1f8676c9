#pragma once
// The window side of the help button of document screen forms: the form's help context
// number and the help viewer over the form.

// Installs them into the field actions' TUtilityWindows.
void InstallUtilityActionWindows();
