#include "platform/base/sysutils.h"

#include "platform/base/exception.h"
#include "platform/base/float_text.h"
#include "platform/base/format_settings.h"
#include "platform/base/plain_fixed.h"
#include "platform/base/rtl_messages.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <iterator>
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
    char buf[48];
    const auto end = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific,
                                   precision - 1).ptr;
    *end = '\0';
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
void RoundDecimal(Decimal& d, int decimals)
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
    // from_chars takes no leading '+'; one sign at most.
    const char* begin = buf;
    if (*begin == '+') ++begin;
    if (begin != buf && (*begin == '+' || *begin == '-')) return false;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, buf + n, v);
    if (ec != std::errc() || ptr != buf + n || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool TryFloatTextValue(double value, double& read)
{
    if (!std::isfinite(value)) return false;
    // Zero of either sign is written "0"; a whole number of up to 15 digits as it stands.
    if (value == 0) {
        read = 0;
        return true;
    }
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        read = value;
        return true;
    }
    // A number of whole hundredths below 10^13 (an amount in kopecks) is the double nearest
    // to its own decimal of at most 15 digits, which those digits read back as: it stands.
    if (std::fabs(value) < 1e11) {
        const double hundredths = std::nearbyint(value * 100);
        if (hundredths / 100 == value) {
            read = value;
            return true;
        }
    }
    // So is a number of whole thousandths down to millionths (amounts rounded to more places)
    // with at most 13 digits in all: the double nearest to a decimal of at most 15 digits.
    static constexpr double kScales[] = {1e3, 1e4, 1e5, 1e6};
    static constexpr double kBelow[] = {1e10, 1e9, 1e8, 1e7};
    for (std::size_t k = 0; k < std::size(kScales); ++k) {
        if (!(std::fabs(value) < kBelow[k])) break;
        const double whole = std::nearbyint(value * kScales[k]);
        if (whole / kScales[k] == value) {
            read = value;
            return true;
        }
    }
    // The same 15 significant digits FloatToStr writes, read back as StrToFloat reads them.
    char buf[48];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(buf, end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    read = v;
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

namespace {

// One section of a FormatFloat mask, read once before the digits are laid out.
struct FloatMask {
    QStringView text;
    int intPlaces = 0;    // '0' and '#' before the decimal point
    int intZeros = 0;     // places from the first '0' before the point up to it
    int fracZeros = 0;    // places after the point up to the last '0'
    int fracPlaces = 0;   // every '0' and '#' after the point
    bool thousands = false;
    bool point = false;
    bool scientific = false;
    QChar expChar;        // 'E' or 'e'
    bool expAlwaysSign = false;
    int expDigits = 0;
};

bool IsQuote(QChar c) { return c == u'\'' || c == u'"'; }

FloatMask ReadMask(QStringView text)
{
    FloatMask m;
    m.text = text;
    int firstZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsQuote(c)) {
            const qsizetype end = text.indexOf(c, i + 1);
            i = end < 0 ? text.size() : end;
        } else if (m.scientific) {
            continue;
        } else if (c == u'0' || c == u'#') {
            if (m.point) {
                ++m.fracPlaces;
                if (c == u'0') m.fracZeros = m.fracPlaces;
            } else {
                if (c == u'0' && firstZero < 0) firstZero = m.intPlaces;
                ++m.intPlaces;
            }
        } else if (c == u'.') {
            m.point = true;
        } else if (c == u',') {
            m.thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            m.scientific = true;
            m.expChar = c;
            m.expAlwaysSign = text[i + 1] == u'+';
            qsizetype j = i + 2;
            while (j < text.size() && text[j] == u'0') ++j;
            m.expDigits = static_cast<int>(j - i - 2);
        }
    }
    if (firstZero >= 0) m.intZeros = m.intPlaces - firstZero;
    return m;
}

// Splits a mask into its ';' sections, quotes respected.
int SplitSections(QStringView format, QStringView (&sections)[3])
{
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= format.size(); ++i) {
        if (i < format.size() && IsQuote(format[i])) {
            const qsizetype end = format.indexOf(format[i], i + 1);
            i = end < 0 ? format.size() - 1 : end;
            continue;
        }
        if (i == format.size() || format[i] == u';') {
            if (count < 3) sections[count++] = format.mid(start, i - start);
            start = i + 1;
        }
    }
    return count;
}

