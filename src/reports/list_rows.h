#pragma once
// The rows of a list pushed into the report engine: every record of a data set as one row of
// field texts (or the row's number), then a totals row with the sums of the columns that
// have a total, its other cells empty.

#include <QtGlobal>

#include <functional>
#include <vector>

class TDataSet;
class TField;
class TXReport;

// One column of the list, in the report's column order: its field (null: the row number),
// whether its total is printed and the running sum.
struct TListColumn {
    TField* Field = nullptr;
    bool Total = false;
    double Sum = 0;
};

// From the first record to the end; `progress` hears the count of rows after every 50. The
// data set's position is the caller's to keep.
void AddListRows(TXReport& report, TDataSet& dataSet, std::vector<TListColumn>& columns,
                 const std::function<void(qint64)>& progress = {});
