#pragma once
// What deleting a work-order or payroll document clears besides its own rows: the question
// when its lines are already in a pay statement, the links of the work orders a deleted
// summary work order summed, and the payment marks a paying document left in the wage and
// personal-account tables. Each step only plans its statements: they run in the deletion's
// transaction.

#include <QString>
#include <QVariantList>

#include <vector>

class TTblInfo;
class TWaitBox;
class TXTable;
struct TClearStatement;

// For documents with a list of workers: false when the user keeps the document or its lines
// cannot be checked (told). `condition` selects the document's lines in their table, its
// parameters bound to `values` in order.
bool DeleteNaradDocument(TXTable& table, const TTblInfo& lines, const QString& condition, const QVariantList& values,
                         TWaitBox* wait, std::vector<TClearStatement>& plan);
// For pay statements and cash documents: the marks of the document in CH_70_S and LIC_CH, of
// its pay month, personnel number and payment code when its table has them.
bool ClearPaymentMarks(TXTable& table, TWaitBox* wait, std::vector<TClearStatement>& plan);

// Start-up: the register deletion's two steps.
void InstallNaradDeletion();
