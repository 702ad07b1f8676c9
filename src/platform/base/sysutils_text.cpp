#include "platform/base/sysutils.h"

#include <algorithm>

namespace {

inline bool IsBlank(QChar c) { return c.unicode() <= u' '; }

inline char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }
inline char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

// Sort weight of a character in the Windows Cyrillic order: symbols, then digits, then Latin
// letters, then Cyrillic ones with Ё right after Е. Case is left to a second pass.
inline quint32 PrimaryWeight(char16_t c)
{
    char16_t u = c;
    if (u >= u'a' && u <= u'z') u -= 32;
    else if (u >= 0x430 && u <= 0x44F) u -= 0x20;
    else if (u == 0x451) u = 0x401;
    else if (u > 0x7F) u = QChar(u).toUpper().unicode();
    quint32 w = static_cast<quint32>(u) * 2;
    if (u == 0x401) w = 0x415 * 2 + 1;
    if (u >= u'0' && u <= u'9') return 0x10000 + w;
    if ((u >= u'A' && u <= u'Z') || QChar(u).isLetter()) return 0x20000 + w;
    return w;
}

// Lower case before upper case, as the Windows comparison has it.
inline int CaseWeight(char16_t c)
{
    const QChar q(c);
    return q.isUpper() ? 1 : 0;
}

int Sign(qsizetype v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int AnsiCompare(const QString& a, const QString& b, bool ignoreCase)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 wa = PrimaryWeight(a[i].unicode()), wb = PrimaryWeight(b[i].unicode());
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size()) return Sign(a.size() - b.size());
    if (ignoreCase) return 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int ca = CaseWeight(a[i].unicode()), cb = CaseWeight(b[i].unicode());
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

}  // namespace

QString Trim(const QString& s)
{
    qsizetype first = 0, last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return first == 0 && last == s.size() ? s : s.mid(first, last - first);
}

QString TrimLeft(const QString& s)
{
    qsizetype first = 0;
    while (first < s.size() && IsBlank(s[first])) ++first;
    return first == 0 ? s : s.mid(first);
}

QString TrimRight(const QString& s)
{
    qsizetype last = s.size();
    while (last > 0 && IsBlank(s[last - 1])) --last;
    return last == s.size() ? s : s.left(last);
}

QString UpperCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r) c = QChar(AsciiUpper(c.unicode()));
    return r;
}

QString LowerCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r) c = QChar(AsciiLower(c.unicode()));
    return r;
}

QString AnsiUpperCase(const QString& s) { return s.toUpper(); }

QString AnsiLowerCase(const QString& s) { return s.toLower(); }

int CompareText(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = AsciiUpper(a[i].unicode()) - AsciiUpper(b[i].unicode());
        if (d != 0) return d;
    }
    return static_cast<int>(a.size() - b.size());
}

int CompareStr(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive); }

int AnsiCompareText(const QString& a, const QString& b) { return AnsiCompare(a, b, true); }

int AnsiCompareStr(const QString& a, const QString& b) { return AnsiCompare(a, b, false); }

bool SameText(const QString& a, const QString& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool AnsiSameText(const QString& a, const QString& b) { return AnsiCompareText(a, b) == 0; }

int Pos(const QString& sub, const QString& s)
{
    if (sub.isEmpty()) return 0;
    return static_cast<int>(s.indexOf(sub)) + 1;
}

QString Copy(const QString& s, int index, int count)
{
    if (index < 1) index = 1;
    if (count <= 0 || index > s.size()) return {};
    return s.mid(index - 1, count);
}

void Delete(QString& s, int index, int count)
{
    if (index < 1 || index > s.size() || count <= 0) return;
    s.remove(index - 1, count);
}

void Insert(const QString& source, QString& s, int index)
{
    if (source.isEmpty()) return;
    index = std::clamp(index, 1, static_cast<int>(s.size()) + 1);
    s.insert(index - 1, source);
}

QString StringOfChar(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

QString QuotedStr(const QString& s)
{
    QString r = s;
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}
