#pragma once

// The logon, the users' administration, the menu's hooks and the notebook, installed at the
// program's start.
void InstallAdmin();
