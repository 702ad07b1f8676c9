// The two-column pickers of tables and table forms: the count on show, sorting by a column
// with the selected entry kept, OK and double click, and the entry preselected on show.

#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Fills the pickers with made-up entries, drives them with mouse and key events, and checks the
// row order, the selected row and the entry returned. The entries are owned outside the form,
// which gets plain pointers, so they are declared before it and outlive it. Sorting tests show the
// form and wait until it is exposed. Tests that need a dialog result queue their actions with
// WhenShown first, then make the call that blocks until the form closes.
struct TfEntries {
    // Growing the vector moves the smart pointers but not the items, so pointers returned by
    // earlier Add calls stay valid.
    std::vector<std::unique_ptr<TTfItem>> items;
    TTfItem* Add(const QString& alias, const QString& title)
    {
        auto item = std::make_unique<TTfItem>();
        item->TfAlias = alias;
        item->Title = title;
        items.push_back(std::move(item));
        return items.back().get();
    }
};

QStringList Column(const TSelEntryForm& form, int column)
{
    QStringList texts;
    for (int i = 0; i < form.ListBox->count(); ++i) texts << form.RowTexts(i).value(column);
    return texts;
}

QString CurrentAlias(const TSelEntryForm& form)
{
    const int row = form.ListBox->currentRow();
    // A list can have a current row that is not selected, so both are checked; an empty alias
    // means no selection.
    if (row < 0 || !form.ListBox->item(row)->isSelected()) return {};
    return form.RowTexts(row).value(0);
}

void ClickSection(TSelEntryForm& form, int section)
{
    QHeaderView* header = form.HeaderControl;
    // Section positions are relative to the header's viewport, which is also where the click is
    // sent. The middle of the section keeps clear of its edges, where a press would start a
    // resize.
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Acts on the form once it is shown modally.
void WhenShown(std::function<void(TSelEntryForm&)> act)
{
    // The zero timer fires inside the modal loop started after this call. By then WhenShown has
    // returned, so the action is moved into the lambda and not held by reference.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* form = qobject_cast<TSelEntryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
        // A form the act left open fails the test instead of hanging it.
        QTimer::singleShot(2000, form, [form] {
            // The timer is bound to the form and is dropped if the form is destroyed within the
            // two seconds.
            ADD_FAILURE() << "the form stayed open";
            // The result -1 is neither Accepted nor Rejected, so a test comparing the result of
            // exec with either of them fails as well.
            form->done(-1);
        });
    });
}

QPoint RowCentre(const TSelEntryForm& form, int row)
{
    // The rectangle is in viewport coordinates, so the point suits clicks sent to the list's
    // viewport and not to the list itself.
    return form.ListBox->visualItemRect(form.ListBox->item(row)).center();
}

}  // namespace

TEST(SelTfForm, ColumnClicksReorderTheRowsAndKeepTheSelectedEntry)
{
    TfEntries e;
    TTfItem* b = e.Add("B_FORM", "Счета");
    e.Add("A_FORM", "Основные средства");
    e.Add("C_FORM", "Амортизация");
    TSelTfForm form;
    for (auto& item : e.items) form.AddItem(item.get());
    // The entries were added as B, A, C, so the rows follow the alias before any header click.
    EXPECT_EQ(Column(form, 0), (QStringList{"A_FORM", "B_FORM", "C_FORM"}));
    form.SelectEntry(b);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.StatusLabel->text(), QString("3 шаблон(а,ов)"));

    ClickSection(form, 1);
    EXPECT_EQ(form.SortColumn, 1);
    EXPECT_EQ(Column(form, 1), (QStringList{"Амортизация", "Основные средства", "Счета"}));
    // Sorting moved B_FORM from row 1 to row 2, so the selection must follow the entry and not the
    // row number.
    EXPECT_EQ(CurrentAlias(form), QString("B_FORM"));

    // A second click on the same column never reverses the order.
    ClickSection(form, 1);
    EXPECT_EQ(Column(form, 1), (QStringList{"Амортизация", "Основные средства", "Счета"}));

    ClickSection(form, 0);
    EXPECT_EQ(form.SortColumn, 0);
    EXPECT_EQ(Column(form, 0), (QStringList{"A_FORM", "B_FORM", "C_FORM"}));
    EXPECT_EQ(CurrentAlias(form), QString("B_FORM"));
}

TEST(SelTfForm, RowsAreOrderedByCharacterCode)
{
    // Capitals before small letters, Latin before Cyrillic, "Ё" before "А" and "ё" after "я".
    TfEntries e;
    for (const char* title : {"ёлка", "Яблоко", "Ёж", "Арка", "apple", "Zeta", "арка"})
        e.Add(QStringLiteral("F%1").arg(e.items.size()), QString::fromUtf8(title));
    TSelTfForm form;
    for (auto& item : e.items) form.AddItem(item.get());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ClickSection(form, 1);
    // The codes rise from Z (005A) and a (0061) through Ё (0401), А (0410), Я (042F) and а (0430)
    // to ё (0451). A locale-aware comparison would place Ё beside Е and break this order.
    EXPECT_EQ(Column(form, 1), (QStringList{"Zeta", "apple", "Ёж", "Арка", "Яблоко", "арка", "ёлка"}));
}

