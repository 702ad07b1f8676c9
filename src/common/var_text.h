#pragma once
// Texts, truth and whole numbers of Variants, with the blank rules: an empty or null Variant,
// or a string of blanks, gives the empty value.

#include "platform/base/variant.h"

#include <QString>

// Empty after trimming, tested without a copy.
inline bool IsBlankText(const QString& text)
{
    for (QChar c : text)
        if (c > u' ') return false;
    return true;
}

inline bool IsBlankVariant(const Variant& v)
{
    return v.IsEmpty() || v.IsNull() || (v.IsString() && IsBlankText(v.StringRef()));
}
// The empty text for a blank Variant, else its string.
QString VarAsText(const Variant& v);
// False when blank, else the Variant's truth.
bool VarAsBool(const Variant& v);
// 0 when blank, else the number rounded to the nearest whole, a half to the even neighbour.
qint64 VarAsComp(const Variant& v);
