#include "platform/os/locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

struct Locations {
    QMutex mutex;
    QString registry;
    QString addIns;
    QString shellOpen;
    QString documents;
};

Locations& State()
{
    static Locations state;
    return state;
}

QString Get(QString Locations::*member)
{
    Locations& s = State();
    QMutexLocker lock(&s.mutex);
    return s.*member;
}

void Set(QString Locations::*member, const QString& value)
{
    Locations& s = State();
    QMutexLocker lock(&s.mutex);
    s.*member = value;
}

}  // namespace

QString RegistryFolder()
{
    const QString folder = Get(&Locations::registry);
    if (!folder.isEmpty()) return folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tramin");
}

void SetRegistryFolder(const QString& folder) { Set(&Locations::registry, folder); }

QString AddInFolder()
{
    const QString folder = Get(&Locations::addIns);
    if (!folder.isEmpty()) return folder;
    return ProgramFolder() + QStringLiteral("/plugins");
}

void SetAddInFolder(const QString& folder) { Set(&Locations::addIns, folder); }

QString DocumentsFolder()
{
    const QString folder = Get(&Locations::documents);
    if (!folder.isEmpty()) return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void SetDocumentsFolder(const QString& folder) { Set(&Locations::documents, folder); }

QString DocumentsFile(const QString& title, const QString& fallback, const QString& suffix)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|]"));
    QString name = title.simplified();
    name.replace(forbidden, QStringLiteral("_"));
    return QDir(DocumentsFolder()).filePath((name.isEmpty() ? fallback : name) + u'.' + suffix);
}

QString ProgramFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Before the application object exists (static initialisation, tools).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString ShellOpenProgram()
{
    const QString program = Get(&Locations::shellOpen);
    return program.isEmpty() ? QStringLiteral("xdg-open") : program;
}

void SetShellOpenProgram(const QString& program) { Set(&Locations::shellOpen, program); }
