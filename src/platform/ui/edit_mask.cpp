#include "platform/ui/edit_mask.h"

namespace {
// Characters that mean something in a Qt input mask and are plain literals in a stored one.
bool IsQtMaskSpecial(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    return special.contains(c);
}
}  // namespace

QString QtInputMask(const QString& editMask)
{
    if (editMask.isEmpty()) return QString();
    const QStringList parts = editMask.split(u';');
    const QString mask = parts.value(0);
    QChar blank = u'_';
    if (parts.size() >= 3 && !parts.at(2).isEmpty()) blank = parts.at(2).at(0);

    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case u'0': out += u'9'; break;   // digit required
        case u'9': out += u'0'; break;   // digit optional
        case u'#': out += u'#'; break;   // digit or sign, optional
        case u'L': case u'A': case u'C': out += u'X'; break;
        case u'l': case u'a': case u'c': out += u'x'; break;
        case u'!': break;                // trimming of blanks has no Qt counterpart
        case u'/': out += u'.'; break;
        case u'_': out += u' '; break;
        case u'<':
            if (i + 1 < mask.size() && mask.at(i + 1) == u'>') {
                out += u'!';
                ++i;
            } else {
                out += u'<';
            }
            break;
        case u'>': out += u'>'; break;
        case u'\\':
            if (i + 1 < mask.size()) {
                ++i;
                if (IsQtMaskSpecial(mask.at(i))) out += u'\\';
                out += mask.at(i);
            }
            break;
        default:
            if (IsQtMaskSpecial(c)) out += u'\\';
            out += c;
        }
    }
    if (out.isEmpty()) return QString();
    out += u';';
    out += blank;
    return out;
}
