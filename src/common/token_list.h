#pragma once
// Texts of items separated by ";" (key field lists and the like).

#include <QString>

// The next token from the 1-based position on, which it advances; blanks are dropped unless
// keepBlanks is set. Past the end the position becomes -1: callers loop while it is positive.
QString NextToken(const QString& text, int& position, bool keepBlanks = false);
// Up to count tokens of the text into tokens[]; returns the number stored (0 for a blank text).
int SplitTokens(const QString& text, QString* tokens, int count);
// The number of leading tokens of the text equal to tokens[0], tokens[1]..., at most count.
int CountEqualTokens(const QString& text, const QString* tokens, int count);
