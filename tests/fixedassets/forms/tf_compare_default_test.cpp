// The comparison of table-form descriptions over the shipped forms, the other side read as a
// second manager on a copy of the store: every shipped description compares with its copy
// without a difference; a changed copy is shown in the protocol window, as a single
// comparison and as one of a series; its "Импорт" is offered to an administrator, whose
// question lists the procedure texts it would bring, and not to an operator.

#include "common/compare_protocol.h"
#include "common/forms/comp_prot_dlg.h"
#include "common/forms/qt_translation.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "fixedassets/default_installation.h"
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "tableforms/tf_compare.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "../../common/forms/dialog_pictures.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sets up a fresh installation with two managers, the shared one on the working store and a member
// manager on a copy of it, then compares descriptions loaded from each. ChangeCopy edits one form
// in the copy, and the tests that use it load both sides afterwards, so the left is the shipped
// text and the right the changed one. Modal windows are answered by zero timers queued before the
// call that opens them. The user kind is set by scopes, and the process-wide settings changed in
// SetUp are put back in TearDown.
class DefaultTableFormComparison : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousStart_ = StartDirectory();
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        previousVersion_ = ProgramVersionText();
        SetProgramVersionText(QStringLiteral("10.85"));
        ASSERT_EQ(BuildDefaultInstallation(dir.Path()), TInstallResult::Built);
        previousDir_ = Session().InstallationDir();
        Session().SetInstallationDir(dir.Path());
        previousStore_ = man().StoreName;
        man().StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // Marks the shared list as not loaded, so entries read from the former store are not taken
        // for this one's; no load is called here, the first use of GetList is left to read it.
        man().ListLoaded = false;
        other = dir.File(QStringLiteral("OTHER.DAT"));
        ASSERT_TRUE(QFile::copy(man().StoreName, other));
        second.StoreName = other;
    }
    void TearDown() override
    {
        Session().CloseAll();
        // The list is emptied while the store name still points at the test installation, and then
        // marked as not loaded, so a later user of the shared manager starts from the restored
        // store.
        man().GetList().Clear();
        man().ListLoaded = false;
        man().StoreName = previousStore_;
        Session().SetInstallationDir(previousDir_);
        ClearDatPathList();
        SetStartDirectory(previousStart_);
        SetProgramVersionText(previousVersion_);
    }
    static TTfMan& man() { return *GetTfMan(); }

    // The first shipped description with two columns or more, changed in the copy: its title,
    // its second column's title and a two-line procedure of its first event.
    QString ChangeCopy()
    {
        // Stays empty when no form has two columns; callers assert on that before going further.
        // The search runs over the shared manager, while the changes below go to the second one.
        QString alias;
        for (int i = 0; i < man().GetList().Count() && alias.isEmpty(); ++i) {
            TTfInfo info;
            man().LoadInfo(man().GetList().GetItem(i)->TfAlias, info, false, false);
            if (info.Columns.Count() >= 2) alias = info.TfAlias;
        }
        if (alias.isEmpty()) return alias;
        // Covers the saving and ends with this function, so a caller must set the user kind its
        // own part needs.
        UserKindScope admin(ukAdministrator);
        TTfInfo changed;
        second.LoadInfo(alias, changed, false, false);
        // The list entry has to come from the second manager, the one that saves, and not from the
        // shared list in which the alias was found.
        changed.Item = second.FindItem(alias);
        changed.Title += QStringLiteral(" (новая)");
        // Index 1 exists because the search accepted just forms with at least two columns.
        changed.Columns.GetItem(1)->ColTitle = QStringLiteral("Новый заголовок");
        changed.EventProcs[0] = QStringLiteral("DELETE FROM OC_NOM;\nCOMMIT;");
        second.SaveInfo(changed, false);
        return alias;
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    QString other;
    TTfMan second;

private:
    QString previousStart_, previousVersion_, previousDir_, previousStore_;
};

