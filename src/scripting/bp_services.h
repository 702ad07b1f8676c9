#pragma once

// Makes the procedure manager the one that runs business procedures for the rest of the
// system: table-form and table events, the menu's procedure items, the fixed-asset engine's
// stored calculations. Installed once at start-up.
void InstallBPManServices();
