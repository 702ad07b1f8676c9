#pragma once
// Drives the modal dialogs of the administration's forms tests: a step runs once a dialog
// of its class is the active modal window.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

template <class Dialog>
void WhenModal(std::function<void(Dialog*)> act, int tries = 2000)
{
    QTimer::singleShot(tries == 2000 ? 0 : 5, [act, tries] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            act(d);
            return;
        }
        if (tries > 0) WhenModal<Dialog>(act, tries - 1);
    });
}