// d is rounded to the mask's decimals and, for a scientific mask, already shifted so that its
// integer digits are those before the point; exponent is what the mask's E part shows.
QString Layout(const FloatMask& m, const Decimal& d, int exponent)
{
    const int n = static_cast<int>(d.digits.size());
    const int intDigits = std::max(0, d.exponent);
    QByteArray integer, fraction;
    for (int k = 0; k < intDigits; ++k) integer.append(k < n ? d.digits[k] : '0');
    for (int k = 0; k < m.fracPlaces; ++k) {
        const int idx = d.exponent + k;
        fraction.append(idx >= 0 && idx < n ? d.digits[idx] : '0');
    }
    int fracShown = m.fracPlaces;
    while (fracShown > m.fracZeros && fraction[fracShown - 1] == '0') --fracShown;

    QString out;
    out.reserve(m.text.size() + intDigits + 8);
    const int places = std::max(intDigits, m.intPlaces);
    int place = places;   // the place of the next integer digit, counted from the point
    int fracIndex = 0;
    bool afterPoint = false, intStarted = false, expWritten = false;
    auto putIntDigit = [&](int p) {
        const int fromLeft = intDigits - p;
        if (fromLeft >= 0) {
            out += QLatin1Char(integer[fromLeft]);
            intStarted = true;
        } else if (p <= m.intZeros) {
            out += u'0';
            intStarted = true;
        }
        if (m.thousands && intStarted && p > 1 && (p - 1) % 3 == 0) out += ThousandSeparator;
    };
    const QStringView text = m.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsQuote(c)) {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            out += text.mid(i + 1, stop - i - 1);
            i = stop;
        } else if ((c == u'0' || c == u'#') && !expWritten) {
            if (afterPoint) {
                if (fracIndex < fracShown) out += QLatin1Char(fraction[fracIndex]);
                ++fracIndex;
            } else {
                // The first place writes the digits that have no place of their own.
                while (place > m.intPlaces) putIntDigit(place--);
                putIntDigit(place--);
            }
        } else if (c == u'.' && !expWritten) {
            if (!afterPoint) {
                while (place > 0) putIntDigit(place--);
                afterPoint = true;
                if (fracShown > 0) out += DecimalSeparator;
            }
        } else if (c == u',' && !expWritten) {
            // the grouping itself is laid out with the digits
        } else if (m.scientific && c == m.expChar && !expWritten && i + 1 < text.size() &&
                   (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            while (place > 0) putIntDigit(place--);
            out += c;
            if (exponent < 0) out += u'-';
            else if (m.expAlwaysSign) out += u'+';
            const QString e = QString::number(std::abs(exponent));
            for (qsizetype k = e.size(); k < m.expDigits; ++k) out += u'0';
            out += e;
            i += 1 + m.expDigits;
            expWritten = true;
        } else {
            out += c;
        }
    }
    return out;
}

