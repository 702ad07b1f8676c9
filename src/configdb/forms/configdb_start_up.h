#pragma once

// The configuration parameters, the paths table and the logical aliases' window, installed at
// the program's start.
void InstallConfigDb();
