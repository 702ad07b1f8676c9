// The tree window of table forms on each server: the tree of the groups inside the table and
// in a group table of their own, the start node, the records a node selects strictly and
// through the groups below, the all-groups node, the tree query and the reload.

#include "platform/db/field.h"
#include "tableforms/forms/grid_keys.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_toolbar.h"
#include "platform/db/query.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_lookup.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/cargo_reader.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/code_filters.h"
#include "tables/tbl_services.h"
#include "tables/xfilters.h"
#include "tables/xorders.h"
#include "tables/xtable.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_lookup.h"

#include <QApplication>
#include <QList>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <atomic>

namespace {

class TfTree : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        // Groups inside the table: 1 Здания with 11 Склады and 12 Офисы, 2 Машины.
        MakeGroups("TREE1", "GRP", {{"1", "0", "Здания"}, {"11", "1", "Склады"}, {"12", "1", "Офисы"}, {"2", "0", "Машины"}});
        // A group table for the cards: A Активы with B Здания below it, Z Прочее.
        MakeGroups("GROUPS", "PARENT",
                   {{"A", "0", "Активы"}, {"B", "A", "Здания"}, {"Z", "0", "Прочее"},
                    {"L", "A", "Машины и оборудование цехов"}});
    }
    // A table of groups: KOD, the parent's code and NAIM, keyed by KOD.
    void MakeGroups(const QString& alias, const char* parent, const std::vector<QVariantList>& rows)
    {
        TTblInfo info;
        Describe(info, alias);
        AddField(info, "KOD", 1, 10);
        AddField(info, parent, 1, 10);
        AddField(info, "NAIM", 1, 30);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = alias + "_PK";
        pk->Key = "KOD";
        pk->Primary = pk->Unique = true;
        MakeTable(info, rows);
    }
    // Numeric groups with a group flag, and an index on the group field for restrictions.
    void MakeNumericGroups()
    {
        TTblInfo info;
        Describe(info, "TREEN");
        AddField(info, "KOD", 0, 0, 0, {}, 11);
        AddField(info, "GRP", 0, 0, 0, {}, 11);
        AddField(info, "NAIM", 1, 30);
        AddField(info, "PRIZ", 1, 1);
        AddField(info, "PATH", 1, 40);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "TREEN_PK";
        pk->Key = "KOD";
        pk->Primary = pk->Unique = true;
        TTblIndex* byGroup = info.Indexes.Add();
        byGroup->Name = "TREEN_GRP";
        byGroup->Key = "GRP;KOD";
        MakeTable(info, {{1, 0, "Здания", "T"}, {11, 1, "Склады", "T"}, {12, 1, "Офисы", "F"}, {2, 0, "Машины", "T"},
                         {21, 2, "Краны", "F"}});
    }
    // A tree of the groups inside the table: KOD, GRP and NAIM shown.
    void SaveTree(const QString& alias, const char* table, const QString& title,
                  const std::function<void(TTfInfo&)>& more)
    {
        Save(alias, title, [&](TTfInfo& i) {
            i.TblAlias = QString::fromLatin1(table);
            i.Columns.Clear();
            for (const char* f : {"KOD", "GRP", "NAIM"}) {
                TTfColumn& c = *i.Columns.Add();
                c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
            }
            i.TreeMode = 1;
            i.CodeField = "KOD";
            i.GroupField = "GRP";
            i.GroupNameField = "NAIM";
            if (more) more(i);
        });
        Item(alias).TblAlias = QString::fromLatin1(table);
    }
    void SaveNumeric(const QString& alias, const std::function<void(TTfInfo&)>& more = {})
    {
        SaveTree(alias, "TREEN", "Группы по номерам", more);
    }
    void SaveSelf(const QString& alias, const std::function<void(TTfInfo&)>& more = {})
    {
        SaveTree(alias, "TREE1", "Группы", more);
    }
    void SaveCards(const QString& alias, quint8 filterFlags)
    {
        Save(alias, "Карточки по группам", [&](TTfInfo& i) {
            i.TreeMode = 2;
            i.GroupTable = "GROUPS";
            i.CodeField = "KOD";
            i.GroupField = "PARENT";
            i.GroupNameField = "NAIM";
            i.GroupTableCodeField = "Kod";
            i.GroupFilterFlags = filterFlags;
        });
    }
    TTfTreeForm* OpenTree(const QString& alias) { return dynamic_cast<TTfTreeForm*>(Open(alias)); }
    static QString Current(TTfTreeForm& f) { return f.Tree().currentItem() ? f.Tree().currentItem()->text(0) : "-"; }
    void Choose(TTfTreeForm& f, const QString& text)
    {
        const auto found = f.Tree().findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        f.Tree().setCurrentItem(found.first());
        QApplication::processEvents();
    }
    void CloseAll()
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) sub->close();
        QApplication::processEvents();
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfTree, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

TEST_P(TfTree, GroupsInsideTheTableFormTheTreeAndTheStartNodeFollowsTheDescription)
{
    struct Case {
        int startGroup;
        const char* selected;
    };
    int n = 0;
    for (const Case c : {Case{0, "Все группы"}, Case{1, "По группам"}, Case{2, "Здания"}, Case{3, "Машины"},
                         Case{9, "Машины"}}) {
        const QString alias = QStringLiteral("OC_SELF%1").arg(++n);
        SaveSelf(alias, [&](TTfInfo& i) { i.StartGroup = c.startGroup; });
        TTfTreeForm* form = OpenTree(alias);
        ASSERT_NE(form, nullptr) << alias.toStdString();
        EXPECT_EQ(Current(*form), QString::fromUtf8(c.selected)) << c.startGroup;
        CloseAll();
    }

    SaveSelf("OC_SELF");
    TTfTreeForm* form = OpenTree("OC_SELF");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Tree().topLevelItemCount(), 2);
    QTreeWidgetItem* byGroups = form->Tree().topLevelItem(1);
    ASSERT_EQ(byGroups->childCount(), 2);
    EXPECT_EQ(byGroups->child(0)->text(0), "Здания");
    EXPECT_EQ(byGroups->child(0)->childCount(), 2);
    EXPECT_EQ(form->Tree().FindNode("11")->text(0), "Склады");
    // The by-groups node: the top code or no group at all.
    EXPECT_EQ(form->GroupCondition(byGroups), "(GRP='0' Or GRP=Null)");
    Choose(*form, "Здания");
    EXPECT_EQ(form->Table()->RecordCount(), 2);  // Склады and Офисы, strictly
    Choose(*form, "Все группы");
    EXPECT_EQ(form->Table()->RecordCount(), 4);
    // Ctrl+N appends below the rows, which stay in sight above the new one.
    {
        QApplication::setActiveWindow(&main.area);
        form->Grid().setFocus();
        QTest::keyClick(&form->Grid(), Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(form->Table()->State(), dsInsert);
        const TXDBGrid& grid = form->Grid();
        // The title line, the four groups and the new record on the last line.
        EXPECT_EQ(grid.RowCount(), 6);
        EXPECT_EQ(grid.Row(), 5);
        TfWindowFrame(form)->grab().save(QStringLiteral("tf_tree_ctrl_n.png"));
        form->Table()->Cancel();
        QApplication::processEvents();
    }
    form->StrictSelection = 0;
    // The groups below in the tree's order (by name): Офисы before Склады.
    EXPECT_EQ(form->GroupCondition(form->Tree().FindNode("1")), "GRP='1' OR GRP='12' OR GRP='11'");

    // A tree query whose FROM names two tables keeps both and takes the join as condition.
    form->Info()->ExtCondition = "  FROM TREE1 T, GROUPS G WHERE T.KOD = G.KOD";
    EXPECT_EQ(form->TreeQuery(), "SELECT KOD, GRP, NAIM FROM TREE1 T, GROUPS G WHERE T.KOD = G.KOD ORDER BY GRP,NAIM");
    form->Info()->ExtCondition = "FROM TREE1 T";
    EXPECT_EQ(form->TreeQuery(), "SELECT KOD, GRP, NAIM FROM TREE1 T ORDER BY GRP,NAIM");
    // The window filter of application code narrows the groups inside the table, NULL compared as SQL does.
    form->Info()->ExtCondition.clear();
    form->SetWindowFilterText("GRP <> NULL");
    const QString query = form->TreeQuery();
    EXPECT_TRUE(query.startsWith("SELECT KOD, GRP, NAIM FROM TREE1 WHERE GRP")) << query.toStdString();
    EXPECT_TRUE(query.contains("IS NOT NULL")) << query.toStdString();
    CloseAll();
}

