// Toolbar buttons of a description: what each origin keeps in the store, and the merge
// with the buttons of the table's type.

#include "tableforms/tf_info.h"
#include "tableforms/tf_toolbar.h"

#include "tables/tbl_man.h"
#include "tf_fixture.h"

namespace {

// Takes toolbar buttons through the store and through the merge with the buttons of a table's
// type, and checks what is left of them. The origin of a button decides both outcomes: a form's
// own button comes back whole, while one taken from the type loses its texts, links and picture in
// the store and gets them from the type again. The type's buttons arrive through one registered
// callback, which TypeToolBars sets and clears, so a merge that should see a type must run while
// such an object lives.
class TfToolBarTest : public TfStoreTest {
protected:
    void Save(const TTfToolBar& bar) { bar.Save(store, -1, QStringLiteral("TOOLBAR")); }
    void Load(TTfToolBar& bar) { bar.Load(store, -1, QStringLiteral("TOOLBAR")); }
};

TTfToolItem* AddButton(TTfToolBar& bar, const QString& id, qint32 origin, const QString& hint = {})
{
    TTfToolItem* b = bar.Add();
    b->ButtonID = id;
    b->Origin = origin;
    b->Hint = hint;
    return b;
}

TEST_F(TfToolBarTest, AButtonOfTheTypeKeepsOnlyWhatTheFormMayChange)
{
    TTfToolBar bar;
    for (const qint32 origin : {tboOwn, tboFromType}) {
        // Without this the second pass would save two buttons and the count of 1 below would fail.
        bar.Clear();
        TTfToolItem& b = *AddButton(bar, QStringLiteral("Print"), origin, QStringLiteral("Печать"));
        b.Picture = QByteArray("BM\x01\x02", 4);
        b.NumGlyphs = 2;
        b.Action = QStringLiteral("PRN_PROC");
        b.DetailTf = QStringLiteral("DET");
        b.MasterKey = QStringLiteral("ID");
        b.DetailKey = QStringLiteral("OWNER_ID");
        b.DetailCaption = QStringLiteral("'Строки'");
        b.DetailReadOnly = true;
        b.NoShow = true;
        b.InMenu = true;
        b.HotKey = 0x4050;
        Save(bar);
        TTfToolBar loaded;
        Load(loaded);
        ASSERT_EQ(loaded.Count(), 1);
        const TTfToolItem& g = *loaded.GetItem(0);
        // Both origins go through the same checks, and this flag picks the expected value. For
        // tboFromType the descriptive fields are expected empty or false, while the glyph count,
        // the two display flags and the hot key survive for both.
        const bool own = origin == tboOwn;
        EXPECT_EQ(g.ButtonID, QStringLiteral("Print"));
        EXPECT_EQ(g.Origin, origin);
        EXPECT_EQ(g.Hint, own ? b.Hint : QString());
        EXPECT_EQ(g.Action, own ? b.Action : QString());
        EXPECT_EQ(g.DetailTf, own ? b.DetailTf : QString());
        EXPECT_EQ(g.MasterKey, own ? b.MasterKey : QString());
        EXPECT_EQ(g.DetailKey, own ? b.DetailKey : QString());
        EXPECT_EQ(g.DetailCaption, own ? b.DetailCaption : QString());
        EXPECT_EQ(g.DetailReadOnly, own);
        EXPECT_EQ(g.Picture, own ? b.Picture : QByteArray());
        EXPECT_EQ(g.NumGlyphs, 2);
        EXPECT_TRUE(g.NoShow);
        EXPECT_TRUE(g.InMenu);
        EXPECT_EQ(g.HotKey, 0x4050);
    }
    // Without item 51 a button is the form's own.
    const int coll = store.OpenPath(-1, QStringLiteral("TOOLBAR\\OLD"), true, true);
    // One item is written and item 51 is left out, so the loader has to fall back to tboOwn. The
    // new collection lies beside the button saved by the last pass.
    store.WriteString(coll, 10, QStringLiteral("старая"));
    store.CloseCollection(coll);
    Load(bar);
    ASSERT_NE(bar.FindItem(QStringLiteral("old")), nullptr);
    EXPECT_EQ(bar.FindItem(QStringLiteral("OLD"))->Origin, tboOwn);
    // FindItem ignores case: the stored identifier is "Print". The merge further down compares
    // with case, so the two must not be swapped.
    EXPECT_EQ(bar.FindItem(QStringLiteral("PRINT")), bar.GetItem(0));
    EXPECT_EQ(bar.FindItem(QStringLiteral("COPY")), nullptr);
    // A missing part gives an empty toolbar.
    bar.Load(store, -1, QStringLiteral("NONE"));
    // The bar held two buttons before this call, so Load replaces the contents and does not
    // append.
    EXPECT_EQ(bar.Count(), 0);
}

// Plays the table-type manager for the merge. The callback captures this object, so the destructor
// has to clear the registration, or a later merge would call into a dead object. A request is
// logged before its type is judged, so refused types show up in asked too. For a type other than
// OCT the callback returns false and leaves the bar untouched.
class TypeToolBars {
public:
    TypeToolBars()
    {
        RegisterTypeToolBarSource([this](const QString& type, TTfToolBar& bar) {
            asked << type;
            if (type != QStringLiteral("OCT")) return false;
            bar.Assign(typeBar);
            return true;
        });
    }
    ~TypeToolBars() { RegisterTypeToolBarSource({}); }
    TTfToolBar typeBar;
    QStringList asked;
};

// Gives one string per button in toolbar order, as identifier, origin number and hint. The numbers
// are 0 for a button of the type, 1 for a changed one and 2 for the form's own, so "EDIT:1:x" is a
// type's button the form has changed.
QStringList Buttons(const TTfToolBar& bar)
{
    QStringList out;
    for (const auto& b : bar) out << QStringLiteral("%1:%2:%3").arg(b->ButtonID).arg(b->Origin).arg(b->Hint);
    return out;
}

// The steps build on each other: each merge starts from the toolbar the previous one left, so they
// cannot be reordered.
TEST(TfMergeTypeToolBar, FollowsTheTypeAndLeavesTheFormsOwnButtons)
{
    TTblItem table;
    table.Info.TableType = QStringLiteral("OCT");
    TTfInfo form;
    AddButton(form.ToolBar, QStringLiteral("PRINT"), tboFromType, QStringLiteral("старое"));
    AddButton(form.ToolBar, QStringLiteral("CALC"), tboOwn, QStringLiteral("своя"));
    AddButton(form.ToolBar, QStringLiteral("EDIT"), tboTypeChanged, QStringLiteral("изменённая"));
    AddButton(form.ToolBar, QStringLiteral("copy"), tboOwn, QStringLiteral("другая"));

    // No table-type manager yet: nothing changes.
    RegisterTypeToolBarSource({});
    form.MergeTypeToolBar(table);
    EXPECT_EQ(Buttons(form.ToolBar),
              (QStringList{"PRINT:0:старое", "CALC:2:своя", "EDIT:1:изменённая", "copy:2:другая"}));

    // The buttons are tboOwn within the type's own bar. The merge gives the copies origin 0 in the
    // form, as the expected strings show.
    TypeToolBars types;
    AddButton(types.typeBar, QStringLiteral("PRINT"), tboOwn, QStringLiteral("Печать"))->Action =
        QStringLiteral("P");
    AddButton(types.typeBar, QStringLiteral("COPY"), tboOwn, QStringLiteral("Копия"));
    AddButton(types.typeBar, QStringLiteral("EDIT"), tboOwn, QStringLiteral("Правка"));
    // PRINT is refreshed in its place with the new hint and action, EDIT keeps the form's hint
    // because its origin is 1, and COPY is appended at the end.
    form.MergeTypeToolBar(table);
    EXPECT_EQ(types.asked, QStringList{"OCT"});
    // Identifiers are compared with their case: "copy" is another button than COPY.
    EXPECT_EQ(Buttons(form.ToolBar), (QStringList{"PRINT:0:Печать", "CALC:2:своя", "EDIT:1:изменённая",
                                                  "copy:2:другая", "COPY:0:Копия"}));
    EXPECT_EQ(form.ToolBar.GetItem(0)->Action, QStringLiteral("P"));

    // The type loses COPY and EDIT: the taken COPY goes, the changed EDIT becomes the form's.
    types.typeBar.Delete(2);
    // The higher index went first: deleting COPY at 1 before EDIT would have moved EDIT down to 1.
    types.typeBar.Delete(1);
    form.MergeTypeToolBar(table);
    EXPECT_EQ(Buttons(form.ToolBar),
              (QStringList{"PRINT:0:Печать", "CALC:2:своя", "EDIT:2:изменённая", "copy:2:другая"}));

    // A type the manager does not have merges an empty toolbar.
    table.Info.TableType = QStringLiteral("NOSUCH");
    // A source that answers false counts as a type without buttons, so PRINT goes. That differs
    // from having no source at all, which left the toolbar as it was.
    form.MergeTypeToolBar(table);
    EXPECT_EQ(Buttons(form.ToolBar), (QStringList{"CALC:2:своя", "EDIT:2:изменённая", "copy:2:другая"}));
}

TEST_F(TfToolBarTest, ALoadWithTheTableMergesTheButtonsOfItsType)
{
    {
        TConfigBase tables;
        ASSERT_TRUE(tables.Create(QStringLiteral("TBLMAN.DAT")));
        tables.SetSign(2, QStringLiteral("TB"));
        TTblInfo info;
        info.Alias = QStringLiteral("OC_NOM");
        info.TableType = QStringLiteral("OCT");
        info.SaveToConfig(tables, -1, false);
        // The store is closed before the table manager is pointed at the same file.
        tables.Close();
    }
    GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
    TTfInfo form;
    form.TfAlias = QStringLiteral("OC_KART");
    // The alias differs in case from the stored OC_NOM, so the merge below also depends on a table
    // look-up that ignores case.
    form.TblAlias = QStringLiteral("oc_nom");
    AddButton(form.ToolBar, QStringLiteral("PRINT"), tboFromType);
    form.Save(store, -1, true);

    TypeToolBars types;
    AddButton(types.typeBar, QStringLiteral("PRINT"), tboOwn, QStringLiteral("Печать"));
    TTfInfo plain;
    // The fourth argument asks for the merge. With false the button comes back without a hint, and
    // the single entry in asked at the end shows that this load did not consult the type.
    ASSERT_TRUE(plain.Load(store, -1, true, false, QStringLiteral("OC_KART")));
    EXPECT_EQ(Buttons(plain.ToolBar), QStringList{"PRINT:0:"});
    TTfInfo merged;
    ASSERT_TRUE(merged.Load(store, -1, true, true, QStringLiteral("OC_KART")));
    EXPECT_EQ(Buttons(merged.ToolBar), QStringList{"PRINT:0:Печать"});
    EXPECT_EQ(types.asked, QStringList{"OCT"});
}

}  // namespace
