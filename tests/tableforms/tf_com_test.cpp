// The table-form component: registration, the manager's choice of a component in every
// order and skip, clones, hooking onto a table and the window operations.

#include "tables/xtable.h"
#include "tf_man_fixture.h"

#include <memory>

namespace {

// The component registers itself while it is being made, before its alias and type are set here,
// so the order of calls to this helper is the order of registration. Letting go of the pointer
// takes the component out of the manager again.
std::unique_ptr<TTfCom> Com(const QString& alias, const QString& type = {})
{
    auto com = std::make_unique<TTfCom>();
    com->TfAlias = alias;
    com->TblType = type;
    return com;
}

}  // namespace

using TfComTest = TfManTest;

TEST_F(TfComTest, AComponentRegistersWhenMadeAndLeavesWhenDestroyed)
{
    // Counts are compared with the state before, so components registered elsewhere do not disturb
    // the check.
    const size_t before = man().TfComs().size();
    {
        TTfCom com;
        EXPECT_TRUE(com.Registered);
        EXPECT_TRUE(com.Permanent());
        // A new component goes to the back of the list, and that place decides which one is chosen
        // when several match.
        EXPECT_EQ(man().TfComs().back(), &com);
    }
    EXPECT_EQ(man().TfComs().size(), before);
}

TEST_F(TfComTest, TheManagerChoosesTheLastMatchingComponent)
{
    FakeWindow window;
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> coms;  // alias, type, in registration order
        QString alias, type;
        bool lookup;
        int noLookup;   // index of a component with NoLookupMode, or -1
        int withOpen;   // index of a non-MultiForm component with a window open, or -1
        int expected;   // index or -1
    };
    // An alias match, exact or by a pattern ending in a star, goes before a match by type, and
    // among equals the later registration wins. With OC_NOM at 0 and OC_* at 1, OC_NOM is served
    // by 1. A component that is skipped does not end the search: with A's window open, type SPR
    // still finds B.
    const Case cases[] = {
        {"exact, last registered wins", {{"OC_NOM", ""}, {"OC_NOM", ""}}, "OC_NOM", "", false, -1, -1, 1},
        {"exact after pattern", {{"OC_*", ""}, {"OC_NOM", ""}}, "OC_NOM", "", false, -1, -1, 1},
        {"pattern after exact", {{"OC_NOM", ""}, {"OC_*", ""}}, "OC_NOM", "", false, -1, -1, 1},
        {"pattern serves its prefix", {{"OC_*", ""}, {"OC_NOM", ""}}, "OC_MOVE", "", false, -1, -1, 0},
        {"comparison is exact", {{"OC_*", ""}, {"OC_NOM", ""}}, "oc_move", "", false, -1, -1, -1},
        {"a star first serves every alias", {{"*", ""}}, "ЛЮБАЯ", "", false, -1, -1, 0},
        {"type when no alias matches", {{"X", "SPR"}, {"Y", "REE"}}, "Z", "SPR", false, -1, -1, 0},
        {"type when no alias is given", {{"X", "SPR"}, {"Y", "SPR"}}, "", "SPR", false, -1, -1, 1},
        {"neither", {{"X", "SPR"}}, "", "", false, -1, -1, -1},
        {"look-up skips NoLookupMode", {{"A", ""}, {"A", ""}}, "A", "", true, 1, -1, 0},
        {"NoLookupMode serves windows", {{"A", ""}, {"A", ""}}, "A", "", false, 1, -1, 1},
        {"open window skipped, type found", {{"A", "SPR"}, {"B", "SPR"}}, "A", "SPR", false, -1, 0, 1},
        {"open window skipped, none left", {{"A", ""}}, "A", "", false, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The components live for one case; destroying them unregisters them, so the next case
        // starts from the same list.
        std::vector<std::unique_ptr<TTfCom>> coms;
        for (const auto& [alias, type] : c.coms) coms.push_back(Com(alias, type));
        if (c.noLookup >= 0) coms[size_t(c.noLookup)]->NoLookupMode = true;
        if (c.withOpen >= 0) coms[size_t(c.withOpen)]->Form = &window;
        TTfCom* found = man().FindTfCom(c.alias, c.type, c.lookup);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : coms[size_t(c.expected)].get());
        // All components share the one window on the stack, so the pointer is taken back before
        // they are destroyed.
        for (auto& com : coms) com->Form = nullptr;
    }
    // A MultiForm component with its window open is still offered.
    auto multi = Com("M");
    // MultiForm has to be set before the window is attached, because the setter is ignored while
    // one is open.
    multi->SetMultiForm(true);
    multi->Form = &window;
    EXPECT_EQ(man().FindTfCom("M", "", false), multi.get());
    multi->Form = nullptr;
}

