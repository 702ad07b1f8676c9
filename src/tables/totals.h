#pragma once
// TTotals: the totals of a table-form description: named formulas summed over the rows of
// the form's table, each with its output masks, stored in the description's part TOTALS.
// The extended table keeps three sets of them, one per filter mode.

#include "tables/tbl_collection.h"

#include <QByteArray>
#include <QString>

class TConfigBase;

class TTotal {
public:
    // The caption and formula with the three masks; the number, value and raw copy stay.
    void Assign(const TTotal& source);
    // Caption "-" without a formula: a separator line of the totals window.
    bool IsSeparator() const { return Name == u"-" && Expr.isEmpty(); }

    qint32 Id = 0;
    QString Name;
    QString Expr;
    QString Format;
    QString FormatForNull;
    QString FormatForNeg;
    double Value = 0;    // the computed sum, never stored
    QByteArray RawData;  // the stored bytes, kept by a load that asks for them
};

class TTotals : public TTblCollection<TTotal> {
public:
    void SetItem(int index, const TTotal& source);
    // Copies of the source's items numbered by their position: 0, 1, 2 ...
    void Assign(const TTotals& source);
    // The totals in the part `partName` (TOTALS) below `parent`; an absent part leaves none.
    void Load(TConfigBase& store, int parent, bool keepRaw, const QString& partName);
    // The part is written anew, so a removed total leaves the store too.
    void Save(TConfigBase& store, int parent, const QString& partName) const;

    // The last computation found no row, or none has run.
    bool NoData = true;
};
