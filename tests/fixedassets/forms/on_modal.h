#pragma once
// Drives a modal dialog of the module's forms tests once it is up; bounds their waits.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// How long a window is given to show, activate or open its grids: long enough for a heavily
// loaded machine; a wait ends as soon as its condition holds.
constexpr int kLoadedWait = 60000;

// Waits for the dialog to become the active window. Where the window system has not
// activated it after a while (it may not, under load), it is made active, as the user's click
// on it would.
inline bool WaitModalActive(QWidget* w)
{
    if (QTest::qWaitForWindowActive(w, 5000)) return true;
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w, kLoadedWait);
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