// A mask "0", "0.0", "0.00" ... (at most 15 places): its number of places.
bool PlainFixedMask(QStringView mask, int& decimals)
{
    if (mask.isEmpty() || mask[0] != u'0') return false;
    if (mask.size() == 1) {
        decimals = 0;
        return true;
    }
    if (mask.size() < 3 || mask.size() > 17 || mask[1] != u'.') return false;
    for (qsizetype i = 2; i < mask.size(); ++i)
        if (mask[i] != u'0') return false;
    decimals = static_cast<int>(mask.size() - 2);
    return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// What the general path gives for such a mask (the value rounded half up from its fifteen
// significant digits, no sign when it rounds to zero), without building the mask: report
// cells and grids format every number through it.
void PlainFixedText(double value, int decimals, QString& text)
{
    // The text goes into the caller's string, its buffer kept when it has room.
    auto put = [&text](const char16_t* from, int size) {
        // A text of the same length (most cells of a column) is written over without the
        // library's resize; a shared one is copied first by data().
        if (text.size() != size) text.resize(size);
        std::memcpy(text.data(), from, size_t(size) * sizeof(char16_t));
    };
    // A value that is the double nearest to a decimal of at most fifteen digits with no more
    // places than the mask's (whole numbers, amounts in kopecks) has exactly those digits as
    // its fifteen significant ones: nothing to round, the digits come from the integer.
    if (decimals >= 0 && decimals <= 15) {
        const double scale = PlainFixed::kScale[decimals];
        const double scaled = value * scale;
        if (std::fabs(scaled) < 1e15) {
            // Below 1e15 the truncating conversion is exact; the test below decides.
            const qint64 whole = qint64(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
            if (double(whole) / scale == value) {
                quint64 units = quint64(whole < 0 ? -whole : whole);
                char16_t out[40];
                int o = 40;
                // Two digits at a time from the table of pairs.
                auto putPair = [&](unsigned pair) {
                    out[--o] = char16_t(kDigitPairs[2 * pair + 1]);
                    out[--o] = char16_t(kDigitPairs[2 * pair]);
                };
                int k = decimals;
                for (; k >= 2; k -= 2) {
                    putPair(unsigned(units % 100));
                    units /= 100;
                }
                if (k) {
                    out[--o] = char16_t(u'0' + units % 10);
                    units /= 10;
                }
                if (decimals > 0) out[--o] = DecimalSeparator.unicode();
                while (units >= 100) {
                    putPair(unsigned(units % 100));
                    units /= 100;
                }
                if (units >= 10) putPair(unsigned(units));
                else out[--o] = char16_t(u'0' + units);
                if (whole < 0) out[--o] = u'-';
                put(out + o, 40 - o);
                return;
            }
        }
    }
    char digits[20];
    int n = 0, exponent = 0;
    if (value != 0) {
        char buf[48];
        const auto end = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14).ptr;
        *end = '\0';
        digits[n++] = buf[0];
        const char* p = buf[1] == '.' ? buf + 2 : buf + 1;
        while (*p != 'e') digits[n++] = *p++;
        exponent = std::atoi(p + 1) + 1;
        while (n > 0 && digits[n - 1] == '0') --n;
        const int keep = exponent + decimals;
        if (keep < n) {
            if (keep < 0) {
                n = 0;
            } else {
                const bool up = digits[keep] >= '5';
                n = keep;
                if (up) {
                    int i = keep - 1;
                    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
                    if (i >= 0) {
                        ++digits[i];
                    } else {
                        std::memmove(digits + 1, digits, size_t(n));
                        digits[0] = '1';
                        ++n;
                        ++exponent;
                    }
                }
                while (n > 0 && digits[n - 1] == '0') --n;
            }
        }
    }
    // Below 1e18 the integer part has at most eighteen digits: one string, made once.
    char16_t out[48];
    int o = 0;
    if (value < 0 && n > 0) out[o++] = u'-';
    if (n == 0 || exponent <= 0) out[o++] = u'0';
    else
        for (int k = 0; k < exponent; ++k) out[o++] = char16_t(k < n ? digits[k] : '0');
    if (decimals > 0) {
        out[o++] = DecimalSeparator.unicode();
        for (int k = 0; k < decimals; ++k) {
            const int idx = (n == 0 ? 0 : exponent) + k;
            out[o++] = char16_t(n > 0 && idx >= 0 && idx < n ? digits[idx] : '0');
        }
    }
    put(out, o);
}

// The places of a format that is one plain fixed mask (empty negative and zero sections
// allowed); -1 otherwise.
int PlainFixedFormat(QStringView format)
{
    QStringView sections[3];
    const int count = format.isEmpty() ? 0 : SplitSections(format, sections);
    int decimals = 0;
    if (count == 0 || (count >= 2 && !sections[1].isEmpty()) || (count >= 3 && !sections[2].isEmpty()) ||
        !PlainFixedMask(sections[0], decimals))
        return -1;
    return decimals;
}

}  // namespace

int PlainFixedFormatPlaces(const QString& format) { return PlainFixedFormat(format); }

void FormatPlainFixed(double value, int places, QString& text)
{
    if (!std::isfinite(value)) {
        text = SpecialFloat(value);
        return;
    }
    // Beyond eighteen integer digits the class library falls back to the general form.
    if (std::fabs(value) >= 1e18) {
        text = FloatToStr(value);
        return;
    }
    PlainFixedText(value, places, text);
}

int PlainFixedTextLengthOfText(double value, int places)
{
    QString text;
    FormatPlainFixed(value, places, text);
    return int(text.size());
}

