// The order of the tool buttons kept in the menu items of both panels.

#include "admin/tool_buttons.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The list keeps the item it creates; the returned pointer is for setting it up further.
TCustMenuItem* AddItem(TCustMenuItems& items, int panel, int position)
{
    TCustMenuItem* item = items.Add();
    item->ToolPanel = panel;
    item->ToolPos = position;
    return item;
}

// A submenu: an item holding sub-items, on no panel of its own.
TCustMenuItems* AddSub(TCustMenuItems& items)
{
    // Panel -1 keeps the parent out of the lists collected for panels 0 and 1.
    TCustMenuItem* parent = AddItem(items, -1, 0);
    parent->SubItems = std::make_unique<TCustMenuItems>(parent);
    return parent->SubItems.get();
}

std::vector<int> Positions(const std::vector<TCustMenuItem*>& list)
{
    std::vector<int> p;
    for (const TCustMenuItem* i : list) p.push_back(i->ToolPos);
    return p;
}

// The walk goes into a submenu at the place where its parent stands. Position 4 comes first, then
// 7 and the nested 2, and only then the last top-level item 1. The leaf with panel -1 and position
// 9 is left out even of the list for all panels.
TEST(ToolButtons, CollectsLeavesDepthFirstByPanel)
{
    TCustMenuItems menu;
    AddItem(menu, 0, 4);
    TCustMenuItems* sub = AddSub(menu);
    AddItem(*sub, 1, 7);
    AddItem(*AddSub(*sub), 0, 2);
    AddItem(*sub, -1, 9);
    AddItem(menu, 0, 1);
    std::vector<TCustMenuItem*> upper, lower, all;
    CollectToolItems(menu, 0, upper);
    CollectToolItems(menu, 1, lower);
    CollectAllToolItems(menu, all);
    EXPECT_EQ(Positions(upper), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(Positions(lower), (std::vector<int>{7}));
    EXPECT_EQ(Positions(all), (std::vector<int>{4, 7, 2, 1}));
    SortToolItems(all);
    EXPECT_EQ(Positions(all), (std::vector<int>{1, 2, 4, 7}));
}

// The next index is the highest position plus one, not the count: 0, 5, 9 gives 10, and an empty
// panel gives 0. Renumbering closes the gaps but keeps the order of positions: 9, 0, 5 becomes 2,
// 0, 1. Equal positions are ranked in item order, so 3, 3 becomes 0, 1.
TEST(ToolButtons, NextIndexAndRenumbering)
{
    const struct {
        std::vector<int> positions;
        int next;
        std::vector<int> renumbered;  // in the items' own order
    } cases[] = {
        {{}, 0, {}},
        {{0, 5, 9}, 10, {0, 1, 2}},
        {{0, 1, 2}, 3, {0, 1, 2}},
        {{9, 0, 5}, 10, {2, 0, 1}},
        {{2, 0, 1}, 3, {2, 0, 1}},
        {{3, 3}, 4, {0, 1}},
    };
    for (const auto& c : cases) {
        TCustMenuItems menu;
        AddItem(menu, 1, 100);  // the other panel is left alone
        for (int p : c.positions) AddItem(menu, 0, p);
        EXPECT_EQ(NextToolButtonIndex(menu, 0), c.next);
        RenumberToolButtons(menu, 0);
        std::vector<int> after;
        // Starts at 1 because item 0 is the one on the other panel, checked separately below.
        for (int i = 1; i < menu.Count(); ++i) after.push_back(menu.Items(i)->ToolPos);
        EXPECT_EQ(after, c.renumbered);
        EXPECT_EQ(menu.Items(0)->ToolPos, 100);
    }
}

// Only the dialog result 1 counts as accepted; 2 gives false, as does having no dialog. The dialog
// is global, so it is removed at the end.
TEST(ToolButtons, OrderDialogAnswersFalseUntilRegistered)
{
    TCustMenuItems menu;
    EXPECT_FALSE(EditToolButtonOrder(menu));
    SetToolOrderDialog([](TCustMenuItems&) { return 1; });
    EXPECT_TRUE(EditToolButtonOrder(menu));
    SetToolOrderDialog([](TCustMenuItems&) { return 2; });
    EXPECT_FALSE(EditToolButtonOrder(menu));
    SetToolOrderDialog(nullptr);
}

}  // namespace
