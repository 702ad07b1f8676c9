// The comparison of table descriptions over the shipped dictionary, the other side read as the
// table list reads it (a manager of its own on a second file): every description of a fresh
// installation compares with a copy of itself without a difference and passes the names check
// of an import, and a changed copy of one is shown in the protocol window and imported by its
// "Импорт".

#include "common/compare_protocol.h"
#include "common/forms/comp_prot_dlg.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "fixedassets/default_installation.h"
#include "platform/db/session.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"
#include "tables/tbl_compare.h"
#include "tables/tbl_edit_captions.h"
#include "tables/tbl_man.h"
#include "../../common/forms/dialog_pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds a fresh default installation in a temporary folder, points the shared table manager and
// the session at it, and sets a byte copy of its store beside it as the other side of the
// comparison. One test walks the whole list against the untouched copy; the other edits a
// description in the copy, drives the modal windows by queued timers and reads the result back
// from the working store. The shared manager, session, start directory and version text belong to
// the whole process, so SetUp keeps their former values and TearDown puts them back.
class DefaultDictionaryComparison : public ::testing::Test {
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
        previousStore_ = GetTblMan()->StoreName();
        Session().SetInstallationDir(dir.Path());
        // The list is loaded after the store name is switched, so the manager's entries come from
        // the new installation and not from the store it held before.
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
        GetTblMan()->LoadList();
        other = dir.File(QStringLiteral("OTHER.DAT"));
        // Copied straight after the build, before a test touches either store, so any difference
        // found later comes from the test itself.
        ASSERT_TRUE(QFile::copy(dir.File(QStringLiteral("TBLMAN.DAT")), other));
    }
    void TearDown() override
    {
        // Sessions are closed while the installation folder is still the current one; the
        // fixture's dir member is destroyed after TearDown has returned.
        Session().CloseAll();
        GetTblMan()->SetStoreName(previousStore_);
        Session().SetInstallationDir(previousDir_);
        ClearDatPathList();
        SetStartDirectory(previousStart_);
        SetProgramVersionText(previousVersion_);
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    QString other;

private:
    QString previousStart_, previousVersion_, previousDir_, previousStore_;
};

TEST_F(DefaultDictionaryComparison, EveryShippedDescriptionEqualsItsCopy)
{
    int shown = 0;
    // Stands in for the real modal window, which would block the loop waiting for a user. Being
    // called at all is a failure, reported with the protocol lines under the alias of the current
    // trace.
    const TCompareProtocolWindow old = SetCompareProtocolWindow([&](const TCompareShowArgs& args) {
        ++shown;
        ADD_FAILURE() << args.Lines.join(u'\n').toStdString();
        return CompareRunMode::Stopped;
    });
    TTblMan second;
    second.SetStoreName(other);
    second.LoadList();
    // A lower bound keeps the loop from passing on an empty or half-read list.
    EXPECT_GE(GetTblMan()->GetItems().Count(), 30);
    for (const auto& item : GetTblMan()->GetItems()) {
        SCOPED_TRACE(item->Alias().toStdString());
        TTblInfo left, right;
        GetTblMan()->ReadTblInfo(item->Alias(), left);
        second.ReadTblInfo(item->Alias(), right);
        // Series goes in and must come out unchanged: an equal pair makes no choice, so another
        // value would mean that a window had answered.
        int mode = CompareRunMode::Series;
        CompareTblDescriptions(left, right, GetTblMan()->StoreName(), second.StoreName(), mode);
        EXPECT_EQ(mode, CompareRunMode::Series);
        // Every shipped description passes the names check of an import.
        EXPECT_NO_THROW(CheckComparedTblNames(left));
    }
    // The replacement holds a reference to the local counter, so it has to be withdrawn before the
    // test returns.
    SetCompareProtocolWindow(old);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_F(DefaultDictionaryComparison, AChangedCopyIsShownAndImported)
{
    UserKindScope user(ukAdministrator);
    TTblInfo changed;
    {
        TTblMan second;
        second.SetStoreName(other);
        second.LoadList();
        second.ReadTblInfo(QStringLiteral("OC_NOM"), changed);
    }
    // Index 1 is the second field. The length is kept as text before the change, since the same
    // object later supplies the right-hand value: a length of 20 would be reported as "20 <--->
    // 30".
    TTblField* field = changed.Fields.GetItem(1);
    ASSERT_NE(field, nullptr);
    const QString length = QString::number(field->Length);
    field->Length += 10;
    changed.Caption += QStringLiteral(" (новая)");
    {
        TConfigBase store;
        // The manager that read the description has left its block by now, so this is the test's
        // own direct opening of the copied file; it is closed again before the copy is read for
        // comparing.
        ASSERT_TRUE(store.Open(other, false, QString()));
        changed.SaveToConfig(store, -1, false);
        store.Close();
    }
    TTblInfo working;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), working);

    QString text, details;
    // Queued before the comparison starts, because CompareTblDescriptions returns after its modal
    // window closes; the zero timer fires inside that window's event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TComProtDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->grab().save(DialogPicturesFolder() + QStringLiteral("/tbl_compare_default.png"));
        text = dialog->Protocol->toPlainText();
        EXPECT_TRUE(dialog->ImportBtn->isVisible());
        EXPECT_TRUE(dialog->ExitBtn->isVisible());
        // The replacement question lists what the other description would run.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            EXPECT_TRUE(box->text().contains(QStringLiteral("заменить")));
            details = box->detailedText();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        // This click opens the question and returns once it is answered, which is why the
        // answering timer is queued ahead of it.
        QTest::mouseClick(dialog->ImportBtn, Qt::LeftButton);
    });
    TTblInfo right;
    {
        TTblMan second;
        second.SetStoreName(other);
        second.LoadList();
        second.ReadTblInfo(QStringLiteral("OC_NOM"), right);
    }
    int mode = CompareRunMode::Stopped;
    CompareTblDescriptions(working, right, GetTblMan()->StoreName(), other, mode);
    EXPECT_EQ(mode, CompareRunMode::Import);
    EXPECT_TRUE(details.contains(QStringLiteral("Скрипт создания таблицы:"))) << details.toStdString();
    // The comparison just reports the choice in mode; the working store is changed by this
    // separate call.
    AcceptComparedTblInfo(*GetTblMan(), right, QStringLiteral("OC_NOM"));
    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 10) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Сравнение описаний таблицы OC_NOM: \"") + working.Caption + u'"');
    EXPECT_EQ(lines.mid(3, 3), (QStringList{QString(), QStringLiteral("1. Общие сведения"),
                                            QStringLiteral("Полное название таблицы: ") + working.Caption +
                                                QStringLiteral(" <---> ") + changed.Caption}));
    const QString header = QStringLiteral("Поле с псевдонимом ") + field->Alias + QStringLiteral(" (") + field->Caption +
                           QStringLiteral("):");
    // indexOf gives -1 for a missing header and 0 is the title line, so a position above 0 proves
    // a real field section. The length is then expected on the line right after it.
    const qsizetype at = lines.indexOf(header);
    ASSERT_GT(at, 0) << text.toStdString();
    EXPECT_EQ(lines.value(at + 1), QStringLiteral("Длина: ") + length + QStringLiteral(" <---> ") +
                                       QString::number(field->Length));
    EXPECT_EQ(lines.last(), u"3. Индексы - различий не выявлено");

    // Read anew through the shared manager, so the check covers what was stored and not the
    // objects in memory.
    TTblInfo stored;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), stored);
    EXPECT_EQ(stored.Caption, changed.Caption);
    EXPECT_EQ(stored.Fields.GetItem(1)->Length, field->Length);
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