TEST_P(TfTree, AGroupTableSelectsTheCardsOfAGroupStrictlyOrWithTheGroupsBelow)
{
    SaveCards("OC_BYGROUP", 2);  // strict, the mode shown
    TTfTreeForm* form = OpenTree("OC_BYGROUP");
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->GroupTable, nullptr);
    EXPECT_TRUE(form->findChild<QWidget*>("DBStatusBar")->isVisibleTo(form));
    EXPECT_EQ(form->StrictSelection, 1);
    Choose(*form, "Активы");
    EXPECT_EQ(form->Table()->RecordCount(), 1);
    EXPECT_EQ(form->Table()->FieldByName("ID").AsInteger(), 1);
    form->ToggleSelectionMode();  // through: Здания below Активы comes along
    EXPECT_EQ(form->StrictSelection, 0);
    EXPECT_EQ(form->Table()->RecordCount(), 2);
    EXPECT_EQ(form->findChild<QLabel*>("DBStatusBar")->text(), "Режим: сквозной отбор");
    form->Tree().expandAll();
    QApplication::processEvents();
    TfWindowFrame(form)->grab().save(QStringLiteral("tf_tree_form.png"));
    // The long name is shown whole: its row is as wide as its text, the tree scrolls.
    {
        QTreeWidgetItem* longest = form->Tree().FindNode("L");
        ASSERT_NE(longest, nullptr);
        const QRect row = form->Tree().visualItemRect(longest);
        const int text = form->Tree().fontMetrics().horizontalAdvance(longest->text(0));
        EXPECT_GE(form->Tree().columnWidth(0) - row.left(), text);
    }
    Choose(*form, "Прочее");
    EXPECT_EQ(form->Table()->RecordCount(), 1);
    EXPECT_EQ(form->Table()->FieldByName("ID").AsInteger(), 3);
    Choose(*form, "Все группы");
    EXPECT_EQ(form->Table()->RecordCount(), 3);

    // A pending record that cannot be posted keeps the node.
    Choose(*form, "Прочее");
    form->Table()->Edit();
    form->Table()->FieldByName("ID").SetValue(1);  // the key of another card
    prompts.Answer(mrOk, "");
    Choose(*form, "Активы");
    EXPECT_EQ(Current(*form), "Прочее");
    form->Table()->Cancel();

    // The selected group becomes the default node; the all-groups node drops it.
    prompts.Answer(mrYes, "Установить текущий элемент в качестве умолчания?");
    form->SetDefaultNode();
    EXPECT_EQ(form->Info()->TreeNodeKey, "Z");
    Choose(*form, "Все группы");
    prompts.Answer(mrOk, "При таком положении в дереве умолчание отменяется");
    form->SetDefaultNode();
    EXPECT_EQ(form->Info()->TreeNodeKey, "");
    prompts.Answer(mrOk, "Но оно не было установлено");
    form->SetDefaultNode();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, "Элемент по умолчанию");
    Choose(*form, "Прочее");

    // The reload keeps the node by its code.
    form->ReloadTree();
    EXPECT_EQ(Current(*form), "Прочее");
    EXPECT_EQ(form->Table()->RecordCount(), 1);
    CloseAll();

    // The default node is kept with the window's layout and opens the window next time.
    TTfTreeForm* again = OpenTree("OC_BYGROUP");
    ASSERT_NE(again, nullptr);
    Choose(*again, "Прочее");
    prompts.Answer(mrYes, "Установить текущий элемент в качестве умолчания?");
    again->SetDefaultNode();
    Choose(*again, "Все группы");
    CloseAll();
    TTfTreeForm* third = OpenTree("OC_BYGROUP");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Current(*third), "Прочее");
    EXPECT_EQ(third->Table()->RecordCount(), 1);
    CloseAll();

    SaveCards("OC_THROUGH", 1);  // through from the start, the mode not shown
    TTfTreeForm* through = OpenTree("OC_THROUGH");
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(through->StrictSelection, 0);
    EXPECT_FALSE(through->findChild<QWidget*>("DBStatusBar")->isVisibleTo(through));
    CloseAll();
}

// A tree look-up window as the tree window sees it: its own tree of the same groups.
class FakeTreeLookup : public QObject, public TTfTreeLookupLink {
public:
    TDBTreeView& LookupTree() override { return tree; }
    TDBTreeView tree;
};

TEST_P(TfTree, TheTreeQueryTakesTheGroupFlagAndTheStoredConditionLoggedOnce)
{
    MakeNumericGroups();
    struct Audit : TblServices {
        void LogStoredSqlUse(const QString& text) override { logged << text; }
        QStringList logged;
    } audit;
    TblServices* previous = SetTblServices(&audit);
    const QStringList& logged = audit.logged;
    SaveNumeric("OC_NUM", [](TTfInfo& i) {
        i.GroupFlagField = "PRIZ";
        i.ExtCondition = "KOD < 100";
    });
    TTfTreeForm* form = OpenTree("OC_NUM");
    ASSERT_NE(form, nullptr);
    // Only the rows flagged as groups make the tree.
    EXPECT_EQ(form->Tree().FindNode("12"), nullptr);
    ASSERT_NE(form->Tree().FindNode("11"), nullptr);
    EXPECT_EQ(form->TreeQuery(), "SELECT KOD, GRP, NAIM FROM TREEN WHERE (PRIZ = 'T') And (KOD < 100) ORDER BY GRP,NAIM");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("OC_NUM")) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains("KOD < 100")) << logged[0].toStdString();
    // Numbers are compared as numbers; a top code that is not digits selects nothing by it.
    EXPECT_EQ(form->GroupCondition(form->Tree().topLevelItem(1)), "(GRP=0 Or GRP=Null)");
    EXPECT_EQ(form->GroupCondition(form->Tree().FindNode("1")), "GRP=1");
    TCodes* machines = form->Tree().NodeEntry(form->Tree().FindNode("2"));
    ASSERT_NE(machines, nullptr);
    machines->Code = "2A";
    EXPECT_EQ(form->GroupCondition(machines->Node), "GRP<0");
    machines->Code = "2";
    form->StrictSelection = 0;
    EXPECT_EQ(form->GroupCondition(form->Tree().FindNode("1")), "GRP=1 OR GRP=11");
    CloseAll();
    SetTblServices(previous);

    // Sorted by code (a negative start group), the window opens on every record; a default
    // node that no longer exists falls back to the start group.
    SaveNumeric("OC_NUM2", [](TTfInfo& i) {
        i.StartGroup = -1;
        i.TreeNodeKey = "99";
    });
    form = OpenTree("OC_NUM2");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->TreeQuery().endsWith("ORDER BY KOD"));
    EXPECT_EQ(Current(*form), "Все группы");
    EXPECT_EQ(form->Table()->RecordCount(), 5);
    CloseAll();

    // A text code with an apostrophe is the server's literal.
    SaveSelf("OC_SELFQ");
    form = OpenTree("OC_SELFQ");
    ASSERT_NE(form, nullptr);
    TCodes* entry = form->Tree().NodeEntry(form->Tree().FindNode("2"));
    ASSERT_NE(entry, nullptr);
    entry->Code = "2'; DROP TABLE TREE1; --";
    EXPECT_EQ(form->GroupCondition(form->Tree().FindNode("2")), "GRP='2''; DROP TABLE TREE1; --'");
    CloseAll();
}

