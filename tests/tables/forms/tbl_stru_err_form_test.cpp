// The differences dialog driven offscreen: its texts, the first difference selected, the
// buttons by the gating, and its answer by keyboard.

#include "tables/forms/tbl_stru_err_form.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Feeds the structure-error form the data of a table that differs from its template and checks two
// routes: applied to a form whose widgets are read, and through the modal call whose bool answer
// is compared. One flag decides the message, the restructuring button and the cancel caption
// together, so both variants of the dialog come from here. The modal call blocks until answered,
// so the key that closes it is queued before the call.
TStruErrView View(bool restruct)
{
    TStruErrView v;
    v.Caption = QStringLiteral("Ошибка открытия таблицы 'CARDS'");
    v.Message = QStringLiteral("Структура существующей таблицы отличается от ее описания в шаблоне!");
    if (!restruct) v.Message += QStringLiteral("\nРеструктуризация таблицы привела бы к изменению версии базы данных.");
    v.Details = {QStringLiteral("Размер поля 'NAIM' не соответствует описанию"), QStringLiteral("В таблице нет поля 'EXTRA'")};
    v.RestructVisible = restruct;
    v.CancelText = restruct ? QStringLiteral("Отменить") : QStringLiteral("Выход");
    return v;
}

// Answers the modal form that comes up with the key.
bool AnswerModal(const TStruErrView& view, Qt::Key key)
{
    // The zero timer fires only when an event loop runs, here the one of the modal form; a key
    // sent before the call would find no modal widget.
    QTimer::singleShot(0, [key] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        // The key goes to the focused child, as a typed one would, and to the form itself only
        // when nothing has the focus.
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, key);
    });
    return ShowTblStruErrForm(view);
}

}  // namespace

TEST(TblStruErrForm, TextsButtonsAndPicture)
{
    for (bool restruct : {true, false}) {
        SCOPED_TRACE(restruct);
        TTblStruErrForm form;
        form.Apply(View(restruct));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Ошибка открытия таблицы 'CARDS'"));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("Подробности:"));
        EXPECT_TRUE(form.MsgLabel->wordWrap());
        EXPECT_EQ(form.DetailList->count(), 2);
        EXPECT_EQ(form.DetailList->currentRow(), 0);
        EXPECT_EQ(form.RestructBtn->isVisible(), restruct);
        EXPECT_EQ(form.RestructBtn->text(), QStringLiteral("Изменить структуру таблицы"));
        EXPECT_EQ(form.CancelBtn->text(), restruct ? QStringLiteral("Отменить") : QStringLiteral("Выход"));
        // One button is the default in each variant; the Enter answers in AnsweredByKeyboard
        // depend on which.
        EXPECT_EQ(form.RestructBtn->isDefault(), restruct);
        EXPECT_EQ(form.CancelBtn->isDefault(), !restruct);
        EXPECT_EQ(form.focusWidget(), form.DetailList);
        const QString png = QDir::current().filePath(restruct ? QStringLiteral("tbl_stru_err_form.png")
                                                              : QStringLiteral("tbl_stru_err_form_exit.png"));
        EXPECT_TRUE(form.grab().save(png));
    }
}

TEST(TblStruErrForm, AnsweredByKeyboard)
{
    EXPECT_TRUE(AnswerModal(View(true), Qt::Key_Return));
    EXPECT_FALSE(AnswerModal(View(true), Qt::Key_Escape));
    // Without the restructuring, Enter leaves.
    EXPECT_FALSE(AnswerModal(View(false), Qt::Key_Return));
}

// The structure check shows this form once it is installed.
TEST(TblStruErrForm, InstalledAsTheStructureChecksDialog)
{
    InstallTblStruErrForm();
    // Setting an empty dialog hands back the installed one and leaves none in place for later
    // tests.
    const TStruErrDialog installed = SetTblStruErrDialog({});
    ASSERT_TRUE(static_cast<bool>(installed));
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_FALSE(installed(View(true)));
}
