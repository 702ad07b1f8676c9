#pragma once
// Functions found by name at run time: the program's own exports (the entries of the
// screen-form and printed-form wizards) and functions of add-ins that stored descriptions
// name. An add-in is reached only by a bare name in the add-in folder, and only for a
// function its manifest declares; anything else is reported as not found.

#include "platform/os/export_table.h"

#include <QString>

#include <functional>

// A bound function: the library (null, or the program's own handle for its exports) and the
// function's address (null when not bound). Add-ins stay loaded until the program ends.
struct TMyDllFunc {
    void* Library = nullptr;
    TExportProc Function = nullptr;

    void Clear()
    {
        Library = nullptr;
        Function = nullptr;
    }
    void Assign(const TMyDllFunc& other)
    {
        Library = other.Library;
        Function = other.Function;
    }
    bool Bound() const { return Function != nullptr; }
};

// Whether the add-in's manifest declares the function; installed by the add-in layer. Until
// then no add-in function is declared.
using TAddInDeclares = std::function<bool(const QString& addIn, const QString& function)>;
void SetAddInDeclares(TAddInDeclares declares);
// Whether the installed manifests declare the function (false when none are installed).
bool AddInDeclares(const QString& addIn, const QString& function);

// The function of a library; a missing library or function is shown and gives an empty
// binding. A blank library name means the program's own exports.
TMyDllFunc BindDllFunction(const QString& libraryName, const QString& functionName);
// Calls the program's export with the mode byte and the argument; a missing export shows
// "В данном модуле вызов " + description + " не предусмотрен!"; an error of the call is
// shown. The answer is the low byte of the export's result.
bool CallModuleDllFunction(const QString& exportName, const QString& description, quint8 mode, void* argument);
// The wizards' entries "DllCallFW" and "DllCallPW".
bool CallFormWizardDll(quint8 mode, void* argument);
bool CallPrintWizardDll(quint8 mode, void* argument);
// The signature of a module entry called by CallModuleDllFunction.
using TModuleDllProc = int (*)(quint8 mode, void* argument);
