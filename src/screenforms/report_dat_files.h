#pragma once
// The report manager's template stores come from the DAT-file lists: REPMAN.DAT, the stores
// listed for it in the menu file, and those of the task's parameters.

void InstallReportDatFiles();
