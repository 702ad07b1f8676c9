#pragma once
// The number reader shared by the lexer and the conversion of raw call arguments.

#include <QChar>

// Reads a number as the run-time library's strtod reads a decimal one: leading white space,
// a sign, digits with an optional fraction, an optional exponent. Returns the characters
// used, 0 when the text does not begin with a number; inRange is false for a number too
// large for a double.
int ScanEvNumber(const QChar* text, int length, double& value, bool& inRange);
