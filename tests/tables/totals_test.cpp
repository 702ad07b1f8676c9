// Totals of a table-form description in the part TOTALS.

#include "tables/totals.h"

#include "config/config_base.h"
#include "config/dat_path.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a new store in a temporary folder with an open part FORM, under which the totals
// are written and read back.
class TotalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is created by a bare file name, so the start directory is set and the path
        // list emptied before that.
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        ASSERT_TRUE(store.Create(QStringLiteral("TFMAN.DAT")));
        part = store.OpenPart(-1, QStringLiteral("FORM"), true);
    }
    void TearDown() override
    {
        store.Close();
        ClearDatPathList();
    }
    // Writes a total directly, without TTotals: the name becomes the collection under TOTALS and
    // the caption its item 1, which Load gives back as Id and Name.
    void WriteTotal(const QString& name, const QString& caption)
    {
        const int coll = store.OpenPath(part, QStringLiteral("TOTALS\\") + name, true, true);
        store.WriteString(coll, 1, caption);
        store.CloseCollection(coll);
    }
    // Declared before the store, so it is destroyed after it.
    TempFolder dir;
    TConfigBase store;
    int part = -1;
};

TEST_F(TotalsTest, IdsComeFromTheStoreAndAssignRenumbers)
{
    // Deliberately out of order: the totals must come back as 3, 1, 7, unsorted.
    for (const char* name : {"3", "1", "7"}) WriteTotal(QString::fromLatin1(name), QStringLiteral("Итог ") + name);
    TTotals totals;
    EXPECT_TRUE(totals.NoData);
    totals.Load(store, part, true, QStringLiteral("TOTALS"));
    ASSERT_EQ(totals.Count(), 3);
    EXPECT_EQ(totals.GetItem(0)->Id, 3);
    EXPECT_EQ(totals.GetItem(1)->Id, 1);
    EXPECT_EQ(totals.GetItem(2)->Id, 7);
    EXPECT_EQ(totals.GetItem(2)->Name, QStringLiteral("Итог 7"));
    EXPECT_FALSE(totals.GetItem(0)->RawData.isEmpty());

    TTotals copy;
    // A copy gets its positions as ids, so 3, 1, 7 become 0, 1, 2; names are kept and the raw
    // bytes are not.
    copy.Assign(totals);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.GetItem(i)->Id, i);
        EXPECT_EQ(copy.GetItem(i)->Name, totals.GetItem(i)->Name);
        EXPECT_TRUE(copy.GetItem(i)->RawData.isEmpty());
    }
    // Without keep raw no bytes are held.
    totals.Load(store, part, false, QStringLiteral("TOTALS"));
    EXPECT_TRUE(totals.GetItem(0)->RawData.isEmpty());
}

TEST_F(TotalsTest, SeparatorsAndHeadingsAreStoredAndAnAbsentPartGivesNone)
{
    TTotals totals;
    TTotal* sep = totals.Add();
    // The name "-" is what makes a total a separator.
    sep->Name = QStringLiteral("-");
    TTotal* head = totals.Add();
    head->Id = 1;
    head->Name = QStringLiteral("Амортизация");
    TTotal* sum = totals.Add();
    sum->Id = 2;
    sum->Name = QStringLiteral("Сумма");
    sum->Expr = QStringLiteral("SUMMA");
    sum->Format = QStringLiteral("0.00");
    sum->FormatForNull = QStringLiteral("-");
    sum->FormatForNeg = QStringLiteral("(0.00)");
    // Hands the list its own item 0, so SetItem must cope with a source that is also the target.
    totals.SetItem(0, *sep);
    totals.Save(store, part, QStringLiteral("TOTALS"));

    TTotals loaded;
    loaded.Load(store, part, false, QStringLiteral("TOTALS"));
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_TRUE(loaded.GetItem(0)->IsSeparator());
    EXPECT_FALSE(loaded.GetItem(1)->IsSeparator());
    // A heading has a name but no expression, and is still no separator.
    EXPECT_TRUE(loaded.GetItem(1)->Expr.isEmpty());
    const TTotal& g = *loaded.GetItem(2);
    EXPECT_EQ(g.Expr, QStringLiteral("SUMMA"));
    EXPECT_EQ(g.Format, QStringLiteral("0.00"));
    EXPECT_EQ(g.FormatForNull, QStringLiteral("-"));
    EXPECT_EQ(g.FormatForNeg, QStringLiteral("(0.00)"));

    // A save after removing a total leaves no trace of it.
    loaded.Delete(1);
    // Save must clear what was stored before; otherwise the removed heading would be read back and
    // the count would be 3.
    loaded.Save(store, part, QStringLiteral("TOTALS"));
    loaded.Load(store, part, false, QStringLiteral("TOTALS"));
    EXPECT_EQ(loaded.Count(), 2);

    // The list still holds two totals, so an absent part must empty it and not leave it as it was.
    loaded.Load(store, part, false, QStringLiteral("NONE"));
    EXPECT_EQ(loaded.Count(), 0);
}

}  // namespace
