/*
 * Converts Variants after testing for blank ones, so the Variant's own conversions see only values
 * with content.
 */
#include "common/var_text.h"

#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"

#include <cmath>

QString VarAsText(const Variant& v) { return IsBlankVariant(v) ? QString() : v.AsString(); }

bool VarAsBool(const Variant& v) { return !IsBlankVariant(v) && v.AsBool(); }

qint64 VarAsComp(const Variant& v)
{
    if (IsBlankVariant(v)) return 0;
    // The range test below is written as a negation so that NaN, which fails every comparison, is
    // refused too.
    const double r = std::nearbyint(v.AsDouble());
    // A whole number beyond 64 bits is refused, never wrapped.
    if (!(r >= -9.2233720368547748e18 && r < 9.2233720368547758e18))
        throw EVariantError(RtlMessage(RtlText::VarOverflow, VarTypeName(v.VType()),
                                       QStringLiteral("Int64")));
    return static_cast<qint64>(r);
}
