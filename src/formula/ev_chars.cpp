/*
 * Sorts single characters into the classes names are made of, and writes text as string literals.
 * The name tests all rest on one letter test, so a change there reaches each of them.
 */
#include "formula/ev_chars.h"

#include "platform/base/cp1251.h"

#include <QStringList>

namespace {

bool IsLatinLetter(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }

bool IsNameMark(char16_t u) { return u == u'?' || u == u'@' || u == u'_'; }

}  // namespace

bool IsEvLetter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) return IsLatinLetter(u);
    // The Russian alphabet first: nearly every non-Latin letter of a formula is one of these.
    if ((u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451) return true;
    unsigned char byte = 0;
    // Both tests count: the code page also holds signs that are no letters. Only the success of
    // the conversion matters here, not the byte.
    return c.isLetter() && Cp1251Byte(c, byte);
}

bool IsEvLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || IsEvLetter(c);
}

bool IsEvNameStart(QChar c) { return IsNameMark(c.unicode()) || IsEvLetter(c); }

bool IsEvNameChar(QChar c) { return IsNameMark(c.unicode()) || IsEvLetterOrDigit(c); }

bool IsEvDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u'!': case u'#': case u'%': case u'&': case u'(': case u')': case u'*': case u'+':
    case u',': case u'-': case u'/': case u'<': case u'=': case u'>': case u'[': case u']':
    case u'|':
        return true;
    default:
        return false;
    }
}

// Cuts as late as it can: it's "ok" becomes "it's "+'"ok"', split only at the first double quote.
QString EvStringLiteral(const QString& text)
{
    QStringList pieces;
    QString piece;
    QChar quote;  // the quote the piece is written in, null while it could take either
    auto flush = [&] {
        const QChar q = quote.isNull() ? QChar(u'"') : quote;
        pieces << q + piece + q;
        piece.clear();
        quote = QChar();
    };
    for (const QChar c : text) {
        if (c == u'"' || c == u'\'') {
            const QChar other = c == u'"' ? QChar(u'\'') : QChar(u'"');
            // Must run before the quote is appended; it resets the choice, so the next line picks
            // the other kind.
            if (quote == c) flush();
            if (quote.isNull()) quote = other;
        }
        piece += c;
    }
    // Empty text still yields one literal, "".
    if (!piece.isEmpty() || pieces.isEmpty()) flush();
    return pieces.join(u'+');
}
