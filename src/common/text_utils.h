#pragma once
// Plain functions on texts: repeats, counting, replacing, splitting and joining, padding,
// identifiers. Positions are 1-based; "blank" means empty after trimming.

#include <QChar>
#include <QString>
#include <QStringList>

// The text n times; n below 0 counts as 0.
QString RepeatString(const QString& text, int n);
inline QString RepeatText(const QString& text, int n) { return RepeatString(text, n); }
// Occurrences of sub at the positions 1, 1 + L, 1 + 2L... (L its length, 1 when empty).
int CountSubstr(const QString& sub, const QString& text);
// Every occurrence of old replaced, left to right; inserted text is not searched again.
QString ReplaceAll(const QString& text, const QString& old, const QString& replacement);
// The same; an absent replacement removes the pattern.
inline QString ReplaceAllStr(const QString& text, const QString& pattern,
                             const QString& replacement = QString())
{
    return ReplaceAll(text, pattern, replacement);
}
// Every occurrence removed, also those that the removals bring together.
QString DeleteAll(const QString& text, const QString& sub);
// Position of the last occurrence; 0 when absent or sub is empty.
int LastPos(const QString& sub, const QString& text);
// Deletes count characters at pos and inserts the new text there (absolute values taken).
QString ReplaceAt(const QString& text, int pos, int count, const QString& replacement);
// Clears the list and adds the pieces between separators; returns the count.
int SplitText(const QString& text, QStringList& list, const QString& separator);
// The lines joined; leading empty lines leave no separators.
QString JoinStrings(const QStringList& list, const QString& separator);
bool TokenCountsDiffer(const QString& a, const QString& b, const QString& separator);
// n > 0: from position n on; n < 0: the last -n characters; 0: empty.
QString TailStr(const QString& text, int n);
// Padded on the right with fill and cut to the width.
QString PadStr(const QString& text, int width, QChar fill = u' ');
// The character at the index, the zero character outside the text.
QChar CharAt(const QString& text, int index);
int CommonPrefixLength(const QString& a, const QString& b);
QString AnsiLower(const QString& text);
// Appends the folder separator to a path that is not blank and does not end with one.
QString IncludeTrailingBackslash(const QString& path);
bool IsDigitsOnly(const QString& text);
inline bool IsDigitChar(QChar c) { return c >= u'0' && c <= u'9'; }
// Every occurrence replaced; the zero character as replacement removes them.
QString ReplaceChar(const QString& text, QChar c, QChar replacement);
QString ReplaceChars(const QString& text, const QString& chars, QChar replacement);
// Latin letters, digits and "_", not starting with a digit.
bool IsIdentifier(const QString& text);
// The same with every letter of the code page allowed.
bool IsLocalIdentifier(const QString& text);

// The text trimmed (with `cut` everything from the first "(" dropped) and cut into lines of at
// most `width` characters, each ending at the last blank, point, semicolon, comma or colon
// inside the width (a blank or "(" just past the width ends the line there; with no break the
// line is cut at the width); the lines joined with ";".
QString ParseKeyMask(const QString& text, int width, bool cut);
