#pragma once
// Short named texts of the program and of its add-ins, read and replaced by name. Each
// module keeps them in a JSON object of names and texts in a file named after it
// ("<module>.texts.json"): the program's own in its data folder, an add-in's beside the
// add-in in the add-in folder. A change writes a temporary file renamed over the old one;
// no program or library file is ever changed.
//
// The exports "GetResource" and "ResourceChange" are the C-style entries other modules find
// by name; their failures are kept as the last error, which RaiseLastWinError raises or shows.

#include <QString>

// The folder of the program's own texts file; empty restores the default (the program's
// folder).
QString ModuleTextsFolder();
void SetModuleTextsFolder(const QString& folder);
// The texts file of a module: the program's own for an empty name, an add-in's for a bare
// name; raises for a name with a folder.
QString ModuleTextsFile(const QString& module);

// The text of the name; raises when the file or the name is missing or the file is damaged.
QString ReadModuleText(const QString& module, const QString& name);
// Stores the text under the name, keeping the file's other texts; a damaged file is left as
// it is and raises.
void WriteModuleText(const QString& module, const QString& name, const QString& text);

// The exports. A null module is the program itself. GetResource copies at most `length`
// bytes of the UTF-8 text the way strncpy does: a shorter text is padded with NULs, a longer
// one is cut without a terminating NUL.
void GetResource(const char* module, const char* name, char* buffer, int length);
void ResourceChange(const char* module, const char* name, const char* text);
// True when the last call of the two failed; with `raise` its message is raised, otherwise
// shown in a box captioned "Error". The error is cleared once reported.
bool RaiseLastWinError(bool raise);
