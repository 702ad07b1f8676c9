#pragma once
// Character classes of the formula language. Letters are those of the Windows Cyrillic code
// page, so Cyrillic names are names; a character outside the code page is no letter.

#include <QChar>

// A letter of the code page.
bool IsEvLetter(QChar c);
// A letter of the code page or a digit.
bool IsEvLetterOrDigit(QChar c);
// May a name begin with this character: a letter, "?", "@" or "_".
bool IsEvNameStart(QChar c);
// May a name go on with this character: a letter, a digit, "?", "@" or "_".
bool IsEvNameChar(QChar c);
// One of the characters that may directly follow a literal: ! # % & ( ) * + , - / < = > [ ] |
bool IsEvDelimiter(QChar c);

#include <QString>

// The text as a string literal of the formula language that reads back as exactly the text.
// A literal ends at its first closing quote and knows no escapes: a text holding only one
// kind of quote is put between the other kind; one holding both is cut at its quotes into
// literals joined by "+", so no character of it can end a literal early.
QString EvStringLiteral(const QString& text);
