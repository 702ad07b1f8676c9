/*
 * Drives the real main window against recorded services and scripted prompts, so that a test can
 * read which start-up and closing steps ran, in what order, and which messages appeared. The
 * fixture points the shared period, registry folder and parameter source at its own objects before
 * it builds the window, and lets go of them only after the window is destroyed. The period stays
 * empty until AfterLogon calls ReadPeriodSettings, whose hook fills it, so a test that leaves
 * AfterLogon out sees the window as it is before the logon. Tests then click, press keys or close
 * the window and compare widgets, found by object name, with the recorded calls.
 */
#include "accounting/forms/tek_per.h"
#include "accounting/param_source_fixture.h"
#include "common/app_exception.h"
#include "common/forms/help_window.h"
#include "common/main_window.h"
#include "common/wait_window.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/main_form_services.h"
#include "fixedassets/main_window_texts.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_progress.h"
#include "platform/base/exception.h"
#include "platform/os/locations.h"
#include "platform/ui/application.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "on_modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Services that record each call by name, with a hook per call for what a test checks then.
class RecordingServices final : public TMainFormServices {
public:
    // The constructor installs the object and keeps the services it replaced; the destructor puts
    // those back. Two such objects alive at once would have to be destroyed in reverse order of
    // creation, or the wrong one would stay installed.
    RecordingServices() { previous_ = SetMainFormServices(this); }
    ~RecordingServices() override { SetMainFormServices(previous_); }

    void LoadClosedPeriods() override { Record("LoadClosedPeriods"); }
    void LoadOCGroupList() override { Record("LoadOCGroupList"); }
    // The flag becomes part of the recorded name, so an expected list tells a call with true from
    // one with false, and a hook has to be stored under the full name.
    void FreeOCGroupList(bool whole) override { Record(whole ? "FreeOCGroupList(true)" : "FreeOCGroupList(false)"); }
    void ReadPeriodSettings() override { Record("ReadPeriodSettings"); }
    void UpdateWordSupportTemplate() override { Record("UpdateWordSupportTemplate"); }
    void ProcessMessages() override { Record("ProcessMessages"); }
    void InstallSaveTableHooks() override { Record("InstallSaveTableHooks"); }
    void ReadModuleSettings() override { Record("ReadModuleSettings"); }
    // Unlike the other overrides, this one goes on to the base class after recording. The test
    // that runs AfterLogon twice needs the real registration, since it expects no second request
    // for the same alias.
    void AddSaveTableEvent(const QString& alias) override
    {
        Record("AddSaveTableEvent " + alias.toStdString());
        TMainFormServices::AddSaveTableEvent(alias);
    }
    void InitAmortEngine() override { Record("InitAmortEngine"); }
    void ShowClosedPeriods() override { Record("ShowClosedPeriods"); }

    // The name is stored before the hook runs, so a call whose hook throws is still in the list.
    // The exception passes through to the window's code, which is how a failing step is imitated.
    void Record(const std::string& call)
    {
        calls.push_back(call);
        if (auto hook = hooks.find(call); hook != hooks.end()) hook->second();
    }

