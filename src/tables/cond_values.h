#pragma once
// How conditions read their values and compare texts, shared by the SQL text and the
// record matcher so that both select the same rows.

#include "common/mdate.h"

#include <QString>

class TParam;

// The number of a value: 0 when null; a text that is no number raises the conversion error.
double CondValueNumber(const TParam& value);
// The date of a value: null when null; a text that is no date raises the conversion error.
TMDate CondValueDate(const TParam& value);

// Blanks off both ends, as SQL TRIM takes them.
QString TrimBlanks(const QString& text);
QString TrimRightBlanks(const QString& text);
// Texts compared without regard to case: case-folded, then character by character (the order
// the SQL form of a condition compares in).
int CompareNoCase(const QString& a, const QString& b);
