// Preparatory and final actions: their store, and the runs of the four occasions with the
// results that stop a list.

#include "admin/dispatch_fixture.h"
#include "config/config_base_file.h"

namespace {

// Adds two helpers to the dispatch fixture: one builds an action together with the result its
// procedure will answer, the other reads back which procedures were run and in what order.
class ActionsTest : public DispatchTest {
protected:
    // A procedure action answering `result`.
    TVspActItem* Action(TVspActItems& list, const QString& name, const QString& result = {}, int mode = ucmAlways,
                        bool once = false)
    {
        TVspActItem* a = list.Add();
        a->Caption = name;
        a->Kind = mikProcedure;
        // The reference carries a bracketed suffix, while the result is filed under the bare name.
        // An action called FIRST refers to "FIRST [Действие]" and is answered from the key FIRST.
        a->ProcRef = name + QStringLiteral(" [Действие]");
        a->UserChangeMode = quint8(mode);
        a->ExecOnce = once;
        services.results.insert(name, result);
        return a;
    }
    QStringList Ran() const
    {
        QStringList out;
        // A recorded call is split at colons and everything after the first one is kept, which
        // leaves the procedure name for comparison.
        for (const QString& c : services.calls) out << c.section(u':', 1);
        return out;
    }
};

}  // namespace

TEST_F(ActionsTest, ListsAreStoredInPositionOrderAndReadBack)
{
    TVspActItems& list = menu.PrepActions;
    // Marking the list as loaded makes it count as complete in memory, so it is used as built here
    // and not read from the store.
    list.Loaded = true;
    TVspActItem* first = Action(list, QStringLiteral("Первое"), {}, ucmOnlyAtChange, true);
    first->VerFrom = QStringLiteral("10.80");
    first->ChangedBy = QStringLiteral("ADMIN");
    first->ChangedAt = QStringLiteral("01.02.2026 10:00:00");
    // The run state is set before saving to show that it is not stored: after Load the action is
    // not executed and its result is empty.
    first->Executed = true;
    first->Result = QStringLiteral("BREAK");
    // The three actions are of different kinds, so that the system procedure number and the add-in
    // names are stored and read back as well as the procedure reference.
    TVspActItem* second = list.Add();
    second->Caption = QStringLiteral("Второе");
    second->Kind = mikSysProc;
    second->SysProc = 20;
    TVspActItem* third = list.Add();
    third->Caption = QStringLiteral("Третье");
    third->Kind = mikAddIn;
    third->AddInModule = QStringLiteral("TestPlugIn");
    third->AddInFunction = QStringLiteral("RunOne");
    list.Save();

    TConfigBase store;
    ASSERT_TRUE(store.Open(menuFile, false, QString()));
    // A part number of 1 or more means the part was opened. The list of preparatory actions lives
    // in BEG_ACT, with one entry for each action, named by its position from 1.
    const int part = store.OpenPart(-1, QStringLiteral("BEG_ACT"), false);
    ASSERT_GE(part, 1);
    QStringList names;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) names << name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    store.ClosePart(part);
    // Only the preparatory list was saved, so the part of the final actions does not exist; asked
    // not to create it, OpenPart answers below 1.
    EXPECT_LT(store.OpenPart(-1, QStringLiteral("END_ACT"), false), 1);
    store.Close();

    // The constructor argument chooses the list: true for the preparatory actions, false for the
    // final ones.
    TVspActItems read(true);
    read.Load();
    ASSERT_TRUE(read.Loaded);
    ASSERT_EQ(read.Count(), 3);
    const TVspActItem& r = *read.Items(0);
    EXPECT_EQ(r.Caption, QStringLiteral("Первое"));
    EXPECT_EQ(r.ProcRef, QStringLiteral("Первое [Действие]"));
    EXPECT_EQ(r.UserChangeMode, ucmOnlyAtChange);
    EXPECT_TRUE(r.ExecOnce);
    EXPECT_EQ(r.VerFrom, QStringLiteral("10.80"));
    EXPECT_EQ(r.ChangedBy, QStringLiteral("ADMIN"));
    EXPECT_EQ(r.ChangedAt, QStringLiteral("01.02.2026 10:00:00"));
    EXPECT_FALSE(r.Executed);
    EXPECT_TRUE(r.Result.isEmpty());
    EXPECT_EQ(read.Items(1)->SysProc, 20);
    EXPECT_EQ(read.Items(2)->AddInFunction, QStringLiteral("RunOne"));

    // A copy keeps the marks but not the result.
    TVspActItems copy(true);
    copy.Assign(list);
    EXPECT_TRUE(copy.Items(0)->Executed);
    EXPECT_TRUE(copy.Items(0)->Result.isEmpty());
}

