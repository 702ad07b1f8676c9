#pragma once
// Where a store name leads: the process-wide mapping of DAT names to files, directories or
// database stores, the start directory, and the mapping of Windows paths in store names
// onto the installation's folders.

#include <QString>
#include <QStringList>

struct stat;

// The program's start directory with a trailing separator: the current directory when it
// is first asked for, unless SetStartDirectory named another installation folder.
QString StartDirectory();
void SetStartDirectory(const QString& directory);

// Texts "DAT name|path", in registration order.
QStringList& DatPathList();
void RegisterDatPath(const QString& datName, const QString& path);
QString FindDatPath(const QString& datName);
int IndexOfDatPath(const QStringList& list, const QString& datName);
QString ResolveDatPath(const QString& storeName);
QString AddTrailingBackslash(const QString& text);
void ClearDatPathList();

// The file of a resolved DAT store name on this machine. Backslashes separate folders, a
// drive letter stands for the installation folder, and every name is found in its folder
// without regard to case. A Windows path that leaves the installation folder tree is
// refused (empty result) unless a registered DAT path names it; a native absolute path is
// taken as it is.
QString MapDatFilePath(const QString& resolvedName);
// The status of the file MapDatFilePath gives; false when there is none. A name whose folders
// and file are there as written costs one look at the file system.
bool StatDatFile(const QString& resolvedName, struct stat& status);
// Whether a chosen file is the store of that name however either path is spelt: the same
// file, or the same path without regard to case.
bool IsSameStoreFile(const QString& storeName, const QString& file);
