#pragma once
// A new document's sub-table filled from its basis documents: the rows of the basis documents
// read by bound statements (id and number lists in chunks), and their amounts scaled by the
// basis documents' coefficients.

#include "documents/subtable_grid.h"

#include <QString>
#include <QStringList>

class TDataSet;
class TTblInfo;
class TXTable;

struct TBasisCopy {
    QString IdField;      // the rows' field of the document id
    QString TypeField;    // of the document type; empty when the key has none
    QString NumberField;  // of the document number, for the numbered kinds (rows not yet tied)
    qint32 BasisType = 0;
    QStringList Ids;      // the basis documents' ids
    QStringList Numbers;  // parallel to the ids
    QString StageField;   // with a stage number: only that stage's rows
    qint32 Stage = 0;
    TSubCondition Extra;  // appended with " AND "
};

// Appends to the open local copy the rows of the source table that belong to the basis
// documents; the number of rows.
int CopyBasisRows(TXTable& into, const TTblInfo& source, const TBasisCopy& copy);

// The row's amounts (non-character fields whose alias holds KOL, SUM or NDS) multiplied by the
// coefficient, or by the currency coefficient for the fields whose name holds "_VAL", rounded
// half away from zero to the larger of the field's decimals and 2. The row is being edited.
void ScaleRowAmounts(TDataSet& row, const TTblInfo& info, double coefficient, double currencyCoefficient);
