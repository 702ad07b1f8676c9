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
// documents; the number of rows. The rows of several documents are numbered anew 1, 2, 3 in
// the table's numbering field, in the order read.
int CopyBasisRows(TXTable& into, const TTblInfo& source, const TBasisCopy& copy);

// The row's amounts (non-character fields whose alias holds KOL, SUM or NDS) multiplied by the
// coefficient, or by the currency coefficient for the fields whose name holds "_VAL", rounded
// half away from zero to the larger of the field's decimals and 2. The row is being edited.
void ScaleRowAmounts(TDataSet& row, const TTblInfo& info, double coefficient, double currencyCoefficient);

// Advance-report lines made from basis documents whose rows live in another table: every row
// of the basis table whose field of DOC@ID holds one of the ids (bound, in chunks) becomes a
// line of `into` (open, an advance-lines table), numbered 1, 2, 3 in the order read, its empty
// places filled from the basis row's, the basis document's number, id and date in DOCUM@DOC_NOM,
// DOCUM@DOC_ID and DOCUM@DOC_DATE and its type in DOCUM@DOC_TYPE. The number of lines; the
// first personnel number of the basis rows (PLAT@TAB_N) goes to `holder`. A basis table
// without description raises.
int ConvertAdvanceRows(TXTable& into, const QString& basisAlias, const QStringList& ids, qint32 basisType,
                       QString* holder);