// Two kinds of absence are told apart. A store without the part gives an empty result, runs
// nothing and leaves the list unloaded; a store file that is not there raises EAbort from both
// Load and Save.
TEST_F(ActionsTest, AMissingPartRunsNothingAndAStoreThatDoesNotOpenIsASilentAbort)
{
    EXPECT_EQ(RunPrepFinalActions(pfmStart), QString());
    EXPECT_FALSE(menu.PrepActions.Loaded);
    EXPECT_TRUE(services.calls.isEmpty());
    TVspActItems elsewhere(false);
    elsewhere.FileName = dir.File(QStringLiteral("NOWHERE.DAT"));
    EXPECT_THROW(elsewhere.Load(), EAbort);
    EXPECT_THROW(elsewhere.Save(), EAbort);
}

// The change mode filters by occasion: the start takes the actions marked always and
// not-at-change, the run after a user change those marked always and only-at-change.
TEST_F(ActionsTest, EachOccasionRunsTheActionsMeantForIt)
{
    TVspActItems& prep = menu.PrepActions;
    prep.Loaded = true;
    Action(prep, QStringLiteral("ALWAYS"));
    Action(prep, QStringLiteral("NOTCHANGE"), {}, ucmNotAtChange);
    Action(prep, QStringLiteral("ONLYCHANGE"), {}, ucmOnlyAtChange);
    // A mode outside the known ones matches neither occasion, so STRAY appears in none of the
    // expected runs.
    Action(prep, QStringLiteral("STRAY"), {}, 5);
    Action(prep, QStringLiteral("ONCE"), {}, ucmAlways, true);
    const struct {
        int mode;
        QStringList ran;
    } cases[] = {
        {pfmStart, {QStringLiteral("ALWAYS"), QStringLiteral("NOTCHANGE"), QStringLiteral("ONCE")}},
        // The preparatory marks stay: the one-time action does not run again.
        {pfmAfterChange, {QStringLiteral("ALWAYS"), QStringLiteral("ONLYCHANGE")}},
        {pfmStart, {QStringLiteral("ALWAYS"), QStringLiteral("NOTCHANGE")}},
    };
    for (const auto& c : cases) {
        // The recorded calls are emptied for each run but the marks are not. That is why ONCE is
        // in the first start and missing from the second.
        services.calls.clear();
        EXPECT_EQ(RunPrepFinalActions(c.mode), QString());
        EXPECT_EQ(Ran(), c.ran) << c.mode;
    }
    // Actions write their audit event like any command.
    EXPECT_TRUE(log.Clicked().contains(QStringLiteral("ONLYCHANGE")));
}

