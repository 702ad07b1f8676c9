#pragma once
// What the query result views count over a result without a window: the totals of the fields
// marked for totals (the lines of the totals window) and the number of rows of a query that
// hold a value in a key field.

#include <QString>
#include <QStringList>
#include <QVariant>

class TDataSet;
class TQuery;
class TQueryInfo;

// Width of a totals line: description, blanks and value together.
inline constexpr int kTotalsLineWidth = 53;

struct TQueryTotals {
    QStringList Lines;  // one per FIELDS item with Totals whose field the result has
    qint64 RowCount = 0;
};

// The description, then blanks up to kTotalsLineWidth characters with the value, then the value.
QString TotalsLine(const QString& description, const QString& value);
// Walks every row of the open data set with its controls disabled and comes back to the row it
// stood on. A field that does not read as a number is counted (its non-empty values) from then
// on; with `usePrecision` an item's Precision of 0 or more formats its sum.
TQueryTotals CountQueryTotals(const TQueryInfo& info, TDataSet& dataSet, bool usePrecision);

// The rows of the query's result whose field equals the value: one SELECT COUNT(*) over the
// query's text as a derived table, the query's parameters and the value bound. The query is
// neither opened nor changed.
qint64 CountRowsWithValue(const TQuery& query, const QString& fieldName, const QVariant& value);