TEST_F(TfComTest, AClonesCopiesHandlersButNotItsStateOrSlaveDestroy)
{
    auto source = Com("OC_NOM", "SPR");
    source->SetCaption("Номенклатура");
    source->EmptyFieldValid = true;
    source->LookupInPlace = source->LookupScrForm = source->InRecordEdit = true;
    source->NoCloseTable = source->NoLookupMode = true;
    source->SetMultiForm(true);
    source->RestrictInfo().KeyField[0] = "KOD";
    int popup = 0;
    source->PopupMenu = &popup;
    // Both counters are captured by reference, so a copied handler called through the clone raises
    // the same number as the source's own would.
    int inits = 0, slaves = 0;
    source->OnInit = [&](TTfCom&) { ++inits; };
    source->SlaveDestroy = [&](TTfCom&) { ++slaves; };
    source->SetOnCallScrForm([](TTfCom&) {});
    const size_t registered = man().TfComs().size();
    {
        // A clone must stay out of the manager's list; otherwise, as the latest registration, it
        // would be chosen in place of its source.
        std::unique_ptr<TTfCom> clone = TTfCom::CreateClone(*source);
        EXPECT_EQ(man().TfComs().size(), registered);
        EXPECT_FALSE(clone->Registered);
        EXPECT_FALSE(clone->Permanent());
        EXPECT_EQ(clone->TfAlias, "OC_NOM");
        EXPECT_EQ(clone->TblType, "SPR");
        EXPECT_EQ(clone->Caption(), "Номенклатура");
        EXPECT_EQ(clone->PopupMenu, &popup);
        EXPECT_TRUE(clone->EmptyFieldValid);
        EXPECT_TRUE(clone->LookupInPlace);
        EXPECT_TRUE(clone->LookupScrForm);
        EXPECT_FALSE(clone->InRecordEdit);
        EXPECT_FALSE(clone->NoCloseTable);
        EXPECT_FALSE(clone->NoLookupMode);
        EXPECT_FALSE(clone->MultiForm());
        EXPECT_EQ(clone->RestrictInfo().KeyField[0], "KOD");
        // The restriction is copied by value into the clone's own object, so a later change to one
        // does not reach the other.
        EXPECT_NE(&clone->RestrictInfo(), &source->RestrictInfo());
        EXPECT_TRUE(static_cast<bool>(clone->OnCallScrForm()));
        clone->OnInit(*clone);
        EXPECT_EQ(inits, 1);
        // MultiForm cannot be asked of a clone.
        clone->SetMultiForm(true);
        EXPECT_FALSE(clone->MultiForm());
    }
    // The clone is gone by now and has not called SlaveDestroy. The call comes once, when the
    // source itself is destroyed.
    EXPECT_EQ(slaves, 0);
    source.reset();
    EXPECT_EQ(slaves, 1);
}

