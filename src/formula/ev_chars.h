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
