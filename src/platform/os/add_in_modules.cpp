#include "platform/os/add_in_modules.h"

#include "platform/os/file_names.h"
#include "platform/os/locations.h"
#include "platform/os/os_messages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace {

struct Modules {
    QMutex mutex;
    QString folder;                 // the folder the names below were found in
    QHash<QString, void*> byName;   // as asked for
    QHash<QString, void*> byPath;   // every module loaded, for the program's life
};

Modules& Loaded()
{
    static Modules modules;
    return modules;
}

// The file names a Windows module name may have here, most specific first.
QStringList Candidates(const QString& name)
{
    QString stem = name.trimmed();
    if (stem.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive)) stem.chop(4);
    else if (stem.endsWith(QStringLiteral(".so"), Qt::CaseInsensitive)) return {stem};
    return {QStringLiteral("lib") + stem + QStringLiteral(".so"), stem + QStringLiteral(".so")};
}

}  // namespace

bool IsBareModuleName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') &&
           !name.contains(QStringLiteral("..")) && !name.contains(QChar(0));
}

void* LoadAddInModule(const QString& module)
{
    if (!IsBareModuleName(module))
        throw EModuleError(EModuleError::BadName, OsMessage(OsText::BadModuleName, module), module);
    const QString folder = AddInFolder();
    Modules& m = Loaded();
    QMutexLocker lock(&m.mutex);
    if (m.folder != folder) {
        m.folder = folder;
        m.byName.clear();
    }
    if (void* handle = m.byName.value(module)) return handle;

    QString detail;
    for (const QString& candidate : Candidates(module)) {
        const QString found = FindFileNameNoCase(folder, candidate);
        if (found.isEmpty()) continue;
        const QString path = QDir(folder).absoluteFilePath(found);
        void* handle = m.byPath.value(path);
        if (!handle) {
            handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                detail = QString::fromLocal8Bit(dlerror());
                break;
            }
            m.byPath.insert(path, handle);
        }
        m.byName.insert(module, handle);
        return handle;
    }
    QString message = OsMessage(OsText::NoModule, module, folder);
    if (!detail.isEmpty()) message += u'\n' + detail;
    throw EModuleError(EModuleError::ModuleMissing, message, module);
}

TExportProc AddInFunction(const QString& module, const QString& function)
{
    void* handle = LoadAddInModule(module);
    void* address = function.isEmpty() ? nullptr : dlsym(handle, function.toUtf8().constData());
    if (!address)
        throw EModuleError(EModuleError::FunctionMissing, OsMessage(OsText::NoFunction, module, function),
                           module, function);
    return reinterpret_cast<TExportProc>(address);
}

TExportProc FindModuleFunction(void* handle, const QString& function)
{
    if (!handle || function.isEmpty()) return nullptr;
    return reinterpret_cast<TExportProc>(dlsym(handle, function.toUtf8().constData()));
}

void* ProgramModuleHandle()
{
    static void* self = dlopen(nullptr, RTLD_NOW);
    return self;
}

TExportProc ResolveFunction(const QString& module, const QString& function)
{
    if (TExportProc proc = FindExport(function)) return proc;
    if (module.trimmed().isEmpty())
        throw EModuleError(EModuleError::FunctionMissing, OsMessage(OsText::NoProgramFunction, function),
                           QString(), function);
    return AddInFunction(module, function);
}
