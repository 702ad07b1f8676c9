#pragma once
// Qt's own Russian texts, for the standard dialogs the program shows (the folder picker, the
// buttons of Qt's boxes) and the context menus of Qt's edits.

// Loads Qt's Russian translation into the application; false when it is not installed
// (the package qt6-translations-l10n), and then Qt's dialogs stay English.
bool InstallQtRussianTranslation();
