#pragma once

// The table forms' windows, editors and timers that the program installs at its start.
void InstallTableForms();
