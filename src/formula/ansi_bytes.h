#pragma once
// Texts compared as the program always compared them: byte by byte in the Windows Cyrillic
// code page, as unsigned codes, case-sensitive, a beginning smaller than the longer text.

#include <QString>

// Negative, 0 or positive.
int CompareAnsiBytes(const QString& a, const QString& b);

struct AnsiBytesLess {
    bool operator()(const QString& a, const QString& b) const { return CompareAnsiBytes(a, b) < 0; }
};
