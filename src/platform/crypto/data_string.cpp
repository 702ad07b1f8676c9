/*
 * Converts bytes to hexadecimal text and back through one upper-case digit set, so what BytesToHex
 * writes HexToBytes reads. The strict reader raises EPGP, while IsHexText answers the same
 * question without raising.
 */
#include "platform/crypto/data_string.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/crypto_messages.h"

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}
}  // namespace

TDataString BytesToHex(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        out += QLatin1Char(kDigits[v >> 4]);
        out += QLatin1Char(kDigits[v & 0x0F]);
    }
    return out;
}

QByteArray HexToBytes(const TDataString& text)
{
    if (text.size() % 2 != 0) throw EPGP(CryptoMessage(CryptoText::OddHexLength));
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = DigitValue(text[i]);
        const int lo = DigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) throw EPGP(CryptoMessage(CryptoText::BadHexChar));
        // For "A3" hi is 10 and lo is 3, which gives 10 * 16 + 3 = 163.
        out += static_cast<char>((hi << 4) | lo);
    }
    return out;
}

// An empty text passes, so a caller that needs a certain length must check the size as well.
bool IsHexText(const QString& text)
{
    if (text.size() % 2 != 0) return false;
    for (const QChar c : text)
        if (DigitValue(c) < 0) return false;
    return true;
}
