#pragma once
// A field's value as TMValue(field) gives it, made from a stored cell read without the data set
// (a row read straight from the engine, TStraightRows).

class QVariant;
class TField;
class TMValue;

// The value TMValue(field) gives for a data field of `probe`'s type whose cell holds `cell`,
// where the cell is of a plain form: for a number field a whole number, a double (in a float,
// currency or BCD field) or null, for a text field a text or a null text. False for anything
// else, which the caller reads through the field.
bool MValueOfStoredCell(const TField& probe, const QVariant& cell, TMValue& value);
