#pragma once
// What the menu's commands reach in the subsystems above the user administration: the query
// library, the business procedures and the other managers. Each registers its part when it
// is built into the program; the defaults have nothing to load and nothing to open.

#include <QString>

class TCommandServices {
public:
    virtual ~TCommandServices() = default;

    // Re-read the program's query list and the business-procedure list; an unreadable store
    // raises (the silent abort among others).
    virtual void ReloadQueries() {}
    virtual void ReloadProcedures() {}
};

TCommandServices& CommandServices();
// Installs `services` (not owned); nullptr restores the default. Returns the one replaced.
TCommandServices* SetCommandServices(TCommandServices* services);