TEST_P(TfTree, TheKeyRestrictionTakesTheGroupInAFreeSlotOrRefusesTheNode)
{
    MakeNumericGroups();
    SaveNumeric("OC_RESTR", [](TTfInfo& i) {
        i.GroupByRestrict = true;
        i.StartGroup = 1;
        // The order by groups, and the default one by code with prefix search.
        for (const char* index : {"TREEN_GRP", "TREEN_PK"}) {
            TOrder* order = i.Orders.Add();
            order->OrderTitle = order->IndexName = QString::fromLatin1(index);
            order->IsDefault = order->PrefixSearch = index == std::string_view("TREEN_PK");
        }
    });
    TTfTreeForm* form = OpenTree("OC_RESTR");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    EXPECT_EQ(Current(*form), "По группам");
    EXPECT_EQ(table.RestrictInfo.KeyField[0], "GRP");
    EXPECT_EQ(table.RestrictInfo.KeyVal[0], "0");
    EXPECT_EQ(table.RecordCount(), 2);
    Choose(*form, "Здания");
    EXPECT_EQ(table.RestrictInfo.NumKeyVals, 1);
    EXPECT_EQ(table.RestrictInfo.KeyVal[0], "1");
    EXPECT_EQ(table.RecordCount(), 2);  // Склады and Офисы
    EXPECT_TRUE(table.ServFilters.GetSQL().isEmpty());
    ASSERT_NE(table.Orders().CurrentOrder, nullptr);
    EXPECT_EQ(table.Orders().CurrentOrder->IndexName, "TREEN_GRP");
    Choose(*form, "Все группы");
    EXPECT_EQ(table.RestrictInfo.NumKeyVals, 0);
    EXPECT_EQ(table.RecordCount(), 5);
    // Every record again in the form's own order.
    EXPECT_EQ(table.Orders().CurrentOrder->IndexName, "TREEN_PK");
    EXPECT_EQ(table.FieldByName("KOD").AsInteger(), 1);
    CloseAll();

    // All four key slots taken by other fields: the group's node is refused, the node stays.
    SaveNumeric("OC_FULL", [](TTfInfo& i) {
        i.GroupByRestrict = true;
        i.Restrict.KeyField[0] = "KOD";
        i.Restrict.KeyField[1] = "NAIM";
        i.Restrict.KeyField[2] = "PRIZ";
        i.Restrict.KeyField[3] = "KOD";
    });
    form = OpenTree("OC_FULL");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Current(*form), "Все группы");
    prompts.Answer(mrOk, "Нет свободного поля ограничения для группы");
    Choose(*form, "Машины");
    EXPECT_EQ(Current(*form), "Все группы");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form->Table()->RecordCount(), 5);
    CloseAll();
}

// A local copy caching the tree holds the chosen branch only: each branch chosen loads it anew
// from the server, so rows another user added there meanwhile come with it.
TEST_P(TfTree, ACopyCachingTheTreeReloadsFromTheServerOnEveryBranchChosen)
{
    MakeNumericGroups();
    SaveNumeric("OC_RESTR", [](TTfInfo& i) {
        i.GroupByRestrict = true;
        i.StartGroup = 1;
    });
    TTfCom com;
    com.TfAlias = "OC_RESTR";
    com.OnInit = [](TTfCom& c) {
        auto* copy = new TTempCargo;
        c.TempCargo = copy;
        copy->CachesTree = true;
        copy->Attach(c);
        c.OnDestroy = [](TTfCom& sender) { FreeTempCargo(sender); };
    };
    TTfTreeForm* form = dynamic_cast<TTfTreeForm*>(Open("OC_RESTR", &com));
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    ASSERT_TRUE(table.FUseTempCargo);
    EXPECT_TRUE(form->TempCopy.Present);
    EXPECT_EQ(Current(*form), "По группам");
    EXPECT_EQ(table.RecordCount(), 2);
    db->Execute("INSERT INTO TREEN (KOD, GRP, NAIM, PRIZ) VALUES (13, 1, 'Гаражи', 'F')");
    Choose(*form, "Здания");
    EXPECT_EQ(table.RecordCount(), 3);  // Склады, Офисы and the new Гаражи
    prompts.Answer(mrYes, "Вы действительно готовы подожать?");
    Choose(*form, "Все группы");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(table.RecordCount(), 6);
    CloseAll();
}

