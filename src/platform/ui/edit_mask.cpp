#include "platform/ui/edit_mask.h"

#include <QStringList>

#include <vector>

namespace {
// Characters that mean something in a Qt input mask and are plain literals in a stored one.
bool IsQtMaskSpecial(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    return special.contains(c);
}

struct ParsedMask {
    QString qtMask;              // without the blank section
    std::vector<bool> literal;   // per place of the displayed text
    bool saveLiterals = true;
    QChar blank = u'_';
};

ParsedMask Parse(const QString& editMask)
{
    ParsedMask r;
    const QStringList parts = editMask.split(u';');
    const QString mask = parts.value(0);
    if (parts.size() >= 2 && parts.at(1) == QLatin1String("0")) r.saveLiterals = false;
    if (parts.size() >= 3 && !parts.at(2).isEmpty()) r.blank = parts.at(2).at(0);
    auto input = [&](QChar qt) {
        r.qtMask += qt;
        r.literal.push_back(false);
    };
    auto literal = [&](QChar c) {
        if (IsQtMaskSpecial(c)) r.qtMask += u'\\';
        r.qtMask += c;
        r.literal.push_back(true);
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case u'0': input(u'9'); break;  // digit required
        case u'9': input(u'0'); break;  // digit optional
        case u'#': input(u'#'); break;  // digit or sign, optional
        case u'L': case u'A': case u'C': input(u'X'); break;
        case u'l': case u'a': case u'c': input(u'x'); break;
        case u'!': break;  // where the blanks of a short text go: no Qt counterpart
        case u'/': literal(u'.'); break;
        case u':': literal(u':'); break;
        case u'_': literal(u' '); break;
        case u'<':
            if (i + 1 < mask.size() && mask.at(i + 1) == u'>') {
                r.qtMask += u'!';
                ++i;
            } else {
                r.qtMask += u'<';
            }
            break;
        case u'>': r.qtMask += u'>'; break;
        case u'\\':
            if (i + 1 < mask.size()) literal(mask.at(++i));
            break;
        default: literal(c);
        }
    }
    return r;
}
}  // namespace

QString QtInputMask(const QString& editMask)
{
    if (editMask.isEmpty()) return QString();
    const ParsedMask parsed = Parse(editMask);
    if (parsed.literal.empty()) return QString();
    return parsed.qtMask + u';' + parsed.blank;
}

QString MaskedEditText(const QString& editMask, const QString& displayText)
{
    const ParsedMask parsed = Parse(editMask);
    if (parsed.literal.empty()) return displayText;
    QString out;
    for (qsizetype i = 0; i < displayText.size(); ++i) {
        const bool isLiteral = size_t(i) < parsed.literal.size() && parsed.literal[size_t(i)];
        if (isLiteral) {
            if (parsed.saveLiterals) out += displayText.at(i);
        } else {
            out += displayText.at(i) == parsed.blank ? QChar(u' ') : displayText.at(i);
        }
    }
    return out;
}
