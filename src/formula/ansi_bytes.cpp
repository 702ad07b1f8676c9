#include "formula/ansi_bytes.h"

#include "platform/base/cp1251.h"

#include <algorithm>

namespace {

// A character outside the code page is written as '?' there, so it sorts as one.
unsigned AnsiByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) return u;
    unsigned char b = 0;
    return Cp1251Byte(c, b) ? b : unsigned('?');
}

}  // namespace

int CompareAnsiBytes(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const unsigned ca = AnsiByte(pa[i]);
        const unsigned cb = AnsiByte(pb[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
