#include "platform/os/export_table.h"

#include <QHash>
#include <QMutex>

namespace {

struct Table {
    QMutex mutex;
    QHash<QString, TExportProc> procs;
};

// Reached through a function so that registrations made during static initialisation of
// other files find it constructed.
Table& Exports()
{
    static Table table;
    return table;
}

}  // namespace

bool RegisterExport(const QString& name, TExportProc proc)
{
    if (name.isEmpty() || !proc) return false;
    Table& t = Exports();
    QMutexLocker lock(&t.mutex);
    if (t.procs.contains(name)) {
        qWarning("Export %s is registered twice; the first registration stays", qPrintable(name));
        return false;
    }
    t.procs.insert(name, proc);
    return true;
}

TExportProc FindExport(const QString& name)
{
    Table& t = Exports();
    QMutexLocker lock(&t.mutex);
    return t.procs.value(name, nullptr);
}

bool UnregisterExport(const QString& name, TExportProc proc)
{
    Table& t = Exports();
    QMutexLocker lock(&t.mutex);
    const auto it = t.procs.constFind(name);
    if (it == t.procs.constEnd() || it.value() != proc) return false;
    t.procs.erase(it);
    return true;
}
