// Sort orders kept in a settings store, with and without owner translation, and the
// collection's own steps: counting, choosing and copying an order.

#include "config/config_base.h"
#include "tables/tbl_services.h"
#include "tables/xorders.h"
#include "tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture for saving, loading and choosing sort orders. The owner "dbo" is registered for the
// alias OWNED before each test, and Fill supplies the two orders that both tests start from.
class OrdersStore : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        services.owners["OWNED"] = "dbo";
    }
    void TearDown() override
    {
        // The chooser set by a test outlives its TOrders, so it is cleared here to keep it from
        // answering Choose in a later test.
        SetOrderChooser(nullptr);
        TablesTest::TearDown();
    }
    static void Fill(TOrders& orders)
    {
        // The rows differ in owner prefix and in both flags, so a swapped order or flag shows up
        // in the checks.
        const struct {
            const char* name;
            const char* title;
            bool isDefault, prefix;
        } rows[] = {{"dbo.BY_NUM", "По номеру", true, false}, {"BY_NAME", "По названию", false, true}};
        for (const auto& r : rows) {
            TOrder* o = orders.Add();
            o->IndexName = r.name;
            o->OrderTitle = QString::fromUtf8(r.title);
            o->IsDefault = r.isDefault;
            o->PrefixSearch = r.prefix;
        }
    }
    static QStringList Names(const TOrders& orders)
    {
        QStringList names;
        for (const auto& o : orders) names << o->IndexName;
        return names;
    }
};

TEST_F(OrdersStore, SavedAndLoadedWithAndWithoutOwnerTranslation)
{
    OpenStore s;
    const int parent = s->OpenPath(0, QStringLiteral("TF\\CARDS"), true, false);
    TOrders orders;
    Fill(orders);
    // Saving with translation strips the owner from the names in the collection itself:
    // "dbo.BY_NUM" becomes "BY_NUM".
    orders.Save(*s, parent, true, "OWNED");
    // The owner is gone in memory too.
    EXPECT_EQ(Names(orders), QStringList({"BY_NUM", "BY_NAME"}));

    struct Case {
        bool translate;
        const char* alias;
        QStringList names;
    };
    // The store holds bare names, so translation on load puts the alias's owner before each one:
    // BY_NAME comes back as "dbo.BY_NAME" though it was filled without an owner. With translation
    // off, or for PLAIN, which has no owner registered here, names stay bare.
    const Case cases[] = {
        {true, "OWNED", {"dbo.BY_NUM", "dbo.BY_NAME"}},
        {false, "OWNED", {"BY_NUM", "BY_NAME"}},
        {true, "PLAIN", {"BY_NUM", "BY_NAME"}},
    };
    for (const Case& c : cases) {
        TOrders loaded;
        loaded.Load(*s, parent, true, c.translate, c.alias);
        EXPECT_EQ(Names(loaded), c.names);
        ASSERT_EQ(loaded.Count(), 2);
        EXPECT_EQ(loaded.GetItem(0)->OrderTitle, QStringLiteral("По номеру"));
        EXPECT_TRUE(loaded.GetItem(0)->IsDefault);
        EXPECT_FALSE(loaded.GetItem(0)->PrefixSearch);
        EXPECT_TRUE(loaded.GetItem(1)->PrefixSearch);
        EXPECT_TRUE(loaded.GetItem(1)->Usable);
        EXPECT_FALSE(loaded.GetItem(1)->StoredData.isEmpty());
    }
    // Flags are written as 16-bit numbers.
    const int part = s->OpenPart(parent, QStringLiteral("ORDERS"), false);
    // The collection is found under the name without its owner.
    const int coll = s->OpenCollection(part, QStringLiteral("BY_NUM"), false);
    quint16 word = 0;
    EXPECT_TRUE(s->ReadWord(coll, 2, word));
    EXPECT_EQ(word, 1);
    s->CloseCollection(coll);
    s->ClosePart(part);

    TOrders plain;
    plain.Load(*s, parent, false, false, QString());
    EXPECT_TRUE(plain.GetItem(0)->StoredData.isEmpty());
    // A part that is not there gives no orders.
    plain.Load(*s, parent, false, false, QString(), QStringLiteral("NONE"));
    // The collection still held the orders of the previous load, so a zero count shows that Load
    // drops old content even when the part is missing.
    EXPECT_EQ(plain.Count(), 0);
    EXPECT_EQ(plain.CurrentOrder, nullptr);
}

TEST_F(OrdersStore, RecountChooseAndAssignItem)
{
    TOrders orders;
    Fill(orders);
    orders.GetItem(0)->Usable = false;
    orders.Recount();
    EXPECT_EQ(orders.UsableCount, 1);
    // With item 0 unusable, Recount makes the usable item 1 current.
    EXPECT_EQ(orders.CurrentOrder, orders.GetItem(1));

    // Without the window nothing changes.
    EXPECT_FALSE(orders.Choose(nullptr));
    SetOrderChooser([](TOrders& o, QWidget*) { o.CurrentOrder = o.GetItem(0); });
    EXPECT_TRUE(orders.Choose(nullptr));
    // Choose reports a change of the current order: the first call moved it from item 1 to item 0,
    // the second picks item 0 again.
    EXPECT_FALSE(orders.Choose(nullptr));

    orders.AssignItem(1, *orders.GetItem(0));
    EXPECT_EQ(orders.GetItem(1)->IndexName, "dbo.BY_NUM");
    // The copy takes the Usable flag along with the name.
    EXPECT_FALSE(orders.GetItem(1)->Usable);
    orders.AssignItem(5, *orders.GetItem(0));  // no such position: nothing happens
}

}  // namespace
