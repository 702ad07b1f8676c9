#pragma once

// The tax engine's dialog and the choice of the default tax scheme, installed at the program's
// start.
void InstallTaxes();
