/*
 * Opens the progress, wait and message windows over a main window and sends them synthetic keys
 * and clicks. These windows run no event loop of their own, so a test body carries on right after
 * showing one, finds it by object name with ShownWindow or through prompts, and inspects it while
 * it is up. Windows behind an object close with its scope, while those opened by a Show function
 * need the matching Hide call before the next step.
 */
#include "common/forms/progress_forms.h"
#include "common/forms/qt_prompts.h"
#include "common/forms/wait_form.h"
#include "common/progress.h"
#include "common/wait_window.h"
#include "text_fit.h"
#include "window_prompts_fixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using OperationWindows = WindowPromptsTest;
using MainWindow = ActiveMainWindow;

}  // namespace

TEST_F(OperationWindows, StopWorksWhileTheMainWindowIsTheOwner)
{
    MainWindow main;
    TProgressDialog d;
    d.SetCaption(QStringLiteral("Перенос остатков"));
    d.SetText(QStringLiteral("Карточки"));
    d.SetVisible(true);
    QWidget* form = ShownWindow("ProgresControlForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), &main.window);
    // Activates the progress window by hand, so the position updates below run while it, and not
    // its owner, is the active window.
    QApplication::setActiveWindow(form);
    d.SetPosition(10);
    d.SetPosition(20);  // activations come and go while the run goes on
    EXPECT_TRUE(form->isEnabled());
    auto* stop = form->findChild<QPushButton*>("StopBtn");
    ASSERT_TRUE(stop->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(d.Stopped());
    // The owner takes no input while the progress window is up, and gets it back after.
    EXPECT_EQ(form->windowModality(), Qt::WindowModal);
    d.SetVisible(false);
    EXPECT_TRUE(main.window.isEnabled());
    // The stop flag outlives the window: hiding the form does not clear it, so the running
    // operation can still ask after the form is gone.
    EXPECT_TRUE(d.Stopped());
}

TEST_F(OperationWindows, EscNeverHidesARunningOperation)
{
    MainWindow main;
    // A window that was not found gives false as well, so true means both that the form was up and
    // that it survived Esc. The events are processed before the check, so a close that was only
    // posted would be noticed too.
    const auto pressEsc = [](const char* name) {
        QWidget* w = ShownWindow(name);
        if (!w) return false;
        QTest::keyClick(w, Qt::Key_Escape);
        QCoreApplication::processEvents();
        return w->isVisible();
    };
    {
        TProgressDialog owned;
        owned.SetVisible(true);
        EXPECT_TRUE(pressEsc("ProgresControlForm"));
    }
    {
        // With no active window, this dialog opens without the one that the block above had to
        // lean on.
        QApplication::setActiveWindow(nullptr);
        TProgressDialog alone;
        alone.SetVisible(true);
        EXPECT_TRUE(pressEsc("ProgresControlForm"));
    }
    ShowProcessMessage(QStringLiteral("Чтение таблицы"));
    EXPECT_TRUE(pressEsc("ProcMsgForm"));
    HideProcessMessage();
    ShowSimpleProgress(0, 100, 1, QStringLiteral("Загрузка"));
    EXPECT_TRUE(pressEsc("ProgresSimpleForm"));
    HideSimpleProgress();
    {
        TWaitBox box(QStringLiteral("Расчет"), [] {});
        EXPECT_TRUE(pressEsc("frmWait"));
    }
}

TEST_F(OperationWindows, EnterAndSpaceOnTheWaitWindowDoNotPressStop)
{
    MainWindow main;
    int stops = 0;
    TWaitBox box(QStringLiteral("Расчет амортизации"), [&] { ++stops; });
    TfrmWait* w = prompts.WaitForm();
    QApplication::setActiveWindow(w);
    auto* stop = w->findChild<QPushButton*>("BitBtn1");
    ASSERT_TRUE(stop->isVisible());
    // Space presses the button that has focus and Enter presses the default one, so both routes
    // have to be shut: no focus, and neither default nor autoDefault.
    EXPECT_EQ(stop->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(stop->isDefault());
    EXPECT_FALSE(stop->autoDefault());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(w, key);
        // QTest sends a key straight to the widget it is given, so the focused child, where a real
        // key would land, gets its own press.
        if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, key);
    }
    EXPECT_EQ(stops, 0);
    // Shows that the handler is connected; without this step the zero above would prove nothing.
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(stops, 1);
}

TEST_F(OperationWindows, LongTextsAreShownWhole)
{
    MainWindow main;
    for (const QString& text : LongRussianTexts()) {
        SCOPED_TRACE(text.toStdString());
        {
            TWaitBox box(text, text);
            TfrmWait* w = prompts.WaitForm();
            for (const char* name : {"Lcaption", "LCurStr"})
                EXPECT_TRUE(ShowsWholeText(w->findChild<QLabel*>(name)));
            EXPECT_GE(w->findChild<QWidget*>("Panel2")->y(),
                      w->findChild<QLabel*>("LCurStr")->geometry().bottom());
        }
        {
            TProgressDialog d;
            d.SetText(text);
            d.SetVisible(true);
            QWidget* form = ShownWindow("ProgresControlForm");
            ASSERT_NE(form, nullptr);
            auto* label = form->findChild<QLabel*>("TextLabel");
            EXPECT_TRUE(ShowsWholeText(label));
            // bottom() is the last pixel row of the label: at y 10 and 20 high it is 29, so the
            // bar has to start at 30 or lower.
            EXPECT_GT(form->findChild<QProgressBar*>("ProgressBar")->y(), label->geometry().bottom());
            EXPECT_TRUE(InsideItsWindow(form->findChild<QPushButton*>("StopBtn")));
        }
        ShowSimpleProgress(0, 10, 1, text);
        QWidget* simple = ShownWindow("ProgresSimpleForm");
        ASSERT_NE(simple, nullptr);
        EXPECT_TRUE(ShowsWholeText(simple->findChild<QLabel*>("TextLabel")));
        EXPECT_TRUE(InsideItsWindow(simple->findChild<QProgressBar*>("ProgressBar")));
        // No object's scope closes this window, so it is hidden by hand before the next one opens.
        HideSimpleProgress();
        ShowProcessMessage(text);
        ASSERT_NE(prompts.ProcMsgForm(), nullptr);
        EXPECT_TRUE(ShowsWholeText(prompts.ProcMsgForm()->findChild<QLabel*>("Label")));
        HideProcessMessage();
        TNotFoundForm notFound(text, true, true, &main.window);
        notFound.show();
        EXPECT_TRUE(ShowsWholeText(notFound.findChild<QLabel*>("MsgText")));
        EXPECT_FALSE(notFound.findChild<QLabel*>("Image1")->pixmap().isNull());
        for (QPushButton* b : notFound.findChildren<QPushButton*>()) {
            EXPECT_TRUE(InsideItsWindow(b));
            EXPECT_GT(b->y(), notFound.findChild<QWidget*>("Panel1")->geometry().bottom());
        }
    }
}