    // Grows in call order for the life of the fixture; a test clears it to look only at what
    // follows.
    std::vector<std::string> calls;
    // Keyed by the exact recorded text. A call without an entry is just recorded.
    std::map<std::string, std::function<void()>> hooks;

private:
    TMainFormServices* previous_ = nullptr;
};

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryFolder(folder.Path());
        previousPeriod = SetOCPeriod(&period);
        // The parameter month, April, differs on purpose from the March that the hook below puts
        // into the period object. A test can so tell the text of a status control from that of a
        // period label.
        source.texts[QStringLiteral("kfg_perd")] = QStringLiteral("200104");
        source.integers[QStringLiteral("kfg_ot_p")] = 0;
        source.texts[QStringLiteral("kfg_pred")] = QStringLiteral("ООО \"Ромашка\"");
        // The calls are static and so reach beyond one control. Both flag values are passed before
        // the window is built, so that no value from an earlier test shows up in a status control.
        TTekPer::InvalidateAll(false);
        TTekPer::InvalidateAll(true);
        // Stands in for reading the settings: the current period becomes March 2001 and the last
        // closed one February 2001, but only at the moment AfterLogon asks for them.
        services.hooks["ReadPeriodSettings"] = [this] {
            period.CurPeriod = QStringLiteral("200103");
            period.LastClosed = QStringLiteral("200102");
        };
        form = std::make_unique<TMainForm>();
        form->show();
    }
    void TearDown() override
    {
        // The query goes first because a test's lambda may hold references to locals that no
        // longer exist here. The window goes next, while the period and the registry folder it was
        // built with are still in place.
        SetMainCloseQuery({});
        form.reset();
        SetOCPeriod(previousPeriod);
        SetRegistryFolder({});
    }

    // A missing name, or one of another type, is reported as a failure but null is still returned,
    // because a fatal assertion cannot leave a function that returns a value. Callers that
    // dereference the result at once depend on the name being there.
    template <class T>
    T* Child(const char* name) const
    {
        T* w = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLabel* Label(const char* name) const { return Child<QLabel>(name); }
    // Each entry owns a fresh TWrkClPer. One entry is enough to make the list of periods
    // non-empty.
    void AddPeriod(const QString& text)
    {
        period.Periods.push_back({text, std::make_unique<TWrkClPer>()});
    }
    // Presses at a fixed point near the top left corner, so the widget has to be at least 3 pixels
    // wide and high.
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }

    TempFolder folder;
    ScriptedPrompts prompts;
    TestParamSource source;
    RecordingServices services;
    TOCPeriod period;
    TOCPeriod* previousPeriod = nullptr;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, BeforeLogonTheWindowIsDisabledAndThePeriodsHaveNoData)
{
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(&MainWindow(), form.get());
    EXPECT_EQ(Label("OCTekPerLabel")->text(), QStringLiteral("Нет данных"));
    EXPECT_EQ(Label("OCClosePerLabel")->text(), QStringLiteral("Нет данных"));
    EXPECT_FALSE(Label("OCSepLabel")->isVisible());
    EXPECT_EQ(Child<TTekPer>("TekPer1")->GetDisplayText(), QString());
    EXPECT_EQ(Child<TTekPer>("TekPer2")->GetDisplayText(), QString());
    // Building and showing the window must not read a parameter: the status controls stay empty
    // until the logon.
    EXPECT_TRUE(source.reads.isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Трамин+SQL — Основные средства"));
    EXPECT_EQ(MainTitles().BaseCaption, QStringLiteral("Трамин+SQL — Основные средства"));
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Трамин+SQL"));
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_FALSE(form->windowIcon().pixmap(16, 16).isNull());
    EXPECT_EQ(MainTitles().VersionText, QStringLiteral("11.85-1 (31.01.2008)"));
    // Only the indexes 0 and 1 have a panel; the first index past them gives null, not an error.
    for (int i : {0, 1}) EXPECT_NE(form->ToolPanel(i), nullptr);
    EXPECT_EQ(form->ToolPanel(2), nullptr);
}

TEST_F(MainFormTest, TheCaptionTextsAreOneReplaceableTable)
{
    TMainWindowTexts other = MainWindowTexts();
    other.Title = QStringLiteral("Другая задача");
    other.VersionText = QStringLiteral("1.0");
    // The table is held by pointer, so the local copy has to outlive its use and the previous
    // table has to be put back before the test ends.
    const TMainWindowTexts* previous = SetMainWindowTexts(&other);
    // Destroyed first because the assignment below would build the new window before deleting the
    // old one, and two main windows would exist at once.
    form.reset();
    form = std::make_unique<TMainForm>();
    // Put back before the title is checked: the replaced text still showing proves that the
    // caption is composed while the window is built.
    SetMainWindowTexts(previous);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Другая задача — Основные средства"));
    form->SetCaptionText(QStringLiteral("Свой заголовок"));
    EXPECT_EQ(form->CaptionText(), QStringLiteral("Свой заголовок"));
}

TEST_F(MainFormTest, AfterLogonRunsTheThirteenStepsInOrder)
{
    // The window has to be enabled before the first service is called, which only a check from
    // inside that call can show.
    services.hooks["LoadClosedPeriods"] = [this] { EXPECT_TRUE(form->isEnabled()); };
    // By the Word template the labels and both status controls show their values.
    services.hooks["UpdateWordSupportTemplate"] = [this] {
        EXPECT_EQ(Label("OCTekPerLabel")->text(), QStringLiteral("Март 2001 г."));
        EXPECT_TRUE(Child<TTekPer>("TekPer1")->ShowPer());
        EXPECT_TRUE(Child<TTekPer>("TekPer2")->ShowPer());
    };
    form->AfterLogon();
    // These are the steps that pass through the services. Enabling the window and filling the
    // labels and status controls leave no entry here, so the hooks above and the widget checks
    // below cover them.
    const std::vector<std::string> expected = {
        "LoadClosedPeriods",     "LoadOCGroupList",    "ReadPeriodSettings",          "UpdateWordSupportTemplate",
        "ProcessMessages",       "InstallSaveTableHooks", "ReadModuleSettings", "AddSaveTableEvent OC_DOP_CH",
        "InitAmortEngine",
    };
    EXPECT_EQ(services.calls, expected);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(Child<TTekPer>("TekPer1")->GetDisplayText(), QStringLiteral("Апрель 2001 г."));
    EXPECT_EQ(Child<TTekPer>("TekPer2")->GetDisplayText(), QStringLiteral("ООО \"Ромашка\""));
    // The caption names the program, the module and the enterprise; the user follows when
    // the logon names one.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Трамин+SQL — Основные средства — ООО \"Ромашка\""));
    EXPECT_TRUE(Child<QLabel>("Clock")->toolTip().startsWith(QStringLiteral(" DB Alias : \n ")));
    // Runs only when the variable is set, and then saves a picture into the folder it names.
    // Finish hides the progress panel again, so the checks below see the same window either way.
    if (const char* dir = std::getenv("MAINFORM_PNG")) {
        OCProgress().Start(QStringLiteral("Идёт расчёт амортизации за Март 2001 г."), 40);
        OCProgress().SetPosition(7);
        QApplication::processEvents();
        form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/main_form.png"));
        OCProgress().Finish();
    }

    // The labels stand 10 pixels apart after the refresh.
    QLabel* current = Label("OCTekPerLabel");
    QLabel* sep = Label("OCSepLabel");
    QLabel* closed = Label("OCClosePerLabel");
    EXPECT_EQ(closed->text(), QStringLiteral("Февраль 2001 г."));
    EXPECT_TRUE(sep->isVisible());
    // Positions follow from the widths of the texts: with the current label at x = 100 and 80
    // wide, the separator starts at 190.
    EXPECT_EQ(sep->x(), current->x() + current->width() + 10);
    EXPECT_EQ(closed->x(), sep->x() + sep->width() + 10);

    // A second run registers the OC_DOP_CH event no second time; a command's refresh follows
    // the period object.
    services.calls.clear();
    form->AfterLogon();
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "AddSaveTableEvent OC_DOP_CH"), 0);
    // Has to come after the second AfterLogon, whose ReadPeriodSettings hook sets the month back
    // to 200103. Changing the object alone moves nothing; the labels read it again in
    // RefreshPeriodLabels, and the separator shifts with the new width.
    period.CurPeriod = QStringLiteral("200112");
    MainWindow().RefreshPeriodLabels();
    EXPECT_EQ(current->text(), QStringLiteral("Декабрь 2001 г."));
    EXPECT_EQ(sep->x(), current->x() + current->width() + 10);
}

