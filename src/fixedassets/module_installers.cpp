/*
 * Collects start-up functions and runs them in the order they were registered, skipping null ones
 * at registration.
 */
#include "fixedassets/module_installers.h"

#include <vector>

namespace {

std::vector<void (*)()>& Installers()
{
    // Built on first call, so registration during static initialisation finds the list ready.
    static std::vector<void (*)()> installers;
    return installers;
}

}  // namespace

void RegisterModuleInstaller(void (*install)())
{
    if (install) Installers().push_back(install);
}

void RunModuleInstallers()
{
    for (void (*install)() : Installers()) install();
}
