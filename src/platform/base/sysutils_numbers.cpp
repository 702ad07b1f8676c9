#include "platform/base/sysutils.h"

#include "platform/base/exception.h"
#include "platform/base/format_settings.h"
#include "platform/base/rtl_messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// A finite double as 0.d1d2d3... × 10^exponent with at most 15 significant digits, trailing
// zeros dropped; no digits for zero.
struct Decimal {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;
};

Decimal ToDecimal(double value, int precision = 15)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    // buf: d.ddddddddddddddde[+-]xx
    d.digits.reserve(15);
    d.digits.append(buf[0]);
    const char* p = buf[1] == '.' ? buf + 2 : buf + 1;
    while (*p != 'e') d.digits.append(*p++);
    d.exponent = std::atoi(p + 1) + 1;
    while (!d.digits.isEmpty() && d.digits.back() == '0') d.digits.chop(1);
    return d;
}

// Rounds half up to the given number of digits after the decimal point.
[[maybe_unused]] void RoundDecimal(Decimal& d, int decimals)
{
    const qsizetype keep = static_cast<qsizetype>(d.exponent) + decimals;
    if (keep >= d.digits.size()) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        qsizetype i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) ++d.digits[i];
        else {
            d.digits.prepend('1');
            ++d.exponent;
        }
    }
    while (!d.digits.isEmpty() && d.digits.back() == '0') d.digits.chop(1);
}

QString SpecialFloat(double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

[[noreturn]] void InvalidFloat(const QString& s) { throw EConvertError(RtlMessage(RtlText::InvalidFloat, s)); }
[[noreturn]] void InvalidInteger(const QString& s) { throw EConvertError(RtlMessage(RtlText::InvalidInteger, s)); }

bool ParseInt64(const QString& s, qint64 min, qint64 max, qint64& value)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    int base = 10;
    if (i < n && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return false;
    quint64 acc = 0;
    const quint64 limit = negative ? static_cast<quint64>(-(min + 1)) + 1 : static_cast<quint64>(max);
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return false;
        if (acc > (limit - digit) / base) return false;
        acc = acc * base + digit;
    }
    value = negative ? static_cast<qint64>(0 - acc) : static_cast<qint64>(acc);
    return true;
}

}  // namespace

QString IntToStr(int value) { return QString::number(value); }

QString IntToStr(qint64 value) { return QString::number(value); }

bool TryStrToInt(const QString& s, int& value)
{
    qint64 v;
    if (!ParseInt64(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString& s)
{
    int v;
    if (!TryStrToInt(s, v)) InvalidInteger(s);
    return v;
}

int StrToIntDef(const QString& s, int defaultValue)
{
    int v;
    return TryStrToInt(s, v) ? v : defaultValue;
}

qint64 StrToInt64(const QString& s)
{
    qint64 v;
    if (!ParseInt64(s, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), v))
        InvalidInteger(s);
    return v;
}

QString FloatToStr(double value) { return FloatToStrGeneral(value, 15); }

QString FloatToStrGeneral(double value, int precision)
{
    if (!std::isfinite(value)) return SpecialFloat(value);
    precision = std::clamp(precision, 1, 17);
    const Decimal d = ToDecimal(value, precision);
    if (d.digits.isEmpty()) return QStringLiteral("0");
    QString r;
    r.reserve(24);
    if (d.negative) r += u'-';
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent > precision || d.exponent < -3) {
        r += QLatin1Char(d.digits[0]);
        if (n > 1) {
            r += DecimalSeparator;
            r += QLatin1StringView(d.digits.constData() + 1, n - 1);
        }
        r += u'E';
        r += QString::number(d.exponent - 1);
        return r;
    }
    if (d.exponent <= 0) {
        r += u'0';
        r += DecimalSeparator;
        r += QString(-d.exponent, u'0');
        r += QLatin1StringView(d.digits);
        return r;
    }
    if (n <= d.exponent) {
        r += QLatin1StringView(d.digits);
        r += QString(d.exponent - n, u'0');
        return r;
    }
    r += QLatin1StringView(d.digits.constData(), d.exponent);
    r += DecimalSeparator;
    r += QLatin1StringView(d.digits.constData() + d.exponent, n - d.exponent);
    return r;
}

bool TryStrToFloat(const QString& s, double& value)
{
    // Only blanks around the number; the decimal separator is the program's one.
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == u' ') ++first;
    while (last > first && s[last - 1] == u' ') --last;
    if (first == last || last - first > 300) return false;
    char buf[320];
    int n = 0;
    bool digits = false;
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = s[i];
        char a;
        if (c == DecimalSeparator) a = '.';
        else if (c.unicode() < 0x80 && (c.isDigit() || c == u'+' || c == u'-' || c == u'e' || c == u'E')) {
            a = static_cast<char>(c.unicode());
            digits = digits || c.isDigit();
        } else
            return false;
        buf[n++] = a;
    }
    if (!digits) return false;
    const char* begin = buf;
    if (*begin == '+') ++begin;
    if (*begin == '+' || (*begin == '-' && begin[1] == '+')) return false;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, buf + n, v);
    if (ec != std::errc() || ptr != buf + n || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const QString& s)
{
    double v;
    if (!TryStrToFloat(s, v)) InvalidFloat(s);
    return v;
}

double StrToFloatDef(const QString& s, double defaultValue)
{
    double v;
    return TryStrToFloat(s, v) ? v : defaultValue;
}
