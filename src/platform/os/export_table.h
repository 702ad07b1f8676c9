#pragma once
// The program's export table: functions that stored descriptions name (field actions,
// collect functions, print-data providers, wizard entries, getters), registered at
// start-up under their exact names by static registration objects:
//
//     static const TExportRegistration reg("TDateValidaction", &TDateValidaction);
//
// Each caller knows the argument list of what it looks up and casts to it (FindExportAs).
// A registration in a static library is linked only when the program links that library
// whole (the linker drops object files that nothing refers to).

#include <QString>

using TExportProc = void (*)();

// Registers `proc` under `name`; false when the name is taken (the first one stays).
bool RegisterExport(const QString& name, TExportProc proc);
// Takes the registration away again when it is that function's (a test's entry); false when
// the name holds another or none.
bool UnregisterExport(const QString& name, TExportProc proc);
// The function registered under exactly this name (letter case counts), or null.
TExportProc FindExport(const QString& name);

template <class F>
F FindExportAs(const QString& name)
{
    return reinterpret_cast<F>(FindExport(name));
}

class TExportRegistration {
public:
    template <class R, class... A>
    TExportRegistration(const char* name, R (*proc)(A...))
    {
        RegisterExport(QString::fromUtf8(name), reinterpret_cast<TExportProc>(proc));
    }
};
