// The amortisation run from the main window: its button runs the current period, the panel's
// "Прервать" is pressed once while the cards go by, and the result opens as the OC_AMORT form.

#include "accounting/forms/tek_per.h"
#include "accounting/param_source_fixture.h"
#include "common/command_services.h"
#include "common/forms/qt_prompts.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/oc_commands.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_am_run_fixture.h"
#include "platform/os/locations.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace octest;

// Puts the window layer on top of OCRunTest: a store of table forms, the registered components,
// the command dispatcher and a visible main window. A command text can so run all the way from the
// dispatcher through the engine to an MDI child.
class OCRunFormsTest : public OCRunTest {
protected:
    void SetUp() override
    {
        recordProgress = false;  // the main window's own panel
        OCRunTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so its failure has to be
        // looked for here before anything is built on it.
        if (HasFailure()) return;
        SetRegistryFolder(registry.Path());
        TTekPer::InvalidateAll(false);
        TTekPer::InvalidateAll(true);

        // Creates both store files empty, each with its own two-letter sign, before the form
        // manager is pointed at them.
        for (const auto& [file, kind] : {std::pair{"TFMAN.DAT", "TF"}, std::pair{"TBLTYPES.DAT", "TT"}}) {
            TConfigBase store;
            ASSERT_TRUE(store.Create(dir.File(QString::fromLatin1(file))));
            store.SetSign(2, QString::fromLatin1(kind));
            store.Close();
        }
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        man().StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        // The manager is shared by the whole process. Clearing the flag makes it load its list
        // from the store named above and not keep one from an earlier test.
        man().ListLoaded = false;
        InstallTfWindows();
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        // Describes the form under the alias OC_AMORT and saves it, so that the end of a run finds
        // something to open. Its two columns use the field alias as their title.
        TTfInfo info;
        info.Item = man().GetList().Add();
        info.TfAlias = info.TblAlias = QStringLiteral("OC_AMORT");
        info.Title = QStringLiteral("Амортизация");
        for (const char* f : {"COD", "SAM"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        man().SaveInfo(info, true);
        RegisterOCComponents();
        InstallOCDispatcher();

        form = std::make_unique<TMainForm>();
        form->resize(1000, 700);
        form->show();
        form->setEnabled(true);  // as after the logon
    }
    void TearDown() override
    {
        // The hook holds references to a test's locals, which are gone by now, so it is dropped
        // before anything else. The window is then destroyed while the components are still
        // registered.
        engine.AfterMainRow = nullptr;
        form.reset();
        FreeOCComponents();
        SetTfMenuAccessProvider({});
        // Empties the shared manager and gives it back its plain file name, since the folder used
        // here belongs to this test alone.
        man().GetList().Clear();
        man().ListLoaded = false;
        man().StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        SetRegistryFolder({});
        OCRunTest::TearDown();
    }
    static TTfMan& man() { return *GetTfMan(); }

    TempFolder registry;
    TestParamSource source;
    std::unique_ptr<TMainForm> form;
};

TEST_P(OCRunFormsTest, TheMenuCommandRunsThePeriodStopIsPressedOnceAndTheResultOpens)
{
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), QStringLiteral("200404")));
    ASSERT_TRUE(cfg->WriteStr(Setting(2, u"cfg_OCTAmByCh"), QStringLiteral("False")));
    for (int c = 1; c <= 6; ++c) AddRunCard(c, 7);

    // The window's input gate, as the program runs it: during the run only the operation's
    // own panel takes clicks.
    TQtPrompts inputGate;
    auto* stop = form->findChild<QPushButton*>(QStringLiteral("StopBtn"));
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isVisible());
    bool stopShown = false;
    bool mainButtonSwallowed = false;
    QString countDuring;
    // Called by the engine from within the run, after a card's main row. Only cards 1 and 2 do
    // anything: the first press is answered No, the second Yes.
    engine.AfterMainRow = [&](int card) {
        if (card == 1) {
            // A press answered No goes on; the main window's own buttons wait meanwhile.
            QThread::msleep(40);
            // The zero timer puts the press off until the run next handles its events, so the
            // question is not opened from inside the engine's hook. The scripted answer returns at
            // once, and the other button is tried right after it, with the run still going.
            QTimer::singleShot(0, stop, [this, stop, &mainButtonSwallowed] {
                QTest::mouseClick(stop, Qt::LeftButton);
                int opened = 0;
                auto* other = form->findChild<QToolButton*>(QStringLiteral("OCartButton"));
                // Counts the clicks that get through. A press held back by the gate emits no
                // signal, so the counter stays at 0; the connection is removed before the lambda's
                // local goes away.
                const auto c = QObject::connect(other, &QToolButton::clicked, [&opened] { ++opened; });
                QTest::mouseClick(other, Qt::LeftButton);
                QObject::disconnect(c);
                mainButtonSwallowed = opened == 0;
            });
            return;
        }
        if (card != 2) return;
        // Has to be noted here, since the panel and its button are hidden again by the time the
        // command returns.
        stopShown = stop->isVisible() && stop->isEnabled();
        countDuring = form->findChild<QLabel*>(QStringLiteral("labKol"))->text();
        form->ProgressPanel()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_run_progress.png")));
        // The press waits for the panel's next look at its events, after this card.
        QThread::msleep(40);
        QTimer::singleShot(0, stop, [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
    };
    // Scripted in the order the run asks: the choice at the start, No after card 1, Yes after card
    // 2, then the closing message with 2 of 6.
    prompts.AnswerChoice(0, S("Амортизация на "));
    prompts.Answer(mrNo, S("Прервать расчет амортизации?"));
    prompts.Answer(mrYes, S("Прервать расчет амортизации?"));
    prompts.Answer(mrOk, S("Расчет прерван: рассчитано карточек 2 из 6. Период не отмечен как рассчитанный."));
    RunModuleCommand(OCCommandText(TOCCommandId::AmortRun), QStringLiteral("Полный доступ"));

    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(stopShown);
    EXPECT_TRUE(mainButtonSwallowed);
    EXPECT_EQ(countDuring, S("2 из 6 ( инв. номер И-2 )"));
    // A stopped run keeps the rows of the cards it finished, 1 and 2, but leaves the period
    // unmarked.
    EXPECT_EQ(MainRows(), "1:120 2:120");
    EXPECT_FALSE(PeriodMarked());
    EXPECT_FALSE(form->ProgressPanel()->isVisible());
    EXPECT_FALSE(stop->isVisible());
    int asked = 0;
    for (const auto& s : prompts.shown())
        if (s.text == S("Прервать расчет амортизации?")) {
            ++asked;
            // The default is No both times, so confirming without reading does not stop the run.
            EXPECT_EQ(s.defaultResult, mrNo);
        }
    EXPECT_EQ(asked, 2);

    const QList<QMdiSubWindow*> windows = form->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), S("Амортизация  ") + period.PeriodText(0, QStringLiteral("200404")));

    // The main window's button runs the same command: the rows found are only shown again.
    const QPointer<QMdiSubWindow> first = windows[0];
    engine.AfterMainRow = nullptr;
    // Answering No keeps the existing rows and only opens them again, so the rows are the same as
    // before and no choice or progress question is scripted.
    prompts.Answer(mrNo, S("Обнаружены записи за данный период."));
    auto* button = form->findChild<QToolButton*>(QStringLiteral("OCAmButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    // The old subwindow is deleted through a posted event, and no event loop runs here to deliver
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(MainRows(), "1:120 2:120");
    ASSERT_EQ(form->MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(first.isNull());  // closed and opened again
}

TEST_P(OCRunFormsTest, ThePanelClosedByItsXLetsTheRunGoOn)
{
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), QStringLiteral("200404")));
    ASSERT_TRUE(cfg->WriteStr(Setting(2, u"cfg_OCTAmByCh"), QStringLiteral("False")));
    for (int c = 1; c <= 4; ++c) AddRunCard(c, 7);
    TQtPrompts inputGate;
    bool hidden = false;
    engine.AfterMainRow = [&](int card) {
        if (card != 1) return;
        // Pressed directly from the hook, not through a timer: the X only hides the panel and asks
        // nothing, so it needs no answer. It belongs to the operation's panel, and the gate lets
        // it through.
        QTest::mouseClick(form->findChild<QLabel*>(QStringLiteral("Panel2")), Qt::LeftButton);
        hidden = !form->ProgressPanel()->isVisible();
    };
    prompts.AnswerChoice(0, S("Амортизация на "));
    RunModuleCommand(OCCommandText(TOCCommandId::AmortRun), QStringLiteral("Полный доступ"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(hidden);
    // All four cards are calculated and the period is marked, as in a run with the panel in view.
    EXPECT_EQ(MainRows(), "1:120 2:120 3:120 4:120");
    EXPECT_TRUE(PeriodMarked());
    EXPECT_FALSE(form->ProgressPanel()->isVisible());
    EXPECT_EQ(form->MdiArea()->subWindowList().size(), 1);
}

// The suite runs once, with the Sqlite driver; the last argument turns the driver into the suffix
// of the test names.
INSTANTIATE_TEST_SUITE_P(Drivers, OCRunFormsTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