TEST_F(DefaultTableFormComparison, EveryShippedDescriptionEqualsItsCopy)
{
    int shown = 0;
    const TCompareProtocolWindow old = SetCompareProtocolWindow([&](const TCompareShowArgs& args) {
        ++shown;
        ADD_FAILURE() << args.Lines.join(u'\n').toStdString();
        return CompareRunMode::Stopped;
    });
    // Guards against an empty list, with which the loop would pass without comparing anything.
    EXPECT_GE(man().GetList().Count(), 20);
    for (int i = 0; i < man().GetList().Count(); ++i) {
        const QString alias = man().GetList().GetItem(i)->TfAlias;
        SCOPED_TRACE(alias.toStdString());
        TTfInfo left, right;
        man().LoadInfo(alias, left, false, false);
        second.LoadInfo(alias, right, false, false);
        // Reset for each form, so an unchanged Series afterwards shows that this very pair raised
        // no window.
        int mode = CompareRunMode::Series;
        CompareTfDescriptions(left, right, man().StoreName, second.StoreName, mode);
        EXPECT_EQ(mode, CompareRunMode::Series);
    }
    SetCompareProtocolWindow(old);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_F(DefaultTableFormComparison, AnAdministratorSeesWhatTheImportBringsAndImports)
{
    // Must come before the loads below, since the right side is read from the copy it changes.
    const QString alias = ChangeCopy();
    ASSERT_FALSE(alias.isEmpty());
    UserKindScope admin(ukAdministrator);
    ASSERT_TRUE(InstallQtRussianTranslation());  // as the program has it: the details button in Russian
    TTfInfo working, right;
    man().LoadInfo(alias, working, false, false);
    second.LoadInfo(alias, right, false, false);

    QString text, details;
    bool importShown = false;
    int questions = 0;
    // The question's box: No the first time, Yes the second.
    const auto answer = [&](bool yes) {
        // The flag is captured by value because the timer fires after answer has returned and its
        // parameter is gone; the counters and texts are locals of the test and outlive the
        // windows.
        QTimer::singleShot(0, [&, yes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++questions;
            details = box->detailedText();
            if (!yes) {
                // The details open, as the user reads them.
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QMessageBox::ActionRole) QTest::mouseClick(b, Qt::LeftButton);
                // Taken after the details button was pressed, so the picture shows the procedure
                // texts unfolded.
                box->grab().save(DialogPicturesFolder() + QStringLiteral("/tf_compare_import_question.png"));
            }
            // The refusal goes through Esc, which checks that the key counts as No; the consent is
            // a click on the Yes button.
            if (yes)
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
    };
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TComProtDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->grab().save(DialogPicturesFolder() + QStringLiteral("/tf_compare_default.png"));
        text = dialog->Protocol->toPlainText();
        importShown = dialog->ImportBtn->isVisible();
        EXPECT_TRUE(dialog->ExitBtn->isVisible());
        EXPECT_FALSE(dialog->NextBtn->isVisible());
        // The answer is queued before the key press, because the press opens the question and
        // comes back after it is closed. The two rounds therefore run strictly in turn: No, window
        // still open, then Yes.
        answer(false);
        dialog->ImportBtn->setFocus();
        QTest::keyClick(dialog->ImportBtn, Qt::Key_Space);
        EXPECT_TRUE(dialog->isVisible());  // No leaves the window open
        answer(true);
        QTest::keyClick(dialog->ImportBtn, Qt::Key_Space);
    });
    // Starts as Stopped, so the Import expected below can come just from the confirmed button.
    int mode = CompareRunMode::Stopped;
    CompareTfDescriptions(working, right, man().StoreName, other, mode);
    EXPECT_EQ(mode, CompareRunMode::Import);
    EXPECT_TRUE(importShown);
    // One question refused and one accepted; a window closed by the first refusal would leave the
    // count at 1.
    EXPECT_EQ(questions, 2);
    // The procedure is searched with its line break, so both lines must reach the details as one
    // unbroken text.
    EXPECT_TRUE(details.contains(QStringLiteral("DELETE FROM OC_NOM;\nCOMMIT;"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Процедура события \"показ табличной формы\":"))) << details.toStdString();

    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 10) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Сравнение описаний табличной формы ") + alias + QStringLiteral(": \"") +
                            working.Title + u'"');
    EXPECT_EQ(lines.mid(3, 3), (QStringList{QString(), QStringLiteral("1. Общие сведения"),
                                            QStringLiteral("Заголовок табл. формы: ") + working.Title +
                                                QStringLiteral(" <---> ") + right.Title}));
    // The left title is the shipped one, the right the fixed text from ChangeCopy.
    EXPECT_TRUE(lines.contains(QStringLiteral("Заголовок колонки: ") + working.Columns.GetItem(1)->ColTitle +
                               QStringLiteral(" <---> Новый заголовок")))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Показ табличной формы: "))) << text.toStdString();
    EXPECT_TRUE(lines.contains(u"3. Сортировки - различий не выявлено"));

    // Confirming in the window has not yet written anything the test relies on; this call brings
    // the right side into the working store, from which it is loaded again below.
    AcceptComparedTfInfo(man(), right, alias);
    TTfInfo stored;
    man().LoadInfo(alias, stored, false, false);
    EXPECT_EQ(stored.Title, right.Title);
    EXPECT_EQ(stored.EventProcs[0], right.EventProcs[0]);
}