// Results are matched with regard to letter case. The lower-case answer of FIRST is ignored and
// the list goes on, EXIT_APPLICATION stops it before LATER, and the result that stopped the list
// is what the run returns.
TEST_F(ActionsTest, ResultsStopTheListExactlyAsSpelled)
{
    TVspActItems& prep = menu.PrepActions;
    prep.Loaded = true;
    Action(prep, QStringLiteral("FIRST"), QStringLiteral("exit_application"));
    TVspActItem* exit = Action(prep, QStringLiteral("EXIT"), QStringLiteral("EXIT_APPLICATION"));
    Action(prep, QStringLiteral("LATER"));
    EXPECT_EQ(RunPrepFinalActions(pfmStart), QStringLiteral("EXIT_APPLICATION"));
    EXPECT_EQ(Ran(), (QStringList{QStringLiteral("FIRST"), QStringLiteral("EXIT")}));
    // The action that ended the program is not marked as run.
    EXPECT_FALSE(exit->Executed);
    EXPECT_TRUE(prep.Items(0)->Executed);

    TVspActItems& final = menu.FinalActions;
    final.Loaded = true;
    Action(final, QStringLiteral("ONCE"), {}, ucmAlways, true);
    Action(final, QStringLiteral("STOP"), QStringLiteral("BREAK"));
    Action(final, QStringLiteral("AFTER"));
    const struct {
        int mode;
        QString result;
    } cases[] = {{pfmClose, QStringLiteral("BREAK")}, {pfmBeforeChange, QStringLiteral("BREAK")}};
    for (const auto& c : cases) {
        services.calls.clear();
        // Clearing the marks before each occasion lets ONCE run in both of them. STOP answers
        // BREAK each time, so AFTER is never reached.
        ClearFinalActionMarks();
        EXPECT_EQ(RunPrepFinalActions(c.mode), c.result);
        EXPECT_EQ(Ran(), (QStringList{QStringLiteral("ONCE"), QStringLiteral("STOP")})) << c.mode;
    }
    // Without the marks cleared the one-time final action stays done.
    services.calls.clear();
    // ONCE still carries its mark from the last run of the loop, so only STOP is run.
    RunPrepFinalActions(pfmClose);
    EXPECT_EQ(Ran(), QStringList{QStringLiteral("STOP")});

    // Item 1 is STOP; pointing it at another procedure changes its answer to NOCHANGE_USER. That
    // result too is returned to the caller, and no message box is shown on the way.
    final.Items(1)->ProcRef = QStringLiteral("NOCHANGE");
    services.results.insert(QStringLiteral("NOCHANGE"), QStringLiteral("NOCHANGE_USER"));
    EXPECT_EQ(RunPrepFinalActions(pfmBeforeChange), QStringLiteral("NOCHANGE_USER"));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ActionsTest, TheLogonsHooksBuildTheMenuAndRunTheActionLists)
{
    // The hooks are copied before they are replaced, so that the end of the test can put them
    // back. The reference taken after the installation reads the installed ones.
    const TAdmStartUpHooks saved = AdmStartUpHooks();
    InstallMenuStartUpHooks();
    const TAdmStartUpHooks& hooks = AdmStartUpHooks();
    // These two settings are made on the administration object; the checks after MenuInit show
    // that the hook carries them over to the menu.
    adm.MAAccess = 1;
    adm.NewDatFile = true;
    TVspActItems& prep = menu.PrepActions;
    prep.Loaded = true;
    Action(prep, QStringLiteral("START"), {}, ucmNotAtChange);
    Action(prep, QStringLiteral("AFTER"), QStringLiteral("EXIT_APPLICATION"), ucmOnlyAtChange);
    TVspActItems& final = menu.FinalActions;
    final.Loaded = true;
    Action(final, QStringLiteral("ONCE"), {}, ucmAlways, true);
    Action(final, QStringLiteral("STOP"), QStringLiteral("BREAK"));

    hooks.MenuInit();
    EXPECT_TRUE(menu.Initialized);
    EXPECT_TRUE(menu.MAAccess);
    EXPECT_TRUE(menu.NewDatFile);
    EXPECT_EQ(view.builds, 1);
    // A second call builds the view again, although the menu is already initialized.
    hooks.MenuInit();
    EXPECT_EQ(view.builds, 2);

    // Program start runs START, which is not meant for a change, and a user change runs AFTER,
    // which is meant for nothing else. Each call returns the result of its own list: empty for the
    // first, EXIT_APPLICATION for the second.
    EXPECT_EQ(hooks.PrepActions(TActionsWhen::ProgramStart), QString());
    EXPECT_EQ(Ran(), QStringList{QStringLiteral("START")});
    EXPECT_EQ(hooks.PrepActions(TActionsWhen::UserChange), QStringLiteral("EXIT_APPLICATION"));
    services.calls.clear();
    EXPECT_EQ(hooks.FinalActions(TActionsWhen::UserLeaves), QStringLiteral("BREAK"));
    EXPECT_EQ(hooks.FinalActions(TActionsWhen::ProgramEnd), QStringLiteral("BREAK"));
    // The user leaving and the program ending share one set of marks: ONCE runs in the first call
    // only, STOP in both. Once the marks are reset, ONCE runs again.
    EXPECT_EQ(Ran(), (QStringList{QStringLiteral("ONCE"), QStringLiteral("STOP"), QStringLiteral("STOP")}));
    hooks.ResetFinalMarks();
    services.calls.clear();
    hooks.FinalActions(TActionsWhen::ProgramEnd);
    EXPECT_EQ(Ran(), (QStringList{QStringLiteral("ONCE"), QStringLiteral("STOP")}));

    // A list whose store does not open answers nothing and stops nothing.
    TVspActItems& other = menu.FinalActions;
    // The name refers to the menu's own list, not to a copy. Clearing Loaded makes the hook read
    // the store, here a file that does not exist; the hook turns that failure into an empty result
    // without a message.
    other.Loaded = false;
    other.FileName = dir.File(QStringLiteral("NOWHERE.DAT"));
    EXPECT_EQ(hooks.FinalActions(TActionsWhen::ProgramEnd), QString());
    EXPECT_TRUE(prompts.shown().empty());
    AdmStartUpHooks() = saved;
}

