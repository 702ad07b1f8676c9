#pragma once
// Process-wide folders of the OS services: where the registry files live and where add-in
// modules are loaded from. Tests point them into a temporary folder.

#include <QString>

// Folder of the registry files (registry.ini for the current user, registry-machine.ini for
// the machine); default: the user's configuration folder + "/Tramin".
QString RegistryFolder();
void SetRegistryFolder(const QString& folder);  // empty restores the default

// The only folder add-in modules are loaded from; default: "<program folder>/plugins".
QString AddInFolder();
void SetAddInFolder(const QString& folder);  // empty restores the default

// The folder the files the user asks for land in (PDF prints, saved reports): his documents
// folder, else his home folder.
QString DocumentsFolder();
void SetDocumentsFolder(const QString& folder);  // empty restores the default
// A file of the documents folder named after `title` (the characters a file name cannot
// hold become "_"; `fallback` for an empty title) with the suffix `suffix`.
QString DocumentsFile(const QString& title, const QString& fallback, const QString& suffix);

// Folder of the running program's executable.
QString ProgramFolder();

// The program that opens a file with its default application; default "xdg-open".
QString ShellOpenProgram();
void SetShellOpenProgram(const QString& program);  // empty restores the default
