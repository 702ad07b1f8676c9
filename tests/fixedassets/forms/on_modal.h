#pragma once
// Drives a modal dialog of the module's forms tests once it is up.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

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
