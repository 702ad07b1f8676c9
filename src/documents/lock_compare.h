#pragma once
// Compare procedures of lock parameter values, exported by name: each takes this holding's
// value and another's and answers 1 when they overlap, 0 when they are independent.

// Two department codes: they overlap when one department lies inside the other (or either
// is empty or unknown).
int TOtdelCompare(const char* first, const char* second);
// Two ranges "begin end" in the C form: they overlap unless the first lies wholly below or
// wholly above the second; ranges that touch overlap. A number that cannot be read is 0.
int TRangeCompare(const char* first, const char* second);
