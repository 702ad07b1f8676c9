// The list of subordinate forms without windows: an entry whose form is gone reads
// "-deleted-" and is dropped by the search, and an entry gives back only the handlers that
// are still its own.

#include "platform/db/table.h"
#include "tableforms/slave_tf.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_toolbar.h"

#include <gtest/gtest.h>

TEST(SlaveTfList, GoneFormsAreDroppedAndOnlyOwnHandlersAreGivenBack)
{
    TTable master;
    TTfToolItem item;
    item.DetailTf = "OC_MOVES";
    TSlaveTFList list;
    TTfInfo info;
    info.TfAlias = "OC_MOVES";

    QStringList calls;
    TTfCom kept;
    kept.OnInit = [&](TTfCom&) { calls << "own init"; };
    TSlaveTF& first = AddSlaveTf(list, kept, item, master);
    EXPECT_EQ(first.FormAlias(), "-deleted-");  // no description yet
    kept.Info = &info;
    EXPECT_EQ(first.FormAlias(), "OC_MOVES");
    ASSERT_TRUE(kept.SlaveDestroy);

    TTfCom replaced;
    TSlaveTF& second = AddSlaveTf(list, replaced, item, master);
    replaced.Info = &info;
    // Another one took OnInit after the entry: it stays when the entry goes.
    replaced.OnInit = [&](TTfCom&) { calls << "later init"; };

    EXPECT_EQ(FindSlaveTf(list, "oc_moves"), &second);
    replaced.Info = nullptr;
    EXPECT_EQ(FindSlaveTf(list, "OC_MOVES"), &first);
    ASSERT_EQ(list.size(), 1u);  // the gone one was dropped on the way
    ASSERT_TRUE(replaced.OnInit);
    replaced.OnInit(replaced);
    EXPECT_FALSE(replaced.SlaveDestroy);

    list.clear();
    ASSERT_TRUE(kept.OnInit);
    kept.OnInit(kept);
    EXPECT_EQ(calls, (QStringList{"later init", "own init"}));
    EXPECT_FALSE(kept.SlaveDestroy);

    // A component that goes takes its entry out of the list.
    auto going = std::make_unique<TTfCom>();
    AddSlaveTf(list, *going, item, master);
    ASSERT_EQ(list.size(), 1u);
    going.reset();
    EXPECT_TRUE(list.empty());
}
