#pragma once
// File names written for a case-insensitive file system, found on a case-sensitive one.

#include <QString>

// The name of the entry of `folder` that equals `name` ignoring letter case: `name` itself
// when it exists as spelt, empty when there is none.
QString FindFileNameNoCase(const QString& folder, const QString& name);
