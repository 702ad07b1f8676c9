#pragma once
// Drives a modal dialog of the module's forms tests once it is up; bounds their waits.

#include "screenforms/forms/form_interpr.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// How long a window is given to show, activate or open its grids: long enough for a heavily
// loaded machine; a wait ends as soon as its condition holds.
constexpr int kLoadedWait = 60000;

// Waits for the dialog to become the active window. The dialog itself is waited for: its
// window handle counts as active while the window it stands over still holds the focus, and
// the keys a test sends to the dialog's controls would then be lost (an edit takes F7 only
// while it has the focus). Where the window system has not activated it after a while (it may
// not, under load), it is made active, as the user's click on it would.
inline bool WaitModalActive(QWidget* w)
{
    const auto active = [w] { return QApplication::activeWindow() == w->window(); };
    if (QTest::qWaitFor(active, 5000)) return true;
    QApplication::setActiveWindow(w);
    return QTest::qWaitFor(active, kLoadedWait);
}

// Runs `act` on the modal dialog once it is up.
inline void OnModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            OnModal(act);
            return;
        }
        act(w);
    });
}

// A screen form that has finished its activation.
inline bool IsReadyForm(QWidget* w)
{
    auto* form = qobject_cast<TInterpForm*>(w);
    return form && form->Interpreter && form->Interpreter->ActivationDone;
}

// Runs `act` on the first modal window `accept` takes, once it is shown; the flag tells whether
// it ran. A wait that runs out leaves the flag false.
inline std::shared_ptr<bool> WhenModalWindow(std::function<bool(QWidget*)> accept, std::function<void(QWidget*)> act)
{
    auto ran = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        *waited += 20;
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible() && accept(w)) {
            poll->stop();
            poll->deleteLater();
            *ran = true;
            QApplication::setActiveWindow(w);
            (void)QTest::qWaitForWindowActive(w, kLoadedWait);
            act(w);
            return;
        }
        if (*waited > kLoadedWait) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
    return ran;
}
