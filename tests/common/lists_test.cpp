/*
 * Checks who frees what in the pointer lists, the smart pointer and the reference count, and what
 * happens when a destructor throws. Items count themselves in a static counter, so a leak or a
 * wrong delete shows as a wrong number. An exception of the program's own type is shown as a
 * message and the removal goes on; a foreign one passes to the caller. Scripted prompts take the
 * messages in place of windows.
 */
#include "common/auto_ptr.h"
#include "common/ref_cnt.h"
#include "common/tlist.h"
#include "common/tvlist.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Counts live objects; one built to fail raises from its destructor.
struct Item {
    static inline int live = 0;
    explicit Item(int k = 0, bool failing = false) : key(k), fails(failing) { ++live; }
    // Destructors are noexcept by default, and without noexcept(false) the throw would end the
    // program before the list could catch it.
    ~Item() noexcept(false)
    {
        // Counted down before the throw, so an item that fails still counts as gone.
        --live;
        if (fails) throw Exception(QStringLiteral("сбой деструктора"));
    }
    int key;
    bool fails;
};

// Not derived from Exception, so it stands for errors the lists do not handle themselves.
struct Foreign {};
struct ForeignItem {
    ~ForeignItem() noexcept(false) { throw Foreign{}; }
};

class ListTest : public ::testing::Test {
protected:
    // The counter is shared by all tests, so each starts it from zero.
    void SetUp() override { Item::live = 0; }
};

TEST_F(ListTest, OwningListFreesItemsAndNonOwningKeepsThem)
{
    {
        TTList<Item> owning(true);
        owning.Add(new Item(1));
        owning.Add(new Item(2));
        EXPECT_EQ(Item::live, 2);
    }
    EXPECT_EQ(Item::live, 0);

    // These live on the stack, so a list that tried to delete them would break the program, not
    // just the count.
    Item a(1), b(2);
    TTList<Item> borrowed(false);
    borrowed.Add(&a);
    borrowed.Add(&b);
    borrowed.Clear();
    EXPECT_EQ(borrowed.Count(), 0);
    EXPECT_EQ(Item::live, 2);
}

TEST_F(ListTest, FreeAllFreesEvenWhenNotOwningAndRestoresTheFlag)
{
    TTList<Item> list(false);
    list.Add(new Item(1));
    list.Add(new Item(2));
    EXPECT_FALSE(list.FreeAll());
    EXPECT_EQ(Item::live, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Owns());
}

TEST_F(ListTest, DeleteRangePacksNullEntriesOfTheWholeList)
{
    TTList<Item> list(true);
    list.Add(nullptr);
    list.Add(new Item(1));
    list.Add(new Item(2));
    list.Add(new Item(3));
    list.Add(nullptr);
    // Indexes 2 and 3 take keys 2 and 3. The nulls at 0 and 4 lie outside the range but are packed
    // away too, so only key 1 is left, now at index 0.
    list.DeleteRange(2, 3);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->key, 1);
    EXPECT_EQ(Item::live, 1);
}

TEST_F(ListTest, FailingDestructorIsShownOnceAndTheEntryStillGoes)
{
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Ошибка удаления элемента списка"));
    TTList<Item> list(true);
    list.Add(new Item(1, true));
    list.Add(new Item(2));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->key, 2);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Ошибка удаления элемента списка"));
}

TEST_F(ListTest, ForeignExceptionPassesButTheEntryIsNotLeftDangling)
{
    TTList<ForeignItem> list(true);
    list.Add(new ForeignItem);
    // The exception gets out, but the entry is already off the list. Otherwise the list's own
    // destructor would delete the same item again.
    EXPECT_THROW(list.Delete(0), Foreign);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ListTest, FindIndexOfExchangeAndIndexErrors)
{
    TTList<Item> list(true);
    list.Add(new Item(5));
    list.Add(new Item(7));
    list.Add(new Item(7));
    // Zero means a match. With the keys 5, 7, 7 the search for 7 stops at the first one, index 1.
    auto byKey = [](int key, const Item* item) { return key - item->key; };
    EXPECT_EQ(list.Find(7, byKey), 1);
    EXPECT_EQ(list.Find(9, byKey), -1);
    Item* last = list[2];
    EXPECT_EQ(list.IndexOf(last), 2);
    list.Exchange(0, 2);
    EXPECT_EQ(list.IndexOf(last), 0);
    EXPECT_THROW(list[3], EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
}

TEST_F(ListTest, AutoPtrFreesAndShowsAFailingDestructor)
{
    { stdk::auto_ptr<Item> p(new Item(3)); EXPECT_EQ(p->key, 3); }
    EXPECT_EQ(Item::live, 0);

    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    { stdk::auto_ptr<Item> p(new Item(4, true)); }
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка"));
    // The text is the exception's own message followed by the place that caught it.
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("сбой деструктора (stdk::auto_ptr::~auto_ptr())."));
}

struct IntVList : TBaseTVList {
    IntVList() : TBaseTVList(sizeof(int)) {}
    // Freed here and not left to the base: once the base destructor runs, a virtual call no longer
    // reaches this FreeItem.
    ~IntVList() override { FreeAll(); }
    int freed = 0;
    void FreeItem(int) override { ++freed; }
};

TEST(VList, CapacityGrowsByFourEightThenSixteen)
{
    IntVList list;
    std::vector<int> capacities;
    for (int i = 0; i < 64; ++i) {
        // Each call adds one entry, and only changes of capacity are noted. The steps are 4, 4, 8
        // and then 16 each time, so 64 entries end with exactly 64 places.
        list.Grow();
        if (capacities.empty() || capacities.back() != list.Capacity())
            capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 16, 32, 48, 64}));
    EXPECT_NO_THROW(list.CheckIndex(63));
    try {
        list.CheckIndex(64);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TBaseTVList: Выход за границы массива"));
    }
    list.FreeAll();
    EXPECT_EQ(list.freed, 64);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(RefCnt, LastReleaseDeletes)
{
    struct Counted : TBaseRefCnt {
        // The flag lives outside the object, so it can still be read after the delete.
        bool* gone;
        explicit Counted(bool* g) : gone(g) {}
        ~Counted() override { *gone = true; }
    };
    bool gone = false;
    auto* c = new Counted(&gone);
    // A new object already holds one reference. This makes two, so the first Release keeps it and
    // the second deletes it.
    c->AddRef();
    c->Release();
    EXPECT_FALSE(gone);
    c->Release();
    EXPECT_TRUE(gone);
}

}  // namespace
