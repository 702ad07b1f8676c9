#pragma once
// What the register's summary commands read for a period, and the steps of the consolidated
// turnover statement and of the amortisation totals, which the consolidated lists fill. An
// empty step: the command tells the user it is not available yet.

#include <QString>

#include <functional>

struct TOCSvodSteps {
    // The amortisation totals over OCRep1Data(), the period's old rows replaced when `found`;
    // gives the flag for the next build of the period: true, its rows may exist now.
    std::function<bool(bool found)> BuildSvodOborVed;
    // The consolidated statement by 0 departments, 1 persons, 2 groups; true when built.
    std::function<bool(int grouping)> BuildSvodOborVedByGroup;
    // Prints the stored amortisation totals of the period: mode 0 dates the header's columns,
    // mode 1 keeps the template's captions.
    std::function<void(int byDepartments)> PrintSvodOborVed;
};
TOCSvodSteps& OCSvodSteps();

// The first row's SVODUS of the table for the period; false when the period has none.
bool ReadStoredSvodUs(const QString& tableAlias, const QString& period, QString& svodUs);
// Whether the table holds rows of the period.
bool HasPeriodRows(const QString& tableAlias, const QString& period);

// The parameter record reset before the stored text is read: the parameter text of
// `zeros` zeros, no group, department or person, grouping 0, objects 0.
void ResetRep1Data(int zeros);
