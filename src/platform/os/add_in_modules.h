#pragma once
// Add-in modules: shared libraries that stored configuration names, loaded only from the
// add-in folder (locations.h) and by a bare file name, so a stored name never reaches
// another place on the disk. A Windows name "X.DLL" (or "X") finds "libX.so" or "X.so",
// ignoring letter case. Loaded modules stay loaded until the program ends.

#include "platform/base/exception.h"
#include "platform/os/export_table.h"

#include <QString>

// A module that cannot be used: a refused or missing file, or a missing function.
class EModuleError : public Exception {
public:
    enum Kind { BadName, ModuleMissing, FunctionMissing };
    EModuleError(Kind kind, QString message, QString module, QString function = QString())
        : Exception(std::move(message)), kind_(kind), module_(std::move(module)), function_(std::move(function)) {}
    Kind ErrorKind() const { return kind_; }
    const QString& ModuleName() const { return module_; }
    const QString& FunctionName() const { return function_; }

private:
    Kind kind_;
    QString module_;
    QString function_;
};

// A module name that stays inside the add-in folder: not blank, no folder ("/" or "\"), no
// "..", no drive or device (":").
bool IsBareModuleName(const QString& name);
// Loads the named module (once) and returns its handle; raises EModuleError.
void* LoadAddInModule(const QString& module);
// A function of the named module; raises EModuleError when the module or function is missing.
TExportProc AddInFunction(const QString& module, const QString& function);
// A function of a loaded module (a handle of LoadAddInModule), or null when it has none.
TExportProc FindModuleFunction(void* handle, const QString& function);
// The handle of the running program itself, as add-ins are handed it.
void* ProgramModuleHandle();
// A function by name as stored descriptions name it: the program's export table first,
// whatever the module; then the module, where a blank module means the program itself.
TExportProc ResolveFunction(const QString& module, const QString& function);
