#include "admin/tool_buttons.h"

#include <algorithm>

namespace {

TToolOrderDialog g_orderDialog;

template <class Take>
void WalkLeaves(const TToolMenuItems& items, const Take& take)
{
    for (int i = 0; i < items.Count(); ++i) {
        TToolMenuItem* item = items.Item(i);
        if (!item) continue;
        if (TToolMenuItems* sub = item->SubItems())
            WalkLeaves(*sub, take);
        else
            take(item);
    }
}

}  // namespace

void CollectToolItems(const TToolMenuItems& items, int panel, TToolItemList& list)
{
    WalkLeaves(items, [&](TToolMenuItem* item) {
        if (item->ToolPanel() == panel) list.push_back(item);
    });
}

void CollectAllToolItems(const TToolMenuItems& items, TToolItemList& list)
{
    WalkLeaves(items, [&](TToolMenuItem* item) {
        if (item->ToolPanel() >= 0) list.push_back(item);
    });
}

void SortToolItems(TToolItemList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const TToolMenuItem* a, const TToolMenuItem* b) { return a->ButtonIndex() < b->ButtonIndex(); });
}

int NextToolButtonIndex(const TToolMenuItems& items, int panel)
{
    TToolItemList list;
    CollectToolItems(items, panel, list);
    if (list.empty()) return 0;
    int largest = list.front()->ButtonIndex();
    for (const TToolMenuItem* item : list) largest = std::max(largest, item->ButtonIndex());
    return largest + 1;
}

void RenumberToolButtons(const TToolMenuItems& items, int panel)
{
    TToolItemList list;
    CollectToolItems(items, panel, list);
    if (list.empty()) return;
    int largest = list.front()->ButtonIndex();
    for (const TToolMenuItem* item : list) largest = std::max(largest, item->ButtonIndex());
    if (largest < int(list.size())) return;
    SortToolItems(list);
    for (size_t i = 0; i < list.size(); ++i) list[i]->SetButtonIndex(int(i));
}

void SetToolOrderDialog(TToolOrderDialog dialog) { g_orderDialog = std::move(dialog); }

bool EditToolButtonOrder(TToolMenuItems& items) { return g_orderDialog && g_orderDialog(items) == 1; }
