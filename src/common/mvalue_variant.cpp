/*
 * Turns a typed value into a Variant, special-casing only the null date.
 */
#include "common/mvalue_variant.h"

Variant MValueToVariant(const TMValue& value)
{
    if (value.Type() == vtDate && TMDate(value).IsNull()) return Variant(0);
    return value.Value();
}
