#pragma once
// Type codes of the typed value TMValue and the functions on them.

#include <QString>

#include <cstdint>

using TValueType = uint16_t;

enum : TValueType {
    vtNumber = 0,
    vtString = 1,
    vtDate = 2,
    vtLogical = 3,
    vtOther = 7,  // also the unassigned value
    vtInteger = 8,
    vtBlob = 9,
    // Codes the common places of screen forms put into a value; values only carry them.
    vtSpecial0 = 0x8000,
    vtSpecial1 = 0x8001,
    vtSpecial2 = 0x8002,
};

// Number and Integer count as one type.
constexpr bool SameValueType(TValueType a, TValueType b)
{
    return a == b || (a == vtNumber && b == vtInteger) || (a == vtInteger && b == vtNumber);
}

// One bit per type, for sets of types.
constexpr unsigned ValueTypeMask(TValueType type)
{
    switch (type) {
    case vtNumber: return 1;
    case vtString: return 2;
    case vtDate: return 8;
    case vtLogical: return 16;
    case vtInteger: return 64;
    case vtSpecial0:
    case vtSpecial1:
    case vtSpecial2: return type;
    default: return 32;
    }
}

// The masks of types[0] .. types[lastIndex] joined.
unsigned ValueTypesMask(const TValueType* types, int lastIndex);

// Form 0 the adjective, form 1 the noun; any other form gives the empty text.
QString ValueTypeName(TValueType type, int form);
