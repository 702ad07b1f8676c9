#pragma once
// The amortisation summary's table form OC_ASVOD: the split columns the summary's conditions
// did not choose are hidden, and its window gets the posting item of the current row.

class TTfCom;

// Hides the department, cost code, asset group and person columns (and their names) whose
// split the conditions of the summary leave off.
void HideSummaryColumns(TTfCom& com);
// "Проводка в ЖХО..." (Ctrl+F2) in the pop-up menu of an OC_ASVOD window.
void AddSummaryPostingMenu(TTfCom& com);

// Makes these the summary's steps of the register.
void InstallAmortSummarySteps();
