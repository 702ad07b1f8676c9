#pragma once
// Runs `act` on the modal dialog once it is up.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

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
