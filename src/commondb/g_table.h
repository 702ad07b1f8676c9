#pragma once
// Binary values kept beside a table: the table's field holds a key into the companion table
// named by the table's alias followed by "_G" (first field the key, second the value).

#include <QString>

class TField;
class TMValue;

// The value stored under the key into `target`; a blank key, a key not found or a table
// without a companion give the empty value of the target's type.
void ReadValueFromGTable(const QString& tableAlias, const TMValue& key, TMValue& target);
// Stores the value under the field's key (or `keyText` when not blank): a blank value
// deletes the companion record and clears the field; otherwise the record is updated, or
// appended under a new key that is written into the field.
void SaveFieldValueToGTable(const QString& tableAlias, const TMValue& value, TField& field, const QString& keyText);
