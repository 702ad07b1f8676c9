/*
 * Adds an owner to a name or strips it, and derives shadow-copy names. A dot anywhere in a name
 * marks it as already qualified, so no second owner is put in front.
 */
#include "common/qualified_name.h"

#include "platform/base/sysutils.h"

namespace {
QString Joined(const QString& owner, const QString& name)
{
    return Trim(owner) + u'.' + Trim(name);
}
}  // namespace

QString QualifyName(const QString& name, const QString& owner)
{
    if (name.isEmpty() || name.contains(u'.') || owner.isEmpty()) return name;
    return Joined(owner, name);
}

QString TextAfterDot(const QString& name)
{
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.mid(dot + 1);
}

QString QualifyOrStripName(const QString& name, bool qualify, const QString& owner)
{
    if (name.isEmpty()) return name;
    if (qualify) {
        // Unlike QualifyName, this returns a name that needs no owner trimmed.
        if (name.contains(u'.') || owner.isEmpty()) return Trim(name);
        return Joined(owner, name);
    }
    return Trim(TextAfterDot(name));
}

QString QualifiedNameToAlias(const QString& tableName, int serverKind)
{
    static const QString kMark = QStringLiteral("__");
    switch (serverKind) {
    case 3: {
        QString result = tableName;
        // The mark goes behind the dot: "A.T" gives "A.__T". Without a dot indexOf returns -1, so
        // the insertion falls at 0 and "T" gives "__T".
        result.insert(result.indexOf(u'.') + 1, kMark);
        return result;
    }
    case 4:
    case 7:
        return Trim(tableName) + kMark;
    default:
        return kMark + tableName;
    }
}
