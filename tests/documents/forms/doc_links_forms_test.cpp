// The dialog of links between documents over a small graph with a cycle: the tree opened by
// keys, the direction switched, a link-type node and a document node chosen by mouse.

#include "documents/doc_links_fixture.h"

#include "common/forms/get_edit.h"
#include "documents/forms/doc_links_dialog.h"
#include "tableforms/forms/tf_ctl.h"
#include "tables/xtable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace doc_links_test;

namespace {

class DocLinksForms : public DocLinksTest {
protected:
    void SetUp() override
    {
        DocLinksTest::SetUp();
        if (HasFatalFailure()) return;
        // Счет 1 is the master of Накладная 11 by two types, and Накладная 11 of Счет 1 again.
        AddType(1, "Основание", 1, 0, 1);
        AddType(2, "Оплата", 2, 0, 1);
        const TLink& basis = LinkMan().GetLinkType(1);
        const TLink& payment = LinkMan().GetLinkType(2);
        NewFixDocLink(payment, 1, 3, 11, 7, false);
        NewFixDocLink(basis, 1, 3, 11, 7, false);
        NewFixDocLink(basis, 1, 3, 12, 7, false);
        NewFixDocLink(basis, 11, 7, 1, 3, false);
    }
    static void Save(QWidget* w, const char* name)
    {
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
    }
    static QStringList Texts(QTreeWidgetItem* item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i) out << item->child(i)->text(0);
        return out;
    }
    static void Click(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
};

TEST_P(DocLinksForms, TheTreeOpensByKeysBothWaysAndShowsTheChosenDocument)
{
    TfrmDocLinks dialog(1, 3);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Связи между документами");
    EXPECT_EQ(dialog.lbRootDoc->text(), "Счет");
    EXPECT_EQ(dialog.geRootDocNum->text().trimmed(), "С-1");
    QTreeWidget* tree = dialog.tvDocTree;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Счет № С-1");
    // Two link types, in the order of their ids, each with its documents not yet read.
    EXPECT_EQ(Texts(root), (QStringList{"Основание", "Оплата"}));
    EXPECT_EQ(Texts(root->child(0)), (QStringList{"Накладная № Н-11", "Накладная № Н-12"}));
    QTreeWidgetItem* n11 = root->child(0)->child(0);
    EXPECT_EQ(Texts(n11), QStringList{"FakeNode"});
    EXPECT_TRUE(dialog.lbNothing->isVisible());

    // Down the cycle by keys: the invoice's own slave is the first account again.
    tree->setFocus();
    tree->setCurrentItem(root->child(0));
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentItem(), n11);
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_TRUE(n11->isExpanded());
    EXPECT_EQ(Texts(n11), QStringList{"Основание"});
    EXPECT_EQ(Texts(n11->child(0)), QStringList{"Счет № С-1"});
    EXPECT_EQ(Texts(n11->child(0)->child(0)), QStringList{"FakeNode"});
    // The current document is shown read-only on the right.
    ASSERT_TRUE(dialog.tfcDoc->isVisible());
    EXPECT_FALSE(dialog.lbNothing->isVisible());
    EXPECT_EQ(dialog.tfcDoc->Table().RecordCount(), 1);
    EXPECT_EQ(dialog.tfcDoc->Table().FieldByName("NOM_D").AsString().trimmed(), "Н-11");
    Save(&dialog, "doc_links_dialog.png");

    // A link-type node by mouse: nothing to show.
    Click(tree, root->child(1));
    EXPECT_FALSE(dialog.tfcDoc->isVisible());
    EXPECT_TRUE(dialog.lbNothing->isVisible());
    Save(&dialog, "doc_links_dialog_type.png");
    // A document node by mouse.
    Click(tree, root->child(0)->child(1));
    EXPECT_TRUE(dialog.tfcDoc->isVisible());
    EXPECT_EQ(dialog.tfcDoc->Table().FieldByName("NOM_D").AsString().trimmed(), "Н-12");

    // Towards the masters: the first account is the slave of the invoice 11 only.
    dialog.cbLinkDirection->setFocus();
    QTest::keyClick(dialog.cbLinkDirection, Qt::Key_Down);
    EXPECT_EQ(dialog.cbLinkDirection->currentText(), "к главным");
    root = tree->topLevelItem(0);
    EXPECT_EQ(Texts(root), QStringList{"Основание"});
    EXPECT_EQ(Texts(root->child(0)), QStringList{"Накладная № Н-11"});
    Save(&dialog, "doc_links_dialog_masters.png");

    QTest::mouseClick(dialog.btnExit, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_P(DocLinksForms, WithoutATypeTheNumberLookUpAsksForTheTypeFirst)
{
    prompts.Answer(mrOk, "Сначало выбирите тип документа");
    TfrmDocLinks dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.tvDocTree->topLevelItemCount(), 0);
    dialog.geRootDocNum->setFocus();
    QTest::keyClick(dialog.geRootDocNum, Qt::Key_F7);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.Texts().join('\n').contains("Сначало выбирите тип документа"));
    // A typed type is taken and named; without a document there is still no tree.
    dialog.geRootDocType->setFocus();
    dialog.geRootDocType->selectAll();
    QTest::keyClicks(dialog.geRootDocType, "7");
    QTest::keyClick(dialog.geRootDocType, Qt::Key_Return);
    EXPECT_EQ(dialog.lbRootDoc->text(), "Накладная");
    EXPECT_EQ(dialog.tvDocTree->topLevelItemCount(), 0);
}

TEST_P(DocLinksForms, ADocumentWithoutLinksIsTheRootAlone)
{
    TfrmDocLinks dialog(2, 3);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(dialog.tvDocTree->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.tvDocTree->topLevelItem(0)->text(0), "Счет № С-2");
    EXPECT_EQ(dialog.tvDocTree->topLevelItem(0)->childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocLinksForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
