// The tree of the import schemes by table over a SCHEME.DAT and a table dictionary made in the
// test: its nodes, the toggle node, and the run of a scheme node through the unshown list; and
// the chooser of one table's schemes with the most recently run one preselected.

#include "modules/excel_import/forms/user_list_scheme.h"

#include "configdb/store_paths.h"
#include "modules/excel_import/forms/list_scheme.h"
#include "modules/excel_import/forms/scheme_chooser.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// No scheme is really run in this suite: the hook that would do it is replaced by one that notes
// the alias and the mode in runs. Each test has its own empty SCHEME.DAT, and the dictionary is
// shared by the suite.
class SchemeTree : public ::testing::Test {
protected:
    // The dictionary describes DOC_OC only. The program's own dictionary is not there to go
    // back to, so the manager keeps this one's list for the rest of the run.
    static void SetUpTestSuite()
    {
        tablesFolder = new TempFolder;
        const QString tables = tablesFolder->File(QStringLiteral("TBLMAN.DAT"));
        TConfigBase dictionary;
        ASSERT_TRUE(dictionary.Create(tables));
        TTblInfo info;
        info.Alias = QStringLiteral("DOC_OC");
        info.Caption = QStringLiteral("Документы по ОС");
        TTblField* f = info.Fields.Add();
        f->Alias = f->FieldName = QStringLiteral("ID");
        info.SaveToConfig(dictionary, -1, false);
        dictionary.Close();
        GetTblMan()->SetStoreName(tables);
    }
    static void TearDownTestSuite()
    {
        delete tablesFolder;
        tablesFolder = nullptr;
    }
    static inline TempFolder* tablesFolder = nullptr;

    void SetUp() override
    {
        saved = StorePlaces().SchemeDatPath;
        file = folder.File(QStringLiteral("SCHEME.DAT"));
        StorePlaces().SchemeDatPath = file;
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.Close();
        // The hooks belong to the whole process, so the present one is kept for TearDown.
        previousRun = SchemeEditorSteps().RunWorkScheme;
        // Notes a run as alias and mode, for example "БАЛАНС/1". The alias is read from the list's
        // working scheme, so an entry also proves that the tree had selected the right scheme in
        // the list before calling.
        SchemeEditorSteps().RunWorkScheme = [this](TListScheme& list) {
            QString alias;
            list.WorkScheme().GetString(QStringLiteral("PROPERTY\\"), 50, alias);
            runs << alias + u'/' + QString::number(list.ImportMode());
        };
    }
    // The recording hook holds a pointer to this fixture and must be gone before the fixture is.
    void TearDown() override
    {
        SchemeEditorSteps().RunWorkScheme = previousRun;
        StorePlaces().SchemeDatPath = saved;
    }

    // Writes one scheme as a part of the store. The table alias is stored exactly as given, letter
    // case included, which the tests with "doc_oc" depend on. No book.xlsx is made, since the runs
    // are only recorded.
    void Scheme(const QString& alias, const QString& description, const QString& table, int imtype)
    {
        TCBExt s(file, QLatin1String(kAllSchemes), alias);
        ASSERT_GT(s.OpenStore(), 0);
        s.SetString(QStringLiteral("PROPERTY\\"), 10, description);
        s.SetString(QStringLiteral("PROPERTY\\"), 50, alias);
        s.SetLong(QStringLiteral("PROPERTY\\"), 1, 0);
        s.SetLong(QStringLiteral("IMTYPE\\"), 1, imtype);
        s.SetString(QStringLiteral("TABLE\\"), 10, table);
        s.SetString(QStringLiteral("EXCEL\\PROPERTY\\"), 10, QStringLiteral("book.xlsx"));
        s.CloseStore();
    }
    // Each top node's text, its children's texts indented under it.
    static QStringList Nodes(const QTreeWidget& tree)
    {
        QStringList out;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* top = tree.topLevelItem(i);
            out << top->text(0);
            for (int c = 0; c < top->childCount(); ++c) out << QStringLiteral("  ") + top->child(c)->text(0);
        }
        return out;
    }
    // Sends the single click first, as a real double click does, so the item is current when the
    // second event arrives. The item must be in view: Qt gives no usable rectangle for one under a
    // collapsed parent.
    static void DoubleClick(QTreeWidget& tree, QTreeWidgetItem* item)
    {
        const QPoint at = tree.visualItemRect(item).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    }
    static void Select(QTreeWidget& tree, QTreeWidgetItem* item)
    {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }

    TempFolder folder;
    QString file, saved;
    std::function<void(TListScheme&)> previousRun;
    // One "alias/mode" entry for each call of the run hook, in order of the calls.
    QStringList runs;
    ScriptedPrompts prompts;
};

}  // namespace

