#pragma once
// What the table form of one scheme's taxes (NALOGI) uses: the formula constructor for a
// tax formula with the identifiers a formula of the scheme's type may use, and the reverse
// percents derived from the main ones.
#include <QString>
#include <QStringList>

class TXTable;

// True when the user closed the constructor with OK; the formula then holds its text.
bool EditTaxFormula(TXTable& table, QString& formula, const QString& schemeType);
// Empty when the formula compiles over the scheme's taxes of these aliases, the row's sums and
// the identifiers of the scheme's type; else the error as the calculation would give it.
QString TaxFormulaError(const QString& formula, const QStringList& taxAliases, const QString& schemeType);
// Whole scheme false: the reverse percent of the current tax from the PROC1 of its current
// record and the stored PROC1 of the scheme's other taxes. True: the reverse percents of all
// the scheme's taxes written to PROC2 (when it has more than one); the result is then of no use.
double CalcReversePercents(TXTable& table, bool wholeScheme);
