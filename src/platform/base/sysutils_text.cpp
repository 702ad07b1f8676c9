#include "platform/base/sysutils.h"

#include "platform/base/cp1251.h"
#include "platform/base/format_settings.h"

#include <algorithm>
#include <vector>

namespace {

inline bool IsBlank(QChar c) { return c.unicode() <= u' '; }

inline char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }
inline char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

// Sort weight of a character in the Windows Cyrillic order: symbols, then digits, then Latin
// letters, then Cyrillic ones. Ё weighs as Е here and differs from it only in the second pass,
// and case only in the third, as the Windows comparison has it.
inline quint32 PrimaryWeight(char16_t c)
{
    char16_t u = c;
    if (u >= u'a' && u <= u'z') u -= 32;
    else if (u >= 0x430 && u <= 0x44F) u -= 0x20;
    else if (u == 0x401 || u == 0x451) u = 0x415;
    else if (u > 0x7F) u = QChar(u).toUpper().unicode();
    if (u >= u'0' && u <= u'9') return 0x10000 + u;
    if ((u >= u'A' && u <= u'Z') || (u > 0x7F && QChar(u).isLetter())) return 0x20000 + u;
    return u;
}

inline int DiacriticWeight(char16_t c) { return c == 0x401 || c == 0x451 ? 1 : 0; }

// Lower case before upper case.
inline int CaseWeight(char16_t c) { return QChar(c).isUpper() ? 1 : 0; }

// The place of a character in the Windows-1251 code page, which the plain comparisons follow
// (Ё and ё come before А there); characters outside the page come after it.
inline quint32 CodePageOrder(char16_t c)
{
    if (c < 0x80) return c;
    if (c >= 0x410 && c <= 0x44F) return c - 0x410 + 0xC0;
    unsigned char byte;
    return Cp1251Byte(QChar(c), byte) ? byte : 0x10000u + c;
}

int CompareOrdinal(const QString& a, const QString& b, bool foldLatin)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i].unicode(), cb = b[i].unicode();
        if (foldLatin) {
            ca = AsciiUpper(ca);
            cb = AsciiUpper(cb);
        }
        if (ca != cb) return static_cast<int>(CodePageOrder(ca)) - static_cast<int>(CodePageOrder(cb));
    }
    return static_cast<int>(a.size() - b.size());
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
    for (qsizetype i = 0; i < n; ++i) {
        const int da = DiacriticWeight(a[i].unicode()), db = DiacriticWeight(b[i].unicode());
        if (da != db) return da < db ? -1 : 1;
    }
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

int CompareText(const QString& a, const QString& b) { return CompareOrdinal(a, b, true); }

int CompareStr(const QString& a, const QString& b) { return CompareOrdinal(a, b, false); }

int AnsiCompareText(const QString& a, const QString& b) { return AnsiCompare(a, b, true); }

int AnsiCompareStr(const QString& a, const QString& b) { return AnsiCompare(a, b, false); }

bool SameText(const QString& a, const QString& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Texts of different lengths never compare equal (the weights are compared place by place).
bool AnsiSameText(const QString& a, const QString& b)
{
    const qsizetype n = a.size();
    if (b.size() != n) return false;
    // ASCII characters weigh alike exactly when they are alike but for case; the first pair
    // of others decides through the weights.
    const char16_t* x = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = x[i], v = y[i];
        if (u == v) continue;
        if (u >= 0x80 || v >= 0x80) return AnsiCompareText(a, b) == 0;
        if (AsciiUpper(u) != AsciiUpper(v)) return false;
    }
    return true;
}

bool SameNameNoCase(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    // Qt folds one UTF-16 unit to one: texts of different lengths never compare equal.
    if (b.size() != n) return false;
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    if (x == y) return true;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = x[i], v = y[i];
        if (u == v) continue;
        if (u >= 0x80 || v >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
        u = AsciiLower(u);
        v = AsciiLower(v);
        if (u != v) return false;
    }
    return true;
}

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

namespace {

enum class MaskChar { Literal, Placeholder, Directive };

struct MaskItem {
    MaskChar kind;
    QChar c;
};

// The mask field as items, and whether the text keeps the literals.
std::vector<MaskItem> ParseMask(const QString& editMask, bool& saveLiterals, bool& reverse)
{
    std::vector<MaskItem> items;
    saveLiterals = true;
    reverse = false;
    qsizetype i = 0;
    const qsizetype n = editMask.size();
    for (; i < n; ++i) {
        const QChar c = editMask[i];
        if (c == u'\\' && i + 1 < n) {
            items.push_back({MaskChar::Literal, editMask[++i]});
            continue;
        }
        if (c == u';') break;
        switch (c.unicode()) {
        case u'!':
            reverse = true;
            items.push_back({MaskChar::Directive, c});
            break;
        case u'>':
        case u'<':
            items.push_back({MaskChar::Directive, c});
            break;
        case u'L': case u'l': case u'A': case u'a': case u'C': case u'c': case u'0': case u'9': case u'#':
            items.push_back({MaskChar::Placeholder, c});
            break;
        case u'/':
            items.push_back({MaskChar::Literal, DateSeparator});
            break;
        case u':':
            items.push_back({MaskChar::Literal, TimeSeparator});
            break;
        default:
            items.push_back({MaskChar::Literal, c});
        }
    }
    if (i < n && i + 1 < n && editMask[i + 1] == u'0') saveLiterals = false;
    return items;
}

}  // namespace

QString FormatMaskText(const QString& editMask, const QString& value)
{
    bool saveLiterals, reverse;
    const std::vector<MaskItem> items = ParseMask(editMask, saveLiterals, reverse);
    if (saveLiterals) {
        // The text already holds literals: each literal of the mask is matched when it is the
        // next character, and the characters before it fill the placeholders in front of it.
        QString r;
        qsizetype v = 0;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const MaskItem& item = items[k];
            if (item.kind == MaskChar::Directive) continue;
            if (item.kind == MaskChar::Literal) {
                r += item.c;
                if (v < value.size() && value[v] == item.c) ++v;
                continue;
            }
            // A placeholder stays blank when the text has reached the next literal already.
            const MaskItem* nextLiteral = nullptr;
            for (std::size_t j = k + 1; j < items.size() && !nextLiteral; ++j)
                if (items[j].kind == MaskChar::Literal) nextLiteral = &items[j];
            if (v < value.size() && !(nextLiteral && value[v] == nextLiteral->c)) r += value[v++];
            else r += u' ';
        }
        return r + value.mid(v);
    }
    QString r = value;
    if (!reverse) {
        qsizetype offset = 0;
        for (const MaskItem& item : items) {
            if (item.kind == MaskChar::Literal) r.insert(offset++, item.c);
            else if (item.kind == MaskChar::Placeholder) {
                if (offset >= r.size()) r += u' ';
                ++offset;
            }
        }
        return r;
    }
    qsizetype offset = r.size();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind == MaskChar::Literal) r.insert(offset, it->c);
        else if (it->kind == MaskChar::Placeholder) {
            if (offset < 1) r.prepend(u' ');
            else --offset;
        }
    }
    return r;
}
