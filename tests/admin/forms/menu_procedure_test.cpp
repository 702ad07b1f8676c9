// A menu item that names a stored business procedure runs it through the procedure manager,
// offscreen: its own message, and a failing procedure's report naming it.

#include "admin/forms/menu_bar_view.h"
#include "admin/forms/test_main_window.h"
#include "admin/menu_fixture.h"
#include "admin/menu_items.h"
#include "common/command_services.h"
#include "scripting/bp_services.h"
#include "support/bp_store.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace {

class MenuProcedureTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        SetMenuView(&qtView);
        // The former service is kept, since the setting outlives the fixture and TearDown has to
        // put it back.
        oldService = SetProcedureService(&BPManProcedureService());
        procs = std::make_unique<TestProcedureStore>(
            bpDir.File(QStringLiteral("bp.dat")),
            std::initializer_list<TestProc>{
                {QStringLiteral("Сервис"), QStringLiteral("Привет"), QStringLiteral("Stop \"Привет из процедуры\"")},
                {QStringLiteral("Сервис"), QStringLiteral("Сбой"), QStringLiteral("x = 1\nx = x / 0")}});
    }
    void TearDown() override
    {
        // The store goes first, while its folder still exists, and the former service and the base
        // fixture follow.
        procs.reset();
        SetProcedureService(oldService);
        MenuTest::TearDown();
    }

    TQtMenuView qtView;
    TestMainWindow main;
    TempFolder bpDir;
    std::unique_ptr<TestProcedureStore> procs;
    TProcedureService* oldService = nullptr;
};

TEST_F(MenuProcedureTest, AMenuItemRunsItsStoredProcedureAndAFailureNamesIt)
{
    OpenUnlisted();
    TCustMenuItems tree;
    TCustMenuItem* sub = Sub(tree, QStringLiteral("S"), QStringLiteral("Процедуры"));
    for (const char* name : {"Привет", "Сбой"}) {
        TCustMenuItem* item = Leaf(*sub->SubItems, QString::fromUtf8(name), QString::fromUtf8(name));
        item->Kind = mikProcedure;
        // The reference reads "Сервис.Привет [описание]": group, dot, name and a description in
        // brackets, which does not hinder finding the procedure.
        item->ProcRef = QStringLiteral("Сервис.") + QString::fromUtf8(name) + QStringLiteral(" [описание]");
    }
    menu.Items().Assign(tree);
    // Makes the service read the procedures of the store that SetUp has just filled.
    ProcedureService().Reload();
    menu.BuildMenu();
    main.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    QMenuBar* bar = main.window.menuBar();
    ASSERT_EQ(bar->actions().size(), 1);
    // Within this test the name stands for the menu and hides the fixture's store of the same
    // name.
    QMenu* procs = bar->actions()[0]->menu();
    ASSERT_NE(procs, nullptr);
    main.window.grab().save(QDir::current().filePath(QStringLiteral("menu_procedure.png")));

    main.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.window));
    // The reply is prepared before the item is triggered, because the message comes up while the
    // procedure runs.
    prompts.Answer(mrOk, QStringLiteral("Привет из процедуры"));
    procs->actions()[0]->trigger();
    QTest::qWait(20);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Stop"));

    // The expected text names the procedure with its group and the line that failed.
    prompts.Answer(mrOk, QStringLiteral("Ошибка в строке 2 бизнес-процедуры 'Сервис.Сбой':\nПопытка деления на ноль"));
    procs->actions()[1]->trigger();
    QTest::qWait(20);
    // A prepared reply that no message used up would show here, so this also proves that the
    // failure was reported.
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
