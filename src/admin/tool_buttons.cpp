#include "admin/tool_buttons.h"

#include <algorithm>
#include <vector>

namespace {

TToolOrderDialog g_orderDialog;

int LargestPosition(const std::vector<TCustMenuItem*>& list)
{
    int largest = list.front()->ToolPos;
    for (const TCustMenuItem* item : list) largest = std::max(largest, int(item->ToolPos));
    return largest;
}

}  // namespace

int NextToolButtonIndex(const TCustMenuItems& items, int panel)
{
    std::vector<TCustMenuItem*> list;
    CollectToolItems(items, panel, list);
    return list.empty() ? 0 : LargestPosition(list) + 1;
}

void RenumberToolButtons(const TCustMenuItems& items, int panel)
{
    std::vector<TCustMenuItem*> list;
    CollectToolItems(items, panel, list);
    if (list.empty() || LargestPosition(list) < int(list.size())) return;
    SortToolItems(list);
    for (size_t i = 0; i < list.size(); ++i) list[i]->ToolPos = qint32(i);
}

void SetToolOrderDialog(TToolOrderDialog dialog) { g_orderDialog = std::move(dialog); }

bool EditToolButtonOrder(TCustMenuItems& items) { return g_orderDialog && g_orderDialog(items) == 1; }