// A store too small for what is written: the save fails, and the list and the menu stored
// before are read back whole.
TEST_F(ActionsTest, AFailedSaveLeavesTheStoredListAndMenuWhole)
{
    // The small store is created and signed first, then made the menu file, so that both the
    // action list and the menu below are written into it.
    const QString small = dir.File(QStringLiteral("SMALL.DAT"));
    {
        TConfigBaseFile file;
        ASSERT_TRUE(file.CreateFile(small, 32));
        file.Close();
        TConfigBase store;
        ASSERT_TRUE(store.Open(small, false, QString()));
        store.SetSign(2, QStringLiteral("ME"));
        store.Close();
    }
    adm.MenuFileName = small;
    TVspActItems& list = menu.FinalActions;
    list.Loaded = true;
    Action(list, QStringLiteral("KEPT"));
    // This save and the SetItems below still fit. They leave the state that has to survive the two
    // failed writes.
    list.Save();
    TCustMenuItems tree;
    Leaf(tree, QStringLiteral("KEPT"), QStringLiteral("Сохранённое"));
    menu.SetItems(tree);

    // 1,100,000 characters take about 2.2 million bytes as UTF-16, far more than the small store
    // accepts.
    const QString huge(1100000, u'Ж');
    list.Items(0)->Description = huge;
    Action(list, QStringLiteral("NEW"));
    // The store tells that it is full, then the save raises.
    prompts.Answer(mrOk, QStringLiteral("Изменение не сохранено"));
    // One answer for each of the two failing writes: first the action list, then the menu.
    prompts.Answer(mrOk, QStringLiteral("Изменение не сохранено"));
    EXPECT_THROW(list.Save(), Exception);
    tree.Items(0)->Description = huge;
    EXPECT_THROW(menu.SetItems(tree), Exception);

    // The stored state is read through new objects, since the lists in memory still hold the
    // oversized text. One action, KEPT, without a description means that neither the change nor
    // the added NEW reached the store.
    TVspActItems read(false);
    read.Load();
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Items(0)->Caption, QStringLiteral("KEPT"));
    EXPECT_TRUE(read.Items(0)->Description.isEmpty());
    TMenuAdmin other;
    other.LoadItems(false);
    ASSERT_EQ(other.Items().Count(), 1);
    EXPECT_TRUE(other.Items().Items(0)->Description.isEmpty());
    // The menu in memory is unchanged too: SetItems was given the test's own tree, and its failure
    // left the earlier items in place.
    EXPECT_TRUE(menu.Items().Items(0)->Description.isEmpty());
}
