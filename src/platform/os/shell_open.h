#pragma once
// Opening a document or an address with the application the desktop gives it, as the
// Windows shell's "open" verb does.

#include <QString>

// Starts the desktop's opener (locations.h) on a local file (relative to the current
// directory) or on a URL such as "mailto:" or "http://"; the target travels as one
// argument, never through a shell. False when the file is missing or the opener cannot start.
bool ShellOpen(const QString& target);
