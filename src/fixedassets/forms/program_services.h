#pragma once

// The services the program installs once its folder holds an installation, in their order:
// the logon and its forms, the fixed-asset settings and components, the menu hooks and the
// table forms' refresh timers. After the builder: it writes no audit of its own.
void InstallProgramServices();
