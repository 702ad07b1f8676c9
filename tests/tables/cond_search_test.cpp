// Whether a table's search by condition can run as a query.

#include "cond_fixture.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

// Builds a new table for each row, with one index, one search condition and one filter condition,
// and asks the search group whether it can run as a query. The answer depends on the table as well
// as on the search: its server kind, key, temporary copy, filter and handlers all count. Each
// refused row differs from the accepted first row in a single setting.
TEST(CondSearch, AQueryOnlyWhenTheServerCanSelectAndFindTheRowByItsKey)
{
    struct Row {
        const char* what;
        int serverKind;
        bool primary;
        // A dBASE table passes when both are set, but a copy in use that is not attached refuses
        // even the SQL server row.
        bool tempCopy, attached;
        bool filterHandler, codeFilter;
        int searchOp, filterOp;
        bool query;
    };
    const Row rows[] = {
        {"SQL server with a primary index", 4, true, false, false, false, false, coEqual, coNone, true},
        {"no primary index", 4, false, false, false, false, false, coEqual, coNone, false},
        {"search by likeness", 4, true, false, false, false, false, coSimilar, coNone, false},
        {"filter by likeness", 4, true, false, false, false, false, coEqual, coSimilar, false},
        {"filter handler", 4, true, false, false, true, false, coEqual, coNone, false},
        {"code filter", 4, true, false, false, false, true, coEqual, coNone, false},
        {"dBASE on its own file", 1, true, false, false, false, false, coEqual, coNone, false},
        {"FoxPro on its own file", 2, true, false, false, false, false, coEqual, coNone, false},
        {"dBASE through a temporary copy", 1, true, true, true, false, false, coEqual, coNone, true},
        {"temporary copy not yet attached", 4, true, true, false, false, false, coEqual, coNone, false},
        {"local kind", 0, true, false, false, false, false, coEqual, coNone, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TXTable table;
        TTblInfo info;
        info.ServerKind = quint8(r.serverKind);
        TTblIndex* index = info.Indexes.Add();
        index->Primary = r.primary;
        table.SetTblInfo(info);
        table.FUseTempCargo = r.tempCopy;
        table.Conds.TempCopyAttached = r.attached;
        // The handler accepts every record, yet its mere presence rules the query out.
        if (r.filterHandler) table.FOnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };
        const bool codeFilter = r.codeFilter;
        if (codeFilter) table.Conds.CodeFiltersActive = [] { return true; };
        AddCond(table.Conds.Search, QStringLiteral("NAME"), r.searchOp, QStringLiteral("a"));
        // With coNone the filter holds an item but no active condition, so it does not stand in
        // the way.
        AddCond(table.Conds.Filter, QStringLiteral("NAME"), r.filterOp, QStringLiteral("a"));
        EXPECT_EQ(table.Conds.Search.CanSearchBySQL(table), r.query);
    }
}

}  // namespace
