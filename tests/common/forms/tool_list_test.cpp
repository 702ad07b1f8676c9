// Tool buttons pooled for the menu builder.

#include "common/forms/tool_list.h"

#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ToolList, PooledButtonsAreHiddenAndClickNothing)
{
    QWidget panel;
    auto* button = new QToolButton(&panel);
    int clicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
    // The panel must be shown first: a child of a hidden parent is invisible anyway, and the
    // isVisible check below would prove nothing.
    panel.show();
    TToolList list;
    AddToolButton(list, button);
    AddToolButton(list, nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Key(0).isEmpty());
    EXPECT_EQ(list.Button(0)->Control, button);
    EXPECT_EQ(list.Button(0)->Code, 0);
    EXPECT_FALSE(button->isVisible());
    // click() also works on a hidden button, so zero clicks means that pooling does more than hide
    // it.
    button->click();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