TEST_F(SchemeTree, SchemesStandUnderTheirTablesAndTheToggleNodeOpensAndClosesTheWholeTree)
{
    // Written in a different order from the one expected in the tree, so the test shows that the
    // tables are sorted. Capitals come before small letters: DOC_OC, PRICE, doc_oc. PRICE is not
    // in the dictionary and so stands without a caption.
    Scheme(QStringLiteral("ЦЕНЫ"), QStringLiteral("Цены поставщика"), QStringLiteral("PRICE"), 1);
    Scheme(QStringLiteral("БАЛАНС"), QStringLiteral("Остатки"), QStringLiteral("DOC_OC"), 1);
    Scheme(QStringLiteral("АКТЫ"), QStringLiteral("Акты приемки"), QStringLiteral("doc_oc"), 0);
    // With neither table nor description the scheme still gets a node: it stands under "Таблица не
    // описана", with empty brackets.
    Scheme(QStringLiteral("ПУСТАЯ"), QString(), QString(), 0);
    TListScheme list;
    TUserListScheme tree(list);
    tree.FillTree();
    // The empty table sorts first; the dictionary is asked without regard to case, but the
    // aliases differ as texts, so each makes its own node.
    EXPECT_EQ(Nodes(*tree.TreeView1), (QStringList{
                                          "Развернуть список",
                                          "Таблица не описана",
                                          "  ПУСТАЯ [  ]",
                                          "DOC_OC < Документы по ОС >",
                                          "  БАЛАНС [ Остатки ]",
                                          "PRICE",
                                          "  ЦЕНЫ [ Цены поставщика ]",
                                          "doc_oc < Документы по ОС >",
                                          "  АКТЫ [ Акты приемки ]",
                                      }));
    // Counts the table nodes without the toggle node: five top nodes give 4.
    EXPECT_EQ(tree.GroupCount, 4);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidget& view = *tree.TreeView1;
    DoubleClick(view, view.topLevelItem(0));
    EXPECT_EQ(tree.ExpandedCount, 4);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("Свернуть список"));
    // Starts at 1 because node 0 is the toggle node, which has no schemes under it.
    for (int i = 1; i < view.topLevelItemCount(); ++i) EXPECT_TRUE(view.topLevelItem(i)->isExpanded());
    tree.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("excel_scheme_tree.png")));
    DoubleClick(view, view.topLevelItem(0));
    EXPECT_EQ(tree.ExpandedCount, 0);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("Развернуть список"));
    for (int i = 1; i < view.topLevelItemCount(); ++i) EXPECT_FALSE(view.topLevelItem(i)->isExpanded());

    // One table opened and closed by itself: the toggle node follows.
    view.topLevelItem(3)->setExpanded(true);
    // One open table is enough to turn the toggle node's text to closing the list.
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("Свернуть список"));
    view.topLevelItem(2)->setExpanded(true);
    view.topLevelItem(3)->setExpanded(false);
    // Nodes 3 and 2 were opened and 3 closed again, so one is still open and the text stays. Only
    // when node 2 closes as well, and none is left open, does it change back.
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("Свернуть список"));
    view.topLevelItem(2)->setExpanded(false);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("Развернуть список"));
    // Neither the double clicks on the toggle node nor the opening of tables started a scheme.
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
}