TEST_F(DefaultTableFormComparison, AnOperatorIsNotOfferedTheImportAndASeriesGoesOnOrStops)
{
    const QString alias = ChangeCopy();
    ASSERT_FALSE(alias.isEmpty());
    // The changed copy was saved under the administrator scope inside ChangeCopy; from here to the
    // end of the test the user is an ordinary one.
    UserKindScope operatorKind(ukOrdinary);
    TTfInfo working, right;
    man().LoadInfo(alias, working, false, false);
    second.LoadInfo(alias, right, false, false);

    // A single comparison: no "Импорт"; Esc is "Выход".
    bool importShown = true;
    // importShown begins as true, so if the window is not found the expectation fails instead of
    // passing by default.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TComProtDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        importShown = dialog->ImportBtn->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    int mode = CompareRunMode::Stopped;
    CompareTfDescriptions(working, right, man().StoreName, other, mode);
    EXPECT_FALSE(importShown);
    // WentOn differs from the Stopped passed in, so it proves that leaving a single comparison by
    // Esc was reported; in a series the same key gives Stopped.
    EXPECT_EQ(mode, CompareRunMode::WentOn);

    // One of a series: Enter goes on ("Дальше"), Esc stops it.
    for (const auto& [key, expected] : {std::pair{Qt::Key_Return, CompareRunMode::WentOn},
                                        std::pair{Qt::Key_Escape, CompareRunMode::Stopped}}) {
        bool next = false;
        // The key is copied under its own name, since a structured binding cannot be captured
        // plainly in C++17 lambdas.
        QTimer::singleShot(0, [&, key = key] {
            auto* dialog = qobject_cast<TComProtDlg*>(QApplication::activeModalWidget());
            if (!dialog) return;
            next = dialog->NextBtn->isVisible() && !dialog->ExitBtn->isVisible() && !dialog->ImportBtn->isVisible();
            QTest::keyClick(dialog, key);
        });
        // The previous round left its result in mode, for example WentOn after Enter, so Series
        // has to be set again for the window to offer "Дальше".
        mode = CompareRunMode::Series;
        CompareTfDescriptions(working, right, man().StoreName, other, mode);
        EXPECT_TRUE(next);
        EXPECT_EQ(mode, expected);
    }
    // Even a caller that imports is refused for an operator.
    EXPECT_ANY_THROW(AcceptComparedTfInfo(man(), right, alias));
    // The refused import must also leave no trace: the working store still gives the shipped
    // title.
    TTfInfo stored;
    man().LoadInfo(alias, stored, false, false);
    EXPECT_EQ(stored.Title, working.Title);
}

}  // namespace