// A copy loading in the background, its window opening on a branch: the opening loads the copy
// once, with that branch, so a row another user wrote just before the opening is among the rows
// shown; the record the user moves to stays while the rest arrives, an edit of it reaches the
// server without a word about another user, and the next branch chosen shows its own rows.
TEST_P(TfTree, ABackgroundCopyOpeningOnABranchLoadsThatBranchOnce)
{
    db->StartTransaction();
    for (int id = 100; id < 200; ++id)
        db->Execute(QStringLiteral("INSERT INTO CARDS (ID, NAIM, KOD) VALUES (%1, 'Склад %1', 'B')").arg(id));
    for (int id = 200; id < 300; ++id)
        db->Execute(QStringLiteral("INSERT INTO CARDS (ID, NAIM, KOD) VALUES (%1, 'Кран %1', 'Z')").arg(id));
    db->Commit();
    Save("OC_BACK", "Карточки по группам", [](TTfInfo& i) {
        i.TreeMode = 2;
        i.GroupTable = "GROUPS";
        i.CodeField = "KOD";
        i.GroupField = "PARENT";
        i.GroupNameField = "NAIM";
        i.GroupTableCodeField = "Kod";
        i.GroupFilterFlags = 2;
        i.StartGroup = 3;  // the second group: Прочее
    });
    TTfCom com;
    com.TfAlias = "OC_BACK";
    TTempCargo* copy = nullptr;
    std::atomic<int> loaders{0};
    com.OnInit = [&](TTfCom& c) {
        copy = new TTempCargo;
        c.TempCargo = copy;
        copy->CachesTree = true;
        copy->Background = true;
        copy->UseFormFilter = true;
        copy->SortMode = "1";
        copy->BeforeBatch = [&loaders](int batch) {
            if (batch == 0) ++loaders;
        };
        copy->Attach(c);
        c.OnDestroy = [](TTfCom& sender) { FreeTempCargo(sender); };
    };
    db->Execute("INSERT INTO CARDS (ID, NAIM, KOD) VALUES (500, 'Гараж', 'Z')");
    TTfTreeForm* form = dynamic_cast<TTfTreeForm*>(Open("OC_BACK", &com));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(copy, nullptr);
    TXTable& table = *form->Table();
    EXPECT_EQ(Current(*form), "Прочее");
    EXPECT_FALSE(copy->LoadPending());
    // The codes of the rows outside the branch.
    auto strangers = [&table](const QString& code) {
        QStringList wrong;
        table.DisableControls();
        const TBookmark here = table.GetBookmark();
        for (table.First(); !table.Eof(); table.Next())
            if (table.FieldByName("KOD").AsString() != code) wrong << table.FieldByName("ID").AsString();
        table.GotoBookmark(here);
        table.EnableControls();
        return wrong.join(u',').toStdString();
    };
    main.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.area));
    form->Grid().setFocus();
    GridKey(&form->Grid(), Qt::Key_Down);
    GridKey(&form->Grid(), Qt::Key_Down);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 201);
    QTRY_VERIFY_WITH_TIMEOUT(copy->Reader && copy->Reader->Finished(), 60000);
    // A load left over from the opening would bring every group's rows in on a later turn.
    QTest::qWait(50);
    EXPECT_EQ(loaders.load(), 1);
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 201);
    EXPECT_EQ(table.RecordCount(), 102);  // Авто, the hundred cranes and the garage
    EXPECT_EQ(strangers("Z"), "");
    EXPECT_TRUE(table.Locate("ID", Variant(500)));
    GridKey(&form->Grid(), Qt::Key_Home, Qt::ControlModifier);
    GridKey(&form->Grid(), Qt::Key_Down);
    GridKey(&form->Grid(), Qt::Key_Down);
    ASSERT_EQ(table.FieldByName("ID").AsInteger(), 201);
    while (form->Grid().SelectedField() && form->Grid().SelectedField()->FieldName() != "NAIM")
        GridKey(&form->Grid(), Qt::Key_Right);
    ASSERT_NE(form->Grid().SelectedField(), nullptr);
    GridKey(&form->Grid(), Qt::Key_F2);
    GridKey(&form->Grid(), Qt::Key_A, Qt::ControlModifier);
    GridType(&form->Grid(), QStringLiteral("Кран первый"));
    GridKey(&form->Grid(), Qt::Key_Return);
    GridKey(&form->Grid(), Qt::Key_Down);
    {
        TQuery server;
        server.DatabaseName = "XTEST";
        server.SQL << "SELECT NAIM FROM CARDS WHERE ID = 201";
        server.Open();
        EXPECT_EQ(server.Fields()[0].AsString(), QStringLiteral("Кран первый"));
        server.Close();
    }
    EXPECT_TRUE(prompts.shown().empty()) << prompts.shown().front().text.toStdString();

    Choose(*form, "Здания");
    QTRY_VERIFY_WITH_TIMEOUT(copy->Reader && copy->Reader->Finished(), 60000);
    EXPECT_EQ(loaders.load(), 2);
    EXPECT_EQ(table.RecordCount(), 101);  // Здание and the hundred stores
    EXPECT_EQ(strangers("B"), "");
    EXPECT_TRUE(prompts.shown().empty());
    CloseAll();
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
}

TEST_P(TfTree, TheRecordFilterOfTheTreeSelectsTheBranchAndLeavesWithTheWindow)
{
    SaveSelf("OC_TFILT", [](TTfInfo& i) { i.TreeFilter = true; });
    TTfTreeForm* form = OpenTree("OC_TFILT");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    Choose(*form, "Здания");
    ASSERT_TRUE(table.CodeFilters.Contains("TfTreeFilter"));
    auto* filter = dynamic_cast<TTfTreeFilter*>(table.CodeFilters.Find("TfTreeFilter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Selection, 2);
    EXPECT_EQ(filter->Codes, QStringList{"1"});
    EXPECT_EQ(filter->Condition, "GRP='1'");
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_TRUE(table.ServFilters.GetSQL().isEmpty());
    form->ToggleSelectionMode();
    EXPECT_EQ(filter->Codes, (QStringList{"1", "12", "11"}));
    EXPECT_EQ(filter->Condition, "GRP='1' OR GRP='12' OR GRP='11'");
    EXPECT_EQ(table.RecordCount(), 2);
    Choose(*form, "Все группы");
    EXPECT_EQ(filter->Enabled, 0);
    EXPECT_EQ(table.RecordCount(), 4);
    CloseAll();
}

TEST_P(TfTree, GroupFieldsOfKindsSelectOnlyThroughTheirKind)
{
    Save("OC_KINDS", "Карточки по видам", [&](TTfInfo& i) {
        i.TreeMode = 2;
        i.GroupTable = "GROUPS";
        i.CodeField = "KOD";
        i.GroupField = "PARENT";
        i.GroupNameField = "NAIM";
        i.GroupTableCodeField = "Kod=A;NAIM=B";
    });
    TTfTreeForm* form = OpenTree("OC_KINDS");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GroupFields(), (QStringList{"KOD", "NAIM"}));
    TCodes* entry = form->Tree().NodeEntry(form->Tree().FindNode("Z"));
    ASSERT_NE(entry, nullptr);
    entry->Kind = "B";
    EXPECT_EQ(form->GroupCondition(form->Tree().FindNode("Z")), "NAIM='Z'");
    entry->Kind = "A";
    EXPECT_EQ(form->GroupCondition(form->Tree().FindNode("Z")), "KOD='Z'");
    entry->Kind.clear();
    EXPECT_EQ(form->GroupCondition(form->Tree().FindNode("Z")), "KOD='Z' Or NAIM='Z'");
    EXPECT_EQ(form->GroupCondition(form->Tree().topLevelItem(1)), "(KOD='0' Or KOD=Null) And (NAIM='0' Or NAIM=Null)");
    CloseAll();

    // A tree in a group table of its own without one is a bad description, shown once.
    Save("OC_NOGROUPS", "Без таблицы групп", [&](TTfInfo& i) {
        i.TreeMode = 2;
        i.CodeField = "KOD";
        i.GroupTableCodeField = "Kod";
    });
    prompts.Answer(mrOk, "");
    EXPECT_EQ(OpenTree("OC_NOGROUPS"), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TfTree, ACachedTreeAsksBeforeLoadingAllAndTheWidthAndNodeGoBackOnClose)
{
    SaveSelf("OC_CACHED", [](TTfInfo& i) { i.StartGroup = 2; });
    Item("OC_CACHED").Title = "Группы: отбор по подразделениям, счетам учета и видам от 01.01.2024 (копия)";
    TTfTreeForm* form = OpenTree("OC_CACHED");
    ASSERT_NE(form, nullptr);
    int reloads = 0;
    form->TempCopy = {true, true, [&reloads] { ++reloads; }};
    Choose(*form, "Машины");
    EXPECT_EQ(reloads, 1);
    prompts.Answer(mrNo, "Вы действительно готовы подожать?");
    Choose(*form, "Все группы");
    EXPECT_EQ(Current(*form), "Машины");
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption.toStdString(), "Группы");
    prompts.Answer(mrYes, "Вы действительно готовы подожать?");
    Choose(*form, "Все группы");
    EXPECT_EQ(Current(*form), "Все группы");
    EXPECT_EQ(reloads, 2);
    form->TempCopy = {};
    // The tree page's width is kept with the layout.
    form->findChild<QSplitter*>("RxSplitter1")->setSizes({177, 500});
    QApplication::processEvents();
    CloseAll();
    form = OpenTree("OC_CACHED");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Info()->TreePanelWidth, 177);
    EXPECT_EQ(form->findChild<QWidget*>("tsTree")->width(), 177);
    CloseAll();

    // Opened from a tree look-up: on its node, and the node goes back when the window closes.
    FakeTreeLookup lookup;
    lookup.tree.Caption1 = "Все группы";
    lookup.tree.Caption2 = "По группам";
    lookup.tree.TopGroupText = "0";
    TTable groups;
    groups.DatabaseName = "XTEST";
    groups.TableName = "TREE1";
    lookup.tree.DataSet = &groups;
    lookup.tree.TreeSQL = "SELECT KOD, GRP, NAIM FROM TREE1 ORDER BY GRP, NAIM";
    lookup.tree.BuildTree();
    lookup.tree.setCurrentItem(lookup.tree.FindNode("12"));
    int clicks = 0;
    lookup.tree.OnClick = [&clicks] { ++clicks; };
    ASSERT_TRUE(man().ShowForm(&lookup, &Item("OC_CACHED"), nullptr, false));
    form = dynamic_cast<TTfTreeForm*>(Item("OC_CACHED").Window);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Current(*form), "Офисы");
    Choose(*form, "Машины");
    TfWindowFrame(form)->grab().save(QStringLiteral("tf_tree_from_lookup.png"));
    lookup.tree.DataSet = nullptr;
    CloseAll();
    ASSERT_NE(lookup.tree.currentItem(), nullptr);
    EXPECT_EQ(lookup.tree.currentItem()->text(0), "Машины");
    EXPECT_EQ(clicks, 1);
}

