#pragma once
// Numbered free names: the next "Edit13" after Edit1 and Edit12, for components, files and
// list entries. A name source answers the name of the item at an index.

#include <QDir>
#include <QString>

#include <functional>

using TNameSource = std::function<QString(int index)>;

// The base name without its trailing digits, numbered one above the largest number among the
// items that begin with it; with onlyIfUsed, the bare base when no item begins with it.
QString NextFreeName(const TNameSource& source, int count, const QString& baseName,
                     bool onlyIfUsed);
// The name without its trailing digits, and the number its text begins with (0 when none;
// a long run saturates): the parts NextFreeName reads a name by.
QString NameBase(const QString& name);
int NameNumber(QStringView text);
// Always numbered.
QString NextFreeName(const TNameSource& source, int count, const QString& baseName);
// Compares by the locale, ignoring case when asked.
QString NextFreeNameCmp(const TNameSource& source, int count, const QString& baseName,
                        bool onlyIfUsed, bool caseInsensitive);
// Index of the item with the name, skipping one index; -1 when absent.
int IndexOfName(const TNameSource& source, int count, const QString& name, int skipIndex);
// A file name in the file's folder that no file of the folder uses yet: the name numbered
// above the files that begin with it ("*.doc" files only with wordOnly).
QString FreeFileName(const QString& filePath, QDir::Filters filters = QDir::Files,
                     bool wordOnly = false);
