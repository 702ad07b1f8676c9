// The order of the tool buttons kept in the menu items of both panels.

#include "admin/tool_buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class Items;

class Item final : public TToolMenuItem {
public:
    Item(int panel, int index) : panel_(panel), index_(index) {}
    TToolMenuItems* SubItems() const override;
    int ToolPanel() const override { return panel_; }
    int ButtonIndex() const override { return index_; }
    void SetButtonIndex(int index) override { index_ = index; }
    std::unique_ptr<Items> sub;

private:
    int panel_;
    int index_;
};

class Items final : public TToolMenuItems {
public:
    int Count() const override { return int(items.size()); }
    TToolMenuItem* Item(int index) const override { return items[size_t(index)].get(); }
    ::Item* Add(int panel, int index)
    {
        items.push_back(std::make_unique<::Item>(panel, index));
        return items.back().get();
    }
    // A submenu: an item holding sub-items, on no panel of its own.
    Items* AddSub()
    {
        ::Item* parent = Add(-1, 0);
        parent->sub = std::make_unique<Items>();
        return parent->sub.get();
    }
    std::vector<std::unique_ptr<::Item>> items;
};

TToolMenuItems* Item::SubItems() const { return sub.get(); }

std::vector<int> Positions(const TToolItemList& list)
{
    std::vector<int> p;
    for (const TToolMenuItem* i : list) p.push_back(i->ButtonIndex());
    return p;
}

TEST(ToolButtons, CollectsLeavesDepthFirstByPanel)
{
    Items menu;
    menu.Add(0, 4);
    Items* sub = menu.AddSub();
    sub->Add(1, 7);
    sub->AddSub()->Add(0, 2);
    sub->Add(-1, 9);
    menu.Add(0, 1);
    TToolItemList upper, lower, all;
    CollectToolItems(menu, 0, upper);
    CollectToolItems(menu, 1, lower);
    CollectAllToolItems(menu, all);
    EXPECT_EQ(Positions(upper), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(Positions(lower), (std::vector<int>{7}));
    EXPECT_EQ(Positions(all), (std::vector<int>{4, 7, 2, 1}));
    SortToolItems(all);
    EXPECT_EQ(Positions(all), (std::vector<int>{1, 2, 4, 7}));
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
        {{3, 3}, 4, {0, 1}},
    };
    for (const auto& c : cases) {
        Items menu;
        menu.Add(1, 100);  // the other panel is left alone
        for (int p : c.positions) menu.Add(0, p);
        EXPECT_EQ(NextToolButtonIndex(menu, 0), c.next);
        RenumberToolButtons(menu, 0);
        std::vector<int> after;
        for (size_t i = 1; i < menu.items.size(); ++i) after.push_back(menu.items[i]->ButtonIndex());
        EXPECT_EQ(after, c.renumbered);
        EXPECT_EQ(menu.items[0]->ButtonIndex(), 100);
    }
}

TEST(ToolButtons, OrderDialogAnswersFalseUntilRegistered)
{
    Items menu;
    EXPECT_FALSE(EditToolButtonOrder(menu));
    SetToolOrderDialog([](TToolMenuItems&) { return 1; });
    EXPECT_TRUE(EditToolButtonOrder(menu));
    SetToolOrderDialog([](TToolMenuItems&) { return 2; });
    EXPECT_FALSE(EditToolButtonOrder(menu));
    SetToolOrderDialog(nullptr);
}

}  // namespace
