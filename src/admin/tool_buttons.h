#pragma once
// The order of the tool buttons of the main window's two panels, kept in the menu items:
// each leaf item names its panel (0 upper, 1 lower, negative none) and its position there.
// The collecting and the sort of the items are the menu model's (menu_items.h).

#include "admin/menu_items.h"

#include <functional>

// The largest position among the leaf items on the panel + 1; 0 when there are none.
int NextToolButtonIndex(const TCustMenuItems& items, int panel);
// When the largest position on the panel is not below the number of its items, sorts them
// by position and numbers them 0, 1, 2, ...
void RenumberToolButtons(const TCustMenuItems& items, int panel);

// The order dialog "Панели инструментов" over the collection; true when it was confirmed.
// The users-and-menus windows register it; until then nothing is shown and the answer is false.
using TToolOrderDialog = std::function<int(TCustMenuItems&)>;
void SetToolOrderDialog(TToolOrderDialog dialog);
bool EditToolButtonOrder(TCustMenuItems& items);
