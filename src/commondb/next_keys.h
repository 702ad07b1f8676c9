#pragma once
// The next key of a new row without the new-identifier service: a numeric key one above the
// table's largest, a character key that goes on with the numbering found among the keys.
// The proposals alone do not reserve anything: two users may be given the same value. A row
// inserted with such a key goes through InsertWithNextKey, which retries on a taken key.
// Table and field names are taken from the dictionary and quoted; values are bound.

#include <QString>

class TField;
class TTblInfo;
class TXTable;

// One above the largest value of the field of the alias (0 when the table is empty).
qint64 NextKeyInRange(TXTable& table, const QString& fieldAlias);
// The same over a described table by its alias; `info` spares reading the description.
qint64 NextKeyByAlias(const QString& tableAlias, const QString& fieldAlias, const TTblInfo* info = nullptr);
// With `check` the field's own value when it is not 0 and no row holds it; otherwise one
// above the largest value.
qint64 NextKeyValue(TXTable& table, TField& field, bool check);
qint64 NextKeyValueByName(TXTable& table, const QString& fieldName);

// The next free value of a character key: with `check` the field's own text when no row
// holds it; otherwise the numbering after the largest key, padded on the left to the width
// found with `pad` ("0" when the largest key begins with "0"). When every value of the
// field's width is taken, raises the same error as a companion table's key.
QString SelectMaxValue(TXTable& table, TField& field, QChar pad, bool check);
QString SelectMaxValueByName(TXTable& table, const QString& fieldName, QChar pad);

// Posts the table's row (in insert state) with the next key in the field of the alias,
// inside the caller's transaction. When another user took that key meanwhile (a unique-key
// violation) the next value is tried, at most 50 times; then "Не удалось подобрать
// свободное значение поля " and the field's name. Character keys take SelectMaxValue's
// numbering with blanks, numeric ones NextKeyInRange's. The key posted is returned.
QString InsertWithNextKey(TXTable& table, const QString& fieldAlias);

// Inserts a row holding only the next numeric key of the field (one above the largest) into
// the described table and returns the key. The row goes in by one statement that inserts it
// only while no row holds the key, so two users adding at one moment never keep one key where
// writers take turns (SQLite) or the key is unique; a key another user took meanwhile moves
// on to the next, at most 50 times, then the error of InsertWithNextKey.
qint64 InsertRowWithNextKey(const TTblInfo& info, const QString& fieldName);

// The error raised when no free value of the key field of the table is left.
[[noreturn]] void RaiseNoFreeKeyValue(const QString& tableAlias, const QString& fieldName);
