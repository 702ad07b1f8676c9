/*
 * Stores a table's owner in FOwnerComponent and reads it back; a null data set also yields null.
 */
#include "tableforms/table_owner.h"

#include "tables/xtable.h"

void SetTableOwner(TXTable& table, TTableOwner* owner) { table.FOwnerComponent = owner; }

TTableOwner* TableOwner(const TDataSet* dataSet)
{
    const auto* table = dynamic_cast<const TXTable*>(dataSet);
    return table ? static_cast<TTableOwner*>(table->FOwnerComponent) : nullptr;
}
