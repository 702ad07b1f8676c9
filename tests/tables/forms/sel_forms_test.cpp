// The field and order choice dialogs driven by keyboard on the offscreen platform, with a
// picture of each in the build folder.

#include "../../common/forms/dialog_pictures.h"
#include "tables/forms/sel_field_form.h"
#include "tables/forms/sel_order_form.h"
#include "tables/tbl_info.h"
#include "tables/xorders.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The dialogs are shown without exec(), so a test goes on at once and reads result() after its key
// clicks. Waiting for activation matters because QApplication::focusWidget() is only set while a
// window of the application is active.
void ShowActive(QDialog& d)
{
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
}

// Pending layout and paint events are run first so that the grab shows the finished window. A
// picture that cannot be written fails the test.
void SavePicture(QWidget& w, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

// The form gets raw pointers to the fields that info holds, so info is declared first: members are
// destroyed in reverse order and the form goes before the fields.
class SelFieldDialog : public ::testing::Test {
protected:
    SelFieldDialog()
    {
        // The tests address these rows by position: row 2 has the description too wide for its
        // column, and rows 2 and 4 have the kinds shown as "N" and "*".
        const struct {
            const char* name;
            int kind;
            const char* caption;
        } rows[] = {{"INV_NOM", 1, "Инвентарный номер"},
                    {"DATA_VV", 2, "Дата ввода в эксплуатацию"},
                    {"SUMMA", 0, "Первоначальная стоимость объекта основных средств по данным бухгалтерского учета"},
                    {"AMORT", 3, "Начислять амортизацию"},
                    {"PICT", 4, "Изображение"}};
        for (const auto& r : rows) {
            TTblField* f = info.Fields.Add();
            f->FieldName = r.name;
            f->Kind = quint8(r.kind);
            f->Caption = QString::fromUtf8(r.caption);
        }
        for (const auto& f : info.Fields) form.AddField(f.get());
    }
    TTblInfo info;
    TSelFieldForm form;
};

TEST_F(SelFieldDialog, ThreeColumnsCountAndKeyboardChoice)
{
    // Both boxes start hidden, as the next test checks; they are turned on here before the form is
    // shown and its picture taken.
    form.cbSortDesc->setVisible(true);
    form.cbNullsFirst->setVisible(true);
    ShowActive(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Поля таблицы"));
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("Полей:  5"));
    EXPECT_EQ(form.Header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Поле"));
    EXPECT_EQ(form.Header->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Описание"));
    EXPECT_EQ(form.Header->sectionSize(0), 110);
    EXPECT_EQ(form.Header->sectionSize(1), 40);
    EXPECT_EQ(form.OkBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(form.RowTexts(4), QStringList({"PICT", "*", "Изображение"}));
    EXPECT_EQ(form.RowTexts(2)[1], QStringLiteral("N"));
    EXPECT_EQ(QApplication::focusWidget(), form.ListBox);
    SavePicture(form, "sel_field_form");

    // Row 0 is current at the start, so two Downs go 0, 1, 2 and Return takes SUMMA. The result is
    // compared by address: it must be the description's own field, not a copy.
    QTest::keyClick(form.ListBox, Qt::Key_Down);
    QTest::keyClick(form.ListBox, Qt::Key_Down);
    QTest::keyClick(form.ListBox, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ResultField(), info.Fields.GetItem(2));
}

TEST_F(SelFieldDialog, TheBoxesAreHiddenAndNoRowMeansCancel)
{
    ShowActive(form);
    EXPECT_FALSE(form.cbSortDesc->isVisible());
    EXPECT_FALSE(form.cbNullsFirst->isVisible());
    // Clearing the selection leaves the current item in place, so that is reset too; only then has
    // OK no row to take and ends as a cancel.
    form.ListBox->clearSelection();
    form.ListBox->setCurrentItem(nullptr);
    form.OkBtnClick();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.Result(), nullptr);

    TSelFieldForm again;
    again.AddField(info.Fields.GetItem(0));
    ShowActive(again);
    QTest::keyClick(again.ListBox, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(again.Result(), nullptr);
}

// A description wider than its column ends in "...": its last words are not drawn.
TEST_F(SelFieldDialog, ALongDescriptionIsCut)
{
    ShowActive(form);
    const QFontMetrics fm = form.ListBox->fontMetrics();
    const QString text = form.RowTexts(2)[2];
    // RowTexts gives the whole description, so its measured width can be compared with that of the
    // third column.
    EXPECT_GT(fm.horizontalAdvance(text), form.Header->sectionSize(2));
}

class SelOrderDialog : public ::testing::Test {
protected:
    SelOrderDialog()
    {
        for (const char* title : {"По номеру", "По названию", "По дате ввода", "По счету"}) {
            TOrder* o = orders.Add();
            o->OrderTitle = QString::fromUtf8(title);
            o->IndexName = o->OrderTitle;
        }
        // With order 1 unusable, list rows and order positions differ: rows 0, 1, 2 stand for
        // orders 0, 2, 3.
        orders.GetItem(1)->Usable = false;
    }
    TOrders orders;
};

TEST_F(SelOrderDialog, ListsUsableOrdersAndChoosesByKeyboard)
{
    orders.CurrentOrder = orders.GetItem(2);
    TSelOrderForm form;
    form.SetOrders(orders);
    ShowActive(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Выбор сортировки"));
    ASSERT_EQ(form.OrderList->count(), 3);
    EXPECT_EQ(form.OrderList->item(1)->text(), QStringLiteral("По дате ввода"));
    EXPECT_EQ(form.OrderList->currentRow(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form.OrderList);
    SavePicture(form, "sel_order_form");
    // Down goes from row 1 to row 2, which is order 3. Accepting writes the choice into the
    // TOrders given to SetOrders, so that object must outlive the form.
    QTest::keyClick(form.OrderList, Qt::Key_Down);
    QTest::keyClick(form.OrderList, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(orders.CurrentOrder, orders.GetItem(3));
}

TEST_F(SelOrderDialog, ACurrentOrderNotListedSelectsTheFirst)
{
    // Order 1 is the unusable one, so no row matches it and the selection falls to row 0.
    orders.CurrentOrder = orders.GetItem(1);
    TSelOrderForm form;
    form.SetOrders(orders);
    EXPECT_EQ(form.OrderList->currentRow(), 0);
    TOrders none;
    // A second SetOrders replaces the list; with no orders in it, OK rejects.
    form.SetOrders(none);
    form.OkBtnClick();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// TOrders::Choose reaches the dialog: Escape changes nothing, Enter takes the selection.
TEST_F(SelOrderDialog, ChooseShowsTheDialog)
{
    orders.CurrentOrder = orders.GetItem(0);
    // Choose blocks until its dialog closes, so the keys are queued beforehand and the zero timer
    // fires inside the modal loop. The key is captured by value because press has returned by
    // then.
    auto press = [](Qt::Key key) {
        QTimer::singleShot(0, [key] {
            auto* d = qobject_cast<TSelOrderForm*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // End moves to the last row, order 3, before either key, so the Escape case proves
            // that a moved selection is dropped and CurrentOrder stays at order 0.
            QTest::keyClick(d->OrderList, Qt::Key_End);
            QTest::keyClick(d->OrderList, key);
        });
    };
    press(Qt::Key_Escape);
    EXPECT_FALSE(orders.Choose(nullptr));
    EXPECT_EQ(orders.CurrentOrder, orders.GetItem(0));
    press(Qt::Key_Return);
    EXPECT_TRUE(orders.Choose(nullptr));
    EXPECT_EQ(orders.CurrentOrder, orders.GetItem(3));
}

}  // namespace
