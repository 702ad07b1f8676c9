#pragma once
// Sort orders of an extended table: named ways of showing it, each bound to one index of
// its description.

#include "tables/tbl_collection.h"

#include <QString>

class TTblIndex;
class TTblInfo;

class TOrder {
public:
    TOrder() = default;
    TOrder(const TOrder&) = delete;
    TOrder& operator=(const TOrder&) = delete;

    // Everything but the stored copy.
    void Assign(const TOrder& source);

    QString OrderTitle;
    QString IndexName;
    bool IsDefault = false;
    bool PrefixSearch = false;
    bool Usable = true;
    TTblIndex* OrderIndex = nullptr;  // not owned
};

class TOrders : public TTblCollection<TOrder> {
public:
    // One order per index description, in the description's order.
    void LoadFromIndexes(const TTblInfo& info);

    TOrder* CurrentOrder = nullptr;
    int UsableCount = 0;
};
