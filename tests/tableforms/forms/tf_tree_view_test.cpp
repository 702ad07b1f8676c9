// The data-aware tree on each server: the shapes its two passes give for rows in any order
// (parents read later, unknown parents, self-parents, cycles, equal codes), the full path of
// a record, the click's own filter and the default drop of a node on another.

#include "platform/db/field.h"
#include "platform/db/table.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

class TreeView : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        TTblInfo info;
        Describe(info, "TV");
        AddField(info, "CASENO", 0, 0, 0, {}, 11);
        AddField(info, "ORD", 0, 0, 0, {}, 11);
        AddField(info, "KOD", 1, 10);
        AddField(info, "GRP", 1, 10);
        AddField(info, "NAIM", 1, 20);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = "TV_PK";
        pk->Key = "CASENO;ORD";
        pk->Primary = pk->Unique = true;
        // Each case is a list of rows (code, group, name) in the order the tree query reads them.
        const std::vector<std::vector<QStringList>> cases = {
            {},
            {{"11", "1", "b11"}, {"1", "0", "b1"}, {"12", "1", "b12"}},
            {{"5", "x", "r5"}, {"6", "y", "r6"}, {"1", "0", "g1"}, {"7", "5", "r7"}},
            {{"7", "7", "s7"}},
            {{"a", "b", "na"}, {"b", "a", "nb"}},
            {{"1", "0", "first"}, {"1", "0", "second"}, {"2", "1", "child"}},
            {{"1", "0", "g1"}, {"10", "1", "g10"}, {"12", "10", "g12"}, {"2", "0", "g2"}},
        };
        std::vector<QVariantList> rows;
        for (size_t c = 0; c < cases.size(); ++c)
            for (size_t r = 0; r < cases[c].size(); ++r)
                rows.push_back({int(c), int(r), cases[c][r][0], cases[c][r][1], cases[c][r][2]});
        MakeTable(info, rows);
        table.DatabaseName = "XTEST";
        table.TableName = "TV";
        table.Open();
        tree.DataSet = &table;
        tree.KeyFieldNo = 2;
        tree.GroupFieldNo = 3;
        tree.TextFieldNo = 4;
        tree.Caption1 = "Все группы";
        tree.Caption2 = "По группам";
        tree.Separator = "-";
        tree.TopGroupText = "0";
        tree.resize(300, 400);
    }
    void TearDown() override
    {
        tree.DataSet = nullptr;
        table.Close();
        TfWindow::TearDown();
    }
    void Build(int caseNo)
    {
        tree.TreeSQL = QStringLiteral("SELECT KOD, GRP, NAIM FROM TV WHERE CASENO = %1 ORDER BY ORD").arg(caseNo);
        tree.BuildTree();
    }
    // The tree as text: each node's text with its children in brackets.
    static QString Shape(QTreeWidgetItem* item)
    {
        QString s = item->text(0);
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i) children << Shape(item->child(i));
        return children.isEmpty() ? s : s + '(' + children.join(',') + ')';
    }
    QString Shape() const
    {
        QStringList roots;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) roots << Shape(tree.topLevelItem(i));
        return roots.join(' ');
    }
    QTreeWidgetItem* Node(const QString& text) const
    {
        const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Goto(int caseNo, const QString& code)
    {
        table.SetFiltered(false);
        ASSERT_TRUE(table.Locate("CASENO;KOD", std::vector<Variant>{Variant(caseNo), Variant(code)}));
    }

    TTable table;
    TDBTreeView tree;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TreeView, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

TEST_P(TreeView, RowsInAnyOrderGiveTheShapeOfTheirCodes)
{
    struct Case {
        int caseNo;
        const char* shape;
    };
    for (const Case c : {
             // No rows: the two roots alone.
             Case{0, "Все группы По группам"},
             // A parent read later takes its child first, before those it got in the first pass.
             Case{1, "Все группы По группам(b1(b11,b12))"},
             // Unknown parents make roots after the by-groups node, in the order read.
             Case{2, "Все группы По группам(g1) r5(r7) r6"},
             // A row that names itself stays under the by-groups node.
             Case{3, "Все группы По группам(s7)"},
             // A cycle keeps the first read under the by-groups node, the other below it.
             Case{4, "Все группы По группам(na(nb))"},
             // Equal codes: both shown, the first one found by the code.
             Case{5, "Все группы По группам(first(child),second)"},
         }) {
        Build(c.caseNo);
        EXPECT_EQ(Shape(), QString::fromUtf8(c.shape)) << c.caseNo;
        EXPECT_EQ(tree.FindNode("0"), tree.topLevelItem(1)) << c.caseNo;
    }
    Build(5);
    EXPECT_EQ(tree.FindNode("1")->text(0), "first");
    EXPECT_EQ(tree.NodeEntry(Node("second"))->Code, "1");
    EXPECT_EQ(tree.NodeEntry(tree.topLevelItem(0)), nullptr);
    EXPECT_EQ(tree.AbsoluteIndex(Node("child")), 3);
    EXPECT_EQ(tree.NodeAt(4)->text(0), "second");

    // The selected node is found again by its code and stays selected after a rebuild.
    Build(6);
    tree.setCurrentItem(tree.FindNode("12"));
    Build(6);
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0), "g12");
    EXPECT_TRUE(tree.currentItem()->parent()->isExpanded());
    // An entry taken away lets the next of its code be found by it.
    Build(5);
    QTreeWidgetItem* first = tree.FindNode("1");
    tree.RemoveEntry(tree.NodeEntry(first));
    EXPECT_EQ(tree.FindNode("1")->text(0), "second");
    EXPECT_EQ(tree.NodeEntry(first), nullptr);

    // Without a query the data set's own table is read in the order of its group codes.
    tree.TreeSQL.clear();
    tree.BuildTree();
    EXPECT_EQ(tree.FindNode("b")->text(0), "nb");
}

