#pragma once
// Qt's own Russian texts, for the standard dialogs the program shows (the folder picker, the
// buttons of Qt's boxes) and the context menus of Qt's edits.

#include <QString>

// Loads Qt's Russian translation into the application and gives every file dialog of Qt's
// own Russian sizes and dates (Qt takes those from the system's locale, which may be any);
// false when the translation is not installed (the package qt6-translations-l10n), and then
// Qt's dialogs stay English.
bool InstallQtRussianTranslation();

// A file size as the file dialogs show it: "512 Б", "4.9 КБ", "1.2 МБ".
QString RussianFileSizeText(qint64 bytes);
