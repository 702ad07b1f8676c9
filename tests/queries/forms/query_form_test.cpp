// The result window and the look-up window of named queries, offscreen: the window opened as
// an MDI child through the query manager and brought forward on a second request, its
// creation with and without a component, a result that is not editable, the tree of groups,
// refresh keeping the row, closing with pending updates, a column dragged by its title, and
// the look-up window's keys, double click, edit and help buttons.

#include "admin/forms/test_main_window.h"
#include "common/forms/control_utils.h"
#include "common/forms/help_window.h"
#include "platform/base/sysutils.h"
#include "platform/db/query.h"
#include "platform/db/data_source.h"
#include "queries/forms/db_login_dlg.h"
#include "queries/forms/query_form.h"
#include "platform/os/locations.h"
#include "queries/query_com.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_view.h"
#include "query_view_fixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

// Every test body here runs once with each driver named in the INSTANTIATE line, so its SQL and
// expected rows must hold for SQLite and for Firebird alike.
class QueryFormTest : public QueryViewTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    TestDriver Driver() const override { return GetParam(); }
    void SetUp() override
    {
        // The base fixture is set up first, since the steps after it build on what it prepares.
        QueryViewTest::SetUp();
        SetRegistryFolder(dir.Path());
        InstallQueryWindows();
        main.window.show();
        // The mouse and key events of the tests need a window that is really shown. A failed
        // ASSERT in SetUp makes GoogleTest skip the body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    }
    void TearDown() override
    {
        // subWindowList() returns a copy, so deleting windows inside the loop does not disturb the
        // iteration. The windows go before the component and the base fixture, while all they may
        // still refer to exists.
        for (QMdiSubWindow* sub : main.mdi->subWindowList()) delete sub;
        // The pointer is null in the tests that never call Attach(). The registration was given a
        // raw pointer, so it is withdrawn before the owner destroys the component.
        if (com) UnregisterFormQueryCom(com.get());
        // The window hooks are global to the process. Emptying them keeps one test's installation
        // from reaching the next.
        QueryWindows() = {};
        SetRegistryFolder({});
        QueryViewTest::TearDown();
    }
    // The open result window of the MDI area.
    TQueryForm* Window()
    {
        QMdiSubWindow* sub = main.mdi->activeSubWindow();
        // Qt reports no active subwindow when none has been activated, so the first one in the
        // list stands in for it. The result is null when the area is empty or holds a widget of
        // another class.
        if (!sub && !main.mdi->subWindowList().isEmpty()) sub = main.mdi->subWindowList().first();
        return sub ? qobject_cast<TQueryForm*>(sub->widget()) : nullptr;
    }
    // Opens the query through the manager, as the program would, and not by constructing the form.
    // Changes to info must be saved, and a component attached, before this call.
    TQueryForm& Open(const QString& alias = QStringLiteral("Тест.PANEL"))
    {
        EXPECT_TRUE(QueryMan().ShowQueryByAlias(alias, true));
        // Pending show and activation events are delivered before Window() asks the area for its
        // active window.
        QApplication::processEvents();
        TQueryForm* w = Window();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Looks the name up among the tool buttons first and then among the menu items, so one list of
    // names can mix both kinds, such as btIns and nIns.
    bool Enabled(TQueryForm& w, const char* name)
    {
        if (QToolButton* b = w.Button(QString::fromLatin1(name))) return b->isEnabled();
        return w.MenuItem(QString::fromLatin1(name))->isEnabled();
    }
    // Reads the ID of the row the cursor stands on, so the answer changes with every move of the
    // data set.
    int Id(TQueryForm& w) { return w.Query().FieldByName(QStringLiteral("ID")).AsInteger(); }
    // Makes a component for the PANEL query and registers it. Call it before Open(), because the
    // component's caption, filter and handlers are taken up while the window is being created.
    void Attach()
    {
        com = std::make_unique<TQueryCom>();
        // The alias is assigned while Reading is set, and the flag is cleared again before the
        // component is registered.
        com->Reading = true;
        com->SetQueryAlias(QStringLiteral("Тест.PANEL"));
        com->Reading = false;
        RegisterFormQueryCom(com.get());
    }

    TestMainWindow main;
    // The fixture owns the component; the registration and the window merely point at it.
    std::unique_ptr<TQueryCom> com;
};

TEST_P(QueryFormTest, AnMdiWindowOpensOnceWithTheDescriptionsButtonsAndCaption)
{
    TQueryForm& w = Open();
    main.window.grab().save(QStringLiteral("/tmp/query_form.png"));
    EXPECT_EQ(w.Caption(), QStringLiteral("Строки"));
    EXPECT_EQ(main.mdi->subWindowList().size(), 1);
    // The five columns are ID, NAME, AMOUNT, GRP and GTITLE. The drag test hides NAME and counts
    // four.
    EXPECT_EQ(w.Grid().Columns().Count(), 5);
    EXPECT_FALSE(w.Query().Filtered());  // no component, no filter
    for (const char* name : {"btIns", "btDel", "SaveBtn", "CancelBtn", "nIns", "nDel", "nPost", "nEsc", "mnIns", "mnDel",
                             "btSum"})
        EXPECT_TRUE(Enabled(w, name)) << name;
    // This button needs a component with an OnCallScrForm handler, and here there is none. The
    // component test below expects it enabled.
    EXPECT_FALSE(Enabled(w, "btScrForm"));
    EXPECT_FALSE(Enabled(w, "btFindNext"));
    // No spreadsheet export and no list printing yet: their buttons are hidden, their items off.
    EXPECT_TRUE(w.Button(QStringLiteral("btExcel"))->isHidden());
    EXPECT_TRUE(w.Button(QStringLiteral("btPrint"))->isHidden());
    EXPECT_FALSE(w.MenuItem(QStringLiteral("MSExcel"))->isEnabled());
    EXPECT_FALSE(w.MenuItem(QStringLiteral("mnPrintForm"))->isEnabled());
    // The given description points at its window; a second request brings it forward.
    TQueryInfo* given = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
    // The manager's description carries a pointer back to its open window. That link is how the
    // second request can find the window instead of making another, so the count below stays at
    // one.
    EXPECT_EQ(given->Form, &w);
    EXPECT_TRUE(QueryMan().ShowQueryByAlias(QStringLiteral("Тест.PANEL"), true));
    EXPECT_EQ(main.mdi->subWindowList().size(), 1);
    // Closing clears the link.
    main.mdi->subWindowList().first()->close();
    // Events left over from the close are processed before the link is read.
    QApplication::processEvents();
    EXPECT_EQ(given->Form, nullptr);
}

TEST_P(QueryFormTest, AResultThatIsNotEditableOffersNoEditing)
{
    info.Editable = false;
    // btSum is in the list of disabled names below, so the totals are switched off together with
    // editing.
    for (const auto& f : info.Fields) f->Totals = false;
    // Saved before Open(), so that the manager opens the changed description.
    Save();
    TQueryForm& w = Open();
    for (const char* name : {"btIns", "btDel", "SaveBtn", "CancelBtn", "nIns", "nDel", "nPost", "nEsc", "mnIns", "mnDel",
                             "btSum"})
        EXPECT_FALSE(Enabled(w, name)) << name;
    EXPECT_FALSE(w.Grid().DBOptions() & dgEditing);
}

// A description without columns shows every field, titled by the query's descriptions of
// its fields (the name where it has none, or where it only repeats the name), with its
// amounts formatted as the grids show them.
TEST_P(QueryFormTest, WithoutColumnsTheFieldsAreTitledByTheirDescriptionsAndAmountsFormatted)
{
    info.Columns.Clear();
    // Items count from zero, so this is the NAME field. Its description repeats its name, while
    // GRP and GTITLE keep theirs as given; all three end up titled by the field name.
    info.Fields.GetItem(1)->Description = QStringLiteral("NAME");
    Save();
    TQueryForm& w = Open();
    TXDBGrid& grid = w.Grid();
    QStringList titles;
    for (int i = 0; i < grid.Columns().Count(); ++i) titles << grid.Columns()[i].Title().Caption();
    EXPECT_EQ(titles, (QStringList{"Номер", "NAME", "Сумма", "GRP", "GTITLE"}));
    EXPECT_EQ(w.Query().FieldByName(QStringLiteral("AMOUNT")).DisplayFormat, QStringLiteral("#,##0.00"));
    // The amount format must not spread to other numeric fields: the integer ID keeps an empty
    // one.
    EXPECT_TRUE(w.Query().FieldByName(QStringLiteral("ID")).DisplayFormat.isEmpty());
    TField& amount = w.Query().FieldByName(QStringLiteral("AMOUNT"));
    // The expected text is built with FormatFloat and not written out, so the separators agree
    // with whatever that function uses.
    EXPECT_EQ(amount.DisplayText(), FormatFloat(QStringLiteral("#,##0.00"), amount.AsFloat()));
    EXPECT_EQ(grid.Columns()[2].Alignment(), Qt::AlignRight);
}

TEST_P(QueryFormTest, AComponentTakesPartInTheCreationAndTheClosing)
{
    // Attached before the window exists, because the init handler is expected to run ahead of the
    // creation.
    Attach();
    QStringList calls;
    com->Caption = QStringLiteral("Из компонента");
    com->OnInit = [&](TQueryCom&) { calls << QStringLiteral("init"); };
    // Records whether the data set was already assigned. The expected "create:data" therefore
    // fixes the order: init first, then the data set, then the create handler.
    com->OnFormCreate = [&](TQueryCom& c) { calls << QStringLiteral("create:") + (c.DataSet ? "data" : "none"); };
    // Refuses the row with ID 3, so of the rows 1, 2, 3, 4 the walk below meets 1, 2, 4.
    com->OnFilterRecord = [&](TDataSet& ds, bool& accept) { accept = ds.FieldByName(QStringLiteral("ID")).AsInteger() != 3; };
    com->OnCallScrForm = [&](TQueryCom&) { calls << QStringLiteral("screen"); };
    com->OnFormClose = [&](TQueryCom&) { calls << QStringLiteral("close"); };
    TQueryForm& w = Open();
    EXPECT_EQ(calls, (QStringList{"init", "create:data"}));
    EXPECT_EQ(w.Caption(), QStringLiteral("Из компонента"));
    EXPECT_TRUE(w.Query().Filtered());
    QList<int> ids;
    for (w.Query().First(); !w.Query().Eof(); w.Query().Next()) ids << Id(w);
    EXPECT_EQ(ids, (QList<int>{1, 2, 4}));
    // The cast to a reference throws if the window's data set is not a TQuery, so a change of
    // class fails the test. PrepareQuery has not been set yet, hence no preparation.
    EXPECT_FALSE(dynamic_cast<TQuery&>(w.Query()).Prepared());
    EXPECT_TRUE(Enabled(w, "btScrForm"));
    QTest::mouseClick(w.Button(QStringLiteral("btScrForm")), Qt::LeftButton);
    EXPECT_EQ(calls.last(), QStringLiteral("screen"));
    EXPECT_EQ(com->Form, &w);
    main.mdi->subWindowList().first()->close();
    QApplication::processEvents();
    EXPECT_EQ(calls.last(), QStringLiteral("close"));
    // The link is cleared on closing, which lets the same component serve the second window opened
    // below.
    EXPECT_EQ(com->Form, nullptr);

    // A component that asks for it gets its window's query prepared.
    com->PrepareQuery = true;
    TQueryForm& prepared = Open();
    EXPECT_TRUE(dynamic_cast<TQuery&>(prepared.Query()).Prepared());
    EXPECT_TRUE(prepared.QueryOpen());
    main.mdi->subWindowList().first()->close();  // its handlers hold this test's locals
    QApplication::processEvents();
    EXPECT_EQ(com->Form, nullptr);
}

TEST_P(QueryFormTest, RefreshKeepsTheRowAndClosingWritesPendingUpdates)
{
    // With Cached set, a posted row stays in the data set until the updates are written. The
    // checks before and after the close tell the two moments apart.
    info.Cached = true;
    Save();
    TQueryForm& w = Open();
    // Two steps from the first row lead to ID 3.
    w.Query().Next();
    w.Query().Next();
    // The row is inserted past the window, straight into the database. Should it be listed ahead
    // of the others, a refresh that kept the row number would land on ID 2; the test asks for ID
    // 3, the same record.
    db->Execute(QStringLiteral("INSERT INTO QC VALUES (0, 'Новая', 1, NULL, NULL)"));
    QTest::mouseClick(w.Button(QStringLiteral("btRefresh")), Qt::LeftButton);
    EXPECT_EQ(Id(w), 3);
    w.Query().Edit();
    w.Query().FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Изменено"));
    w.Query().Post();
    EXPECT_TRUE(w.Query().UpdatesPending());
    // The database still holds the old name, so the Post above changed the cached row alone.
    EXPECT_EQ(Query(QStringLiteral("SELECT NAME FROM QC WHERE ID = 3")).toString(), QStringLiteral("Бетон"));
    // No prompt answer is queued here: closing is expected to write the pending update by itself.
    main.mdi->subWindowList().first()->close();
    QApplication::processEvents();
    EXPECT_EQ(Query(QStringLiteral("SELECT NAME FROM QC WHERE ID = 3")).toString(), QStringLiteral("Изменено"));
}

TEST_P(QueryFormTest, TheTreeFiltersTheRowsByTheSelectedGroup)
{
    info.ShowTree = true;
    info.TreeCaption1 = QStringLiteral("Все");
    info.TreeCaption2 = QStringLiteral("Основные");
    info.TreeTopCode = QStringLiteral("A");
    // Field numbers count from one: ID 1, NAME 2, AMOUNT 3, GRP 4. In the tree query the key 2 is
    // CODE and the text 3 is TITLE, and its field 4 is a NULL cast to text, so no group names a
    // parent.
    info.TreeGroupField = 4;  // GRP, in the rows and in the tree query
    info.TreeKeyField = 2;
    info.TreeTextField = 3;
    info.TreeSQL = QStringLiteral("SELECT TITLE, CODE, TITLE, CAST(NULL AS VARCHAR(5)) FROM QREF");
    Save();
    TQueryForm& w = Open();
    auto* tree = w.findChild<TDBTreeView*>(QStringLiteral("TV"));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    // Walks the filtered result from the first row each time, so the answer does not depend on
    // where an earlier walk left the cursor.
    const auto rows = [&] {
        QList<int> ids;
        for (w.Query().First(); !w.Query().Eof(); w.Query().Next()) ids << Id(w);
        return ids;
    };
    EXPECT_EQ(rows(), (QList<int>{1, 2, 3, 4}));  // "Все"
    tree->setCurrentItem(tree->NodeAt(1));         // "Основные": the top code
    // Code A selects rows 1 and 3 and code B selects row 2. Row 4 belongs to neither, so it is
    // seen when no group filter applies.
    EXPECT_EQ(rows(), (QList<int>{1, 3}));
    QTreeWidgetItem* second = tree->FindNode(QStringLiteral("B"));
    ASSERT_NE(second, nullptr);
    tree->setCurrentItem(second);
    EXPECT_EQ(rows(), (QList<int>{2}));
    // Going back to the first node must lift the filter again, not add to it.
    tree->setCurrentItem(tree->NodeAt(0));
    EXPECT_EQ(rows(), (QList<int>{1, 2, 3, 4}));
}

TEST_P(QueryFormTest, AColumnDraggedByItsTitleMovesItsItemInBothDescriptionsWithoutSorting)
{
    // The hidden item stays in the description without a grid column, so the two numberings part:
    // AMOUNT is grid column 1 but item 2. A move that confused them would misplace NAME.
    info.Columns.GetItem(1)->Hidden = true;  // NAME takes no grid column
    Save();
    TQueryForm& w = Open();
    TXDBGrid& grid = w.Grid();
    ASSERT_EQ(grid.Columns().Count(), 4);  // ID, AMOUNT, GRP, GTITLE
    // Kept from before the drags, to show at the end that the title was not taken as clicked for
    // sorting.
    const QString sql = w.Info().SQL;
    struct Case {
        int from, to;  // data columns; the indicator stands before them
        QStringList grid, items;
    } const cases[] = {
        {1, 3, {"ID", "GRP", "GTITLE", "AMOUNT"}, {"ID", "NAME", "GRP", "GTITLE", "AMOUNT"}},  // AMOUNT after GTITLE
        {2, 0, {"GTITLE", "ID", "GRP", "AMOUNT"}, {"GTITLE", "ID", "NAME", "GRP", "AMOUNT"}},  // GTITLE before ID
    };
    // The cases run on one window, each starting from the order the last one left. After the first
    // drag column 2 is GTITLE, and dropping it on column 0 gives GTITLE, ID, GRP, AMOUNT.
    for (const Case& c : cases) {
        // One is added to step over the indicator column, and row 0 is the row of titles.
        const QPoint from = grid.CellRect(c.from + 1, 0).center();
        const QPoint to = grid.CellRect(c.to + 1, 0).center();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(grid.viewport(), (from + to) / 2);
        QTest::mouseMove(grid.viewport(), to);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
        QStringList shown;
        for (int i = 0; i < grid.Columns().Count(); ++i) shown << grid.Columns()[i].FieldName;
        EXPECT_EQ(shown, c.grid) << c.from << "->" << c.to;
        TQueryInfo* given = QueryMan().FindQuery(QStringLiteral("Тест.PANEL"));
        // The window has its own description beside the manager's. Both must take the new order,
        // or the next window would open with the old one.
        for (TQueryInfo* d : {&w.Info(), given}) {
            QStringList order;
            for (const auto& item : d->Columns) order << item->FieldAlias;
            EXPECT_EQ(order, c.items) << c.from << "->" << c.to;
        }
    }
    // A drag is no click on a title: the rows keep their order.
    EXPECT_EQ(w.Info().SQL, sql);
    EXPECT_EQ(Id(w), 1);
}

TEST_P(QueryFormTest, TheLookUpWindowChoosesByEnterOrDoubleClickAndCancelsByEsc)
{
    // The set of windows is emptied and installed anew, so the installation must work a second
    // time in one process.
    QueryWindows() = {};
    InstallQueryWindows();
    // One data set serves all the cases. It is closed before each, so each look-up starts on the
    // first row: Down and Enter give ID 2, and OK alone gives ID 1.
    TQuery rows;
    struct Case {
        const char* label;
        std::function<void(QDialog&)> act;
        bool chosen;
        // Compared when a row was chosen; for a cancelled case the number has no effect.
        int id;
    } cases[] = {
        {"Enter", [](QDialog& d) { QTest::keyClick(d.findChild<TXDBGrid*>(QStringLiteral("Grid")), Qt::Key_Down);
                                    QTest::keyClick(d.findChild<TXDBGrid*>(QStringLiteral("Grid")), Qt::Key_Return); },
         true, 2},
        {"Esc", [](QDialog& d) { QTest::keyClick(d.findChild<TXDBGrid*>(QStringLiteral("Grid")), Qt::Key_Escape); }, false, 1},
        {"double click",
         [](QDialog& d) {
             auto* grid = d.findChild<TXDBGrid*>(QStringLiteral("Grid"));
             // Column 2 is NAME, behind the indicator and ID. Row 3 is the third record, as row 0
             // holds the titles.
             const QPoint cell = grid->CellRect(2, 3).center();
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
         },
         true, 3},
        {"typing then Enter",
         [](QDialog& d) {
             auto* grid = d.findChild<TXDBGrid*>(QStringLiteral("Grid"));
             // Find-as-you-type searches the selected column, so NAME is selected before typing.
             // The letter leads to the row with ID 4.
             grid->SetSelectedIndex(1);
             TypeText(grid, QStringLiteral("г"));
             EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Panel0"))->text(), QStringLiteral("Поиск: "));
             QTest::keyClick(grid, Qt::Key_Escape);  // ends find-as-you-type only
             EXPECT_TRUE(d.isVisible());
             TypeText(grid, QStringLiteral("г"));
             QTest::keyClick(grid, Qt::Key_Return);
         },
         true, 4},
        {"OK button", [](QDialog& d) { Click(d, "OkBtn"); }, true, 1},
        {"Cancel button", [](QDialog& d) { Click(d, "BitBtn1"); }, false, 1},
    };
    // The data set is the caller's: the window's record filter goes with the window, and the
    // caller's own handler is back.
    int callerFiltered = 0;
    rows.OnFilterRecord = [&callerFiltered](TDataSet&, bool&) { ++callerFiltered; };
    for (Case& c : cases) {
        rows.Close();
        // The handler is armed first, because LookupQuery does not return until the dialog has
        // been closed.
        WhenModal(QStringLiteral("TQueryLookupDialog"), [&](QDialog& d) {
            d.grab().save(QStringLiteral("/tmp/query_lookup.png"));
            c.act(d);
        });
        const bool chosen = QueryMan().LookupQuery(QStringLiteral("Тест.PANEL"), rows, QStringLiteral(" (выбор)"));
        EXPECT_EQ(chosen, c.chosen) << c.label;
        EXPECT_TRUE(rows.Active()) << c.label;
        if (chosen) {
            EXPECT_EQ(rows.FieldByName(QStringLiteral("ID")).AsInteger(), c.id) << c.label;
        }
        // The handler may have run during the look-up, so the count is taken just before it is
        // called by hand. A rise of exactly one shows that the caller's handler is the one in
        // place.
        const int before = callerFiltered;
        bool accept = true;
        // Checked before the direct call, so that an emptied handler fails the test here.
        ASSERT_TRUE(rows.OnFilterRecord) << c.label;
        rows.OnFilterRecord(rows, accept);
        EXPECT_EQ(callerFiltered, before + 1) << c.label;
    }
}

TEST_P(QueryFormTest, TheLookUpWindowsEditButtonShowsTheQueryOrIsDisabled)
{
    TQuery rows;
    // Set inside the inner dialog's handler. Without it the checks there would pass unnoticed if
    // the modal form never opened.
    bool tested = false;
    WhenModal(QStringLiteral("TQueryLookupDialog"), [&](QDialog& d) {
        auto* edit = d.findChild<QPushButton*>(QStringLiteral("EditBtn"));
        EXPECT_TRUE(edit->isEnabled());
        // Armed inside the look-up's handler and before the click, since the click returns when
        // the modal form closes. Then the look-up itself is cancelled.
        WhenModal(QStringLiteral("TQueryModalForm"), [&](QDialog& m) {
            tested = true;
            // The modal form of the result window: fixed at 573 by 355, no size grip.
            EXPECT_EQ(m.size(), QSize(573, 355));
            EXPECT_EQ(m.minimumSize(), m.maximumSize());
            ASSERT_TRUE(m.findChild<QStatusBar*>());
            EXPECT_FALSE(m.findChild<QStatusBar*>()->isSizeGripEnabled());
            EXPECT_FALSE(m.windowTitle().isEmpty());
            m.grab().save(QDir::temp().filePath(QStringLiteral("query_modal_form.png")));
            m.reject();
        });
        Click(d, "EditBtn");
        Click(d, "BitBtn1");
    });
    QueryMan().LookupQuery(QStringLiteral("Тест.PANEL"), rows, QString());
    EXPECT_TRUE(tested);

    info.Editable = false;
    Save();
    // Closed so that the second look-up opens the data set again under the description just saved.
    rows.Close();
    WhenModal(QStringLiteral("TQueryLookupDialog"), [&](QDialog& d) {
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("EditBtn"))->isEnabled());
        Click(d, "BitBtn1");
    });
    QueryMan().LookupQuery(QStringLiteral("Тест.PANEL"), rows, QString());
}

