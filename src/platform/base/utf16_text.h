#pragma once

// The program's own texts stand in the source as UTF-16 literals (u"..."): T makes the QString
// of one, without a copy of the literal's decoding in every file.

#include <QString>

inline QString T(const char16_t* text) { return QString::fromUtf16(text); }
