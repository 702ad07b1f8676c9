// The designer's pages "Итоги" and "Сортировки" driven through their window: Insert and Delete in the list, the Ids,
// renaming by typing, the formula's check button and check, the way totals are computed, the
// only total deleted, and the description saved and read back.

#include "tableforms/forms/tf_edit_lists.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_man.h"
#include "tables/totals.h"
#include "tables/xorders.h"
#include "tf_edit_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

class TfListsWindow : public TfEditWindow {
protected:
    TTfEditTotals& Totals(const QString& alias)
    {
        TTfEditForm& f = Edit(alias);
        QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(4).center());
        EXPECT_EQ(f.TfPage->currentIndex(), 4);
        return *TTfEditTotals::Of(f);
    }
    void SaveWithTotals(const QString& alias, std::initializer_list<int> ids)
    {
        Save(alias, "Итоги", [ids](TTfInfo& i) {
            for (int id : ids) {
                TTotal* t = i.Totals.Add();
                t->Id = id;
                t->Name = QStringLiteral("Итог %1").arg(id);
                t->Expr = QStringLiteral("SUMMA");
            }
        });
    }
    static void Tick(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
};

TEST_P(TfListsWindow, TotalsAreAddedCheckedMovedAndStored)
{
    SaveWithTotals("OC_TOT", {0, 5});
    TTfEditTotals& t = Totals("OC_TOT");
    ASSERT_EQ(t.List->count(), 2);
    EXPECT_EQ(t.TotlNameEdit->text(), QStringLiteral("Итог 0"));
    EXPECT_TRUE(t.TotlCalcOpt[0]->isChecked());
    t.List->setFocus();
    QTest::keyClick(t.List, Qt::Key_Insert);
    ASSERT_EQ(info->Totals.Count(), 3);
    EXPECT_EQ(info->Totals.GetItem(2)->Id, 6);
    EXPECT_EQ(form->focusWidget(), t.TotlNameEdit);
    EXPECT_FALSE(t.TotlExprCheckBtn->isEnabled());
    Retype(t.TotlNameEdit, QStringLiteral("Всего"));
    EXPECT_EQ(t.List->item(2)->text(), QStringLiteral("Всего"));
    Retype(t.TotlExprEdit, QStringLiteral("NAIM"));
    EXPECT_TRUE(t.TotlExprCheckBtn->isEnabled());
    prompts.Answer(mrOk, "числовой");
    QTest::mouseClick(t.TotlExprCheckBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Формула должна возвращать числовой тип!"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(form->focusWidget(), t.TotlExprEdit);
    Retype(t.TotlExprEdit, QStringLiteral("SUMMA*2"));
    prompts.Answer(mrOk, "Ошибок нет");
    QTest::mouseClick(t.TotlExprCheckBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Проверка формулы"));
    Retype(t.TotlFormatEdit, QStringLiteral("#,##0.00"));
    Tick(t.TotlCalcOpt[1]);
    EXPECT_TRUE(info->TotalsByLoop);
    // Up: the new total goes before "Итог 5" and stays selected.
    QTest::mouseClick(t.MovUpBtn, Qt::LeftButton);
    EXPECT_EQ(t.List->currentRow(), 1);
    EXPECT_EQ(info->Totals.GetItem(1)->Name, QStringLiteral("Всего"));
    Picture(*form, "totals");
    // Delete by the key, answered No then Yes: the item at its place is shown.
    t.List->setFocus();
    prompts.Answer(mrNo, "");
    QTest::keyClick(t.List, Qt::Key_Delete);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Удалить итог?"));
    EXPECT_EQ(info->Totals.Count(), 3);
    QTest::mouseClick(t.List->viewport(), Qt::LeftButton, {}, t.List->visualItemRect(t.List->item(0)).center());
    prompts.Answer(mrYes, "");
    QTest::keyClick(t.List, Qt::Key_Delete);
    EXPECT_EQ(info->Totals.Count(), 2);
    EXPECT_EQ(t.List->currentRow(), 0);
    EXPECT_EQ(t.TotlNameEdit->text(), QStringLiteral("Всего"));
    Click("OkBtn");
    const auto stored = Stored("OC_TOT");
    ASSERT_EQ(stored->Totals.Count(), 2);
    EXPECT_TRUE(stored->TotalsByLoop);
    const TTotal& all = *stored->Totals.GetItem(0);
    EXPECT_EQ(all.Id, 6);
    EXPECT_EQ(all.Name, QStringLiteral("Всего"));
    EXPECT_EQ(all.Expr, QStringLiteral("SUMMA*2"));
    EXPECT_EQ(all.Format, QStringLiteral("#,##0.00"));
    EXPECT_EQ(stored->Totals.GetItem(1)->Id, 5);
}

// Deleting the only total switches the editor off and clears it; a new one gets Id 0.
TEST_P(TfListsWindow, TheOnlyTotalDeleted)
{
    SaveWithTotals("OC_ONE", {3});
    TTfEditTotals& t = Totals("OC_ONE");
    prompts.Answer(mrYes, "Итог 3");
    QTest::mouseClick(t.DelBtn, Qt::LeftButton);
    EXPECT_EQ(info->Totals.Count(), 0);
    EXPECT_FALSE(t.TotlNameEdit->isEnabled());
    EXPECT_EQ(t.TotlNameEdit->text(), QString());
    EXPECT_EQ(t.TotlExprEdit->text(), QString());
    EXPECT_FALSE(t.DelBtn->isEnabled());
    Picture(*form, "totals_empty");
    QTest::mouseClick(t.NewBtn, Qt::LeftButton);
    EXPECT_EQ(info->Totals.GetItem(0)->Id, 0);
    EXPECT_TRUE(t.TotlNameEdit->isEnabled());
    // A right click on the formula offers the table's fields; the one chosen is the formula.
    QString caption;
    OnNextModal([&](QWidget* w) {
        caption = w->windowTitle();
        auto* chooser = qobject_cast<TSelFieldForm*>(w);
        if (!chooser) {
            w->close();
            return;
        }
        chooser->ListBox->setFocus();
        QTest::keyClick(chooser->ListBox, Qt::Key_Home);
        QTest::keyClick(chooser->ListBox, Qt::Key_Down);
        QTest::keyClick(chooser->ListBox, Qt::Key_Down);
        QTest::mouseClick(chooser->OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(t.TotlExprEdit, Qt::RightButton);
    EXPECT_EQ(caption, QStringLiteral("Выбор поля таблицы: CARDS"));
    EXPECT_EQ(t.TotlExprEdit->text(), QStringLiteral("SUMMA"));
    EXPECT_EQ(info->Totals.GetItem(0)->Expr, QStringLiteral("SUMMA"));
    EXPECT_TRUE(t.TotlExprCheckBtn->isEnabled());
}

// The sort orders: the index searched by name, a new order refused without an index when it
// is left (by another order or another page), the index's title as the name, the exclusive
// default, and the orders saved and read back.
TEST_P(TfListsWindow, SortOrdersTakeTheirIndexAndOneDefault)
{
    TTblInfo cards;
    GetTblMan()->ReadTblInfo(QStringLiteral("CARDS"), cards);
    TTblIndex* byName = cards.Indexes.Add();
    byName->Name = QStringLiteral("CARDS_NAIM");
    byName->Caption = QStringLiteral("По наименованию");
    byName->Key = QStringLiteral("NAIM;ID");
    GetTblMan()->SaveTblInfo(cards, false);
    Save("OC_ORD", "Сортировки", [](TTfInfo& i) {
        TOrder* o = i.Orders.Add();
        o->IndexName = QStringLiteral("CARDS_PK");
        o->OrderTitle = QStringLiteral("По номеру");
        o->IsDefault = true;
    });
    TTfEditForm& f = Edit("OC_ORD");
    QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(3).center());
    ASSERT_EQ(f.TfPage->currentIndex(), 3);
    TTfEditOrders& o = *TTfEditOrders::Of(f);
    ASSERT_EQ(o.List->count(), 1);
    EXPECT_EQ(o.OrderIndexCmb->currentText(), QStringLiteral("CARDS_PK (По номеру)"));
    EXPECT_EQ(o.IndexKeysEdit->text(), QStringLiteral("ID"));
    EXPECT_TRUE(o.OrderDefault->isChecked());
    o.List->setFocus();
    QTest::keyClick(o.List, Qt::Key_Insert);
    ASSERT_EQ(info->Orders.Count(), 2);
    EXPECT_EQ(o.OrderIndexCmb->currentIndex(), -1);
    EXPECT_EQ(form->focusWidget(), o.OrderIndexCmb);
    // Without an index the order is not left.
    prompts.Answer(mrOk, "Не задан индекс!");
    QTest::mouseClick(o.List->viewport(), Qt::LeftButton, {}, o.List->visualItemRect(o.List->item(0)).center());
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Не задан индекс!"));
    EXPECT_EQ(o.List->currentRow(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(o.List->item(1)->isSelected());
    EXPECT_FALSE(o.List->item(0)->isSelected());
    prompts.Answer(mrOk, "Не задан индекс!");
    QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(0).center());
    EXPECT_EQ(f.TfPage->currentIndex(), 3);
    // The index chosen: its title becomes the name, its key fields are shown.
    o.OrderIndexCmb->setFocus();
    QTest::keyClick(o.OrderIndexCmb, Qt::Key_Down);
    QTest::keyClick(o.OrderIndexCmb, Qt::Key_Down);
    EXPECT_EQ(o.OrderIndexCmb->currentText(), QStringLiteral("CARDS_NAIM (По наименованию)"));
    EXPECT_EQ(o.OrderNameEdit->text(), QStringLiteral("По наименованию"));
    EXPECT_EQ(o.IndexKeysEdit->text(), QStringLiteral("NAIM;ID"));
    EXPECT_EQ(o.List->item(1)->text(), QStringLiteral("По наименованию"));
    // The default: checking it clears the other; unchecking changes nothing else.
    Tick(o.OrderDefault);
    EXPECT_TRUE(info->Orders.GetItem(1)->IsDefault);
    EXPECT_FALSE(info->Orders.GetItem(0)->IsDefault);
    Tick(o.OrderDefault);
    EXPECT_FALSE(info->Orders.GetItem(1)->IsDefault);
    EXPECT_FALSE(info->Orders.GetItem(0)->IsDefault);
    Tick(o.OrderDefault);
    Tick(o.PrefSearch);
    Picture(*form, "orders");
    Click("OkBtn");
    const auto stored = Stored("OC_ORD");
    ASSERT_EQ(stored->Orders.Count(), 2);
    EXPECT_FALSE(stored->Orders.GetItem(0)->IsDefault);
    const TOrder& added = *stored->Orders.GetItem(1);
    EXPECT_EQ(added.IndexName, QStringLiteral("CARDS_NAIM"));
    EXPECT_EQ(added.OrderTitle, QStringLiteral("По наименованию"));
    EXPECT_TRUE(added.IsDefault);
    EXPECT_TRUE(added.PrefixSearch);
}

// A table without indexes: the add button is off, yet Insert in the list adds an order, which
// leaves the page without "Не задан индекс!" and is stored.
TEST_P(TfListsWindow, InsertAddsAnOrderOnATableWithoutIndexes)
{
    TTblInfo cards;
    GetTblMan()->ReadTblInfo(QStringLiteral("CARDS"), cards);
    cards.Indexes.Clear();
    GetTblMan()->SaveTblInfo(cards, false);
    Save("OC_NOIDX", "Без индексов", [](TTfInfo&) {});
    TTfEditForm& f = Edit("OC_NOIDX");
    QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(3).center());
    ASSERT_EQ(f.TfPage->currentIndex(), 3);
    TTfEditOrders& o = *TTfEditOrders::Of(f);
    EXPECT_EQ(o.OrderIndexCmb->count(), 0);
    EXPECT_FALSE(o.NewBtn->isEnabled());
    EXPECT_EQ(o.List->count(), 0);
    o.List->setFocus();
    QTest::keyClick(o.List, Qt::Key_Insert);
    ASSERT_EQ(info->Orders.Count(), 1);
    ASSERT_EQ(o.List->count(), 1);
    EXPECT_TRUE(o.OrderNameEdit->isEnabled());
    Retype(o.OrderNameEdit, QStringLiteral("Как внесены"));
    EXPECT_EQ(o.List->item(0)->text(), QStringLiteral("Как внесены"));
    Picture(*form, "orders_no_indexes");
    const size_t shown = prompts.shown().size();
    QTest::mouseClick(f.TfPage->tabBar(), Qt::LeftButton, {}, f.TfPage->tabBar()->tabRect(0).center());
    EXPECT_EQ(f.TfPage->currentIndex(), 0);
    EXPECT_EQ(prompts.shown().size(), shown);
    Click("OkBtn");
    const auto stored = Stored("OC_NOIDX");
    ASSERT_EQ(stored->Orders.Count(), 1);
    EXPECT_EQ(stored->Orders.GetItem(0)->OrderTitle, QStringLiteral("Как внесены"));
    // Without an index the store names the order's entry itself ("$1").
    EXPECT_TRUE(stored->Orders.GetItem(0)->IndexName.startsWith(u'$')) << stored->Orders.GetItem(0)->IndexName.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, TfListsWindow, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& p) { return TestDriverName(p.param).toStdString(); });

}  // namespace
