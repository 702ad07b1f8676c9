// The module's menu commands on the real main window: what the "Tune" activator hands over
// reaches the dispatcher, the period commands set the period labels' texts where the labels
// stand, and the about command shows the about window with the program's version.

#include "accounting/forms/tek_per.h"
#include "accounting/param_source_fixture.h"
#include "common/command_services.h"
#include "common/forms/about_form.h"
#include "configdb/forms/db_admin_form.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_dispatch_windows.h"
#include "fixedassets/main_window_texts.h"
#include "fixedassets/oc_commands.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_fixture.h"
#include "on_modal.h"
#include "platform/os/locations.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shows the real main window over the database fixture. The tests put lambdas in place of the
// command targets, send commands through RunModuleCommand and look at the labels, the prompts and
// the number of calls.
class OCDispatchFormsTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so the failure
        // has to be asked for here before going on.
        if (HasFatalFailure()) return;
        SetRegistryFolder(folder.Path());
        // A single-column OC_NOM is described for the window; the tests here do not look at its
        // rows.
        TTblInfo nom;
        nom.Alias = nom.PhysicalName = QStringLiteral("OC_NOM");
        nom.Database = QStringLiteral("TRAMIN");
        AddField(nom, QStringLiteral("COD"), TblKind::Number, 0);
        SaveDescribed(nom, false);
        source.texts[QStringLiteral("kfg_perd")] = QStringLiteral("200104");
        source.integers[QStringLiteral("kfg_ot_p")] = 0;
        source.texts[QStringLiteral("kfg_pred")] = QStringLiteral("ООО \"Ромашка\"");
        // Called for both values of the flag after the parameters are set, so that period state
        // held outside the fixture does not carry over from an earlier test.
        TTekPer::InvalidateAll(false);
        TTekPer::InvalidateAll(true);
        InstallOCDispatchWindows();
        period.CurPeriod = QStringLiteral("200206");
        period.LastClosed = QStringLiteral("200205");
        form = std::make_unique<TMainForm>();
        form->show();
        // The periods were assigned above without telling the window, so the labels are brought up
        // to date once to give the tests a known start.
        form->RefreshPeriodLabels();
    }
    void TearDown() override
    {
        // The window goes first, while the targets, the dispatcher's view and the base fixture it
        // may use are still there.
        form.reset();
        // The targets are global and the tests' lambdas capture local variables by reference. An
        // entry left behind would refer to variables of a finished test, so every slot up to Count
        // is emptied.
        for (int t = 0; t < int(TOCTarget::Count); ++t) SetOCTarget(TOCTarget(t), {});
        SetOCDispatchView(nullptr);
        SetModuleCommandRunner({});
        SetRegistryFolder({});
        OCTest::TearDown();
    }
    // findChild returns null for an unknown object name, so callers assert the pointers before
    // use.
    QLabel* Label(const char* name) const { return form->findChild<QLabel*>(QLatin1String(name)); }

    TempFolder folder;
    TestParamSource source;
    std::unique_ptr<TMainForm> form;
};

TEST_P(OCDispatchFormsTest, ThePeriodCommandsSetTheLabelTextsWhereTheLabelsStand)
{
    QLabel* current = Label("OCTekPerLabel");
    QLabel* closed = Label("OCClosePerLabel");
    ASSERT_TRUE(current && closed);
    // Kind 2 is the last closed period and kind 1 the current one. Without a second argument the
    // text follows the period object; the later checks pass the expected month explicitly.
    EXPECT_EQ(closed->text(), period.PeriodText(2));
    const QPoint currentAt = current->pos();
    const QPoint closedAt = closed->pos();

    // Replaces the actual closing: June becomes the last closed month, July the current one, and
    // true reports success. The lambda leaves the labels alone, so their new texts must come from
    // the command's own refresh.
    SetOCTarget(TOCTarget::ClosePeriod, [&](const TOCTargetArgs&) {
        period.LastClosed = QStringLiteral("200206");
        period.CurPeriod = QStringLiteral("200207");
        return true;
    });
    RunModuleCommand(OCCommandText(TOCCommandId::ClosePeriod), QString());
    EXPECT_EQ(current->text(), period.PeriodText(1, QStringLiteral("200207")));
    EXPECT_EQ(closed->text(), period.PeriodText(2, QStringLiteral("200206")));
    EXPECT_EQ(current->pos(), currentAt);
    EXPECT_EQ(closed->pos(), closedAt);
    // The label keeps its position, so a longer text has to be met by a greater width or it would
    // be cut.
    EXPECT_GE(current->width(), current->sizeHint().width());

    // Opening may step back to the month it opens: both labels follow.
    SetOCTarget(TOCTarget::OpenPeriod, [&](const TOCTargetArgs&) {
        period.LastClosed = QStringLiteral("200205");
        period.CurPeriod = QStringLiteral("200206");
        return true;
    });
    RunModuleCommand(OCCommandText(TOCCommandId::OpenPeriod), QString());
    EXPECT_EQ(current->text(), period.PeriodText(1, QStringLiteral("200206")));
    EXPECT_EQ(closed->text(), period.PeriodText(2, QStringLiteral("200205")));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCDispatchFormsTest, TheAboutCommandShowsTheVersionAndAReadOnlyItemCannotRunTheAmortisation)
{
    QString version;
    OnModal([&](QWidget* w) {
        if (auto* about = qobject_cast<TFormAbout*>(w)) {
            version = about->lVersion->text();
            QTest::keyClick(about, Qt::Key_Escape);
        } else {
            // Closing any other window ends its modal loop, so a wrong dialog shows up as an empty
            // version below and not as a test that hangs.
            w->close();
        }
    });
    // The second argument is the access text of the menu item. Read-only access does not stop the
    // about command, while it does stop the amortisation run below.
    RunModuleCommand(OCCommandText(TOCCommandId::HelpAbout), QStringLiteral("Только чтение"));
    EXPECT_EQ(version, MainWindowTexts().VersionText);

    int runs = 0;
    // Counts the call and returns true at once, as ++runs is above zero from the first call on.
    SetOCTarget(TOCTarget::AmortisationRun, [&](const TOCTargetArgs&) { return ++runs > 0; });
    prompts.Answer(mrOk, QStringLiteral("только для чтения"));
    // The refusal comes before the target is reached: the prompt is used up and runs stays 0. The
    // same command with full access then brings it to 1.
    RunModuleCommand(OCCommandText(TOCCommandId::AmortRun), QStringLiteral("Только чтение"));
    EXPECT_EQ(runs, 0);
    RunModuleCommand(OCCommandText(TOCCommandId::AmortRun), QStringLiteral("Полный доступ"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

// "Менеджер БД" opens the database administrator's dialog for an administrator only.
TEST_P(OCDispatchFormsTest, TheDatabaseManagerIsForAnAdministratorOnly)
{
    int dialogs = 0;
    // Registered once for both commands. The refused one opens no dialog and should leave the
    // callback waiting, so the count moves from 0 to 1 with the administrator's command.
    OnModal([&](QWidget* w) {
        if (qobject_cast<TDBForm*>(w)) ++dialogs;
        w->close();
    });
    user.admin = false;
    prompts.Answer(mrOk, QStringLiteral("администратору"));
    RunModuleCommand(OCCommandText(TOCCommandId::DBManager), QStringLiteral("Полный доступ"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    user.admin = true;
    // The fixture's installation has no table-types store to list the aliases from.
    prompts.Answer(mrOk, QStringLiteral("описаниями типов таблиц"));
    RunModuleCommand(OCCommandText(TOCCommandId::DBManager), QStringLiteral("Полный доступ"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, OCDispatchFormsTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