TEST_F(TfComTest, HookTableCopiesEveryEventAndClearsUnassignedOnes)
{
    TXTable table;
    int calls = 0;
    // Each stale handler adds 100, so a single one that survived hooking and ran would push the
    // count far beyond the expected 3.
    const TDataSetNotify stale = [&](TDataSet&) { calls += 100; };
    table.BeforeEdit = table.XAfterPost = table.XOnNewRecord = stale;
    table.FOnFieldChange = [&](TField&) { calls += 100; };
    table.RestrictInfo.KeyField[0] = "OLD";

    auto com = Com("A");
    com->BeforePost = [&](TDataSet&) { ++calls; };
    com->AfterDelete = [&](TDataSet&) { ++calls; };
    com->OnFieldValidate = [&](TField&) { ++calls; };
    com->OnCallLookup = [&](TField&) { ++calls; };
    com->OnDopCallLookup = [&](QString&, TCondItem*) { return ++calls > 0; };
    com->EmptyFieldValid = true;
    com->RestrictInfo().KeyField[0] = "KOD";
    com->RestrictInfo().KeyVal[0] = "7";
    com->HookTable(table);

    // Events the component leaves unassigned must overwrite the table's with nothing; otherwise
    // handlers of a form hooked earlier would go on running.
    EXPECT_FALSE(table.BeforeEdit);
    EXPECT_FALSE(table.XAfterPost);
    EXPECT_FALSE(table.XOnNewRecord);
    // The table's own steps stay on the data set's events.
    EXPECT_TRUE(table.BeforePost && table.AfterPost && table.OnNewRecord && table.BeforeDelete && table.AfterDelete);
    EXPECT_FALSE(table.FOnFieldChange);
    EXPECT_FALSE(table.OnFilterRecord);
    EXPECT_FALSE(table.FOnCalcCallLookup);
    // The handlers are called directly below, so the test has to stop here if one is missing.
    ASSERT_TRUE(table.XBeforePost && table.XAfterDelete && table.FOnFieldValidate && table.FOnCallLookup &&
                table.FOnDopCallLookup);
    table.XBeforePost(table);
    table.XAfterDelete(table);
    QString value;
    table.FOnDopCallLookup(value, nullptr);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(table.FEmptyFieldValid);
    EXPECT_EQ(table.RestrictInfo.KeyField[0], "KOD");
    EXPECT_EQ(table.RestrictInfo.KeyVal[0], "7");

    // Hooking the same table again takes over the new handler, and assigning a record filter also
    // turns filtering on.
    com->OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
    com->HookTable(table);
    EXPECT_TRUE(static_cast<bool>(table.OnFilterRecord));
    EXPECT_TRUE(table.Filtered());
}

TEST_F(TfComTest, WindowOperationsGoThroughTheOpenWindow)
{
    // The description is stored as OC_NOM while the component asks for oc_nom. The window opens
    // all the same, and the alias is passed on as the component spells it.
    Store("OC_NOM", "Номенклатура", "T", false);
    auto com = Com("oc_nom");
    com->SetCaption("Своё");
    EXPECT_EQ(com->Caption(), "Своё");
    com->Show();
    com->ShowModal();
    EXPECT_EQ(windows.shown, (QStringList{"oc_nom/modeless", "oc_nom/modal"}));

    // An alias the manager does not know, or none, opens nothing.
    windows.shown.clear();
    com->TfAlias = "НЕТ";
    com->Show();
    com->TfAlias.clear();
    com->ShowModal();
    EXPECT_TRUE(windows.shown.isEmpty());

    FakeWindow window;
    com->Form = &window;
    // While a window is open the caption is read from it and written to it, so "Своё", set earlier
    // on the component, is not what comes back.
    EXPECT_EQ(com->Caption(), "Окно");
    com->SetCaption("Новый");
    EXPECT_EQ(window.caption, "Новый");
    com->SetMultiForm(true);  // ignored while a window is open
    EXPECT_FALSE(com->MultiForm());
    // With a window open, setting or clearing this handler is passed on to the window at once.
    com->SetOnCallScrForm([](TTfCom&) {});
    EXPECT_TRUE(window.scrForm);
    com->SetOnCallScrForm({});
    EXPECT_FALSE(window.scrForm);
    com->PrintForm();
    com->CloseForm();
    EXPECT_EQ(window.printed, 1);
    EXPECT_EQ(window.closed, 1);
    com->ApplyRestriction();  // no table: nothing
    EXPECT_EQ(window.refreshed, 0);
    // The window was declared after the component and is destroyed before it, so the pointer must
    // be cleared. CloseForm without a window does nothing, and the count stays at 1.
    com->Form = nullptr;
    com->CloseForm();
    EXPECT_EQ(window.closed, 1);
}

TEST_F(TfComTest, ATableLeftByANoCloseTableWindowIsFreedWithTheComponent)
{
    auto com = Com("A");
    com->NoCloseTable = true;
    auto table = std::make_unique<TXTable>();
    // The component takes over the table and its description here, so from now on it must free
    // both.
    com->KeepClosedTable(std::move(table), std::make_unique<TTfInfo>());
    EXPECT_NE(com->Table, nullptr);
    EXPECT_NE(com->Info, nullptr);
    com.reset();  // must not crash nor leak; a control's table is never the component's
    TXTable controlTable;
    auto other = Com("B");
    // This table lives on the stack and is assigned straight to Table, without KeepClosedTable. If
    // the component deleted it, it would be destroyed twice; the last check uses it after the
    // component is gone.
    other->Table = &controlTable;
    other.reset();
    EXPECT_FALSE(controlTable.Active());
}