TEST_P(TreeView, TheFullPathJoinsTheCodesFromTheTopGroupDown)
{
    Build(6);
    struct Case {
        const char* code;
        const char* separator;
        const char* path;
    };
    for (const Case c : {Case{"12", "-", "1-10-12"}, Case{"12", "", "11012"}, Case{"10", "-", "1-10"},
                         Case{"1", "-", "1"}, Case{"2", "/", "2"}}) {
        tree.Separator = QString::fromUtf8(c.separator);
        Goto(6, QString::fromUtf8(c.code));
        EXPECT_EQ(tree.FullPath(), QString::fromUtf8(c.path)) << c.code;
    }
    // A record whose code is the top code has no path; one whose group is unknown, its code.
    tree.TopGroupText = "12";
    Goto(6, "12");
    EXPECT_EQ(tree.FullPath(), "");
    tree.TopGroupText = "0";
    Build(2);
    Goto(2, "5");
    EXPECT_EQ(tree.FullPath(), "5");
    EXPECT_EQ(tree.JoinCodes("", "7"), "7");
    EXPECT_EQ(tree.JoinCodes("5", ""), "5");
}

TEST_P(TreeView, AClickFiltersByTheGroupAndARenamedRootStaysKnown)
{
    Build(6);
    tree.show();
    QApplication::processEvents();
    tree.expandAll();
    auto click = [this](QTreeWidgetItem* node) {
        const QRect r = tree.visualItemRect(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    };
    int clicks = 0;
    tree.OnClick = [&clicks] { ++clicks; };
    click(Node("g1"));
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(table.Filter(), "GRP='1'");
    EXPECT_TRUE(tree.ReadOnly());
    EXPECT_EQ(clicks, 1);
    click(tree.topLevelItem(0));
    EXPECT_FALSE(table.Filtered());
    EXPECT_FALSE(tree.ReadOnly());  // the roots' texts may be changed
    // The all-groups node renamed: its caption follows, and it still shows everything.
    tree.topLevelItem(0)->setText(0, "Всё");
    click(Node("g1"));
    EXPECT_EQ(tree.Caption1, "Всё");
    click(tree.topLevelItem(0));
    EXPECT_FALSE(table.Filtered());
    // Both roots may carry the same text.
    tree.Caption2 = tree.Caption1;
    Build(6);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "Всё");

    // An error of the owner's handler is shown once; an abort says nothing.
    tree.OnClick = [] { throw Exception(QStringLiteral("Ошибка обработчика")); };
    const size_t before = prompts.shown().size();
    prompts.Answer(mrOk, "Ошибка обработчика");
    click(tree.topLevelItem(0));
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.shown().back().text, "Ошибка обработчика");
    tree.OnClick = [] { Abort(); };
    click(tree.topLevelItem(0));
    EXPECT_EQ(prompts.shown().size(), before + 1);
}

