#pragma once

// The report generator's stores, windows and print settings, installed at the program's start.
void InstallReports();
