#pragma once
// What the XML 1.0 of the office formats can carry: the tab, the line ends and the characters
// from U+0020 on, less the surrogate halves and U+FFFE, U+FFFF. A text holding anything else
// makes a part that no office program opens.

#include <QByteArray>
#include <QString>

inline bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The text without the characters XML cannot carry (a lone surrogate half among them).
QString XmlCharsOnly(const QString& text);
// Whether the UTF-8 bytes of an XML part hold only characters XML can carry, written out or as
// character references ("&#1;" is no more valid than the byte itself); `at` takes the offset of
// the first that is not.
bool IsXmlText(const char* utf8, qsizetype size, qsizetype* at = nullptr);
