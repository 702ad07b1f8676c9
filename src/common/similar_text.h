#pragma once
// SimilarText: the fuzzy comparison of two texts that name look-ups and the similarity
// condition of query filters use.

#include <QString>

// True when the texts agree at least to the threshold (0..1), letter case ignored.
bool SimilarText(const QString& a, const QString& b, double threshold);
