// What the table-form windows ask of an extended table before offering a choice: a sort
// order to switch to, and whether a field has values to choose from.
#include "tables/xtable.h"

#include "tables/tbl_codes.h"

bool TXTable::SelectOrder(QWidget* parent)
{
    try {
        if (!FOrders.Choose(parent) || !FOrders.CurrentOrder) return false;
        SetIndexByName(FOrders.CurrentOrder->IndexName);
        if (RestrictInfo.NumKeyVals > 0) ApplyRestriction(nullptr);
        return true;
    } catch (const std::exception&) {
        // The window stays on the order it had; the choice simply did not take.
        return false;
    }
}

bool TXTable::HasLookup(const TField& field) const
{
    const TTblField* desc = nullptr;
    for (const auto& d : FTblInfo->Fields) {
        if (d->Field == &field) {
            desc = d.get();
            break;
        }
    }
    if (!desc) return false;
    if (desc->ColumnKind == 3 && desc->ViewMode && !FViewOnly) return true;
    // 0 "связь отсутствует" and 4 "забор значения из справочника" offer no choice.
    if (desc->LookupType != 0 && desc->LookupType != 4) return true;
    if (desc->HandlerMarks[2]) {
        if (desc->ColumnKind == 0 && FOnCallLookup) return true;
        if (desc->ColumnKind == 2 && FOnCalcCallLookup) return true;
    }
    // A list of values without comments is the column's drop-down, not a choice window.
    if (desc->HasValueList && !desc->ValueList.trimmed().isEmpty()) return desc->ValueList.contains(u'\t');
    return HasCalendarOrCalculator(*desc);
}
