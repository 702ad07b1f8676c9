#pragma once
// The amortisation summary's table form OC_ASVOD: the split columns the summary's conditions
// did not choose are hidden, and its window gets the posting item of the current row and
// the posting of its rows together.

class TTfCom;

// Hides the department, cost code, asset group and person columns (and their names) whose
// split the conditions of the summary leave off.
void HideSummaryColumns(TTfCom& com);
// "Проводка в ЖХО..." (Ctrl+F2) in the pop-up menu of an OC_ASVOD window.
void AddSummaryPostingMenu(TTfCom& com);

// Builds OC_ASVOD for the period and conditions of OCSvodCond(): from OC_AMORT when split by
// department, else from OC_AMORT_CH. The period's old rows are deleted first when asked, in one
// transaction with the new ones; cfg_OCASvod takes the conditions after the commit. False after
// an error was shown (the table then as before).
bool BuildAmortSummary(bool deleteOld);
bool BuildAmortSummaryFromAmort(bool deleteOld);
bool BuildAmortSummaryFromAccounts(bool deleteOld);
// Posts the current row of the summary's form to the journal, when the user may write to the
// journal's form G_X; refusals and errors are shown.
void PostAmortSummary(TTfCom& com);
// "Провести в главную книгу" of the summary's window: the rows marked by Ins, or every row the
// window shows, posted together with one protocol.
void PostSummaryWindowRows(TTfCom& com);

// Makes these the summary's steps of the register.
void InstallAmortSummarySteps();
