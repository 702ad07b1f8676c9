#include "scripting/engine_containers.h"

QString FoldName(const QString& name)
{
    QString folded = name;
    char16_t* p = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0, n = folded.size(); i < n; ++i) p[i] = FoldNameChar(p[i]);
    return folded;
}

bool SameName(QStringView a, QStringView b)
{
    if (a.size() != b.size()) return false;
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0, n = a.size(); i < n; ++i)
        if (pa[i] != pb[i] && FoldNameChar(pa[i]) != FoldNameChar(pb[i])) return false;
    return true;
}