// Whichever of the two equal rows was selected, the selection ends on the last of them. "Другое"
// sorts first, so the pair takes rows 1 and 2 and the expected row is 2 in both passes. Only the
// description is compared, which leaves open which alias stands there.
TEST(SelTfForm, EqualDescriptionsLeaveTheLaterRowSelected)
{
    for (const QString first : {"X1", "X2"}) {
        SCOPED_TRACE(first.toStdString());
        TfEntries e;
        e.Add("X1", "Одно и то же");
        e.Add("X2", "Одно и то же");
        e.Add("A0", "Другое");
        TSelTfForm form;
        for (auto& item : e.items) form.AddItem(item.get());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.ListBox->setCurrentRow(Column(form, 0).indexOf(first));
        ClickSection(form, 1);
        const int row = form.ListBox->currentRow();
        EXPECT_EQ(row, 2);
        EXPECT_EQ(form.RowTexts(row).value(1), QString("Одно и то же"));
    }
}

TEST(SelTfForm, OkDoubleClickAndAnEmptyList)
{
    TfEntries e;
    e.Add("A", "Первая");
    TTfItem* second = e.Add("B", "Вторая");
    TTfItem* missing = e.Add("Z", "Нет в списке");

    {  // OK returns the row preselected from SelectedItem.
        TSelTfForm form;
        form.AddItem(e.items[0].get());
        form.AddItem(second);
        form.SetSelectedItem(second);
        WhenShown([](TSelEntryForm& f) { QTest::mouseClick(f.OkBtn, Qt::LeftButton); });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_EQ(form.SelectedItem(), second);
    }
    {  // A SelectedItem not in the list keeps the caller's selection; double click chooses.
        TSelTfForm form;
        form.AddItem(e.items[0].get());
        form.AddItem(second);
        form.ListBox->setCurrentRow(0);
        // This item exists in the entries but was not added to the form, so row 0 must still be
        // selected once the form is shown.
        form.SetSelectedItem(missing);
        WhenShown([](TSelEntryForm& f) {
            EXPECT_EQ(CurrentAlias(f), QString("A"));
            // A view takes a double click after the click that starts it.
            QTest::mouseClick(f.ListBox->viewport(), Qt::LeftButton, {}, RowCentre(f, 1));
            QTest::mouseDClick(f.ListBox->viewport(), Qt::LeftButton, {}, RowCentre(f, 1));
        });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_EQ(form.SelectedItem(), second);
    }
    {  // Nothing to choose: the count is 0 and OK closes as cancelled.
        TSelTfForm form;
        WhenShown([](TSelEntryForm& f) {
            EXPECT_EQ(f.StatusLabel->text(), QString("0 шаблон(а,ов)"));
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        // OK was clicked, yet the result is Rejected, so a caller that gets Accepted need not
        // expect a null SelectedItem from an empty list.
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        EXPECT_EQ(form.SelectedItem(), nullptr);
    }
}

TEST(SelTableForm, ShowsAliasAndDescriptionAndRendersInRussian)
{
    std::vector<std::unique_ptr<TTblItem>> items;
    for (const auto& [alias, caption] : std::vector<std::pair<QString, QString>>{
             {"OC_MOVE", "Движение основных средств по подразделениям и материально ответственным лицам"},
             {"OC_NOM", "Номенклатура"}}) {
        items.push_back(std::make_unique<TTblItem>());
        items.back()->Info.Alias = alias;
        items.back()->Info.Caption = caption;
    }
    TSelTableForm form;
    EXPECT_EQ(form.windowTitle(), QString("Таблицы"));
    for (auto& item : items) form.AddItem(item.get());
    EXPECT_EQ(form.RowTexts(0), (QStringList{"OC_MOVE", items[0]->Info.Caption}));
    // No SelectedItem is set here, so the row chosen before exec has to survive the showing of the
    // form; Return then accepts it.
    form.ListBox->setCurrentRow(1);
    WhenShown([](TSelEntryForm& f) {
        f.grab().save(QDir::temp().filePath("sel_table_form.png"));
        QTest::keyClick(f.ListBox, Qt::Key_Return);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.SelectedItem(), items[1].get());
}

TEST(SelTableForm, TheManagersChooserReturnsTheChosenIndexAndCopiesItsAlias)
{
    std::vector<std::unique_ptr<TTblItem>> owned;
    std::vector<TTblItem*> entries;
    for (const char* alias : {"SPR_B", "SPR_A"}) {
        owned.push_back(std::make_unique<TTblItem>());
        owned.back()->Info.Alias = alias;
        entries.push_back(owned.back().get());
    }
    // A known text is put on the clipboard first, so the later checks can tell a copied alias from
    // an untouched clipboard.
    QGuiApplication::clipboard()->setText("прежнее");
    WhenShown([](TSelEntryForm& f) {
        EXPECT_EQ(f.windowTitle(), QString("Выбор таблицы"));
        EXPECT_EQ(CurrentAlias(f), QString("SPR_B"));
        QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    });
    // The index, both passed in and returned, counts in the caller's entries: SPR_B is 0 there,
    // although it comes second in alias order.
    EXPECT_EQ(ChooseTblEntry(nullptr, "Выбор таблицы", entries, 0), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("SPR_B"));

    QGuiApplication::clipboard()->setText("прежнее");
    WhenShown([](TSelEntryForm& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); });
    // Cancel gives -1 even though entry 1 was preselected, and the clipboard keeps its earlier
    // text.
    EXPECT_EQ(ChooseTblEntry(nullptr, "Выбор таблицы", entries, 1), -1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("прежнее"));
}
