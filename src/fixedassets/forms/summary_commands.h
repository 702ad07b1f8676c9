#pragma once
// The register's summary commands: the amortisation summary, the consolidated turnover
// statement, the amortisation totals and the material report. Each asks for the period, reads
// what is stored for it, and asks through the dialog "Формирование свода" what to do.

void ShowAmortSummary();
void ShowConsolidatedTurnover();
void ShowAmortTotals();
void ShowMaterialReport();

// Registers the four commands as the dispatcher's targets.
void InstallSummaryCommands();
