// Every kind of menu item runs its command through the one dispatch: the error texts of
// wrong settings, the audit event, the access of the menu, the built-in procedures and the
// refusals.

#include "admin/dispatch_fixture.h"
#include "admin/sys_procs.h"
#include "common/app_exception.h"
#include "common/wait_window.h"
#include "platform/os/add_in_modules.h"
#include "config/config_base.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "support/temp_folder.h"

// Clicks menu items of each kind through menu.ItemClick and checks what came of it in three
// recordings: services.calls for the targets reached, log.events for the audit lines and
// prompts.shown for the message boxes. A test makes an item with the fixture's Item, fills its
// settings, queues the answer to a box it expects and then clicks. The recordings grow from click
// to click, so a test either clears them between cases or relies on the running total. The last
// test also points the shared report manager at a store of its own and puts it back at the end.
TEST_F(DispatchTest, WrongSettingsOfEveryKindAreToldAndTheEventIsStillWritten)
{
    // Each row spoils one setting of a fresh item. An empty setter leaves the fields as made and
    // leads to a "не задан" text, while a filled but unknown name leads to a text that repeats the
    // name untrimmed. For the query, two blanks of the message and two of the reference make the
    // four before Q9.
    const struct {
        int kind;
        std::function<void(TCustMenuItem&)> set;
        QString text;
    } cases[] = {
        {mikTableForm, [](TCustMenuItem&) {}, QStringLiteral("В настройке пункта меню не задан псевдоним табличной формы")},
        {mikTableForm, [](TCustMenuItem& i) { i.TfAlias = QStringLiteral("TF_NONE"); },
         QStringLiteral("Нет описания табличной формы:  TF_NONE")},
        // Blanks are a text: the alias is looked for as it stands.
        {mikTableForm, [](TCustMenuItem& i) { i.TfAlias = QStringLiteral(" "); },
         QStringLiteral("Нет описания табличной формы:   ")},
        {mikActivator, [](TCustMenuItem&) {}, QStringLiteral("В настройке пункта меню не задано имя активатора")},
        {mikActivator, [](TCustMenuItem& i) { i.ActivatorName = QStringLiteral("tune"); },
         QStringLiteral("Не найден активатор с именем:  tune")},
        {mikReport, [](TCustMenuItem&) {}, QStringLiteral("В настройке пункта меню не задан псевдоним отчета")},
        {mikReport, [](TCustMenuItem& i) { i.ReportAlias = QStringLiteral("REP9"); },
         QStringLiteral("Нет описания отчета:  REP9")},
        {mikQuery, [](TCustMenuItem&) {}, QStringLiteral("В настройке пункта меню не задан псевдоним запроса")},
        {mikQuery, [](TCustMenuItem& i) { i.QueryRef = QStringLiteral("  Q9 [Нет такого]"); },
         QStringLiteral("Нет описания запроса:    Q9 [Нет такого]")},
        {mikProcedure, [](TCustMenuItem&) {}, QStringLiteral("В настройке пункта меню не задан псевдоним процедуры")},
        {mikProcedure, [](TCustMenuItem& i) { i.ProcRef = QStringLiteral("BP9 [Нет]"); },
         QStringLiteral("Нет описания процедуры:  BP9 [Нет]")},
        {mikAddIn, [](TCustMenuItem& i) { i.AddInModule = QStringLiteral("   "); },
         QStringLiteral("В настройке пункта меню не задано имя надстройки")},
        {mikAddIn,
         [](TCustMenuItem& i) {
             // The module is named here, so the function's name is what remains to refuse. Blanks
             // count as not set for an add-in, unlike the table form's alias above, where a single
             // blank is looked up.
             i.AddInModule = QStringLiteral("TestPlugIn");
             i.AddInFunction = QStringLiteral("  ");
         },
         QStringLiteral("В настройке пункта меню не задано имя функции надстройки")},
    };
    // "Tune" is registered so that the row asking for "tune" differs from it by letter case alone:
    // activator names are compared with case.
    TActivator tune(QStringLiteral("Tune"));
    tune.Loaded();
    for (const auto& c : cases) {
        // A new item for each row keeps a setting of the row before from reaching this one.
        menu.Items().Clear();
        TCustMenuItem* item = Item(c.kind);
        c.set(*item);
        // The answer has to be queued before the click, because the box is raised inside
        // ItemClick.
        prompts.Answer(mrOk, c.text);
        log.events.clear();
        menu.ItemClick(item);
        // back() on an empty list is undefined, so the test stops here if no box came up.
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
        EXPECT_EQ(prompts.shown().back().text, c.text);
        // The comparison is with the whole list, so a second event would fail it as well as a
        // missing one. The list was cleared just before the click.
        EXPECT_EQ(log.events, QStringList{QStringLiteral("Вход в пункт меню|ПIT")}) << c.text.toStdString();
    }
    // The calls are not cleared in the loop, so this one check covers all the rows: a command that
    // reached a service in spite of its wrong setting would still be listed here.
    EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(u'\n').toStdString();
}

