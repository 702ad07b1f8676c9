#include "tables/xorders.h"

#include "tables/tbl_info.h"

void TOrder::Assign(const TOrder& source)
{
    OrderTitle = source.OrderTitle;
    IndexName = source.IndexName;
    IsDefault = source.IsDefault;
    PrefixSearch = source.PrefixSearch;
    Usable = source.Usable;
    OrderIndex = source.OrderIndex;
}

void TOrders::LoadFromIndexes(const TTblInfo& info)
{
    Clear();
    CurrentOrder = nullptr;
    for (const auto& index : info.Indexes) {
        TOrder* order = Add();
        order->OrderIndex = index.get();
        order->OrderTitle = index->Caption;
        order->IndexName = index->Name;
        order->IsDefault = index->Primary;
    }
}
