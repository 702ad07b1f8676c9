/*
 * Keeps text within the XML character set in two ways: one function filters a UTF-16 string, the
 * other only judges a UTF-8 buffer. Both take IsXmlChar as the rule for single characters and add
 * the handling of their own encoding, surrogate pairs in one and multi-byte sequences in the
 * other. The filter drops what it cannot keep and does not fail; the check stops at the first bad
 * offset and changes nothing.
 */
#include "platform/base/xml_text.h"

#include <algorithm>
#include <cstring>

QString XmlCharsOnly(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Most texts are whole: they go back untouched.
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0xD800) continue;
        // A whole pair encodes U+10000 to U+10FFFF, all of it allowed, so it passes without
        // IsXmlChar, which would refuse each half taken alone.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (!IsXmlChar(c) || QChar::isSurrogate(c)) break;
    }
    if (i == n) return text;
    // The first loop stopped at the first unit to drop, so everything before it is already checked
    // and is copied in one go.
    QString out = text.left(i);
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (!QChar::isSurrogate(c) && IsXmlChar(c)) {
            out += text[i];
        }
    }
    return out;
}

bool IsXmlText(const char* utf8, qsizetype size, qsizetype* at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    for (qsizetype i = 0; i < size;) {
        // Most of a part is plain ASCII text and markup: eight bytes at a time while none of
        // them is a control character, '&' or the start of a longer character.
        constexpr quint64 kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
        while (i + 8 <= size) {
            quint64 v;
            std::memcpy(&v, p + i, 8);
            const quint64 amp = v ^ (kOnes * '&');
            // The high bit is set before subtracting, so no borrow crosses into the next byte.
            // 0x1F gives 0x9F - 0x20 = 0x7F and is flagged; 0x20 gives 0x80 and is not. Tabs and
            // line ends are flagged too and go through the single-character path below.
            if (((v | (((v | kHigh) - kOnes * 0x20) ^ kHigh)) & kHigh) != 0) break;  // >= 0x80 or < 0x20
            // An '&' becomes a zero byte in amp, and subtracting one from it sets its high bit.
            if (((amp - kOnes) & ~amp & kHigh) != 0) break;                          // an '&'
            i += 8;
        }
        if (i >= size) break;
        const unsigned char b = p[i];
        char32_t c = b;
        qsizetype length = 1;
        if (b == '&' && i + 2 < size && p[i + 1] == '#') {
            // A character reference: its number must name a character too.
            const bool hex = p[i + 2] == 'x';
            qsizetype k = i + (hex ? 3 : 2);
            char32_t ref = 0;
            // The window allows ten decimal or nine hexadecimal digits before the ';'. With no
            // digits ref stays 0, which IsXmlChar refuses.
            for (; k < size && k < i + 12 && p[k] != ';'; ++k) {
                const unsigned char d = p[k];
                const int v = d >= '0' && d <= '9' ? d - '0' : hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f' ? (d | 0x20) - 'a' + 10 : -1;
                if (v < 0) break;
                // The cap is one past the last code point, so a long number stays refused and
                // cannot wrap round to a valid one.
                ref = std::min<char32_t>(ref * (hex ? 16 : 10) + char32_t(v), 0x110000);
            }
            if (k >= size || p[k] != ';' || !IsXmlChar(ref)) {
                if (at) *at = i;
                return false;
            }
            i = k + 1;
            continue;
        }
        if (b >= 0x80) {
            length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
            if (length == 0 || b > 0xF4 || i + length > size) {
                if (at) *at = i;
                return false;
            }
            // The mask strips the length bits of the lead byte. E2 82 AC starts as 0x2, becomes
            // 0x82 and ends as 0x20AC.
            c = b & (0x3F >> (length - 1));
            for (qsizetype k = 1; k < length; ++k) {
                if ((p[i + k] & 0xC0) != 0x80) {
                    if (at) *at = i;
                    return false;
                }
                c = (c << 6) | (p[i + k] & 0x3F);
            }
            static constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
            // Refuses a character written in more bytes than it needs: C0 80 decodes to 0, below
            // the 0x80 that two bytes start from.
            if (c < shortest[length]) {
                if (at) *at = i;
                return false;
            }
        }
        if (!IsXmlChar(c)) {
            if (at) *at = i;
            return false;
        }
        i += length;
    }
    return true;
}