// The tree runs schemes through a list that is never shown here: a scheme node first selects its
// scheme there, then the run hook is called with that list.
TEST_F(SchemeTree, ASchemeNodeRunsItsSchemeInItsModeAndATableNodeRunsNothing)
{
    Scheme(QStringLiteral("ЦЕНЫ"), QStringLiteral("Цены"), QStringLiteral("PRICE"), 1);
    Scheme(QStringLiteral("АКТЫ"), QStringLiteral("Акты"), QStringLiteral("DOC_OC"), 0);
    Scheme(QStringLiteral("БАЛАНС"), QStringLiteral("Остатки"), QStringLiteral("DOC_OC"), 1);
    TListScheme list;
    TUserListScheme tree(list);
    tree.FillTree();
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidget& view = *tree.TreeView1;
    // The scheme nodes must be unfolded before they can be clicked by position.
    view.expandAll();
    // Node 0 is the toggle node, 1 is DOC_OC and 2 is PRICE. Under DOC_OC stand АКТЫ and then
    // БАЛАНС.
    QTreeWidgetItem* docs = view.topLevelItem(1);
    ASSERT_EQ(docs->childCount(), 2);
    EXPECT_EQ(docs->child(1)->text(0), QStringLiteral("БАЛАНС [ Остатки ]"));

    Select(view, docs);
    QTest::mouseClick(tree.GoSchemeBtn, Qt::LeftButton);
    DoubleClick(view, docs);
    // With a table node selected, both the button and the double click do nothing, and no message
    // is shown either.
    EXPECT_TRUE(runs.isEmpty());
    // The button and a double click run the selected scheme in its own mode: IMTYPE 0 the
    // Excel 4.0 mode, 1 all versions.
    Select(view, docs->child(1));
    QTest::mouseClick(tree.GoSchemeBtn, Qt::LeftButton);
    DoubleClick(view, view.topLevelItem(2)->child(0));
    DoubleClick(view, docs->child(0));
    // Three actions, three entries: the single click that comes before each double click does not
    // start a run of its own.
    EXPECT_EQ(runs, (QStringList{"БАЛАНС/1", "ЦЕНЫ/1", "АКТЫ/0"}));
    EXPECT_TRUE(prompts.shown().empty());
}

// Checks the tree over a store without schemes, then the menu command, which opens a tree of its
// own.
TEST_F(SchemeTree, AnEmptyStoreGivesTheToggleNodeAloneAndTheMenuCommandShowsTheTree)
{
    TListScheme list;
    TUserListScheme tree(list);
    tree.FillTree();
    EXPECT_EQ(Nodes(*tree.TreeView1), QStringList{"Развернуть список"});
    EXPECT_EQ(tree.GroupCount, 0);

    // Added after the tree above was filled. The command reads the store afresh, so its window
    // shows the scheme.
    Scheme(QStringLiteral("АКТЫ"), QStringLiteral("Акты"), QStringLiteral("DOC_OC"), 0);
    QStringList shown;
    // Set up before the command is called, since the command returns only when its window is
    // closed. The nodes are copied inside the handler, while the window still exists, and the
    // click on ExitBtn lets the command go on.
    auto done = WhenModalWindow([](QWidget* w) { return qobject_cast<TUserListScheme*>(w) != nullptr; },
                                [&](QWidget* w) {
                                    auto* t = qobject_cast<TUserListScheme*>(w);
                                    shown = Nodes(*t->TreeView1);
                                    shown.prepend(t->windowTitle());
                                    QTest::mouseClick(t->ExitBtn, Qt::LeftButton);
                                });
    ExcelImportRunForPeriod(QStringLiteral("202612"));
    EXPECT_TRUE(*done);
    EXPECT_EQ(shown, (QStringList{"Конвертация таблиц из рабочей книги Excel", "Развернуть список",
                                  "DOC_OC < Документы по ОС >", "  АКТЫ [ Акты ]"}));
    // The wait caption is recorded apart from the messages, so shown() can be empty although the
    // caption appeared.
    EXPECT_TRUE(prompts.wait.captions.contains(QStringLiteral("Формируется список схем...")));
    EXPECT_TRUE(prompts.shown().empty());
}

