#pragma once
// The order of the tool buttons of the main window's two panels, kept in the menu items:
// each leaf item names its panel (0 upper, 1 lower, negative none) and its position there.
// The menu model's items are reached through the small interface below.

#include <functional>
#include <vector>

class TToolMenuItems;

// A menu item as the tool-button routines read it.
class TToolMenuItem {
public:
    virtual ~TToolMenuItem() = default;
    // The sub-items, or null for a leaf item.
    virtual TToolMenuItems* SubItems() const = 0;
    virtual int ToolPanel() const = 0;
    virtual int ButtonIndex() const = 0;
    virtual void SetButtonIndex(int index) = 0;
};

// A collection of menu items.
class TToolMenuItems {
public:
    virtual ~TToolMenuItems() = default;
    virtual int Count() const = 0;
    virtual TToolMenuItem* Item(int index) const = 0;
};

using TToolItemList = std::vector<TToolMenuItem*>;

// The largest position among the leaf items on the panel + 1; 0 when there are none.
int NextToolButtonIndex(const TToolMenuItems& items, int panel);
// When the largest position on the panel is not below the number of its items, sorts them
// by position and numbers them 0, 1, 2, ...
void RenumberToolButtons(const TToolMenuItems& items, int panel);
// Adds every leaf item on the panel, depth first.
void CollectToolItems(const TToolMenuItems& items, int panel, TToolItemList& list);
// Adds every leaf item on either panel (panel 0 or more).
void CollectAllToolItems(const TToolMenuItems& items, TToolItemList& list);
// By position, ascending; items of one position keep their order.
void SortToolItems(TToolItemList& list);

// The order dialog "Панели инструментов" over the collection; true when it was confirmed.
// The users-and-menus windows register it; until then nothing is shown and the answer is false.
using TToolOrderDialog = std::function<int(TToolMenuItems&)>;
void SetToolOrderDialog(TToolOrderDialog dialog);
bool EditToolButtonOrder(TToolMenuItems& items);
