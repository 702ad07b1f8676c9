#include "platform/os/file_names.h"

#include <QDir>
#include <QFileInfo>

QString FindFileNameNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty()) return QString();
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name))) return name;
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    }
    return QString();
}
