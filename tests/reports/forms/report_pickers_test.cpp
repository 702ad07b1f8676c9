// The report-template pickers over a combo box whose entries carry the manager's items.

#include "reports/report_man.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ReportPickers, SelectByExactAliasAndReadTheChosenOne)
{
    TXRItem sales, stock;
    sales.Alias = "SALES";
    sales.Caption = "Продажи";
    stock.Alias = "STOCK";
    stock.Caption = "Остатки";
    QComboBox combo;
    combo.addItem("Без шаблона");  // an entry without an item
    combo.addItem(sales.Caption, QVariant::fromValue<void*>(&sales));
    combo.addItem(stock.Caption, QVariant::fromValue<void*>(&stock));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));

    struct Case {
        const char* alias;
        TXRItem* item;
        int index;
    } const cases[] = {{"STOCK", &stock, 2}, {"SALES", &sales, 1}, {"sales", nullptr, -1}, {"", nullptr, -1}};
    for (const Case& c : cases) {
        combo.setCurrentIndex(0);
        EXPECT_EQ(TReportMan::SelectInCombo(c.alias, &combo), c.item) << c.alias;
        EXPECT_EQ(combo.currentIndex(), c.index) << c.alias;
        EXPECT_EQ(TReportMan::ComboAlias(&combo), c.item ? c.item->Alias : QString()) << c.alias;
    }

    // The user moves the choice with the keys.
    TReportMan::SelectInCombo("SALES", &combo);
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(TReportMan::ComboAlias(&combo), "STOCK");
    QTest::keyClick(&combo, Qt::Key_Up);
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(TReportMan::ComboAlias(&combo), QString());  // an entry without an item
}

}  // namespace
