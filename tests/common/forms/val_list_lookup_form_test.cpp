// The allowed-values chooser: its controls, the lines split into value and comment (a line
// without a tab has none), the objects of the lines, and OK and Cancel by keyboard.

#include "common/forms/val_list_lookup_form.h"
#include "dialog_pictures.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(ValListLookupForm, ChoosesALineWithItsObjectByKeyboard)
{
    TValListLookupForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Допустимые значения"));
    EXPECT_EQ(form.HeaderControl->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Значение"));
    EXPECT_EQ(form.HeaderControl->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Комментарий"));
    EXPECT_EQ(form.OkBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("Отмена"));
    int one = 1, two = 2;
    form.AddLine(QStringLiteral("1\tПервый вариант"), &one);
    form.AddLine(QStringLiteral("2\tВторой вариант с длинным комментарием"), &two);
    form.AddLine(QStringLiteral("3"));
    ASSERT_EQ(form.LineCount(), 3);
    EXPECT_EQ(form.CurrentLine(), 0);
    EXPECT_EQ(form.ListBox->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(form.ListBox->topLevelItem(0)->text(1), QStringLiteral("Первый вариант"));
    // A line without a tab is a value with no comment.
    EXPECT_EQ(form.ListBox->topLevelItem(2)->text(0), QStringLiteral("3"));
    EXPECT_TRUE(form.ListBox->topLevelItem(2)->text(1).isEmpty());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ListBox->setFocus();
    form.grab().save(DialogPicturesFolder() + QStringLiteral("/val_list_lookup.png"));
    QTest::keyClick(form.ListBox, Qt::Key_Down);
    QTest::keyClick(form.ListBox, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ChosenLine(), QStringLiteral("2\tВторой вариант с длинным комментарием"));
    EXPECT_EQ(form.ChosenObject(), &two);

    TValListLookupForm cancelled;
    cancelled.AddLine(QStringLiteral("1\tа"));
    cancelled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cancelled));
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.ChosenLine().isEmpty());

    // OK without a line closes as cancelled.
    TValListLookupForm empty;
    empty.show();
    empty.OkBtn->click();
    EXPECT_EQ(empty.result(), QDialog::Rejected);
}
