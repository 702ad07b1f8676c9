// A data-changing named query run from the main window's menu, offscreen: the question
// captioned with the description, the wait message while it runs, the row changed; No
// changes nothing.

#include "admin/forms/menu_bar_view.h"
#include "admin/forms/test_main_window.h"
#include "admin/menu_fixture.h"
#include "common/command_services.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/forms/query_form.h"
#include "queries/query_man.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"

#include <QDir>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

// Joins a Sqlite table, a saved query library and a menu view, so that a test can follow a click
// on a tool button down to the row in QT. SetUp prepares the data, ShowQueryItem puts a query on
// the menu, and Name() reads the result back.
class QueryMenuFormsTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        SetMenuView(&qtView);
        db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("QMENU"));
        db->Open();
        db->Execute(QStringLiteral("CREATE TABLE QT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
        db->Execute(QStringLiteral("INSERT INTO QT VALUES (1, 'old')"));
        TQueryInfo info;
        info.Name = QStringLiteral("RENAME");
        info.DatabaseName = QStringLiteral("QMENU");
        info.Description = QStringLiteral("Переименование");
        info.ReturnsRows = false;
        // Two statements in one text, run in order: 'old' becomes 'new', then 'new!'. With the
        // first alone the row would read 'new', with the second alone 'old!', so the final value
        // shows that both took effect.
        info.SQL = QStringLiteral("UPDATE QT SET NAME = 'new' WHERE ID = 1; UPDATE QT SET NAME = NAME || '!' WHERE ID = 1");
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("queries.dat"))));
        store.SetSign(2, QStringLiteral("QR"));
        info.Save(store);
        store.Close();
        // The service set here is shared beyond this fixture, so the former one is kept for
        // TearDown to put back.
        previousService = SetQueryService(nullptr);
        QueryMan().Path = QStringLiteral("queries.dat");
        InstallQueryLibrary();
    }
    void TearDown() override
    {
        SetQueryService(previousService);
        db.reset();
        MenuTest::TearDown();
    }
    // Reads row 1 through a new query each time, so the value comes from the table and not from a
    // result kept earlier. Row 1 must exist, because the first field is read without checking for
    // an empty result.
    QString Name()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("QMENU");
        q.SQL = QStringList{QStringLiteral("SELECT NAME FROM QT WHERE ID = 1")};
        q.Open();
        return q.Fields()[0].AsString();
    }

    // The main window shown with one menu item of the query, on the first tool panel too.
    QToolButton* ShowQueryItem(const char* key, const char* caption, const char* queryRef)
    {
        OpenUnlisted();
        TCustMenuItems tree;
        TCustMenuItem* sub = Sub(tree, QStringLiteral("S"), QStringLiteral("Сервис"));
        TCustMenuItem* item = Leaf(*sub->SubItems, QString::fromLatin1(key), QString::fromUtf8(caption));
        item->Kind = quint8(mikQuery);
        item->QueryRef = QString::fromUtf8(queryRef);
        item->ToolPanel = 0;
        item->ToolPos = 0;
        // The library is reloaded before BuildMenu(), so a query that a test saved after SetUp is
        // known by the time the menu is built.
        menu.Items().Assign(tree);
        QueryService().Reload();
        menu.BuildMenu();
        main.window.show();
        // EXPECT and not ASSERT, because a fatal assertion returns no value and would not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main.window));
        return qtView.Slots(0).at(0);
    }

    TQtMenuView qtView;
    TestMainWindow main;
    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
    TQueryService* previousService = nullptr;
};

}  // namespace

TEST_F(QueryMenuFormsTest, ADataChangingQueryRunsFromTheMenuAfterTheQuestion)
{
    QToolButton* button = ShowQueryItem("RUN", "Переименовать", "RENAME [Переименование]");
    ASSERT_TRUE(button->isVisible());

    {
        // Each click has its own scope and its own prompts object, so the answer and the captions
        // of the No run cannot be mistaken for those of the Yes run.
        ScriptedPrompts prompts;
        prompts.Answer(mrNo, QStringLiteral("Запрос на модификацию данных. Выполнить запрос?"));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().at(0).caption, QStringLiteral("Переименование"));
        EXPECT_EQ(Name(), QStringLiteral("old"));
    }
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrYes, QStringLiteral("Выполнить запрос?"));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(prompts.AllAnswered());
        EXPECT_TRUE(prompts.wait.captions.contains(QStringLiteral("Выполняется запрос...")));
    }
    EXPECT_EQ(Name(), QStringLiteral("new!"));
    main.window.grab().save(QDir::current().filePath(QStringLiteral("query_menu.png")));
}

TEST_F(QueryMenuFormsTest, AQueryThatShowsRowsOpensItsWindowFromTheMenu)
{
    // ReturnsRows keeps its default here, whereas RENAME sets it to false.
    TQueryInfo list;
    list.Name = QStringLiteral("LIST");
    list.DatabaseName = QStringLiteral("QMENU");
    list.Description = QStringLiteral("Список");
    list.SQL = QStringLiteral("SELECT ID, NAME FROM QT");
    // Each column is tied to its field by alias, and both names match the select list of the
    // query.
    for (const char* name : {"ID", "NAME"}) {
        TFieldDesc* f = list.Fields.Add();
        f->Name = QString::fromLatin1(name);
        list.Columns.Add()->FieldAlias = f->Name;
    }
    {
        // LIST joins RENAME in the file SetUp created. It has to be saved and closed before
        // ShowQueryItem, which reloads the library.
        TConfigBase store;
        ASSERT_TRUE(store.Open(dir.File(QStringLiteral("queries.dat")), false, QString()));
        list.Save(store);
        store.Close();
    }
    InstallQueryWindows();
    QTest::mouseClick(ShowQueryItem("LST", "Список", "LIST [Список]"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(main.mdi->subWindowList().size(), 1);
    auto* window = qobject_cast<TQueryForm*>(main.mdi->subWindowList().first()->widget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), QStringLiteral("Список"));
    EXPECT_EQ(window->Query().FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("old"));
    main.window.grab().save(QDir::current().filePath(QStringLiteral("query_menu_window.png")));
    // subWindowList() returns a list by value, so deleting the windows does not disturb the loop.
    for (QMdiSubWindow* w : main.mdi->subWindowList()) delete w;
    QueryWindows() = {};
}