// What the tests of editing share: a value of the database, a drop on a node of the tree.
QString DbValue(const QString& database, const QString& sql)
{
    TQuery q;
    q.DatabaseName = database;
    q.SQL << sql;
    q.Open();
    const QString value = q.Eof() ? QStringLiteral("<none>") : q.Fields()[0].AsString();
    q.Close();
    return value;
}
QString DbValue(const TXTable& table, const QString& sql) { return DbValue(table.DatabaseName, sql); }

void DropOn(TDBTreeView& tree, QTreeWidgetItem* target, const QString& mime)
{
    QMimeData data;
    data.setData(mime, QByteArray());
    const QPoint at = target ? tree.visualItemRect(target).center() : QPoint(5, tree.viewport()->height() - 2);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &drop);
    QApplication::processEvents();
}

// A node of the tree dragged by the mouse onto another.
void DragNode(TDBTreeView& tree, QTreeWidgetItem* from, QTreeWidgetItem* to)
{
    const QPoint start = tree.visualItemRect(from).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(tree.viewport(), start + QPoint(0, 2));
    QTest::mouseMove(tree.viewport(), start + QPoint(0, 3 * QApplication::startDragDistance()));
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, start);
    tree.setCurrentItem(from);
    QApplication::processEvents();
    DropOn(tree, to, TDBTreeView::NodeMimeType());
}

TEST_P(TfTree, ANewRecordJoinsTheSelectedGroupAndTheTreeFollowsPostsAndDeletes)
{
    SaveSelf("OC_EDIT");
    TTfTreeForm* form = OpenTree("OC_EDIT");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    TDBTreeView& tree = form->Tree();
    QApplication::setActiveWindow(&main.area);
    Choose(*form, "Здания");
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(table.State(), dsInsert);
    EXPECT_EQ(table.FieldByName("GRP").AsString(), "1");
    EXPECT_EQ(form->Grid().SelectedIndex(), form->FirstEditColumn());
    EXPECT_EQ(form->FirstEditColumn(), 2);  // NAIM: the code and the group are the tree's
    table.FieldByName("KOD").SetAsString("13");
    table.FieldByName("NAIM").SetAsString("Гаражи");
    table.Post();
    ASSERT_NE(tree.FindNode("13"), nullptr);
    EXPECT_EQ(tree.FindNode("13")->text(0), "Гаражи");
    EXPECT_EQ(tree.FindNode("13")->parent(), tree.FindNode("1"));
    // "Все группы" gives new records the top code.
    Choose(*form, "Все группы");
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(table.FieldByName("GRP").AsString(), "0");
    table.Cancel();
    // A renamed group renames its node; a group moved elsewhere moves its node.
    ASSERT_TRUE(table.Locate("KOD", Variant(QStringLiteral("2"))));
    table.Edit();
    table.FieldByName("NAIM").SetAsString("Машины и краны");
    table.Post();
    EXPECT_EQ(tree.FindNode("2")->text(0), "Машины и краны");
    ASSERT_TRUE(table.Locate("KOD", Variant(QStringLiteral("12"))));
    table.Edit();
    table.FieldByName("GRP").SetAsString("2");
    table.Post();
    EXPECT_EQ(tree.FindNode("12")->parent(), tree.FindNode("2"));
    EXPECT_EQ(table.FieldByName("KOD").AsString(), "12");

    // A group with records is not deleted, and keeps its node.
    ASSERT_TRUE(table.Locate("KOD", Variant(QStringLiteral("1"))));
    try {
        table.Delete();
        ADD_FAILURE() << "deleted";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "В группе с кодом 1 имеются строки");
    }
    EXPECT_NE(tree.FindNode("1"), nullptr);
    // An empty one goes with its node.
    ASSERT_TRUE(table.Locate("KOD", Variant(QStringLiteral("13"))));
    table.Delete();
    EXPECT_EQ(tree.FindNode("13"), nullptr);
    EXPECT_EQ(DbValue(table, "SELECT NAIM FROM TREE1 WHERE KOD = '13'"), "<none>");
    // A delete that the database refuses leaves the node where it was.
    if (GetParam() == TestDriver::Sqlite) {
        db->Execute("CREATE TRIGGER TREE1_KEEP BEFORE DELETE ON TREE1 WHEN OLD.KOD = '11' "
                    "BEGIN SELECT RAISE(ABORT, 'Склады удалять нельзя'); END");
        ASSERT_TRUE(table.Locate("KOD", Variant(QStringLiteral("11"))));
        prompts.Answer(mrOk, "Склады удалять нельзя");
        try {
            table.Delete();
        } catch (const std::exception&) {
        }
        EXPECT_NE(tree.FindNode("11"), nullptr);
        // The group selection still works afterwards.
        Choose(*form, "Здания");
        EXPECT_EQ(table.RecordCount(), 1);
    }
    CloseAll();
}

