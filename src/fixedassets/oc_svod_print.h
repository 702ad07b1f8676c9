#pragma once
// The printing of the consolidated turnover statement whose rows OC_SVVED holds for the period
// of OCRep1Data(): the template of its grouping, its title parameters and, when asked, the
// opening and closing columns dated.

#include <QString>

class QObject;
class TXRInfo;

// OC_SVVED1 by departments (1), OC_SVVED2 by persons (2), OC_SVVED by groups (any other).
QString SvodTemplateAlias(int sortBy);

// The template's parameters filled from OCRep1Data() (COMPANY from `company`), each marked as
// not to be asked; with `datedHeader` the opening columns get the period's first day and the
// closing ones the day after its last. A parameter or column the template lacks is skipped.
void FillSvodPrintInfo(TXRInfo& info, const QString& company, bool datedHeader);

// Forms and shows the statement (mode 0 built card by card, 1 by the queries), the header's
// opening and closing columns dated and the same title in both. A `name` given is the report's name in place
// of the template's (the amortisation totals print this statement under their own). Errors are
// shown.
void PrintSvodOborVed(int mode, QObject* parent = nullptr, const QString& name = {});
