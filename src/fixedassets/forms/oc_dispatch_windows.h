#pragma once
// The window side of the module's command dispatcher: the period labels of the main window,
// the accounting's period controls, the help file and the about window.

// Installs the dispatcher with them once the program's windows can be made.
void InstallOCDispatchWindows();
