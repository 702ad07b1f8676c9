#pragma once

// The fixed-asset module's settings, components, windows and postings, installed at the
// program's start after every folder below it.
void InstallFixedAssets();
