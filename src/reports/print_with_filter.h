#pragma once
// A report template run over a table form's table with the form's key restriction and
// filter: over the table itself where the template reads it in a compatible order, else
// through the template's own query with the restriction and the filter as its condition.

class TXReport;
class TXTable;

// Nothing happens without a report; a built report is shown.
void PrintReportWithFilter(TXTable* table, TXReport* report);
