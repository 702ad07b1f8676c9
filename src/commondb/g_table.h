#pragma once
// Binary values kept beside a table: the table's field holds a key into the companion table
// named by the table's alias followed by "_G" (first field the key, second the value).

#include <QString>
#include <QVariant>

class TField;
class TMValue;
class TXTable;

// The value stored under the key into `target`; a blank key, a key not found or a table
// without a companion give the empty value of the target's type. A companion without a
// value field raises an error naming it.
void ReadValueFromGTable(const QString& tableAlias, const TMValue& key, TMValue& target);
// Stores the value under the field's key (or `keyText` when not blank): a blank value
// deletes the companion record and clears the field; otherwise the record is updated, or
// appended under a new key (NewGTableKey) that is written into the field.
void SaveFieldValueToGTable(const QString& tableAlias, const TMValue& value, TField& field, const QString& keyText);
// Deletes the companion record of the field's key and, unless keepKey, clears the field.
void DeleteGTableValue(const QString& tableAlias, TField& field, bool keepKey);

// A new key for a row of the opened companion table; an invalid QVariant for an
// auto-increment key, which the database numbers. A character key goes on with the numbering
// of the keys that are all digits, or starts at 2 (not 1: stored companion keys may rely on
// it) padded with blanks to the field's size; when the width is used up the error
// "Ошибка при записи изображения в таблицу ..." is raised. Other keys: the largest plus one.
QVariant NewGTableKey(TXTable& companion);
