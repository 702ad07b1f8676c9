#pragma once

// The query library and its windows, installed at the program's start.
void InstallQueries();
