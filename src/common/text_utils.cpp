/*
 * Stateless helpers that build a new text, a number or a yes/no answer from their arguments;
 * SplitText alone also writes to a list of the caller's. Positions taken and returned are 1-based
 * while QString counts from 0, so the shift by one happens inside these functions. Searches deal
 * with an empty pattern before or within their loops, because it would match everywhere without
 * moving on. Several functions are thin fronts: ReplaceChar uses ReplaceChars, TokenCountsDiffer
 * uses SplitText, and both identifier tests share one template.
 */
#include "common/text_utils.h"

#include "platform/base/cp1251.h"
#include "platform/base/sysutils.h"

#include <algorithm>
#include <cstdlib>

QString RepeatString(const QString& text, int n) { return n > 0 ? text.repeated(n) : QString(); }

int CountSubstr(const QString& sub, const QString& text)
{
    // A step of 1 for an empty sub keeps the loop moving; the count then stays 0.
    const qsizetype step = sub.isEmpty() ? 1 : sub.size();
    int count = 0;
    // Only whole steps are compared, so "ab" is found twice in "abab" but not in "aabb", which is
    // read as "aa" and "bb".
    for (qsizetype i = 0; i + step <= text.size(); i += step)
        if (!sub.isEmpty() && QStringView(text).sliced(i, step) == sub) ++count;
    return count;
}

QString ReplaceAll(const QString& text, const QString& old, const QString& replacement)
{
    // An empty pattern is found at every position with length 0, so from would never advance and
    // the loop would not end.
    if (old.isEmpty()) return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(old, from)) >= 0; from = at + old.size()) {
        result += QStringView(text).sliced(from, at - from);
        result += replacement;
    }
    result += QStringView(text).sliced(from);
    return result;
}

QString DeleteAll(const QString& text, const QString& sub)
{
    if (sub.isEmpty()) return text;
    QString result = text;
    qsizetype at = 0;
    while ((at = result.indexOf(sub, at)) >= 0) {
        // The search goes on at the same place, so what the removal joins there goes too.
        result.remove(at, sub.size());
    }
    return result;
}

int LastPos(const QString& sub, const QString& text)
{
    if (sub.isEmpty()) return 0;
    // lastIndexOf gives -1 when nothing is found, which the added 1 turns into 0.
    return static_cast<int>(text.lastIndexOf(sub)) + 1;
}

QString ReplaceAt(const QString& text, int pos, int count, const QString& replacement)
{
    pos = std::abs(pos);
    count = std::abs(count);
    QString result = text;
    // The old characters go first; inserting first would put the new text where the deletion then
    // takes place.
    Delete(result, pos, count);
    Insert(replacement, result, pos);
    return result;
}

int SplitText(const QString& text, QStringList& list, const QString& separator)
{
    // Empty pieces are kept: "a;;b" gives three, and an empty text gives one empty piece, so the
    // count is at least 1.
    list.clear();
    if (separator.isEmpty())
        list.append(text);
    else
        list = text.split(separator, Qt::KeepEmptyParts);
    return static_cast<int>(list.size());
}

QString JoinStrings(const QStringList& list, const QString& separator)
{
    QString result;
    for (const QString& line : list) {
        // The test is on the text built so far, not on the index: "", "a", "", "b" joined with ";"
        // give "a;;b".
        if (!result.isEmpty()) result += separator;
        result += line;
    }
    return result;
}

// Compares the numbers of pieces, not their contents: "a;b" and "c;d" do not differ. With an empty
// separator both texts count as one piece.
bool TokenCountsDiffer(const QString& a, const QString& b, const QString& separator)
{
    QStringList la, lb;
    return SplitText(a, la, separator) != SplitText(b, lb, separator);
}

QString TailStr(const QString& text, int n)
{
    if (n > 0) return Copy(text, n, static_cast<int>(text.size()));
    // Widened before the sign changes, since the lowest int has no positive counterpart in int.
    if (n < 0) return text.right(-static_cast<qsizetype>(n));
    return QString();
}

QString PadStr(const QString& text, int width, QChar fill)
{
    if (width <= 0) return QString();
    if (text.size() >= width) return text.left(width);
    return text + QString(width - text.size(), fill);
}

QChar CharAt(const QString& text, int index)
{
    return index >= 1 && index <= text.size() ? text[index - 1] : QChar(0);
}

int CommonPrefixLength(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return static_cast<int>(i);
}

QString AnsiLower(const QString& text) { return AnsiLowerCase(text); }

QString IncludeTrailingBackslash(const QString& path)
{
    // The folder separator of this system is "/"; a path written with "\" keeps its own.
    if (Trim(path).isEmpty() || path.endsWith(u'/') || path.endsWith(u'\\')) return path;
    return path + u'/';
}

bool IsDigitsOnly(const QString& text)
{
    // Blanks around the digits are accepted, so " 12 " passes, while "1 2" and "-5" fail.
    const QString t = Trim(text);
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!IsDigitChar(c)) return false;
    return true;
}

QString ReplaceChar(const QString& text, QChar c, QChar replacement)
{
    return ReplaceChars(text, QString(c), replacement);
}

QString ReplaceChars(const QString& text, const QString& chars, QChar replacement)
{
    QString result;
    result.reserve(text.size());
    // Each character of the source is judged once, so a replacement that itself occurs in chars
    // stays in the result.
    for (QChar ch : text) {
        if (!chars.contains(ch))
            result += ch;
        else if (!replacement.isNull())
            result += replacement;
    }
    return result;
}

namespace {

bool IsLatinLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

template <class IsLetter>
bool IdentifierOf(const QString& text, IsLetter isLetter)
{
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'_' || isLetter(c)) continue;
        // A digit passes anywhere but in first place: "a1" is accepted, "1a" is not.
        if (i > 0 && IsDigitChar(c)) continue;
        return false;
    }
    return true;
}

}  // namespace

bool IsIdentifier(const QString& text) { return IdentifierOf(text, IsLatinLetter); }

bool IsLocalIdentifier(const QString& text)
{
    return IdentifierOf(text, [](QChar c) {
        unsigned char byte;
        // The converted byte is not used; what counts is whether the letter has one in the code
        // page.
        return IsLatinLetter(c) || (c.isLetter() && Cp1251Byte(c, byte));
    });
}

// Cuts greedily, line by line. With width 9, "F2 save F3 open" has "3" just past the width, so the
// search goes back to the blank at index 7; the lines are "F2 save" and "F3 open", joined as "F2
// save;F3 open".
QString ParseKeyMask(const QString& text, int width, bool cut)
{
    QString rest = text.trimmed();
    if (cut) {
        const qsizetype bracket = rest.indexOf(u'(');
        if (bracket >= 0) rest = rest.left(bracket).trimmed();
    }
    if (width <= 0) return rest;
    QStringList lines;
    while (!rest.isEmpty()) {
        if (rest.size() <= width) {
            lines << rest;
            break;
        }
        qsizetype end = width;
        const QChar after = rest.at(width);
        if (after != u' ' && after != u'(') {
            qsizetype i = width - 1;
            while (i > 0 && !QStringView(u" .;,:").contains(rest.at(i))) --i;
            // The break character stays on its line. A break at index 0 is not used, so end keeps
            // the full width and the loop still moves forward.
            if (i > 0) end = i + 1;
        }
        lines << rest.left(end).trimmed();
        // Trimming the remainder makes the next line start with a visible character, so no line
        // comes out empty.
        rest = rest.mid(end).trimmed();
    }
    return lines.join(u';');
}