QString FormatFloat(const QString& format, double value)
{
    if (!std::isfinite(value)) return SpecialFloat(value);
    QStringView sections[3];
    const int count = format.isEmpty() ? 0 : SplitSections(format, sections);
    if (count == 0) return FloatToStr(value);
    // Beyond eighteen integer digits the class library falls back to the general form.
    if (std::fabs(value) >= 1e18 && !ReadMask(sections[0]).scientific) return FloatToStr(value);
    int plainDecimals = 0;
    if ((count < 2 || sections[1].isEmpty()) && (count < 3 || sections[2].isEmpty()) &&
        PlainFixedMask(sections[0], plainDecimals)) {
        QString text;
        PlainFixedText(value, plainDecimals, text);
        return text;
    }

    // Rounds the value for the mask; a scientific mask keeps as many integer digits as it has
    // places before the point (at least one).
    auto prepare = [&](const FloatMask& m, Decimal& d, int& exponent) {
        d = ToDecimal(value);
        exponent = 0;
        if (!m.scientific) {
            RoundDecimal(d, m.fracPlaces);
            return;
        }
        if (d.digits.isEmpty()) return;
        const int lead = std::max(m.intPlaces, 1);
        exponent = d.exponent - lead;
        d.exponent = lead;
        RoundDecimal(d, m.fracPlaces);
        if (d.exponent > lead) {  // 9.99 rounded up to 10.0
            ++exponent;
            d.exponent = lead;
        }
    };

    FloatMask mask = ReadMask(sections[0]);
    Decimal d;
    int exponent;
    prepare(mask, d, exponent);
    const bool negative = value < 0 && !d.digits.isEmpty();
    int section = 0;
    if (d.digits.isEmpty()) {
        if (count >= 3 && !sections[2].isEmpty()) section = 2;
    } else if (negative && count >= 2 && !sections[1].isEmpty()) {
        section = 1;
    }
    // An empty section for positive values is the general form, as an empty format is.
    if (section == 0 && sections[0].isEmpty()) return FloatToStr(value);
    if (section != 0) {
        mask = ReadMask(sections[section]);
        prepare(mask, d, exponent);
    }
    QString text = Layout(mask, d, exponent);
    if (negative && section == 0) text.prepend(u'-');
    return text;
}

namespace {

// Digits of a rounded decimal, with or without grouping, the decimals always written.
QString FixedText(double value, int decimals, bool grouped)
{
    Decimal d = ToDecimal(value);
    RoundDecimal(d, decimals);
    const int n = static_cast<int>(d.digits.size());
    QString r;
    if (d.negative && n > 0) r += u'-';
    if (d.exponent <= 0) r += u'0';
    for (int k = 0; k < d.exponent; ++k) {
        r += QLatin1Char(k < n ? d.digits[k] : '0');
        const int left = d.exponent - k - 1;
        if (grouped && left > 0 && left % 3 == 0) r += ThousandSeparator;
    }
    if (decimals > 0) {
        r += DecimalSeparator;
        for (int k = 0; k < decimals; ++k) {
            const int idx = d.exponent + k;
            r += QLatin1Char(idx >= 0 && idx < n ? d.digits[idx] : '0');
        }
    }
    return r;
}

QString ScientificText(double value, int precision)
{
    precision = std::clamp(precision, 1, 18);
    Decimal d = ToDecimal(value, std::min(precision, 17));
    QString r;
    if (d.negative && !d.digits.isEmpty()) r += u'-';
    const int exponent = d.digits.isEmpty() ? 0 : d.exponent - 1;
    r += QLatin1Char(d.digits.isEmpty() ? '0' : d.digits[0]);
    if (precision > 1) {
        r += DecimalSeparator;
        for (int k = 1; k < precision; ++k) r += QLatin1Char(k < d.digits.size() ? d.digits[k] : '0');
    }
    r += exponent < 0 ? QLatin1StringView("E-") : QLatin1StringView("E+");
    r += QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QLatin1Char('0'));
    return r;
}

}  // namespace

QString CurrToStr(Currency value) { return FloatToStr(value.ToDouble()); }

namespace {

// No text of the program pads to more; a larger width or precision is a damaged format,
// refused before it can overflow or ask for gigabytes.
constexpr int kMaxFormatWidth = 65536;

}  // namespace

