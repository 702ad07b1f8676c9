// The protocol window of a table-form comparison: "Импорт" only for an administrator, the right
// checked again when it is pressed, and its question showing what the description would run.

#include "common/compare_protocol.h"
#include "common/forms/comp_prot_dlg.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"
#include "tableforms/tf_compare.h"
#include "tableforms/tf_info.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The two sides share alias, column and event procedure, so the title is the one difference the
// comparison has to show.
void Describe(TTfInfo& info, const QString& title)
{
    info.TfAlias = QStringLiteral("TF_PARTNERS");
    info.Title = title;
    TTfColumn* c = info.Columns.Add();
    c->FieldAlias = c->ColName = QStringLiteral("KOD");
    // This slot is the one the question words as "перед удалением записи" in the second test.
    info.EventProcs[6] = QStringLiteral("BP_BEFORE_DELETE");
}

TEST(TfCompareWindow, TheRightIsCheckedWhenImportIsPressed)
{
    ScriptedPrompts prompts;
    UserKindScope user(ukAdministrator);
    TTfInfo left, right;
    Describe(left, QStringLiteral("Партнеры"));
    Describe(right, QStringLiteral("Контрагенты"));

    // Shown to the administrator; the right lost before the press: refused, no question.
    prompts.Answer(mrOk, QStringLiteral("администратору"));
    bool offered = false, stillOpen = false, asked = false;
    // The comparison does not return while its dialog is open, so the steps are queued first and
    // run from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TComProtDlg*>(QApplication::activeModalWidget());
        // Without a dialog the flags stay false, and the check of offered fails after the call.
        if (!dialog) return;
        offered = dialog->ImportBtn->isVisible();
        user.kind = ukOrdinary;
        // Queued before the click because a question box would block inside it; run from that
        // box's loop, this would find it and set asked.
        QTimer::singleShot(0, [&] { asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
        QTest::mouseClick(dialog->ImportBtn, Qt::LeftButton);
        stillOpen = dialog->isVisible();
        // Escape closes the dialog so that the comparison can return, here with WentOn.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Starts with a value other than the expected one, so the check proves that the call wrote the
    // mode.
    int mode = CompareRunMode::Stopped;
    CompareTfDescriptions(left, right, QStringLiteral("TFMAN.DAT"), QStringLiteral("OTHER.DAT"), mode);
    EXPECT_TRUE(offered);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(asked);
    EXPECT_EQ(mode, CompareRunMode::WentOn);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST(TfCompareWindow, TheQuestionNamesTheEventProcedure)
{
    ScriptedPrompts prompts;
    UserKindScope user(ukAdministrator);
    TTfInfo left, right;
    Describe(left, QStringLiteral("Партнеры"));
    Describe(right, QStringLiteral("Контрагенты"));
    QString details;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TComProtDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // The inner step has to be waiting before Space is pressed, since the question holds up
        // the key press until it is answered.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no box the details stay empty and the text check below fails.
            if (!box) return;
            details = box->detailedText();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        dialog->ImportBtn->setFocus();
        QTest::keyClick(dialog->ImportBtn, Qt::Key_Space);
    });
    int mode = CompareRunMode::Stopped;
    CompareTfDescriptions(left, right, QStringLiteral("TFMAN.DAT"), QStringLiteral("OTHER.DAT"), mode);
    EXPECT_EQ(mode, CompareRunMode::Import);
    EXPECT_EQ(details, QStringLiteral("Описание табличной формы TF_PARTNERS несет тексты, которые будут выполняться у "
                                      "всех пользователей:\n\nПроцедура события \"перед удалением записи\":\n"
                                      "BP_BEFORE_DELETE"));
}

}  // namespace
