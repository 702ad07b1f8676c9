#pragma once
// The start-up steps of the modules that stand above the fixed-asset module: each registers
// its own when it is linked into the program, and the program's start-up runs them after the
// services of the folders below.

void RegisterModuleInstaller(void (*install)());
void RunModuleInstallers();
