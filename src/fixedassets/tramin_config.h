#pragma once
// Boolean settings of the current user under "Software\Tramin\SQL" in the registry. Reading
// never fails: a missing key or value, or one that is no boolean, reads true.

#include <QString>

class TTraminConfig {
public:
    static void WriteBool(const QString& subKey, const QString& name, bool value);
    static bool ReadBool(const QString& subKey, const QString& name);
};
