// The reference checks of the tables find their reference forms through the table-form
// manager and ask the menu for the user's access to them.

#include "common/command_services.h"
#include "tableforms/tf_ref_book.h"
#include "tables/xtable_checks.h"
#include "tf_man_fixture.h"

namespace {

// A description with its key restriction, written into the store.
void StoreWithKey(TConfigBase& store, const QString& alias, const QString& table, const QString& key)
{
    // Only the first key name is filled and the key count stays as constructed. The finder is
    // still expected to hand that name back.
    TTfInfo info;
    info.TfAlias = alias;
    info.Title = QStringLiteral("Справочник");
    info.TblAlias = table;
    info.CanLookup = true;
    info.Restrict.KeyField[0] = key;
    info.Save(store, -1, false);
}

}  // namespace

TEST_F(TfManTest, ReferenceFormsAreFoundWithTheirTableAndFirstKey)
{
    ASSERT_TRUE(Open());
    StoreWithKey(store, "F_REFS", "REFS", "GRP");
    StoreWithKey(store, "F_PLAIN", "PLAIN", "");
    // The store is closed before the search, so the finder cannot lean on this test's open store.
    store.Close();
    struct Case {
        const char* alias;
        bool found;
        const char* table;
        const char* key;
    };
    // An alias matches whatever its case and with blanks around it, so "f_refs" and " F_REFS "
    // both lead to F_REFS. An empty alias finds nothing, and a form without a key restriction is
    // found with an empty key.
    const Case cases[] = {
        {"F_REFS", true, "REFS", "GRP"},
        {"f_refs", true, "REFS", "GRP"},
        {" F_REFS ", true, "REFS", "GRP"},
        {"F_PLAIN", true, "PLAIN", ""},
        {"F_NONE", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        QString table, key;
        EXPECT_EQ(FindRefBookForm(c.alias, table, key), c.found);
        if (!c.found) continue;
        EXPECT_EQ(table, c.table);
        EXPECT_EQ(key, c.key);
    }
}

TEST_F(TfManTest, TheManagerFillsTheFinderAndMenuAccessAndKeepsTheWindowsServices)
{
    ASSERT_TRUE(Open());
    StoreWithKey(store, "F_REFS", "REFS", "GRP");
    store.Close();
    // The services are shared by the whole program, so the present set is kept and put back at the
    // end.
    const TRefBookServices saved = RefBookServices();
    TRefBookServices windows;
    bool listShown = false;
    // ValueList stands for a service the windows set earlier; the install below must add its own
    // entries and leave this one callable.
    windows.ValueList = [&](TTblField&, TField*, QString*) { return listShown = true; };
    SetRefBookServices(windows);
    SetTfMenuAccessProvider([](const QString& alias) { return alias == u"F_REFS" ? 3 : 6; });

    InstallTfRefBookServices();
    const TRefBookServices& s = RefBookServices();
    ASSERT_TRUE(s.FindForm && s.MenuAccess && s.Lookup && s.ValueList);
    QString table, key;
    EXPECT_TRUE(s.FindForm("F_REFS", table, key));
    EXPECT_EQ(table, "REFS");
    EXPECT_EQ(key, "GRP");
    EXPECT_EQ(s.MenuAccess("F_REFS"), 3);
    EXPECT_EQ(s.MenuAccess("F_OTHER"), 6);
    TTblField desc;
    EXPECT_TRUE(s.ValueList(desc, nullptr, nullptr));
    EXPECT_TRUE(listShown);

    // The provider is emptied and the saved services return before the test ends, because the
    // ValueList lambda refers to the local listShown.
    SetTfMenuAccessProvider({});
    SetRefBookServices(saved);
}
