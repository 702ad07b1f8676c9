// The small template dialogs on the offscreen platform, driven by clicks and keys: the kind of
// a new template, the text of an item, and the editor of the report parameters with its
// refusal of empty and repeated names.

#include "reports/forms/template_dialogs.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each character is sent as an unknown key carrying its text, which works for Cyrillic as well. A
// line feed is sent as the Return key, so the widget handles it as a real key press.
void TypeText(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        if (c == u'\n') QTest::keyClick(target, Qt::Key_Return);
        else QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void Shoot(QWidget& w, const char* name)
{
    const QString dir = QDir::temp().filePath("tramin-shots");
    QDir().mkpath(dir);
    w.grab().save(dir + '/' + name + ".png");
}

// Runs the dialog modally while `drive` works it once it is active.
int Drive(QDialog& dialog, const std::function<void()>& drive)
{
    bool ran = false;
    // The zero timer cannot fire until exec() runs its event loop, so the driver starts with the
    // dialog already shown. Capturing by reference holds because exec() returns only after the
    // dialog is closed.
    QTimer::singleShot(0, [&] {
        ran = QTest::qWaitForWindowActive(&dialog);
        if (ran) drive();
        // Without this a driver that failed to close the dialog, or a window that did not become
        // active, would leave exec() waiting. In the second case the driver is skipped, and the
        // check of the flag below reports it.
        if (dialog.isVisible()) dialog.reject();
    });
    const int result = dialog.exec();
    EXPECT_TRUE(ran);
    return result;
}

// The kind follows the chosen button even after a cancel: the last case expects Rejected together
// with kind 2. A caller therefore has to look at the dialog's result before using the kind.
TEST(XRCreatForm, TheChosenKindIsZeroTwoOrThreeAndCancelSaysSo)
{
    struct Case {
        const char* radio;  // null: left as it is
        bool viaKeys;
        const char* button;
        int result;
        int kind;
    } cases[] = {
        {nullptr, false, "bnOk", QDialog::Accepted, 0},
        {"rbCurrent", false, "bnOk", QDialog::Accepted, 2},
        {"rbTableForm", true, "bnOk", QDialog::Accepted, 3},
        {"rbCurrent", false, "bnCancel", QDialog::Rejected, 2},
    };
    for (const Case& c : cases) {
        TXRCreatForm form;
        EXPECT_EQ(form.windowTitle(), "Новый отчет");
        EXPECT_EQ(form.bnOk->text(), "OK");
        EXPECT_TRUE(form.rbSimple->isChecked());
        const int result = Drive(form, [&] {
            if (c.radio) {
                if (c.viaKeys) {
                    // Down twice from the first choice.
                    QTest::keyClick(form.rbSimple, Qt::Key_Down);
                    // The first key press moves the focus to the next radio button, so the second
                    // one goes to whichever widget has the focus now.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                } else {
                    // The buttons are found by object name, so the names given to the widgets must
                    // match the strings in the table.
                    QTest::mouseClick(form.findChild<QRadioButton*>(c.radio), Qt::LeftButton);
                }
            }
            Shoot(form, "xr_creat_form");
            QTest::mouseClick(form.findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result) << c.button;
        EXPECT_EQ(form.Kind(), c.kind) << (c.radio ? c.radio : "-");
    }
}

TEST(GetTextForm, TheMemoKeepsTypedLinesUnwrapped)
{
    TGetTextForm form;
    EXPECT_EQ(form.windowTitle(), "Введите текст элемента");
    EXPECT_EQ(form.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    const int result = Drive(form, [&] {
        EXPECT_EQ(QApplication::focusWidget(), form.Memo);
        // The Return inside the text must reach the memo as a new line and not press the default
        // button; the dialog is still open for the click on OK that follows.
        TypeText(form.Memo, QStringLiteral("Итого по отделу\nвсего"));
        Shoot(form, "get_text_form");
        QTest::mouseClick(form.bnOk, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(form.Memo->toPlainText(), "Итого по отделу\nвсего");
}

// The two parameters are chosen for their differences: one with a type, value and description, and
// one that already bears the first name the dialog gives to new entries.
class RepPrmsDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        TXRParam* a = params.Add();
        a->Name = "DATA";
        a->Type = 2;
        a->Value = "01.01.2024";
        a->Description = "Дата";
        TXRParam* b = params.Add();
        b->Name = "NewParam0";
        b->Type = 0;
        // The check box shows the reverse of this field: with 0 it is checked, as the deletion
        // test sees once this entry becomes current.
        b->Visible = 0;
    }
    // Reads the names from the parameters themselves, while ListNames reads what the dialog
    // displays; comparing both shows whether an edit reached the data or just the list.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < params.Count(); ++i) names << params.Items(i)->Name;
        return names;
    }
    static QStringList ListNames(const TfmRepPrmsDlg& d)
    {
        QStringList names;
        for (int i = 0; i < d.lbParamList->count(); ++i) names << d.lbParamList->item(i)->text();
        return names;
    }

    ScriptedPrompts prompts;
    TXRParams params;
};

TEST_F(RepPrmsDlg, NewParametersAreNumberedPerDialogAndEditsGoStraightIntoThem)
{
    // The dialog works on the caller's list through the pointer, so edits need no copying back
    // when it closes. The last argument is the view-only switch.
    TfmRepPrmsDlg dialog(nullptr, &params, false);
    EXPECT_EQ(dialog.windowTitle(), "Параметры отчета");
    EXPECT_EQ(dialog.edParamName->text(), "DATA");
    EXPECT_EQ(dialog.cbParamType->currentText(), "Дата");
    EXPECT_FALSE(dialog.cbVisible->isChecked());
    EXPECT_FALSE(dialog.Changed());
    const int result = Drive(dialog, [&] {
        // Insert in the list: NewParam0 although the template already has one.
        dialog.lbParamList->setFocus();
        QTest::keyClick(dialog.lbParamList, Qt::Key_Insert);
        EXPECT_EQ(ListNames(dialog), (QStringList{"DATA", "NewParam0", "NewParam0"}));
        EXPECT_EQ(QApplication::focusWidget(), dialog.edParamName);
        EXPECT_TRUE(dialog.Changed());
        // Closing with a repeated name is refused and the repeated entry is chosen.
        prompts.Answer(mrOk, "уже есть");
        QTest::mouseClick(dialog.bnClose, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        // Of the two equal names the later one, at row 2, is selected, so the user lands on the
        // new entry and not on the old one.
        EXPECT_EQ(dialog.lbParamList->currentRow(), 2);
        // The name, typed over, reaches the list when the box is left.
        dialog.edParamName->selectAll();
        TypeText(dialog.edParamName, QStringLiteral("ОСТАТОК_НА_КОНЕЦ_ГОДА"));
        // The box holds 15 characters: "ОСТАТОК_НА_" takes 11, and four letters of the next word
        // still fit. The rest of the typing is ignored.
        EXPECT_EQ(dialog.edParamName->text(), "ОСТАТОК_НА_КОНЕ");
        dialog.cbParamType->setFocus();
        // End picks the last type in the list, which is stored as 4.
        QTest::keyClick(dialog.cbParamType, Qt::Key_End);
        EXPECT_EQ(ListNames(dialog).value(2), "ОСТАТОК_НА_КОНЕ");
        QTest::mouseClick(dialog.edDefaultValue, Qt::LeftButton);
        TypeText(dialog.edDefaultValue, QStringLiteral("12"));
        QTest::mouseClick(dialog.edParamDesc, Qt::LeftButton);
        TypeText(dialog.edParamDesc, QStringLiteral("Остаток"));
        // The click checks the box, and because the field is the reverse of the box, 0 is expected
        // in it at the end.
        QTest::mouseClick(dialog.cbVisible, Qt::LeftButton);
        Shoot(dialog, "rep_prms_dlg");
        // The next new one is NewParam1.
        QTest::mouseClick(dialog.bnNew, Qt::LeftButton);
        EXPECT_EQ(dialog.edParamName->text(), "NewParam1");
        // An emptied name is refused as well.
        dialog.edParamName->selectAll();
        QTest::keyClick(dialog.edParamName, Qt::Key_Delete);
        prompts.Answer(mrOk, "не задано");
        QTest::mouseClick(dialog.bnClose, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        // The refused close left the emptied entry current, so typing goes on in the same box
        // without selecting the entry again. The new name is in the parameters after the next
        // click on the close button.
        TypeText(dialog.edParamName, QStringLiteral("Kod"));
        QTest::mouseClick(dialog.bnClose, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(prompts.AllAnswered());
    // The full texts in order: the repeated name was reported first, the empty one on the second
    // attempt. The answers above were queued with just a fragment of each text.
    EXPECT_EQ(prompts.Texts(), (QStringList{"Параметр с именем NewParam0 уже есть", "Имя параметра не задано"}));
    EXPECT_EQ(Names(), (QStringList{"DATA", "NewParam0", "ОСТАТОК_НА_КОНЕ", "Kod"}));
    const TXRParam* p = params.Items(2);
    EXPECT_EQ(p->Type, 4);
    EXPECT_EQ(p->Value, "12");
    EXPECT_EQ(p->Description, "Остаток");
    EXPECT_EQ(p->Visible, 0);
    EXPECT_TRUE(dialog.Changed());
}

// The prompts come in the order No, Yes, Yes. A refusal must leave both the parameters and the
// changed mark alone, since nothing was removed.
TEST_F(RepPrmsDlg, DeletingAsksFirstAndTheLastDeletionEmptiesTheProperties)
{
    TfmRepPrmsDlg dialog(nullptr, &params, false);
    Drive(dialog, [&] {
        dialog.lbParamList->setFocus();
        // No keeps it.
        prompts.Answer(mrNo, "Удалить параметр DATA ?");
        QTest::keyClick(dialog.lbParamList, Qt::Key_Delete);
        EXPECT_EQ(params.Count(), 2);
        EXPECT_FALSE(dialog.Changed());
        prompts.Answer(mrYes, "Удалить параметр DATA ?");
        QTest::keyClick(dialog.lbParamList, Qt::Key_Delete);
        // After a deletion the entry that moves up becomes current and its properties are loaded,
        // so a second deletion needs no new selection.
        EXPECT_EQ(ListNames(dialog), QStringList{"NewParam0"});
        EXPECT_EQ(dialog.edParamName->text(), "NewParam0");
        EXPECT_TRUE(dialog.cbVisible->isChecked());
        prompts.Answer(mrYes, "NewParam0");
        QTest::mouseClick(dialog.bnDelete, Qt::LeftButton);
        EXPECT_EQ(dialog.lbParamList->count(), 0);
        EXPECT_FALSE(dialog.edParamName->isEnabled());
        EXPECT_TRUE(dialog.edParamName->text().isEmpty());
        // The delete button stays enabled on an empty list, unlike the property boxes.
        EXPECT_TRUE(dialog.bnDelete->isEnabled());
        QTest::mouseClick(dialog.bnClose, Qt::LeftButton);
    });
    EXPECT_EQ(params.Count(), 0);
    EXPECT_TRUE(dialog.Changed());
    // Asserted because the next line indexes the first prompt.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[0].caption, "Внимание !");
}

// In view-only mode the list can still be walked and shows each entry's properties. The Insert and
// Delete keys reach the list directly, so disabling the buttons is not enough: the keys must be
// ignored too, without a prompt.
TEST_F(RepPrmsDlg, ViewOnlyBrowsesWithoutChanging)
{
    TfmRepPrmsDlg dialog(nullptr, &params, true);
    EXPECT_FALSE(dialog.bnNew->isEnabled());
    EXPECT_FALSE(dialog.bnDelete->isEnabled());
    EXPECT_FALSE(dialog.gbProps->isEnabled());
    Drive(dialog, [&] {
        dialog.lbParamList->setFocus();
        QTest::keyClick(dialog.lbParamList, Qt::Key_Down);
        EXPECT_EQ(dialog.edParamName->text(), "NewParam0");
        QTest::keyClick(dialog.lbParamList, Qt::Key_Insert);
        QTest::keyClick(dialog.lbParamList, Qt::Key_Delete);
        QTest::mouseClick(dialog.bnClose, Qt::LeftButton);
    });
    EXPECT_EQ(Names(), (QStringList{"DATA", "NewParam0"}));
    EXPECT_FALSE(dialog.Changed());
    EXPECT_TRUE(prompts.shown().empty());

    // Without parameters the properties are empty and disabled.
    TXRParams none;
    TfmRepPrmsDlg empty(nullptr, &none, false);
    EXPECT_FALSE(empty.edParamName->isEnabled());
    EXPECT_TRUE(empty.bnNew->isEnabled());
}

}  // namespace
