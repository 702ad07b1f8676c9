#pragma once
// Drives a modal dialog of the module's forms tests once it is up (WhenModalWindow of the
// month's verbs among them); bounds their waits.

#include "screenforms/forms/form_interpr.h"
#include "support/modal_window.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// How long a window is given to show, activate or open its grids: long enough for a heavily
// loaded machine; a wait ends as soon as its condition holds.
constexpr int kLoadedWait = kWindowWait;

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