TEST_P(TfTree, TheCodeOfAGroupWithRecordsOrOfAnotherGroupIsRefused)
{
    SaveSelf("OC_CODES");
    TTfTreeForm* form = OpenTree("OC_CODES");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    QApplication::setActiveWindow(&main.area);
    auto typeCode = [&](const char* row, const QString& code) {
        ASSERT_TRUE(table.Locate("KOD", Variant(QString::fromUtf8(row))));
        form->Grid().setFocus();
        form->Grid().SetSelectedIndex(0);
        GridKey(&form->Grid(), Qt::Key_F2);
        GridKey(&form->Grid(), Qt::Key_A, Qt::ControlModifier);
        GridType(&form->Grid(), code);
        GridKey(&form->Grid(), Qt::Key_Return);
        QApplication::processEvents();
    };
    struct Case {
        const char* row;
        const char* code;
        const char* message;
    };
    for (const Case c : {Case{"1", "7", "В группе с кодом 1 имеются строки\nКод группы менять нельзя"},
                         Case{"2", "11", "В таблице уже есть такой код!"},
                         Case{"2", " ", "Какой-то код должен быть задан!"}}) {
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        typeCode(c.row, QString::fromUtf8(c.code));
        EXPECT_TRUE(prompts.AllAnswered()) << c.message;
        EXPECT_EQ(table.FieldByName("KOD").AsString(), QString::fromUtf8(c.row)) << c.message;
        if (table.State() != dsBrowse) table.Cancel();
    }
    // "Обновить" makes the table's fields again: the check goes with the new code field, and
    // the window lets go of the field it holds when it closes (AddressSanitizer watches).
    QTest::keyClick(&form->Grid(), Qt::Key_R, Qt::ControlModifier);
    prompts.Answer(mrOk, "В таблице уже есть такой код!");
    typeCode("2", "11");
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(table.FieldByName("KOD").AsString(), "2");
    if (table.State() != dsBrowse) table.Cancel();
    // A free code of a group without records is taken, and the tree follows.
    typeCode("2", "5");
    EXPECT_EQ(table.FieldByName("KOD").AsString(), "5");
    table.Post();
    EXPECT_EQ(DbValue(table, "SELECT NAIM FROM TREE1 WHERE KOD = '5'"), "Машины");
    ASSERT_NE(form->Tree().FindNode("5"), nullptr);
    EXPECT_EQ(form->Tree().FindNode("2"), nullptr);
    CloseAll();
}

