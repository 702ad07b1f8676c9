#pragma once
// The free code of a range: the first code between a beginning and an end that no row of a
// table uses, for numeric code fields and for text fields holding digits, zero- or
// blank-padded.

#include <QChar>
#include <QString>

class TTblField;
class TXTable;

// Whether the field holds its codes as numbers.
bool IsNumericCodeField(const TTblField& field);
// The number of digits of a numeric code field: its size less its decimals for the plain
// number subtype, 4 for a short integer, else 8; never below 2 nor above 8.
int NumericCodeWidth(const TTblField& field);
// The width and the fill character of the text codes the table holds in the field: the
// smallest stored code's length, or the field's size when it is blank or not all digits; a
// blank fill becomes "0" when that code begins with "0". False, the error shown, when the
// table cannot be read.
bool DetectCodeFormat(const TXTable& table, const TTblField& field, QChar& pad, int& width);
// The first free code of the range (texts of digits; a text code keeps the beginning's
// length and fill). False when every code is taken (told to the user) or on a database error
// (shown).
bool FindFreeCode(const TXTable& table, const TTblField& field, const QString& beginning, const QString& end,
                  QString& code);
// The text of a range's edit padded on the left with the fill to the width; a fill of "1"
// (numeric codes) leaves it as typed, and so does an empty text.
QString PadRangeText(const QString& text, QChar pad, int width);
// Whether the two texts make a range: both digits only, the end not below the beginning.
bool IsValidCodeRange(const QString& beginning, const QString& end);
