// The tree window of table forms on each server: the tree of the groups inside the table and
// in a group table of their own, the start node, the records a node selects strictly and
// through the groups below, the all-groups node, the tree query and the reload.

#include "platform/db/field.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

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
    void SaveSelf(const QString& alias, const std::function<void(TTfInfo&)>& more = {})
    {
        Save(alias, "Группы", [&](TTfInfo& i) {
            i.TblAlias = "TREE1";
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
        Item(alias).TblAlias = "TREE1";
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

}  // namespace