TEST_P(TfTree, GroupsAreRenamedAndMovedInTheTreeButNeverIntoTheirOwnBranch)
{
    SaveSelf("OC_MOVE");
    TTfTreeForm* form = OpenTree("OC_MOVE");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    TDBTreeView& tree = form->Tree();
    QApplication::setActiveWindow(&main.area);
    tree.expandAll();
    Choose(*form, "Машины");
    // "Изменить" opens the node's text; what is typed goes to the group's record.
    QAction* change = form->findChild<QAction*>("TreeChange");
    ASSERT_NE(change, nullptr);
    change->trigger();
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    GridType(editor, "Техника");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(tree.FindNode("2")->text(0), "Техника");
    EXPECT_EQ(DbValue(table, "SELECT NAIM FROM TREE1 WHERE KOD = '2'"), "Техника");

    // Офисы under Техника.
    DragNode(tree, tree.FindNode("12"), tree.FindNode("2"));
    EXPECT_EQ(tree.FindNode("12")->parent(), tree.FindNode("2"));
    EXPECT_EQ(DbValue(table, "SELECT GRP FROM TREE1 WHERE KOD = '12'"), "2");
    EXPECT_EQ(table.State(), dsBrowse);
    // Здания into its own Склады: refused.
    prompts.Answer(mrOk, "Заголовок не может войти в состав своей группы!");
    DragNode(tree, tree.FindNode("1"), tree.FindNode("11"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(DbValue(table, "SELECT GRP FROM TREE1 WHERE KOD = '1'"), "0");
    // Onto "Все группы": nothing.
    DragNode(tree, tree.FindNode("11"), tree.topLevelItem(0));
    EXPECT_EQ(DbValue(table, "SELECT GRP FROM TREE1 WHERE KOD = '11'"), "1");
    TfWindowFrame(form)->grab().save(QStringLiteral("tf_tree_moved.png"));
    CloseAll();
}

TEST_P(TfTree, RowsDraggedOntoAGroupJoinItAndGroupsOfATableAreAddedAndDeleted)
{
    SaveCards("OC_ROWS", 2);
    TTfTreeForm* form = OpenTree("OC_ROWS");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    TDBTreeView& tree = form->Tree();
    const QString row = "application/x-tramin-grid-row";
    ASSERT_TRUE(table.Locate("ID", Variant(3)));
    form->MoveRecordTo();
    DropOn(tree, tree.FindNode("A"), row);
    EXPECT_EQ(DbValue(table, "SELECT KOD FROM CARDS WHERE ID = 3"), "A");
    // Onto the group it is in, and onto "Все группы": nothing changes.
    Choose(*form, "Все группы");
    ASSERT_TRUE(table.Locate("ID", Variant(3)));
    DropOn(tree, tree.FindNode("A"), row);
    DropOn(tree, tree.topLevelItem(0), row);
    EXPECT_EQ(DbValue(table, "SELECT KOD FROM CARDS WHERE ID = 3"), "A");
    // "По группам" without a top code takes the row out of its groups.
    ASSERT_TRUE(table.Locate("ID", Variant(3)));
    DropOn(tree, tree.topLevelItem(1), row);
    EXPECT_EQ(DbValue(table, "SELECT COALESCE(KOD, '') FROM CARDS WHERE ID = 3"), "");

    // The group table's "Удалить", its refusals in order.
    struct Case {
        const char* node;
        const char* message;
    };
    Choose(*form, "По группам");
    EXPECT_FALSE(form->findChild<QAction*>("TreeDelete")->isEnabled());
    EXPECT_TRUE(form->findChild<QAction*>("TreeAdd")->isEnabled());
    for (const Case c : {Case{"Активы", "Перед удалением группы\nнадо удалить все подгруппы"},
                         Case{"Здания", "В этой группе содержатся записи.\nУдаление невозможно"}}) {
        Choose(*form, QString::fromUtf8(c.node));
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        form->findChild<QAction*>("TreeDelete")->trigger();
        EXPECT_TRUE(prompts.AllAnswered()) << c.node;
    }
    Choose(*form, "Машины и оборудование цехов");
    prompts.Answer(mrYes, "Удалить группу \"Машины и оборудование цехов\"?");
    form->findChild<QAction*>("TreeDelete")->trigger();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(tree.FindNode("L"), nullptr);
    EXPECT_EQ(DbValue(*form->GroupTable, "SELECT NAIM FROM GROUPS WHERE KOD = 'L'"), "<none>");
    // "Добавить" under a parent that is gone from the group table is refused.
    Choose(*form, "Здания");
    tree.NodeEntry(tree.FindNode("A"))->Code = "Q";
    prompts.Answer(mrOk, "Родительская группа не найдена в таблице.\nДобавление в эту группу невозможно");
    form->findChild<QAction*>("TreeAdd")->trigger();
    EXPECT_TRUE(prompts.AllAnswered());
    CloseAll();
}

TEST_P(TfTree, AddingToAGroupTableMakesANewGroupBesideTheSelectedOneOrUnderARoot)
{
    SaveCards("OC_ADDG", 2);
    // The group table's codes come from the component, as an application's handler gives them.
    TTfCom com;
    com.TfAlias = "OC_ADDG";
    int made = 0;
    com.OnNewRecord = [&](TDataSet& groups) {
        if (groups.FindField("PARENT")) groups.FieldByName("KOD").SetAsString(QStringLiteral("N%1").arg(++made));
    };
    TTfTreeForm* form = OpenTree("OC_ADDG");
    ASSERT_NE(form, nullptr);
    TDBTreeView& tree = form->Tree();
    QApplication::setActiveWindow(&main.area);
    QAction* add = form->findChild<QAction*>("TreeAdd");
    ASSERT_NE(add, nullptr);
    struct Case {
        const char* selected;
        const char* code;
        const char* parent;  // the parent's code in the group table
        const char* underNode;
    } const cases[] = {
        {"Здания", "N1", "A", "A"},          // a group: the new one beside it, under its parent
        {"По группам", "N2", "0", nullptr},  // a root: under the root itself
    };
    for (const Case& c : cases) {
        Choose(*form, QString::fromUtf8(c.selected));
        QTreeWidgetItem* root = tree.currentItem();
        add->trigger();
        QApplication::processEvents();
        EXPECT_EQ(DbValue(*form->GroupTable, QStringLiteral("SELECT PARENT || '/' || NAIM FROM GROUPS WHERE KOD = '%1'")
                                                  .arg(QString::fromLatin1(c.code))),
                  QString::fromLatin1(c.parent) + "/Новая группа")
            << c.selected;
        QTreeWidgetItem* node = tree.FindNode(QString::fromLatin1(c.code));
        ASSERT_NE(node, nullptr) << c.selected;
        EXPECT_EQ(tree.currentItem(), node);
        EXPECT_EQ(node->text(0), "Новая группа");
        EXPECT_EQ(node->parent(), c.underNode ? tree.FindNode(QString::fromLatin1(c.underNode)) : root) << c.selected;
        // The node's text is open for its name at once.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << c.selected;
        editor->selectAll();
        GridType(editor, QString::fromUtf8(c.selected) + " 2");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(DbValue(*form->GroupTable, QStringLiteral("SELECT NAIM FROM GROUPS WHERE KOD = '%1'")
                                                  .arg(QString::fromLatin1(c.code))),
                  QString::fromUtf8(c.selected) + " 2");
    }
    EXPECT_EQ(form->GroupTable->State(), dsBrowse);
    EXPECT_TRUE(prompts.shown().empty());
    CloseAll();
}

TEST_P(TfTree, ParentMakesRowsGroupsAndUpdateRewritesThePathsInOneTransaction)
{
    MakeNumericGroups();
    db->Execute("INSERT INTO TREEN (KOD, GRP, NAIM, PRIZ) VALUES (31, 9, 'Прочее', 'F')");
    SaveNumeric("OC_PARENT", [](TTfInfo& i) {
        i.GroupFlagField = "PRIZ";
        i.FullPathField = "PATH";
        for (const char* id : {"PARENT", "UPDATE"}) i.ToolBar.Add()->ButtonID = QString::fromLatin1(id);
    });
    TTfTreeForm* form = OpenTree("OC_PARENT");
    ASSERT_NE(form, nullptr);
    TXTable& table = *form->Table();
    TDBTreeView& tree = form->Tree();
    auto click = [&](const char* id) {
        auto* button = static_cast<QToolButton*>(form->Info()->ToolBar.FindItem(QString::fromLatin1(id))->Button);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    };
    // A row of a group with a node becomes a group below it.
    ASSERT_TRUE(table.Locate("KOD", Variant(12)));
    click("PARENT");
    EXPECT_EQ(DbValue(table, "SELECT PRIZ FROM TREEN WHERE KOD = 12"), "T");
    ASSERT_NE(tree.FindNode("12"), nullptr);
    EXPECT_EQ(tree.FindNode("12")->parent(), tree.FindNode("1"));
    // A row of a group without a node: the three choices.
    struct Case {
        int answer;
        const char* flag;
        const char* group;
        bool root;
    };
    for (const Case c : {Case{0, "F", "9", false}, Case{1, "T", "0", false}}) {
        ASSERT_TRUE(table.Locate("KOD", Variant(31)));
        prompts.AnswerChoice(c.answer);
        click("PARENT");
        EXPECT_EQ(DbValue(table, "SELECT PRIZ FROM TREEN WHERE KOD = 31"), c.flag) << c.answer;
        EXPECT_EQ(DbValue(table, "SELECT GRP FROM TREEN WHERE KOD = 31"), c.group) << c.answer;
    }
    ASSERT_NE(tree.FindNode("31"), nullptr);
    EXPECT_EQ(tree.FindNode("31")->parent(), tree.topLevelItem(1));
    // A group with rows is not taken off the list; one without is, with its node.
    ASSERT_TRUE(table.Locate("KOD", Variant(1)));
    prompts.Answer(mrYes, "Эта строка таблицы уже является группой.");
    prompts.Answer(mrOk, "В группе с кодом 1 имеются строки\nЭту группу нельзя исключать из списка");
    click("PARENT");
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_TRUE(table.Locate("KOD", Variant(11)));
    prompts.Answer(mrYes, "Эта строка таблицы уже является группой.");
    click("PARENT");
    EXPECT_EQ(DbValue(table, "SELECT PRIZ FROM TREEN WHERE KOD = 11"), "");
    EXPECT_EQ(tree.FindNode("11"), nullptr);

    // "UPDATE" stopped after two rows keeps those two and leaves the others.
    db->Execute("UPDATE TREEN SET PATH = NULL");
    int rows = 0;
    prompts.onProcessMessages = [&] {
        if (++rows == 2) prompts.wait.PressStop();
    };
    Choose(*form, "Все группы");
    click("UPDATE");
    prompts.onProcessMessages = nullptr;
    EXPECT_EQ(DbValue(table, "SELECT COUNT(*) FROM TREEN WHERE PATH IS NOT NULL"), "2");
    EXPECT_TRUE(prompts.wait.captions.contains("Обновляю обозначения..."));
    EXPECT_FALSE(prompts.wait.visible);
    // A failure half way takes back every path written.
    if (GetParam() == TestDriver::Sqlite) {
        db->Execute("UPDATE TREEN SET PATH = NULL");
        db->Execute("CREATE TRIGGER TREEN_STOP BEFORE UPDATE ON TREEN WHEN OLD.KOD = 21 "
                    "BEGIN SELECT RAISE(ABORT, 'Краны не трогать'); END");
        prompts.Answer(mrOk, "Краны не трогать");
        click("UPDATE");
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(DbValue(table, "SELECT COUNT(*) FROM TREEN WHERE PATH IS NOT NULL"), "0");
        db->Execute("DROP TRIGGER TREEN_STOP");
    }
    // Whole: every row gets its path of codes.
    click("UPDATE");
    EXPECT_EQ(DbValue(table, "SELECT PATH FROM TREEN WHERE KOD = 12"), "1-12");
    EXPECT_EQ(DbValue(table, "SELECT PATH FROM TREEN WHERE KOD = 1"), "1");
    CloseAll();

    // A description that asks for it refreshes the paths when its window closes.
    db->Execute("UPDATE TREEN SET PATH = NULL");
    SaveNumeric("OC_PATHS", [](TTfInfo& i) {
        i.FullPathField = "PATH";
        i.UpdatePathsOnClose = true;
    });
    ASSERT_NE(OpenTree("OC_PATHS"), nullptr);
    CloseAll();
    EXPECT_EQ(DbValue(db->DatabaseName, "SELECT PATH FROM TREEN WHERE KOD = 21"), "2-21");
}

// The tree look-up of a description, acted on once it is shown; whether a record was chosen.
bool TreeLookup(TTfMan& man, TXTable& table, const QString& alias, const std::function<void(TFTreeLookup&)>& act,
                const TRestrictParam* params = nullptr)
{
    bool reached = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFTreeLookup*>(QApplication::activeModalWidget());
        if (!form) return;
        reached = true;
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form, 1000);
        act(*form);
        if (form->isVisible()) form->reject();
    });
    const bool chosen = man.Lookup(nullptr, table, nullptr, params, alias, nullptr);
    EXPECT_TRUE(reached) << "no tree look-up was shown";
    return chosen;
}

