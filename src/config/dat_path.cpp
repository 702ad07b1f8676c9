#include "config/dat_path.h"

#include "platform/base/sysutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString g_startDirectory;

QStringList& List()
{
    static QStringList list;
    return list;
}

bool IsSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// The directory part of a name as the class library extracts it: up to the last path or
// drive delimiter.
QString ExtractFilePath(const QString& name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (IsSeparator(name[i]) || name[i] == u':') return name.left(i + 1);
    }
    return {};
}

QString ExtractFileName(const QString& name) { return name.mid(ExtractFilePath(name).size()); }

bool HasDrive(const QString& name)
{
    return name.size() >= 2 && name[1] == u':' && name[0].isLetter() && name[0].unicode() < 128;
}

// A registered DAT path (a file, or a directory the name was appended to) that the
// resolved name comes from.
bool IsRegisteredPlace(const QString& resolved)
{
    for (const QString& entry : List()) {
        const qsizetype bar = entry.indexOf(u'|');
        if (bar < 1) continue;
        const QString path = entry.mid(bar + 1);
        if (path.isEmpty()) continue;
        if (resolved.compare(path, Qt::CaseInsensitive) == 0) return true;
        const QChar last = path.back();
        if ((IsSeparator(last) || last == u':') && resolved.startsWith(path, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Follows an absolute clean path from the root, taking in each folder the entry whose
// name matches without regard to case when the exact one is missing.
QString ResolveCase(const QString& absolute)
{
    // A path that is there as it stands is there folder by folder: it is its own answer, and
    // the common case costs one look instead of one per folder.
    if (QFileInfo::exists(absolute)) return absolute;
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    bool missing = false;
    for (const QString& part : parts) {
        QString next = current.endsWith(u'/') ? current + part : current + u'/' + part;
        if (!missing && !QFileInfo::exists(next)) {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDir::Name);
            missing = true;
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current.endsWith(u'/') ? current + e : current + u'/' + e;
                    missing = false;
                    break;
                }
            }
        }
        current = next;
    }
    return current;
}

}  // namespace

QString StartDirectory()
{
    if (g_startDirectory.isEmpty()) SetStartDirectory(QDir::currentPath());
    return g_startDirectory;
}

void SetStartDirectory(const QString& directory)
{
    QString d = QDir::cleanPath(QDir(directory).absolutePath());
    if (!d.endsWith(u'/')) d += u'/';
    g_startDirectory = d;
}

QStringList& DatPathList() { return List(); }

int IndexOfDatPath(const QStringList& list, const QString& datName)
{
    for (int i = 0; i < list.size(); ++i) {
        const QString& entry = list[i];
        const qsizetype bar = entry.indexOf(u'|');
        if (bar < 1) continue;
        if (AnsiSameText(entry.left(bar), datName)) return i;
    }
    return -1;
}

void RegisterDatPath(const QString& datName, const QString& path)
{
    if (datName.isEmpty()) return;
    QStringList& list = List();
    const int i = IndexOfDatPath(list, datName);
    if (i < 0) {
        if (!path.isEmpty()) list.append(datName + u'|' + path);
    } else if (path.isEmpty()) {
        list.removeAt(i);
    } else {
        list[i] = datName + u'|' + path;
    }
}

QString FindDatPath(const QString& datName)
{
    const QStringList& list = List();
    const int i = IndexOfDatPath(list, datName);
    if (i < 0) return {};
    const QString& entry = list[i];
    return entry.mid(entry.indexOf(u'|') + 1);
}

QString AddTrailingBackslash(const QString& text)
{
    if (text.isEmpty() || text.endsWith(u'\\')) return text;
    return text + u'\\';
}

QString ResolveDatPath(const QString& storeName)
{
    if (!ExtractFilePath(storeName).isEmpty()) return storeName;
    const QString mapped = FindDatPath(storeName);
    if (mapped.isEmpty()) return StartDirectory() + storeName;
    if (ExtractFileName(mapped).isEmpty()) return AddTrailingBackslash(mapped) + storeName;
    return mapped;
}

void ClearDatPathList() { List().clear(); }

namespace {

// The absolute clean path a resolved name stands for, its letter case as written; empty when
// the name is refused.
QString MappedPathAsWritten(const QString& resolvedName)
{
    if (resolvedName.isEmpty()) return {};
    const QString root = QDir::cleanPath(StartDirectory());
    QString rest = resolvedName;
    rest.replace(u'\\', u'/');
    QString absolute;
    bool confined = true;
    if (resolvedName.startsWith(u'/')) {
        absolute = QDir::cleanPath(rest);
        confined = false;
    } else {
        // A drive-rooted, rooted or relative Windows path all count from the installation
        // folder, which is also the start directory.
        if (HasDrive(rest)) rest = rest.mid(2);
        absolute = QDir::cleanPath(root + u'/' + rest);
    }
    if (confined && absolute != root && !absolute.startsWith(root + u'/') &&
        !IsRegisteredPlace(resolvedName))
        return {};
    return absolute;
}

}  // namespace

QString MapDatFilePath(const QString& resolvedName)
{
    const QString absolute = MappedPathAsWritten(resolvedName);
    return absolute.isEmpty() ? absolute : ResolveCase(absolute);
}

bool StatDatFile(const QString& resolvedName, struct stat& status)
{
    const QString absolute = MappedPathAsWritten(resolvedName);
    if (absolute.isEmpty()) return false;
    // A file there as written is what the letter case would find.
    if (::stat(QFile::encodeName(absolute).constData(), &status) == 0) return true;
    return ::stat(QFile::encodeName(ResolveCase(absolute)).constData(), &status) == 0;
}

bool IsSameStoreFile(const QString& storeName, const QString& file)
{
    const QFileInfo chosen(file);
    for (const QString& own : {MapDatFilePath(ResolveDatPath(storeName)), QDir::fromNativeSeparators(storeName)}) {
        if (own.isEmpty() || !QFileInfo(own).isAbsolute()) continue;
        const QFileInfo a(own);
        if (a.exists() && chosen.exists() && a.canonicalFilePath() == chosen.canonicalFilePath()) return true;
        if (a.absoluteFilePath().compare(chosen.absoluteFilePath(), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
