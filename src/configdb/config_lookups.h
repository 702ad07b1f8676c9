#pragma once
// What the "Конфигурация" pages ask of subsystems built after them, one slot each; the
// subsystem that owns the answer installs its routine at start-up. An empty slot answers as
// the installation without that subsystem would.

#include <QString>

#include <functional>

struct TConfigLookups {
    // Whether the document-table service has a save event for the table alias; none: false.
    std::function<bool(const QString& alias)> HasSaveEvent;
};

TConfigLookups& ConfigLookups();