TEST_F(DispatchTest, EachKindRunsItsTargetWithTheAccessOfTheMenu)
{
    TCustMenuItem* form = Item(mikTableForm, QStringLiteral("FORM"));
    form->TfAlias = QStringLiteral("TF_OC");
    // The expected "ro=1 own=1" rests on this entry: read-only level and the last argument true.
    // It is found by the item's code, FORM.
    TAccessMenuIt* rights = adm.AddItemRights(QStringLiteral("FORM"));
    AddUser(rights, adm.CurrentUser.UserNumber, kAccessReadOnly, {}, {}, true);
    TCustMenuItem* rows = Item(mikQuery, QStringLiteral("ROWS"));
    // The service is expected to get plain "Q1": the blanks around the name and the bracketed
    // title are cut off before the run.
    rows->QueryRef = QStringLiteral("  Q1  [Выборка]");
    TCustMenuItem* change = Item(mikQuery, QStringLiteral("CHANGE"));
    // Q1 is expected to open a query window and Q2 to be run, though both items are of the same
    // kind: the choice depends on the query, not on the item.
    change->QueryRef = QStringLiteral("Q2");
    TCustMenuItem* grouped = Item(mikQuery, QStringLiteral("GROUPED"));
    // Only the outer blanks and the bracketed title go. The prefix before the dot stays, with the
    // blank inside it, so the service gets "Регистры ОС.Q3".
    grouped->QueryRef = QStringLiteral(" Регистры ОС.Q3 [Изменение регистров]");
    TCustMenuItem* proc = Item(mikProcedure, QStringLiteral("PROC"));
    proc->ProcRef = QStringLiteral("BP1 [Процедура]");
    // The menu click asks for BP1 by runText and the action by runResult; this stored answer is
    // what the action must hold in Result afterwards.
    services.results.insert(QStringLiteral("BP1"), QStringLiteral("готово"));
    TCustMenuItem* report = Item(mikReport, QStringLiteral("REP"));
    report->ReportAlias = QStringLiteral("rep1");
    TCustMenuItem* act = Item(mikActivator, QStringLiteral("ACT"));
    act->ActivatorName = QStringLiteral("Worker");
    act->ActivatorParam = QStringLiteral("Расчет");
    // The text given here for the user reaches OnActivate as its third argument, access.
    AddUser(adm.AddItemRights(QStringLiteral("ACT")), adm.CurrentUser.UserNumber, kAccessFull, {},
            QStringLiteral("только свои"));
    TActivator worker(QStringLiteral("Worker"));
    // The activator writes into the same list as the services, so one comparison checks both the
    // targets and their order.
    worker.OnActivate = [&](TActivator& a, const QString& p, const QString& access) {
        services.calls << QStringLiteral("activator:") + a.Name + u'|' + p + u'|' + access;
    };
    worker.Loaded();

    // The order of this list is the order of the expected calls below.
    for (TCustMenuItem* item : {form, rows, change, grouped, proc, report, act}) menu.ItemClick(item);
    EXPECT_EQ(services.calls, (QStringList{QStringLiteral("form:TF_OC ro=1 own=1 modal=0 applied=1"),
                                           QStringLiteral("queryWindow:Q1"), QStringLiteral("runQuery:Q2"),
                                           QStringLiteral("runQuery:Регистры ОС.Q3"),
                                           QStringLiteral("runText:BP1"), QStringLiteral("report:rep1"),
                                           QStringLiteral("activator:Worker|Расчет|только свои")}));
    // One event for each of the seven clicks, whatever the kind.
    EXPECT_EQ(log.events.size(), 7);

    // The same items as actions: no access, the form modal and writable, a test run of the
    // query with rows, and the procedure's result kept.
    services.calls.clear();
    for (TCustMenuItem* item : {form, rows, change, proc, act}) {
        // The rights entries of FORM and ACT are still in place, yet the expected calls show "ro=0
        // own=0" and an empty access text: an action does not take them up.
        TVspActItem action;
        action.Assign(*item);
        menu.ItemClick(&action);
        // The result is checked inside the loop because the action lives for one pass only.
        if (item == proc) EXPECT_EQ(action.Result, QStringLiteral("готово"));
    }
    EXPECT_EQ(services.calls, (QStringList{QStringLiteral("form:TF_OC ro=0 own=0 modal=1 applied=1"),
                                           QStringLiteral("testQuery:Q1"), QStringLiteral("runQuery:Q2"),
                                           QStringLiteral("runResult:BP1"), QStringLiteral("activator:Worker|Расчет|")}));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DispatchTest, AnActivatorsErrorIsShownAndItsSilentAbortIsNot)
{
    TActivator worker(QStringLiteral("Worker"));
    worker.Loaded();
    TCustMenuItem* item = Item(mikActivator);
    item->ActivatorName = QStringLiteral("Worker");
    // The exception must end inside ItemClick, with its message in a box; if it came out of the
    // click, the test would fail.
    worker.OnActivate = [](TActivator&, const QString&, const QString&) { throw Exception(QStringLiteral("Сбой")); };
    prompts.Answer(mrOk, QStringLiteral("Сбой"));
    menu.ItemClick(item);
    // The handler is replaced on the live activator, with no new Loaded call. No answer is queued
    // for this click, as EAbort is to end the command without a box.
    worker.OnActivate = [](TActivator&, const QString&, const QString&) { throw EAbort(); };
    menu.ItemClick(item);
    // The count covers both clicks: one box for the first and none for the second.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Сбой"));
}