QString Format(const QString& format, std::initializer_list<FormatArg> args)
{
    const auto invalid = [&]() -> EConvertError { return EConvertError(RtlMessage(RtlText::InvalidFormat, format)); };
    QString out;
    out.reserve(format.size() + 16);
    const FormatArg* const argv = args.begin();
    const int argc = static_cast<int>(args.size());
    int next = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    auto readNumber = [&](int& value) -> bool {
        if (i < n && format[i] == u'*') {
            ++i;
            if (next >= argc || argv[next].kind() != FormatArg::Integer) throw invalid();
            const qint64 given = argv[next++].integer();
            if (given > kMaxFormatWidth) throw invalid();
            value = static_cast<int>(std::max<qint64>(given, std::numeric_limits<int>::min()));
            return true;
        }
        const qsizetype start = i;
        value = 0;
        while (i < n && format[i].isDigit() && format[i].unicode() < 0x80) {
            value = value * 10 + (format[i++].unicode() - u'0');
            if (value > kMaxFormatWidth) throw invalid();
        }
        return i > start;
    };
    while (i < n) {
        const QChar c = format[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i < n && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int number = 0;
        bool hasNumber = readNumber(number);
        if (hasNumber && i < n && format[i] == u':') {
            next = number;
            ++i;
            hasNumber = false;
        }
        bool left = false;
        if (i < n && format[i] == u'-') {
            left = true;
            ++i;
        }
        int width = 0;
        if (!hasNumber) hasNumber = readNumber(width);
        else width = number;
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            if (!readNumber(precision)) precision = 0;
        }
        if (i >= n || next >= argc) throw invalid();
        const char16_t type = format[i++].toLower().unicode();
        const FormatArg& arg = argv[next++];
        const bool integer = arg.kind() == FormatArg::Integer, numeric = integer || arg.kind() == FormatArg::Number;
        const double value = integer ? static_cast<double>(arg.integer()) : arg.number();
        QString text;
        switch (type) {
        case u'd':
        case u'u':
        case u'x': {
            if (!integer) throw invalid();
            qint64 v = arg.integer();
            if (type == u'u') v = static_cast<quint32>(v);
            const bool negative = v < 0 && type == u'd';
            QString digits;
            if (type == u'x') {
                // A negative 32-bit value shows its 32-bit pattern, as an Integer argument does.
                quint64 bits = static_cast<quint64>(v);
                if (v < 0 && v >= std::numeric_limits<int>::min()) bits &= 0xFFFFFFFFu;
                digits = QString::number(bits, 16).toUpper();
            } else {
                digits = QString::number(negative ? -v : v);
            }
            if (precision > digits.size()) digits.prepend(QString(precision - digits.size(), u'0'));
            text = negative ? u'-' + digits : digits;
            break;
        }
        case u'f':
        case u'n':
        case u'm':
            if (!numeric) throw invalid();
            if (!std::isfinite(value)) text = SpecialFloat(value);
            else if (type == u'm') text = FixedText(value, precision < 0 ? CurrencyDecimals : precision, true) + CurrencyString;
            else text = FixedText(value, precision < 0 ? 2 : precision, type == u'n');
            break;
        case u'e':
            if (!numeric) throw invalid();
            text = std::isfinite(value) ? ScientificText(value, precision < 0 ? 15 : precision) : SpecialFloat(value);
            break;
        case u'g':
            if (!numeric) throw invalid();
            text = FloatToStrGeneral(value, precision < 0 ? 15 : precision);
            break;
        case u'p':
            if (arg.kind() != FormatArg::Pointer) throw invalid();
            text = QStringLiteral("%1").arg(static_cast<quint64>(arg.integer()), 8, 16, QLatin1Char('0')).toUpper();
            break;
        case u's':
            if (arg.kind() != FormatArg::Text) throw invalid();
            text = precision >= 0 ? arg.text().left(precision) : arg.text();
            break;
        default:
            throw invalid();
        }
        if (text.size() < width) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

double LeadingFloat(const QString& s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && (s[i] == u' ' || (s[i].unicode() >= u'\t' && s[i].unicode() <= u'\r'))) ++i;
    auto digit = [&](qsizetype p) { return p < n && s[p].unicode() >= u'0' && s[p].unicode() <= u'9'; };
    QByteArray text;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-') text.append('-');
        ++i;
    }
    bool any = false;
    while (digit(i)) {
        text.append(static_cast<char>(s[i++].unicode()));
        any = true;
    }
    if (i < n && s[i] == u'.') {
        text.append('.');
        ++i;
        while (digit(i)) {
            text.append(static_cast<char>(s[i++].unicode()));
            any = true;
        }
    }
    if (!any) return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (digit(j)) {
            text.append('e');
            if (s[i + 1] == u'-') text.append('-');
            while (digit(j)) text.append(static_cast<char>(s[j++].unicode()));
        }
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.constData(), text.constData() + text.size(), v);
    if (ec == std::errc::result_out_of_range) return text.contains("e-") ? 0.0 : (text.startsWith('-') ? -HUGE_VAL : HUGE_VAL);
    return ec == std::errc() ? v : 0;
}