TEST_P(QueryFormTest, TheLookUpWindowsHelpShowsTheDataSetsContextOrTheHelpContents)
{
    QList<int> contexts;
    // The viewer is global and this one holds a reference to the local list, so it is taken off at
    // the end of the test.
    SetHelpViewer([&](const QString&, int context) { contexts << context; });
    TQuery rows;
    struct Case {
        int tag;
        bool contents;
    } const cases[] = {{4711, false}, {0, true}};
    for (const Case& c : cases) {
        rows.Close();
        // The data set's Tag serves as the help context. With 4711 the viewer gets that number and
        // the help window stays hidden; with 0 the viewer is not called and the contents window
        // appears.
        rows.Tag = c.tag;
        contexts.clear();
        bool contents = false;
        WhenModal(QStringLiteral("TQueryLookupDialog"), [&](QDialog& d) {
            // The help window is a single shared instance. It is hidden beforehand so that its
            // visibility afterwards is the result of this click.
            THelpWindow::Instance()->hide();
            Click(d, "HelpBtn");
            contents = THelpWindow::Instance()->isVisible();
            THelpWindow::Instance()->hide();
            Click(d, "BitBtn1");
        });
        QueryMan().LookupQuery(QStringLiteral("Тест.PANEL"), rows, QString());
        // Two empty lists are not compared: Qt's comparison passes memcmp a null pointer.
        if (c.tag) EXPECT_EQ(contexts, QList<int>{c.tag});
        else EXPECT_TRUE(contexts.isEmpty());
        EXPECT_EQ(contents, c.contents) << c.tag;
    }
    SetHelpViewer({});
}

