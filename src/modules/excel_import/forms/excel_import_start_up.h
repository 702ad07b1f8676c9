#pragma once

// The main window's Excel-import commands, installed at the program's start.
void InstallExcelImport();