// Runs the chooser through a table of cases that share one store. It returns whether a scheme was
// chosen and hands the alias back through its second parameter.
TEST_F(SchemeTree, TheChooserOffersTheTablesSchemesWithTheLastRunOneSelected)
{
    Scheme(QStringLiteral("ВТОРАЯ"), QStringLiteral("Вторая"), QStringLiteral("DOC_OC"), 0);
    Scheme(QStringLiteral("ЦЕНЫ"), QStringLiteral("Цены"), QStringLiteral("PRICE"), 0);
    Scheme(QStringLiteral("АКТЫ"), QStringLiteral("Акты"), QStringLiteral("DOC_OC"), 0);
    Scheme(QStringLiteral("МАЛЫЕ"), QStringLiteral("Малые"), QStringLiteral("doc_oc"), 0);
    Scheme(QStringLiteral("ОСТАТКИ"), QStringLiteral("Остатки"), QStringLiteral("DOC_OC"), 0);
    // Stores the time of a scheme's last run as a number; the larger number is the later run. A
    // scheme without this value counts as not run.
    const auto runAt = [this](const QString& alias, double when) {
        TCBExt s(file, QLatin1String(kAllSchemes), alias);
        ASSERT_TRUE(s.SetFloat(QStringLiteral("PROPERTY\\"), 30, when));
    };
    struct Case {
        const char* what;
        const char* table;
        std::function<void()> before;
        int press;  // 1 OK, 2 Cancel, 3 a double click on the selected row
        QStringList rows;
        // The row expected to be preselected, counted from 0; -1 when the list is empty.
        int selected;
        bool chosen;
        const char* alias;
    };
    // In store order, as the schemes were made.
    const QStringList docs{"ВТОРАЯ [Вторая]", "АКТЫ [Акты]", "ОСТАТКИ [Остатки]"};
    // The order matters, because run times written by one case stay for the next. АКТЫ gets
    // 46000.5 and is selected; then ОСТАТКИ gets 46001.25 and wins, and it is still row 2 in the
    // cancelled case, which writes nothing. For a table without schemes the window opens all the
    // same, but OK chooses nothing.
    const std::vector<Case> cases = {
        {"none run: the first", "DOC_OC", [] {}, 1, docs, 0, true, "ВТОРАЯ"},
        {"only the second run", "DOC_OC", [&] { runAt(QStringLiteral("АКТЫ"), 46000.5); }, 1, docs, 1, true, "АКТЫ"},
        {"a later run wins", "DOC_OC", [&] { runAt(QStringLiteral("ОСТАТКИ"), 46001.25); }, 3, docs, 2, true, "ОСТАТКИ"},
        {"cancelled", "DOC_OC", [] {}, 2, docs, 2, false, ""},
        {"the alias as written", "doc_oc", [] {}, 1, {"МАЛЫЕ [Малые]"}, 0, true, "МАЛЫЕ"},
        {"a table without schemes", "NONE", [] {}, 1, {}, -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        QStringList rows;
        // Neither a row nor the -1 of an empty list, so a handler that did not run cannot pass for
        // a result.
        int selected = -2;
        auto done = WhenModalWindow([](QWidget* w) { return qobject_cast<TListSchemeFT*>(w) != nullptr; },
                                    [&](QWidget* w) {
                                        auto* chooser = qobject_cast<TListSchemeFT*>(w);
                                        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Список схем"));
                                        QListWidget* list = chooser->TblList;
                                        // Joins the alias with the description, which the item
                                        // carries as data under Qt::UserRole + 1, into the form
                                        // used by the expected rows.
                                        for (int i = 0; i < list->count(); ++i)
                                            rows << list->item(i)->text() + QStringLiteral(" [") +
                                                        list->item(i)->data(Qt::UserRole + 1).toString() + u']';
                                        selected = list->currentRow();
                                        if (c.press == 1) QTest::mouseClick(chooser->OkBtn, Qt::LeftButton);
                                        if (c.press == 2) QTest::mouseClick(chooser->CancelBtn, Qt::LeftButton);
                                        if (c.press == 3) {
                                            chooser->grab().save(QDir(QCoreApplication::applicationDirPath())
                                                                     .filePath(QStringLiteral("excel_scheme_chooser.png")));
                                            // The double click goes to the row the chooser
                                            // preselected and must have the same effect as OK on
                                            // it.
                                            const QPoint at = list->visualItemRect(list->currentItem()).center();
                                            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                                            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                                        }
                                    });
        // Starts with a text that no case expects, so it shows that the alias is written every
        // time: cancelling or an empty list leaves it empty, not as it was.
        QString alias = QStringLiteral("прежний");
        EXPECT_EQ(ChooseImportScheme(QLatin1String(c.table), alias), c.chosen);
        EXPECT_TRUE(*done);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(selected, c.selected);
        // The aliases are Cyrillic and need decoding from UTF-8, while the table names passed
        // above are plain Latin.
        EXPECT_EQ(alias, QString::fromUtf8(c.alias));
    }
    EXPECT_TRUE(prompts.shown().empty());
}