TEST_F(MainFormTest, AFailingGroupReadOrEngineInitShowsItsMessageAndTheStartUpGoesOn)
{
    services.hooks["LoadOCGroupList"] = [] { throw Exception(QStringLiteral("Неудалось загрузить список групп.\n")); };
    services.hooks["InitAmortEngine"] = [] { throw Exception(QStringLiteral("Ошибка инициализации")); };
    // An answer is matched by a part of the message, so the line break at the end of the thrown
    // text does not matter here.
    prompts.Answer(mrOk, QStringLiteral("Неудалось загрузить список групп."));
    prompts.Answer(mrOk, QStringLiteral("Ошибка инициализации"));
    form->AfterLogon();
    // All nine calls are there, the two that throw included. ReadPeriodSettings comes after the
    // failed group read, so the March label below also shows that the start-up went on.
    EXPECT_EQ(services.calls.size(), 9u);
    EXPECT_EQ(prompts.Texts().size(), 2);
    EXPECT_EQ(Label("OCTekPerLabel")->text(), QStringLiteral("Март 2001 г."));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(MainFormTest, APeriodLabelClickShowsTheListOrItsEmptyMessage)
{
    form->AfterLogon();
    services.calls.clear();
    prompts.Answer(mrOk, QStringLiteral("пустой"));
    Click(Label("OCTekPerLabel"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Список закрытых и расчитанных периодов - пустой."));
    // With no periods the click ends at the message and the list is never asked for.
    EXPECT_TRUE(services.calls.empty());

    AddPeriod(QStringLiteral("200101"));
    Click(Label("OCClosePerLabel"));
    EXPECT_EQ(services.calls, std::vector<std::string>{"ShowClosedPeriods"});
    // Still the one message from the first click: with an entry in the list the other label goes
    // straight to the service.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(MainFormTest, TheToolBarShowsTheActiveChildsPanelAndTheSpeedPanelOtherwise)
{
    form->AfterLogon();
    QWidget* speed = Child<QWidget>("SpeedPanel");
    auto* plain = new QWidget;
    auto* withPanel = new QWidget;
    auto* panel = new QWidget(withPanel);
    panel->setObjectName(QStringLiteral("ChildPanel"));
    SetChildToolPanel(withPanel, panel);
    QMdiSubWindow* a = form->MdiArea()->addSubWindow(plain);
    QMdiSubWindow* b = form->MdiArea()->addSubWindow(withPanel);
    a->show();
    b->show();

    form->MdiArea()->setActiveSubWindow(a);
    EXPECT_TRUE(speed->isVisible());
    form->MdiArea()->setActiveSubWindow(b);
    EXPECT_FALSE(speed->isVisible());
    EXPECT_TRUE(panel->isVisible());
    // Activation moves the panel out of its child and under the tool bar.
    EXPECT_EQ(panel->parentWidget(), Child<QWidget>("ToolBarPanel"));
    form->MdiArea()->setActiveSubWindow(a);
    EXPECT_TRUE(speed->isVisible());
    EXPECT_FALSE(panel->isVisible());

    // The panel goes with its child's window.
    QPointer<QWidget> guard(panel);
    // Once moved, the panel is no longer deleted by Qt along with its former parent, so the window
    // has to remove it itself. Deferred deletions are delivered by hand because no event loop runs
    // here; the guard turns null when the panel is really gone.
    b->close();
    delete b;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// The window's destruction closes its MDI children after the window's own part is gone: by
// then no activation of a child reaches the window's handler any more.
TEST_F(MainFormTest, ChildrenClosedByTheWindowsDestructionNoLongerReachItsHandler)
{
    form->AfterLogon();
    QMdiArea* area = form->MdiArea();
    area->addSubWindow(new QWidget)->show();
    area->addSubWindow(new QWidget)->show();
    // Taken beforehand because unique_ptr::reset stores null before it deletes the object, so
    // form.get() inside the handler would give null.
    TMainForm* window = form.get();
    // Both start at the value that fails, so a handler that never ran cannot pass.
    bool checked = false, reached = true;
    // Deleted with the area's children, while the window's destructor runs.
    QObject::connect(new QObject(area), &QObject::destroyed, [&] {
        checked = true;
        // QObject::disconnect returns false when it finds no matching connection, which here means
        // the window's handler was already cut off from the signal.
        reached = QObject::disconnect(area, &QMdiArea::subWindowActivated, window, nullptr);
    });
    SetMainCloseQuery({});
    form.reset();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(reached);
}

TEST_F(MainFormTest, TheProgressPanelCountsIsPlacedAtTheClientsMiddleAndItsXOnlyHidesIt)
{
    form->resize(1000, 700);
    // Lets the layout settle, so that the client area has its final size before the panel is
    // placed by it.
    QApplication::processEvents();
    QFrame* panel = form->ProgressPanel();
    EXPECT_FALSE(panel->isVisible());
    OCProgress().Start(QStringLiteral("Идёт расчёт амортизации за Март 2001 г."), 40);
    OCProgress().SetPosition(7);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(OCProgress().Visible());
    EXPECT_EQ(Label("labKol")->text(), QStringLiteral("7 из 40"));
    EXPECT_EQ(Child<QProgressBar>("pb")->value(), 7);
    EXPECT_EQ(Child<QProgressBar>("pb")->maximum(), 40);
    EXPECT_EQ(Label("labText")->text(), QStringLiteral("Идёт расчёт амортизации за Март 2001 г."));
    EXPECT_EQ(Label("RxLabel1")->text(), QStringLiteral("Ждите . . ."));
    const QMdiArea* client = form->MdiArea();
    // Half of the client less 200 and 50: a client of 1000 by 600 puts the panel at (300, 250).
    EXPECT_EQ(panel->pos(), QPoint(client->width() / 2 - 200, client->height() / 2 - 50));

    Click(Label("Panel2"));
    EXPECT_FALSE(panel->isVisible());
    OCProgress().SetPosition(8);  // the run goes on unseen
    EXPECT_EQ(Label("labKol")->text(), QStringLiteral("8 из 40"));
    OCProgress().Reshow();
    EXPECT_TRUE(panel->isVisible());
    OCProgress().Finish();
    EXPECT_FALSE(panel->isVisible());

    // Without the window the engine's progress goes nowhere.
    form.reset();
    EXPECT_FALSE(OCProgress().Visible());
}

// Keys of the main window: Ctrl+F4 closes the active child, the others stay; F1 that no
// child answers opens the main window's own help page.
TEST_F(MainFormTest, CtrlF4ClosesTheActiveChildAndF1OpensTheWindowsHelp)
{
    // AfterLogon is not run here, and a disabled window would take no keys.
    form->setEnabled(true);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kLoadedWait));
    QMdiArea* area = form->MdiArea();
    QMdiSubWindow* first = area->addSubWindow(new QLineEdit);
    QMdiSubWindow* second = area->addSubWindow(new QLineEdit);
    // With this attribute a closed subwindow leaves subWindowList, which the size checks below
    // count on.
    first->setAttribute(Qt::WA_DeleteOnClose);
    second->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    second->show();
    area->setActiveSubWindow(second);
    second->widget()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(second->widget(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().front(), first);
    // With the focus outside the children the key still closes the active one.
    area->setActiveSubWindow(first);
    form->setFocus();
    QApplication::processEvents();
    QTest::keyClick(form.get(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    first = area->addSubWindow(new QLineEdit);
    first->show();

    QTest::keyClick(first->widget(), Qt::Key_F1);
    ASSERT_NE(THelpWindow::Existing(), nullptr);
    // The page the window's Help button opens.
    EXPECT_EQ(THelpWindow::Existing()->CurrentResource(), QStringLiteral(":/help/brixtal/working.html"));
    // Closed by hand, because TearDown only deals with the main window.
    THelpWindow::Existing()->close();
}

// A child window that refuses to close while it holds an unsaved record.
class StubbornChild final : public QWidget {
protected:
    // An ignored close event makes close() return false, and the main window has to take that as a
    // refusal of its own closing.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST_F(MainFormTest, TheCloseIsRefusedByARunningOperationAChildOrBreakAndOnlyThenFreesTheGroups)
{
    form->AfterLogon();
    services.calls.clear();
    int asked = 0;
    bool answer = false;
    // Writes into the same list as the services, so the order of the question and the freeing of
    // the groups can be compared. It refers to locals of this test, which is why TearDown drops
    // it.
    SetMainCloseQuery([&] {
        ++asked;
        services.Record("CloseQuery");
        return answer;
    });
    {
        // The operation counts as running for as long as this object lives; the closing brace ends
        // it.
        TOperationScope running;
        EXPECT_FALSE(form->close());
    }
    EXPECT_EQ(asked, 0);

    QMdiSubWindow* stubborn = form->MdiArea()->addSubWindow(new StubbornChild);
    stubborn->show();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(asked, 0);
    stubborn->widget()->deleteLater();
    // This child ignores every close, so it has to be deleted before a later attempt can get as
    // far as the question.
    delete stubborn;

    form->MdiArea()->addSubWindow(new QWidget)->show();
    EXPECT_FALSE(form->close());  // "BREAK"
    EXPECT_EQ(asked, 1);
    // The children are closed before the question is asked, so a refusal keeps the window but not
    // its children.
    EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(services.calls, std::vector<std::string>{"CloseQuery"});
    // Still usable: the period labels answer and the window stays enabled.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isEnabled());
    MainWindow().RefreshPeriodLabels();
    EXPECT_EQ(Label("OCTekPerLabel")->text(), QStringLiteral("Март 2001 г."));

    answer = true;
    EXPECT_TRUE(form->close());
    // One refused and one accepted question, then a single release of the groups. The attempts
    // stopped earlier left no entry.
    const std::vector<std::string> expected = {"CloseQuery", "CloseQuery", "FreeOCGroupList(true)"};
    EXPECT_EQ(services.calls, expected);
}

TEST_F(MainFormTest, TheClockTellsTheMainAlias)
{
    // AfterLogon is not run, so the clock has to answer while the window is still disabled.
    prompts.Answer(mrOk, QStringLiteral("DB Alias: "));
    Click(Child<QLabel>("Clock"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("DB Alias: ")));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Plain);
}

TEST(ApplicationHandler, ShowsTheMessageCaptionedErrorAndStaysSilentOnAbort)
{
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Нет описания таблицы"));
    TApplication::HandleException(Exception(QStringLiteral("Нет описания таблицы")));
    // EAbort ends an action silently: no answer is scripted for it, and the count below stays at
    // the one message.
    TApplication::HandleException(EAbort());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
}

}  // namespace