TEST_F(DispatchTest, AClosedItemAndABusyProgramStartNothing)
{
    TCustMenuItem* closed = Item(mikSysProc, QStringLiteral("CLOSED"));
    // Procedure 5 is a plain command of the main window with no box of its own, so a box or a
    // missing call can come only from the refusal.
    closed->SysProc = 5;
    Restrict(QStringLiteral("CLOSED"));
    prompts.Answer(mrOk, QStringLiteral("Пункт недоступен"));
    menu.ItemClick(closed);
    // A closed item is refused under the application's title, not under "Ошибка!" as a wrong
    // setting is.
    EXPECT_EQ(Boxes(), QStringList{ApplicationTitle() + QStringLiteral(": Пункт недоступен")});
    // The refusal comes before the audit: a closed item leaves no event, whereas an item with a
    // wrong setting does.
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(services.calls.isEmpty());

    TCustMenuItem* open = Item(mikSysProc, QStringLiteral("OPEN"));
    open->SysProc = 5;
    {
        // The program counts as busy while this object lives. The block ends its life before the
        // last click, which then has to work.
        TOperationScope busy;
        ASSERT_TRUE(IsOperationRunning());
        menu.ItemClick(open);
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_TRUE(services.calls.isEmpty());
        // What the program runs itself is not held up.
        TVspActItem action;
        action.Assign(*open);
        menu.ItemClick(&action);
        // The list was empty up to here, so its single entry is the action's run.
        EXPECT_EQ(services.calls, QStringList{QStringLiteral("main:%1").arg(int(TMainCommand::CascadeMdi))});
    }
    menu.ItemClick(open);
    // Two calls in all: the action's during the busy time and the menu's after it. The menu click
    // made while busy was dropped, not kept for later.
    EXPECT_EQ(services.calls.size(), 2);
    // The single box is that of the closed item, so the click during the busy time was turned away
    // silently.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(DispatchTest, TheAdministrationsProceduresAreTheAdministratorsOnly)
{
    using W = TCommandWindow;
    // The calls are joined by "|" for comparison. Numbers 2 and 14 must close the child windows
    // first and open their own window second; the window's argument after the last colon is empty.
    const struct {
        int number;
        QString call;  // what an administrator gets
    } cases[] = {
        {2, QStringLiteral("main:%1|window:%2:").arg(int(TMainCommand::CloseAllMdi)).arg(int(W::TableManager))},
        {11, QStringLiteral("window:%1:").arg(int(W::UserList))},
        {14, QStringLiteral("main:%1|window:%2:").arg(int(TMainCommand::CloseAllMdi)).arg(int(W::MassOperations))},
        {16, QStringLiteral("window:%1:").arg(int(W::TableTypes))},
        {23, QStringLiteral("window:%1:").arg(int(W::ActionsEditor))},
    };
    for (const auto& c : cases) {
        menu.Items().Clear();
        TCustMenuItem* item = Item(mikSysProc);
        item->SysProc = c.number;
        // The kind is set anew in each pass, since the pass before ended as administrator.
        adm.CurrentUser.Kind = kUserOrdinary;
        services.calls.clear();
        // One answer is queued for two clicks: it belongs to the ordinary user's, and the
        // administrator's click is to need none.
        prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
        menu.ItemClick(item);
        EXPECT_TRUE(services.calls.isEmpty()) << c.number;
        adm.CurrentUser.Kind = kUserAdministrator;
        menu.ItemClick(item);
        EXPECT_EQ(services.calls.join(u'|'), c.call) << c.number;
    }
    EXPECT_TRUE(prompts.AllAnswered());
    // The menu editor and the role list refuse in the same words.
    for (int number : {1, 30}) {
        adm.CurrentUser.Kind = kUserOrdinary;
        menu.Items().Clear();
        TCustMenuItem* item = Item(mikSysProc);
        item->SysProc = number;
        prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
        menu.ItemClick(item);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(DispatchTest, TheBuiltInProceduresReachTheirWindows)
{
    using W = TCommandWindow;
    // These two helpers write the calls in the same form as the recorded ones; a change of that
    // form has to be made here too.
    auto window = [](W w, const QString& arg = {}) { return QStringLiteral("window:%1:%2").arg(int(w)).arg(arg); };
    auto main = [](TMainCommand c) { return QStringLiteral("main:%1").arg(int(c)); };
    // Numbers 0 and 31 call nothing and still write their event. Numbers 1, 2, 11, 14, 16, 23 and
    // 30 are tried in the administrators' test, 19 in the add-in runner's and 24 to 26 below.
    const struct {
        int number;
        QStringList calls;
    } cases[] = {
        {0, {}},
        {3, {window(W::TableFormManager)}},
        {4, {window(W::PrintSettings)}},
        {5, {main(TMainCommand::CascadeMdi)}},
        {6, {main(TMainCommand::TileMdiVertically)}},
        {7, {main(TMainCommand::TileMdiHorizontally)}},
        {8, {main(TMainCommand::CloseAllMdi)}},
        {9, {main(TMainCommand::CloseMainWindow)}},
        {12, {window(W::FormWizard)}},
        {13, {window(W::PrintWizard)}},
        {15, {window(W::ReportList)}},
        {17, {window(W::QueryList)}},
        {18, {window(W::ProcedureList)}},
        {20, {window(W::Calendar)}},
        {21, {window(W::Calculator)}},
        {22, {QStringLiteral("changeUser")}},
        {27, {window(W::KladrImport)}},
        {28, {window(W::QueryList, QStringLiteral("QuerComm.dat"))}},
        {29, {main(TMainCommand::CloseAllMdi), window(W::ChooseDatabase)}},
        {31, {}},
    };
    // Changing the user goes through this hook of the menu and not through the services, so the
    // test records it itself.
    menu.ChangeUser = [&] { services.calls << QStringLiteral("changeUser"); };
    for (const auto& c : cases) {
        menu.Items().Clear();
        TCustMenuItem* item = Item(mikSysProc);
        item->SysProc = c.number;
        services.calls.clear();
        log.events.clear();
        menu.ItemClick(item);
        EXPECT_EQ(services.calls, c.calls) << c.number;
        EXPECT_EQ(log.events.size(), 1) << c.number;
    }
    EXPECT_TRUE(prompts.shown().empty());

    // Stored numbers of versions to come answer with one warning.
    for (int number : {24, 25, 26}) {
        menu.Items().Clear();
        Item(mikSysProc)->SysProc = number;
        prompts.Answer(mrOk, QStringLiteral("Данная возможность предусмотрена только в версии 11"));
        menu.ItemClick(menu.Items().Items(0));
    }
    // Another database chosen: the program says it must restart and ends.
    services.chooseDatabase = true;
    services.calls.clear();
    menu.Items().Clear();
    Item(mikSysProc)->SysProc = 29;
    prompts.Answer(mrOk, QStringLiteral("необходимо перезапустить приложение"));
    menu.ItemClick(menu.Items().Items(0));
    // Only the last call is compared, as closing the windows and choosing the database come before
    // it.
    EXPECT_EQ(services.calls.last(), main(TMainCommand::TerminateApplication));
    EXPECT_TRUE(prompts.AllAnswered());

    // A name's place in the list is its procedure number: 19 is the add-in runner used in the next
    // test. 33 names cover the numbers 0 to 32, so a name inserted in the middle would shift those
    // after it.
    const QStringList names = SysProcNames();
    ASSERT_EQ(names.size(), 33);
    EXPECT_EQ(names[0], QStringLiteral("<нет>"));
    EXPECT_EQ(names[19], QStringLiteral("Надстройки"));
    EXPECT_EQ(names[31], QStringLiteral("Дизайнер внешних отчетов"));
    EXPECT_EQ(names[32], QStringLiteral("Подчиненные кадровые таблицы"));
}

TEST_F(DispatchTest, TheAddInRunnerCallsOnlyWhatTheAddInDeclares)
{
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    // With -1 no function is chosen and the runner asks for a name. The dialog below holds this
    // variable by reference, so changing it later changes the next choice.
    int chosenFunction = -1;
    SetPlugInsListDialog([&](TPlugInsList& list, const QString&, int& p, int& f) {
        p = list.IndexOf(QStringLiteral("TestPlugIn"));
        f = chosenFunction;
        return true;
    });
    TCustMenuItem* item = Item(mikSysProc);
    item->SysProc = 19;
    // The name is typed with blanks around it, and RunTwo must still be called once: the runner
    // trims what it gets.
    prompts.AnswerText(QStringLiteral("  RunTwo "), true, QStringLiteral("Введите имя функции:"));
    menu.ItemClick(item);
    prompts.AnswerText(QStringLiteral("Hidden"));
    prompts.Answer(mrOk, QStringLiteral("не содержит функции Hidden"));
    menu.ItemClick(item);
    // Index 0 takes the first declared function, RunOne, so this click needs no typed name and no
    // answer is queued.
    chosenFunction = 0;
    menu.ItemClick(item);
    // The dialog refers to a local variable of this test, so it has to be taken out before the
    // test returns.
    SetPlugInsListDialog({});
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Выполнить надстройку"));
    using Counter = int (*)(const char*);
    // The counter is asked from the add-in itself, so it shows real calls and not just the absence
    // of a message. The pointer type must match the exported function.
    auto calls = reinterpret_cast<Counter>(AddInFunction(QStringLiteral("TestPlugIn"), QStringLiteral("TestPlugInCalls")));
    EXPECT_EQ(calls("RunTwo"), 1);
    EXPECT_EQ(calls("RunOne"), 1);
    EXPECT_EQ(calls("Hidden"), 0);
}

TEST_F(DispatchTest, AddInItemsOfOneModuleShareOneAddIn)
{
    AddPlugIn(QStringLiteral("TestPlugIn"), StandardManifest());
    TCustMenuItem* one = Item(mikAddIn, QStringLiteral("A1"));
    one->AddInModule = QStringLiteral("TestPlugIn");
    one->AddInFunction = QStringLiteral("RunOne");
    TCustMenuItem* two = Item(mikAddIn, QStringLiteral("A2"));
    two->AddInModule = QStringLiteral("TestPlugIn");
    two->AddInFunction = QStringLiteral("RunTwo");
    menu.ItemClick(one);
    menu.ItemClick(two);
    menu.ItemClick(one);
    // The pointer is checked first because the next line goes through it.
    ASSERT_TRUE(menu.AddIns);
    // Three clicks on two items give one entry, since both name the same module.
    EXPECT_EQ(menu.AddIns->Count(), 1);
    using Counter = int (*)(const char*);
    auto calls = reinterpret_cast<Counter>(AddInFunction(QStringLiteral("TestPlugIn"), QStringLiteral("TestPlugInCalls")));
    EXPECT_EQ(calls("RunOne"), 2);
    EXPECT_EQ(calls("RunTwo"), 1);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DispatchTest, ActivatorsRegisterByNameAndTheMainOneIsThereBeforeTheMenu)
{
    {
        TActivator a(QStringLiteral("Alpha"), QStringLiteral("Первый"));
        TActivator b(QStringLiteral("Beta"));
        a.Loaded();
        b.Loaded();
        QStringList names;
        std::vector<TActivator*> list;
        // Names and pointers are filled in parallel: the same index stands for the same activator.
        // An empty description still leaves its brackets, as in "Beta - []".
        menu.GetActivatorNames(names, &list);
        EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha - [Первый]"), QStringLiteral("Beta - []")}));
        EXPECT_EQ(list, (std::vector<TActivator*>{&a, &b}));
        EXPECT_EQ(menu.FindActivator(QStringLiteral("Beta")), &b);
        EXPECT_EQ(menu.FindActivator(QStringLiteral("beta")), nullptr);
    }
    // The two activators went out of scope with the block, and their destruction must take them
    // off the menu's list, or it would keep dangling pointers.
    EXPECT_TRUE(menu.Activators().empty());

    TCustMenuItems tree;
    TCustMenuItem* calc = Leaf(tree, QStringLiteral("CALC"), QStringLiteral("Расчет амортизации ОС"));
    calc->Kind = mikActivator;
    calc->ActivatorName = QStringLiteral("Tune");
    calc->ActivatorParam = QStringLiteral("Расчет амортизации ОС");
    menu.SetItems(tree);
    const QStringList params{QStringLiteral("Расчет амортизации ОС")};
    const QStringList access{QStringLiteral("Полный доступ"), QStringLiteral("Только чтение")};
    // The texts must be set before Init, which makes the Tune activator out of them.
    SetModuleCommandTexts({params, access});
    menu.Init(nullptr);
    // The texts are emptied before the checks, so Tune has to hold its own copies of Params and
    // Access.
    SetModuleCommandTexts({});
    TActivator* tune = menu.FindActivator(QStringLiteral("Tune"));
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(tune->Description, QStringLiteral("Настройка"));
    EXPECT_EQ(tune->Params, params);
    EXPECT_EQ(tune->Access, access);
    menu.ItemClick(menu.Items().Items(0));
    // The part after "|" is the access text, empty because CALC has no rights entry yet.
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("module:Расчет амортизации ОС|")});

    // The command of a read-only item runs knowing it, and only while it runs.
    AddUser(adm.AddItemRights(QStringLiteral("CALC")), adm.CurrentUser.UserNumber, kAccessReadOnly);
    // -1 is not an access level the test expects, so a runner that was not called cannot pass for
    // one that was.
    int level = -1;
    SetModuleCommandRunner([&](const QString&, const QString&) { level = RunningItemAccessLevel(); });
    menu.ItemClick(menu.Items().Items(0));
    EXPECT_EQ(level, kAccessReadOnly);
    EXPECT_EQ(RunningItemAccessLevel(), kAccessFull);
}

TEST_F(DispatchTest, AReportItemFindsItsTemplateInTheTemplateStore)
{
    TempFolder stores;
    {
        // The store lives in its own block so that it is closed before the report manager opens
        // the same file.
        TConfigBase store;
        ASSERT_TRUE(store.Create(stores.File("REPMAN.DAT")));
        store.SetSign(1, QStringLiteral("RE"));
        TXRInfo t;
        // Only the alias is filled. The template can therefore be found but not run, and the
        // message about missing columns proves that it was found.
        t.Alias = QStringLiteral("OC_AMORT");
        t.Write(store, -1);
        store.Close();
    }
    TReportMan* man = GetReportMan();
    const QString previousStore = man->StoreName;
    man->MultiStore = false;
    man->StoreName = stores.File("REPMAN.DAT");
    // Clearing Loaded makes the manager read its list again, now from the new StoreName; the same
    // is done at the end for the old one.
    man->Loaded = false;
    InstallReportManager();
    TCustMenuItem* known = Item(mikReport, QStringLiteral("REP"));
    // The store holds the alias in capitals: report aliases are matched without regard to case,
    // unlike activator names.
    known->ReportAlias = QStringLiteral("oc_amort");
    TCustMenuItem* unknown = Item(mikReport, QStringLiteral("REP2"));
    unknown->ReportAlias = QStringLiteral("OTHER");
    prompts.Answer(mrOk, QStringLiteral("В шаблоне отчета не заданы колонки!"));
    menu.ItemClick(known);
    prompts.Answer(mrOk, QStringLiteral("Нет описания отчета:  OTHER"));
    menu.ItemClick(unknown);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(services.calls.isEmpty());
    // InstallReportManager took the place of the fixture's recording service, so that service is
    // put back here.
    SetReportService(&services);
    man->StoreName = previousStore;
    man->MultiStore = true;
    man->Loaded = false;
}
