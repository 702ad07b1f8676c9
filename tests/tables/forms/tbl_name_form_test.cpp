// "Выбор таблицы из базы" on the offscreen platform over a database with two tables and an
// alias that cannot be opened: what the dialog shows for the caller's fields, the tables of a
// chosen database, the error box, and the three fields read back after a choice.

#include "../../common/forms/dialog_pictures.h"
#include "support/scripted_prompts.h"
#include "tables/forms/tbl_name_form.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void SavePicture(QWidget& w, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(DialogPicturesFolder() + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
}

class TblNameDialog : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        MakeCards();
        db->Execute("CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY)");
        form.AliasesCmb->addItems({"NO_SUCH_DB", "XTEST"});
    }
    // Shows the dialog as the table editor would, returns once it is up.
    void Show(int database, const QString& table, int action)
    {
        form.DatabaseIndex = database;
        form.TableName = table;
        form.FieldAction = action;
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QString Selected() const
    {
        const QListWidgetItem* item = form.TablesList->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    }
    // The tables of the test listed, in their order (the server's catalogue lists more).
    QStringList Tables() const
    {
        QStringList names;
        for (int i = 0; i < form.TablesList->count(); ++i) {
            const QString name = form.TablesList->item(i)->text();
            if (!name.contains(u'$')) names << name;
        }
        return names;
    }
    // The row of the table.
    QListWidgetItem* Row(const QString& name) const
    {
        const auto found = form.TablesList->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    bool ChoiceEnabled() const
    {
        return form.SelectBtn->isEnabled() && form.DoNothingRbtn->isEnabled() && form.AppendRbtn->isEnabled() &&
               form.ReplaceRbtn->isEnabled();
    }

    TTblNameForm form;
    ScriptedPrompts prompts;
};

TEST_P(TblNameDialog, OnShowTheCallersTableAndActionAreSelected)
{
    struct Case {
        const char* name;
        int database;
        const char* table;
        int action;
        const char* selected;
        QRadioButton* TTblNameForm::*checked;
    } const cases[] = {
        {"the exact name", 1, "ORDERS", 2, "ORDERS", &TTblNameForm::ReplaceRbtn},
        {"a name in another case", 1, "orders", 0, nullptr, &TTblNameForm::DoNothingRbtn},
        {"no database", -1, "ORDERS", 1, "", &TTblNameForm::AppendRbtn},
        {"an unknown action", 1, "ORDERS", 7, "ORDERS", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.database, c.table, c.action);
        // Without the exact name the first row stays selected.
        EXPECT_EQ(Selected(), c.selected ? QString::fromUtf8(c.selected) : form.TablesList->item(0)->text());
        EXPECT_EQ(ChoiceEnabled(), c.database >= 0);
        EXPECT_EQ(Tables(), c.database >= 0 ? QStringList({"CARDS", "ORDERS"}) : QStringList());
        for (QRadioButton* b : {form.DoNothingRbtn, form.AppendRbtn, form.ReplaceRbtn})
            EXPECT_EQ(b->isChecked(), c.checked && b == form.*c.checked) << b->text().toStdString();
        if (c.database >= 0) {
            EXPECT_EQ(form.focusWidget(), form.TablesList);
            SavePicture(form, "tbl_name_form");
        }
        form.hide();
    }
}

TEST_P(TblNameDialog, ADatabaseThatCannotBeOpenedIsToldAndLeavesNothingToChoose)
{
    Show(1, "CARDS", 0);
    ASSERT_TRUE(ChoiceEnabled());
    prompts.Answer(mrOk, "NO_SUCH_DB");
    // The user picks the first database of the list by keyboard.
    form.AliasesCmb->setFocus();
    QTest::keyClick(form.AliasesCmb, Qt::Key_Home);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Невозможно открыть базу данных!"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("NO_SUCH_DB"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
    EXPECT_EQ(form.TablesList->count(), 0);
    EXPECT_FALSE(ChoiceEnabled());
    QTest::mouseClick(form.SelectBtn, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    // Back to the good database the tables are there again.
    QTest::keyClick(form.AliasesCmb, Qt::Key_End);
    EXPECT_EQ(Tables(), QStringList({"CARDS", "ORDERS"}));
    EXPECT_TRUE(ChoiceEnabled());
}

TEST_P(TblNameDialog, AChoiceReturnsTheTableTheDatabaseAndTheAction)
{
    // By "Выбрать" with another action switched on.
    Show(1, "CARDS", 0);
    QTest::mouseClick(form.AppendRbtn, Qt::LeftButton);
    const QRect orders = form.TablesList->visualItemRect(Row("ORDERS"));
    QTest::mouseClick(form.TablesList->viewport(), Qt::LeftButton, {}, orders.center());
    QTest::mouseClick(form.SelectBtn, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.TableName, QStringLiteral("ORDERS"));
    EXPECT_EQ(form.DatabaseIndex, 1);
    EXPECT_EQ(form.FieldAction, TTblNameForm::faAppend);

    // By a double click on a row, like "Выбрать".
    form.setResult(0);
    Show(1, "ORDERS", 2);
    const QRect rect = form.TablesList->visualItemRect(Row("CARDS"));
    QTest::mouseClick(form.TablesList->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(form.TablesList->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.TableName, QStringLiteral("CARDS"));
    EXPECT_EQ(form.FieldAction, TTblNameForm::faReplace);

    // "Отменить" leaves the fields as they were.
    form.setResult(0);
    Show(1, "CARDS", 1);
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.TableName, QStringLiteral("CARDS"));
    EXPECT_EQ(form.FieldAction, TTblNameForm::faAppend);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TblNameDialog, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
