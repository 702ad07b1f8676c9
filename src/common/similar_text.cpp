#include "common/similar_text.h"

#include "platform/base/sysutils.h"

#include <algorithm>

bool SimilarText(const QString& a, const QString& b, double threshold)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    QString s = AnsiUpperCase(Trim(a));
    QString l = AnsiUpperCase(Trim(b));
    if (s.isEmpty() || l.isEmpty()) return false;
    if (l.size() < s.size()) std::swap(s, l);
    const qsizetype ls = s.size();

    // The longest piece of the shorter text found in the longer one, leftmost first.
    const qsizetype minPiece = std::max<qsizetype>(ls - 4, 3);
    qsizetype q = 0, g = 0;  // 1-based; 0 while nothing is found
    for (qsizetype r = ls; r >= minPiece && q == 0; --r) {
        for (qsizetype start = 0; start + r <= ls; ++start) {
            const qsizetype at = l.indexOf(QStringView(s).sliced(start, r));
            if (at >= 0) {
                if (r == ls) return true;
                q = at + 1;
                g = start + 1;
                break;
            }
        }
    }
    if (q == 0) q = g = 1;

    // Align the longer text on the piece and keep it to at most five more characters.
    l = g <= q ? l.mid(q - g) : l.mid(q - 1);
    if (l.size() > ls + 5) l.truncate(ls + 5);

    const qsizetype ll = l.size();
    const double norm = static_cast<double>(std::max(ll, ls));
    double score = 0;
    for (qsizetype i = 0; i < ls; ++i) {
        const QChar c = s[i];
        for (qsizetype d = 0; d <= std::max(i, ll - 1 - i); ++d) {
            if ((i - d >= 0 && i - d < ll && l[i - d] == c) ||
                (d > 0 && i + d < ll && l[i + d] == c)) {
                score += 1 - d / norm;
                break;
            }
        }
    }
    const double used = std::min(threshold, static_cast<double>(ls - 1) / ls);
    return score / ls >= used;
}