TEST_P(TfTree, TheTreeLookupChoosesTheGroupFromTheTreeAndTheRecordFromTheGrid)
{
    SaveSelf("OC_LOOK");
    auto button = [](TFTreeLookup& f, const char* name) { return f.findChild<QPushButton*>(QString::fromLatin1(name)); };
    // From the tree the OK button takes the group's own record.
    TXTable chosen;
    EXPECT_TRUE(TreeLookup(man(), chosen, "OC_LOOK", [&](TFTreeLookup& f) {
        ASSERT_NE(f.findChild<QWidget*>("TreePanel"), nullptr);
        EXPECT_EQ(f.Tree().currentItem(), f.Tree().topLevelItem(0));
        EXPECT_EQ(f.Table()->RecordCount(), 4);
        // "Раскрыть" opens every branch and becomes "Свернуть", which closes them again.
        QPushButton* expand = button(f, "BitBtn1");
        ASSERT_NE(expand, nullptr);
        QTest::mouseClick(expand, Qt::LeftButton);
        EXPECT_EQ(expand->text(), "Свернуть");
        EXPECT_TRUE(f.Tree().FindNode("1")->isExpanded());
        f.grab().save(QStringLiteral("tf_tree_lookup.png"));
        QTest::mouseClick(expand, Qt::LeftButton);
        EXPECT_EQ(expand->text(), "Раскрыть");
        EXPECT_FALSE(f.Tree().FindNode("1")->isExpanded());
        f.Tree().setFocus();
        f.Tree().setCurrentItem(f.Tree().FindNode("1"));
        QApplication::processEvents();
        EXPECT_EQ(f.Table()->RecordCount(), 2);  // the group's records: Склады, Офисы
        QTest::mouseClick(button(f, "OkBtn"), Qt::LeftButton);
    }));
    EXPECT_EQ(chosen.FieldByName("KOD").AsString(), "1");
    // From the grid the OK button takes the grid's record.
    TXTable record;
    EXPECT_TRUE(TreeLookup(man(), record, "OC_LOOK", [&](TFTreeLookup& f) {
        f.Tree().setFocus();
        f.Tree().setCurrentItem(f.Tree().FindNode("1"));
        f.Grid().setFocus();
        QApplication::processEvents();
        f.Table()->Last();
        QTest::mouseClick(button(f, "OkBtn"), Qt::LeftButton);
    }));
    EXPECT_EQ(record.FieldByName("GRP").AsString(), "1");
    EXPECT_NE(record.FieldByName("KOD").AsString(), "1");
    // Enter in the tree takes the grid's record; Ctrl+PgDn goes to the last one first.
    TXTable last;
    EXPECT_TRUE(TreeLookup(man(), last, "OC_LOOK", [&](TFTreeLookup& f) {
        f.Tree().setFocus();
        QTest::keyClick(&f.Tree(), Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_TRUE(f.Table()->Eof() || f.Table()->RecNo() == f.Table()->RecordCount());
        const QString kod = f.Table()->FieldByName("KOD").AsString();
        QTest::keyClick(&f.Tree(), Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_NE(f.Table()->FieldByName("KOD").AsString(), kod);
        QTest::keyClick(&f.Tree(), Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(&f.Tree(), Qt::Key_Return);
    }));
    // A double click on a root chooses nothing.
    TXTable none;
    EXPECT_FALSE(TreeLookup(man(), none, "OC_LOOK", [&](TFTreeLookup& f) {
        QTreeWidgetItem* root = f.Tree().topLevelItem(1);
        QTest::mouseDClick(f.Tree().viewport(), Qt::LeftButton, {}, f.Tree().visualItemRect(root).center());
        EXPECT_TRUE(f.isVisible());
    }));

    // A restriction with one more key value than key fields opens on that group.
    TRestrictParam params;
    params.Values[0] = "2";
    params.Count = 1;
    TXTable restricted;
    TreeLookup(man(), restricted, "OC_LOOK", [&](TFTreeLookup& f) {
        ASSERT_NE(f.Tree().currentItem(), nullptr);
        EXPECT_EQ(f.Tree().currentItem()->text(0), "Машины");
    }, &params);

    // Groups of a table of their own are not chosen as records.
    SaveCards("OC_LOOK3", 0);
    TXTable card;
    EXPECT_FALSE(TreeLookup(man(), card, "OC_LOOK3", [&](TFTreeLookup& f) {
        f.Tree().setFocus();
        f.Tree().setCurrentItem(f.Tree().FindNode("A"));
        QApplication::processEvents();
        EXPECT_EQ(f.Table()->RecordCount(), 1);
        QTest::mouseClick(button(f, "OkBtn"), Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
    }));
}

TEST_P(TfTree, TheTreeLookupKeepsItsSelectionKindsAcrossGroupsAndTradesNodesWithItsTreeWindow)
{
    SaveSelf("OC_LOOKSEL");
    // The look-up made with row and multiple selection, as a caller that marks rows has it.
    TTfLookupWindowMaker previous;
    previous = SetTfLookupWindowMaker([&previous](QObject* owner, const TTfInfo& info, std::unique_ptr<TXTable> groups) {
        std::unique_ptr<TTfLookupWindow> window = previous(owner, info, std::move(groups));
        if (auto* form = qobject_cast<TLookupForm*>(window->Form()))
            form->Grid().SetDBOptions(form->Grid().DBOptions() | dgRowSelect | dgMultiSelect);
        return window;
    });
    TXTable table;
    TreeLookup(man(), table, "OC_LOOKSEL", [&](TFTreeLookup& f) {
        TXDBGrid& grid = f.Grid();
        const auto kinds = [&] { return grid.DBOptions() & (dgRowSelect | dgMultiSelect); };
        ASSERT_EQ(kinds(), dgRowSelect | dgMultiSelect);
        struct Case {
            const char* node;
            int records;
            TDBGridOptions kinds;
        } const cases[] = {
            {"1", 2, dgRowSelect | dgMultiSelect},
            {"2", 0, dgRowSelect},  // an empty group marks nothing
            {"1", 2, dgRowSelect | dgMultiSelect},
        };
        for (const Case& c : cases) {
            grid.SelectedRows().SetCurrentRowSelected(true);
            f.Tree().setCurrentItem(f.Tree().FindNode(c.node));
            QApplication::processEvents();
            EXPECT_EQ(f.Table()->RecordCount(), c.records) << c.node;
            EXPECT_EQ(grid.SelectedRows().Count(), 0) << c.node;
            EXPECT_EQ(kinds(), c.kinds) << c.node;
        }

        // " Правка" opens the tree window on the look-up's group; the group chosen there
        // comes back to the look-up.
        QString startedOn;
        bool edited = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* window = modal ? modal->findChild<TTfTreeForm*>() : nullptr;
            if (!window) {
                if (modal) modal->close();
                return;
            }
            edited = true;
            startedOn = Current(*window);
            Choose(*window, "Машины");
            modal->close();
        });
        QTest::mouseClick(f.findChild<QPushButton*>("EditBtn"), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(edited);
        EXPECT_EQ(startedOn, "Здания");
        ASSERT_NE(f.Tree().currentItem(), nullptr);
        EXPECT_EQ(f.Tree().currentItem()->text(0), "Машины");
        EXPECT_EQ(kinds(), dgRowSelect);  // the group's table is empty
    });
    SetTfLookupWindowMaker(previous);
}

}  // namespace