// GoogleTest expands the suite when it is initialised, so the TEST_P bodies further down are
// covered as well. The lambda's text becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, QueryFormTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST_P(QueryFormTest, PlacementIsKeptAndAWindowThatCannotOpenIsNeverShown)
{
    Open();
    QMdiSubWindow* sub = main.mdi->subWindowList().first();
    // The size is what the second window is compared by; its position is not checked.
    sub->setGeometry(5, 6, 400, 250);
    sub->close();
    QApplication::processEvents();
    Open();
    EXPECT_EQ(main.mdi->subWindowList().first()->size(), QSize(400, 250));
    // Removed so that the empty list asked for below speaks about the failed opening and not about
    // this window.
    for (QMdiSubWindow* s : main.mdi->subWindowList()) delete s;

    // A query that does not open: the error once, no window.
    info.SQL = QStringLiteral("SELECT NOSUCH FROM QC");
    Save();
    // The expected message is queued before the call that raises it, here and for the look-up
    // below.
    prompts.Answer(mrOk, QStringLiteral("NOSUCH"));
    EXPECT_FALSE(QueryMan().ShowQueryByAlias(QStringLiteral("Тест.PANEL"), true));
    EXPECT_TRUE(main.mdi->subWindowList().isEmpty());
    EXPECT_EQ(QueryMan().FindQuery(QStringLiteral("Тест.PANEL"))->Form, nullptr);
    // Its look-up window is not shown either.
    TQuery rows;
    prompts.Answer(mrOk, QStringLiteral("NOSUCH"));
    EXPECT_FALSE(QueryMan().LookupQuery(QStringLiteral("Тест.PANEL"), rows, QString()));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(QueryFormTest, ParametersAreAskedBeforeTheWindowOpensAndEnterOnNoRowsKeepsTheLookUp)
{
    info.SQL = QStringLiteral("SELECT ID, NAME, AMOUNT, GRP, GTITLE FROM QC WHERE ID < :TOP");
    TQueryParam* top = info.Params.Add();
    top->Name = QStringLiteral("TOP");
    top->TypeCode = qvtInteger;
    top->Value = QStringLiteral("3");
    Save();
    // Refusing the parameters must end the request before a window is made; accepting them below
    // goes on with the stored value 3, which leaves IDs 1 and 2.
    WhenModal(QStringLiteral("fmAskParamsDlg"), [](QDialog& d) { d.reject(); });
    EXPECT_FALSE(QueryMan().ShowQueryByAlias(QStringLiteral("Тест.PANEL"), false));
    EXPECT_TRUE(main.mdi->subWindowList().isEmpty());
    WhenModal(QStringLiteral("fmAskParamsDlg"), [](QDialog& d) { d.accept(); });
    EXPECT_TRUE(QueryMan().ShowQueryByAlias(QStringLiteral("Тест.PANEL"), false));
    TQueryForm* w = Window();
    ASSERT_NE(w, nullptr);
    QList<int> ids;
    for (w->Query().First(); !w->Query().Eof(); w->Query().Next()) ids << Id(*w);
    EXPECT_EQ(ids, (QList<int>{1, 2}));

    TQuery rows;
    rows.DatabaseName = kDb;
    rows.SQL = QStringList{QStringLiteral("SELECT ID, NAME, AMOUNT, GRP, GTITLE FROM QC WHERE ID > 100")};
    // Opened by the caller with a condition that no row meets, so the look-up has nothing to
    // choose.
    rows.Open();
    bool stayed = false;
    WhenModal(QStringLiteral("TQueryLookupDialog"), [&](QDialog& d) {
        QTest::keyClick(d.findChild<TXDBGrid*>(QStringLiteral("Grid")), Qt::Key_Return);
        // Noted before the cancel button closes the dialog; read later it would always be false.
        stayed = d.isVisible();
        Click(d, "BitBtn1");
    });
    EXPECT_FALSE(QueryMan().LookupQuery(QStringLiteral("Тест.PANEL"), rows, QString()));
    EXPECT_TRUE(stayed);
}

TEST_P(QueryFormTest, ARefusedUpdateStaysPendingAndFindAsYouTypeSwitchesThePopup)
{
    TQueryForm& w = Open();
    // The amount -500 breaks a condition of the table, and the database's message is expected to
    // mention CHECK.
    prompts.Answer(mrOk, QStringLiteral("CHECK"));
    w.Query().Edit();
    w.Query().FieldByName(QStringLiteral("AMOUNT")).SetAsFloat(-500);
    w.Query().Post();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(w.Query().UpdatesPending());
    // The refused value stays in the data set while the table still holds 10, so the user can
    // correct it or drop it with the cancel button.
    EXPECT_DOUBLE_EQ(w.Query().FieldByName(QStringLiteral("AMOUNT")).AsFloat(), -500);
    EXPECT_EQ(Query(QStringLiteral("SELECT AMOUNT FROM QC WHERE ID = 1")).toDouble(), 10);
    QTest::mouseClick(w.Button(QStringLiteral("CancelBtn")), Qt::LeftButton);
    EXPECT_FALSE(w.Query().UpdatesPending());

    EXPECT_EQ(w.GridPopup()->objectName(), QStringLiteral("PopupMenu1"));
    // Find-as-you-type swaps the grid's popup menu and turns the insert item off. Enter ends the
    // search and brings both back, leaving the cursor on the row found.
    QTest::mouseClick(w.Button(QStringLiteral("btFindIncr")), Qt::LeftButton);
    EXPECT_EQ(w.GridPopup()->objectName(), QStringLiteral("PopupMenu3"));
    EXPECT_FALSE(w.MenuItem(QStringLiteral("mnIns"))->isEnabled());
    w.Grid().setFocus();
    w.Grid().SetSelectedIndex(1);
    TypeText(&w.Grid(), QStringLiteral("г"));
    EXPECT_EQ(Id(w), 4);
    QTest::keyClick(&w.Grid(), Qt::Key_Return);
    EXPECT_EQ(w.GridPopup()->objectName(), QStringLiteral("PopupMenu1"));
    EXPECT_TRUE(w.MenuItem(QStringLiteral("mnIns"))->isEnabled());
    EXPECT_FALSE(w.Button(QStringLiteral("btFindNext"))->isEnabled());
}

// Needs no database and no driver, so it is a plain test outside the fixture.
TEST(DBLoginDialog, ThePasswordIsMaskedAndHandedOverOnce)
{
    TfrmDBLogin dialog;
    dialog.edUserName->setText(QStringLiteral("SYSDBA"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(QStringLiteral("/tmp/query_db_login.png"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Вход в базу данных"));
    EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog.edPassword, QStringLiteral("masterkey"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.TakePassword(), QStringLiteral("masterkey"));
    // Taking the password also empties the edit, which is why the second call returns nothing.
    EXPECT_TRUE(dialog.edPassword->text().isEmpty());
    EXPECT_TRUE(dialog.TakePassword().isEmpty());
}