// A click on the selected root edits its text a moment later, unless the user went to another
// window in that moment: then the window the user works in stays the active one, through a
// dialog and after it, and the tree opens no editor.
TEST_P(TreeView, AClickOnTheSelectedNodeEditsItOnlyWhileTheTreeKeepsTheFocus)
{
    Build(6);
    QMdiArea area;
    area.resize(700, 500);
    QMdiSubWindow* treeWindow = area.addSubWindow(&tree);
    auto* other = new QLineEdit;
    QMdiSubWindow* otherWindow = area.addSubWindow(other);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // A click on the root once it is the current node.
    const auto clickRoot = [this] {
        tree.setCurrentItem(tree.topLevelItem(0));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.topLevelItem(0)).center());
    };
    const auto settle = [] { QTest::qWait(QApplication::doubleClickInterval() + 200); };
    // The root's text editor, while one is open.
    const auto editor = [this] { return tree.indexWidget(tree.indexFromItem(tree.topLevelItem(0))); };

    // Kept in the tree: the node's editor opens.
    tree.SetReadOnly(false);
    area.setActiveSubWindow(treeWindow);
    clickRoot();
    settle();
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(editor(), nullptr);

    // Left for the other window, which then runs a dialog: the other window stays active.
    area.setActiveSubWindow(treeWindow);
    clickRoot();
    area.setActiveSubWindow(otherWindow);
    ASSERT_EQ(area.activeSubWindow(), otherWindow);
    QDialog dialog(&area);
    QTimer::singleShot(QApplication::doubleClickInterval() + 200, &dialog, &QDialog::accept);
    dialog.exec();
    settle();
    EXPECT_EQ(area.activeSubWindow(), otherWindow);
    EXPECT_EQ(editor(), nullptr);

    // A later edit from the program still opens the editor.
    area.setActiveSubWindow(treeWindow);
    tree.editItem(tree.topLevelItem(0));
    EXPECT_NE(editor(), nullptr);
    // The fixture's tree outlives the area.
    tree.setParent(nullptr);
}

TEST_P(TreeView, ADroppedNodeTakesItsTargetAsGroupButNeverItsOwnChild)
{
    Build(6);
    tree.show();
    tree.expandAll();
    QApplication::processEvents();
    auto drag = [this](QTreeWidgetItem* from, QTreeWidgetItem* to) {
        const QPoint start = tree.visualItemRect(from).center();
        QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, start);
        // The view starts a drag at the second move far enough away.
        QTest::mouseMove(tree.viewport(), start + QPoint(0, 2));
        QTest::mouseMove(tree.viewport(), start + QPoint(0, 3 * QApplication::startDragDistance()));
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, start);
        tree.setCurrentItem(from);
        QMimeData data;
        data.setData(TDBTreeView::NodeMimeType(), QByteArray());
        const QPoint at = tree.visualItemRect(to).center();
        // The drop reaches the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.viewport(), &drop);
        QApplication::processEvents();
    };
    // On its own child: refused.
    prompts.Answer(mrOk, "Так нельзя !");
    drag(Node("g10"), Node("g12"));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().text, "Так нельзя !");
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Node("g12")->parent(), Node("g10"));
    // On another group: the node moves and its row is left in edit with the new group.
    drag(Node("g10"), Node("g2"));
    EXPECT_EQ(Node("g10")->parent(), Node("g2"));
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.FieldByName("KOD").AsString(), "10");
    EXPECT_EQ(table.FieldByName("GRP").AsString(), "2");
    table.Post();
    // A drop that did not start in the tree does nothing.
    QMimeData other;
    other.setText("10");
    const QPoint at = tree.visualItemRect(Node("g1")).center();
    QDragEnterEvent enter(at, Qt::MoveAction, &other, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &other, Qt::LeftButton, {});
    QApplication::sendEvent(tree.viewport(), &drop);
    EXPECT_EQ(Node("g10")->parent(), Node("g2"));
    EXPECT_TRUE(LocateByFieldNo(table, 2, "12"));
    EXPECT_FALSE(LocateByFieldNo(table, 2, "99"));
}

}  // namespace
