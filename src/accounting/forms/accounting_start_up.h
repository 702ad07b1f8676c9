#pragma once

// The chart of accounts, the analytics and the journal's windows, installed at the program's
// start.
void InstallAccounting();
