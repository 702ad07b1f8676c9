// The order of the tool buttons kept in the menu items of both panels.

#include "admin/menu_items.h"
#include "admin/tool_buttons.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TCustMenuItem* Add(TCustMenuItems& level, int panel, int pos)
{
    TCustMenuItem* item = level.Add();
    item->ToolPanel = panel;
    item->ToolPos = pos;
    return item;
}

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
    };
    for (const auto& c : cases) {
        TCustMenuItems menu;
        Add(menu, 1, 100);  // the other panel is left alone
        TCustMenuItem* sub = Add(menu, -1, 0);
        sub->SubItems = std::make_unique<TCustMenuItems>(sub);
        std::vector<TCustMenuItem*> items;
        // Leaves of the upper panel, some of them inside the submenu.
        for (size_t i = 0; i < c.positions.size(); ++i)
            items.push_back(Add(i % 2 ? *sub->SubItems : menu, 0, c.positions[i]));
        EXPECT_EQ(NextToolButtonIndex(menu, 0), c.next);
        RenumberToolButtons(menu, 0);
        std::vector<int> after;
        for (TCustMenuItem* item : items) after.push_back(item->ToolPos);
        EXPECT_EQ(after, c.renumbered);
        EXPECT_EQ(menu.Items(0)->ToolPos, 100);
        EXPECT_EQ(NextToolButtonIndex(menu, 1), 101);
    }
}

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
