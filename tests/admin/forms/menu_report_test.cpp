// A menu item of kind "report", offscreen, from the main window's menu: the template store
// knows one alias and not the other; each gives its own message.

#include "admin/forms/menu_bar_view.h"
#include "admin/forms/test_main_window.h"
#include "admin/menu_fixture.h"
#include "admin/menu_items.h"
#include "common/command_services.h"
#include "config/config_base.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

class MenuReportTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        SetMenuView(&qtView);
        // The store gets a single template, OC_AMORT, with a caption and no columns. It is closed
        // before the report manager is pointed at its file.
        TConfigBase store;
        ASSERT_TRUE(store.Create(stores.File("REPMAN.DAT")));
        store.SetSign(1, QStringLiteral("RE"));
        TXRInfo t;
        t.Alias = QStringLiteral("OC_AMORT");
        t.Caption = QStringLiteral("Амортизация");
        t.Write(store, -1);
        store.Close();
        TReportMan* man = GetReportMan();
        // The manager is shared beyond this fixture, so its store name is kept for TearDown to
        // restore.
        previousStore = man->StoreName;
        man->MultiStore = false;
        man->StoreName = stores.File("REPMAN.DAT");
        // Marks the templates as not loaded, so that they are read from the store just named and
        // not kept from an earlier one. TearDown does the same on the way back.
        man->Loaded = false;
        // Has to be taken before the next line installs another service.
        previousService = &ReportService();
        InstallReportManager();
    }
    void TearDown() override
    {
        SetReportService(previousService);
        TReportMan* man = GetReportMan();
        man->StoreName = previousStore;
        man->MultiStore = true;
        man->Loaded = false;
        MenuTest::TearDown();
    }
    // Opens the bar's first menu with the mouse and chooses its entry `row` with the keys.
    void Choose(QMenuBar* bar, int row)
    {
        // A menu bar is one widget for all its titles, so the click is aimed at the middle of the
        // first title's rectangle.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
        QMenu* popup = bar->actions()[0]->menu();
        // The popup may appear with a delay; keys sent before that would miss it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
        // Nothing is selected in a menu just opened by mouse, so row 0 takes one press of Down and
        // row 1 takes two.
        for (int i = 0; i <= row; ++i) QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTest::qWait(20);
    }

    TQtMenuView qtView;
    TestMainWindow main;
    TempFolder stores;
    QString previousStore;
    TReportService* previousService = nullptr;
};

TEST_F(MenuReportTest, AKnownTemplateAndAnUnknownOneGiveTheirMessages)
{
    OpenUnlisted();
    TCustMenuItems tree;
    TCustMenuItem* sub = Sub(tree, QStringLiteral("R"), QStringLiteral("Отчеты"));
    TCustMenuItem* known = Leaf(*sub->SubItems, QStringLiteral("REP1"), QStringLiteral("Амортизация"));
    known->Kind = mikReport;
    // In small letters, while the store has OC_AMORT: the template must be found whatever the
    // letter case, or the message would be the one about a missing description.
    known->ReportAlias = QStringLiteral("oc_amort");
    TCustMenuItem* unknown = Leaf(*sub->SubItems, QStringLiteral("REP2"), QStringLiteral("Прочий отчет"));
    unknown->Kind = mikReport;
    unknown->ReportAlias = QStringLiteral("OTHER");
    menu.Items().Assign(tree);
    menu.BuildMenu();
    main.window.show();
    main.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.window));
    QMenuBar* bar = main.window.menuBar();
    ASSERT_EQ(bar->actions().size(), 1);

    QMenu* popup = bar->actions()[0]->menu();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
    popup->grab().save(QDir::current().filePath(QStringLiteral("menu_report.png")));
    // Closes the popup again, because Choose opens it with a click of its own and a click on an
    // open title would close it.
    QTest::keyClick(popup, Qt::Key_Escape);
    QTest::qWait(20);

    // Each reply is prepared before the choice that brings its message up.
    prompts.Answer(mrOk, QStringLiteral("В шаблоне отчета не заданы колонки!"));
    Choose(bar, 0);
    prompts.Answer(mrOk, QStringLiteral("Нет описания отчета:  OTHER"));
    Choose(bar, 1);
    EXPECT_TRUE(prompts.AllAnswered());
    // Exactly two messages: each item gives one and no further one follows it.
    ASSERT_EQ(prompts.Texts().size(), 2);
    // The stored template has no columns: formation says so.
    EXPECT_EQ(prompts.Texts()[0], QStringLiteral("В шаблоне отчета не заданы колонки!"));
    EXPECT_EQ(prompts.Texts()[1], QStringLiteral("Нет описания отчета:  OTHER"));
}

}  // namespace
