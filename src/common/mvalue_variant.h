#pragma once
// A typed value as the Variant that query parameters and controls take.

#include "common/mvalue.h"
#include "platform/base/variant.h"

// The value's Variant; an empty date becomes 0.
Variant MValueToVariant(const TMValue& value);
