#include "common/edit_mask.h"

#include "platform/base/format_settings.h"

namespace {

bool IsInputChar(QChar c)
{
    switch (c.unicode()) {
    case u'L': case u'l': case u'A': case u'a': case u'C': case u'c':
    case u'0': case u'9': case u'#':
        return true;
    default:
        return false;
    }
}

}  // namespace

QString FormatMaskText(const QString& editMask, const QString& value)
{
    // The mask, whether the value holds the literals, and the blank character.
    QString mask = editMask;
    bool saveLiterals = true;
    QChar blank = u'_';
    const qsizetype last = mask.lastIndexOf(u';');
    if (last > 0 && mask[last - 1] != u'\\') {
        const qsizetype first = mask.lastIndexOf(u';', last - 1);
        if (first > 0 && mask[first - 1] != u'\\') {
            saveLiterals = mask.mid(first + 1, last - first - 1) != u"0";
            if (last + 1 < mask.size()) blank = mask[last + 1];
            mask.truncate(first);
        } else {
            saveLiterals = mask.mid(last + 1) != u"0";
            mask.truncate(last);
        }
    }

    enum { kNone, kUpper, kLower } caseRule = kNone;
    QString result;
    qsizetype v = 0;
    for (qsizetype m = 0; m < mask.size(); ++m) {
        QChar c = mask[m];
        if (c == u'!') continue;
        if (c == u'>') {
            if (m + 1 < mask.size() && mask[m + 1] == u'<') {
                caseRule = kNone;
                ++m;
            } else {
                caseRule = kUpper;
            }
            continue;
        }
        if (c == u'<') {
            caseRule = kLower;
            continue;
        }
        if (c == u'\\' && m + 1 < mask.size()) {
            c = mask[++m];
        } else if (IsInputChar(c)) {
            QChar in = v < value.size() ? value[v++] : blank;
            if (caseRule == kUpper) in = in.toUpper();
            if (caseRule == kLower) in = in.toLower();
            result += in;
            continue;
        } else if (c == u'_') {
            c = u' ';
        } else if (c == u':') {
            c = TimeSeparator;
        } else if (c == u'/') {
            c = DateSeparator;
        }
        // A literal: the value's own copy of it is passed over when the value holds literals.
        if (saveLiterals && v < value.size() && value[v] == c) ++v;
        result += c;
    }
    return result;
}
