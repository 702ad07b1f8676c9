#pragma once
// Values between the data-access layer (QVariant as the fields hold them) and the program's
// Variant: dates become day numbers, bytes a string of one character per byte.

#include "common/value_type.h"
#include "platform/base/variant.h"
#include "platform/db/db_types.h"

#include <QVariant>

Variant VariantFromDb(const QVariant& value);
QVariant VariantToDb(const Variant& value);

// The value type that a field of the type gives.
TValueType FieldTypeToValueType(TFieldType type);
