#pragma once
// The totals of a place-bound grid: each total reads the rows of the grid's table (a sum, a
// maximum or a minimum of a field, the answer of a procedure text or of a SELECT) and writes
// the result into a place of the document's array, and into the place's field of the
// document record.

#include <QString>

#include <cstdint>
#include <vector>

class TDataSet;
class TMasOb;
class TPlaceNoticeTarget;

enum TGridTotalKind : int {
    gtkSum = 1,
    gtkProcedure = 2,
    gtkSql = 3,
    gtkMax = 4,
    gtkMin = 5,
};

struct TGridTotal {
    int Kind = gtkSum;
    // A field name, a procedure text or a SELECT; the character 1 stands for a line break.
    QString Expression;
    QString PlaceName;
};

// Whether the text of an SQL total is what the run time takes: one read-only SELECT.
bool GridSqlTotalAccepted(const QString& expression);

// Recomputes every total in order over all rows of `rows`; the table's row is kept. A total
// whose place is missing is skipped; a total that fails is shown and the next one follows.
// Each computed place is told to `form`. Outside a store (`inStore` false) the array's store
// flag is set; inside one it is left, so that the store's own result stands. Returns whether
// any total place took a new value; a closed table computes nothing.
bool ComputeGridTotals(TDataSet& rows, const std::vector<TGridTotal>& totals, TMasOb& array, TPlaceNoticeTarget* form,
                       bool inStore);
