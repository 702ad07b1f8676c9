#pragma once
// Fixed-width texts of numbers.

#include <QString>

// x rounded to the decimals and written with that many in the width; a text that does not
// fit is the width in asterisks.
QString FormatFloatDigits(double x, int width, int decimals);
