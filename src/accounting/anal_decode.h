#pragma once
// Decoding an analytic code: tested against the reference book of its kind, brought into its
// stored form and turned into a readable name.

#include "accounting/anal_info.h"

#include <QString>

// Valid: found; Invalid: tested and found wrong; NotChecked: empty, not testable (the kind
// is not described, its book has no check here, or the book could not be read).
TAnalCheck DecodeAnalCodeCheck(QString& code, const QString& kind, bool quiet, QString& name, bool display);
// False only when the code was tested and found wrong (display callers take an unchecked
// code for a good one).
inline bool DecodeAnalCode(QString& code, const QString& kind, bool quiet, QString& name, bool display)
{
    return DecodeAnalCodeCheck(code, kind, quiet, name, display) != TAnalCheck::Invalid;
}
