#include "platform/db/firebird_embedded.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <mutex>

#ifdef TRAMIN_HAVE_FBCLIENT
#include <dlfcn.h>
#include <ibase.h>
#endif

namespace {

// The client's own installation: beside the library it was loaded from, else the usual
// places of the Debian and upstream packages.
QString SystemRoot()
{
    QStringList candidates;
#ifdef TRAMIN_HAVE_FBCLIENT
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&isc_attach_database), &info) && info.dli_fname)
        candidates << QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/firebird/3.0");
#endif
    candidates << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0") << QStringLiteral("/usr/lib/firebird/3.0")
               << QStringLiteral("/opt/firebird");
    for (const QString& c : candidates) {
        if (QFileInfo::exists(c + QStringLiteral("/plugins/libEngine12.so"))) return c;
    }
    return {};
}

bool IsServerModeLine(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1String("ServerMode"), Qt::CaseInsensitive);
}

bool IsCachePagesLine(const QString& line)
{
    return line.trimmed().startsWith(QLatin1String("DefaultDbCachePages"), Qt::CaseInsensitive);
}

// The pages each attachment keeps in its cache unless the system configuration says how many:
// the Super server's default. The shared mode gives every attachment a cache of its own, of
// 256 pages by default (the figure for many small processes), and a table and its indexes
// soon outgrow that: each write then reads and writes pages through the file.
constexpr int kCachePages = 2048;

// The program's root: links to everything of the system's, and its configuration with the
// shared server mode and a cache of kCachePages. False when it cannot be made.
bool MakeRoot(const QString& system, const QString& root)
{
    if (!QDir().mkpath(root)) return false;
    const QDir from(system);
    for (const QFileInfo& entry : from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() == QLatin1String("firebird.conf")) continue;
        const QString link = QDir(root).filePath(entry.fileName());
        if (QFileInfo(link).isSymLink() || QFileInfo::exists(link)) continue;
        if (!QFile::link(entry.absoluteFilePath(), link) && !QFileInfo::exists(link)) return false;
    }
    QString text;
    bool cacheSet = false;
    QFile conf(from.filePath(QStringLiteral("firebird.conf")));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&conf);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (IsServerModeLine(line)) continue;
            cacheSet = cacheSet || IsCachePagesLine(line);
            text += line + QLatin1Char('\n');
        }
    }
    text += QStringLiteral("ServerMode = SuperClassic\n");
    if (!cacheSet) text += QStringLiteral("DefaultDbCachePages = %1\n").arg(kCachePages);
    const QString target = QDir(root).filePath(QStringLiteral("firebird.conf"));
    QFile existing(target);
    if (existing.open(QIODevice::ReadOnly | QIODevice::Text) && QString::fromUtf8(existing.readAll()) == text) return true;
    existing.close();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    out.write(text.toUtf8());
    return out.commit();
}

}  // namespace

void PrepareFirebirdClient()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsSet("FIREBIRD")) return;
        const QString system = SystemRoot();
        if (system.isEmpty()) return;
        const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                             QStringLiteral("/tramin/firebird3");
        if (MakeRoot(system, root)) qputenv("FIREBIRD", QFile::encodeName(root));
    });
}
