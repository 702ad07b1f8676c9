#pragma once
// Ctrl+Break stops the running business procedures: the procedures let window messages
// through between statements and in loops, and this filter of the application sees the key
// there. It is installed when the application object is made.

#include <QObject>

class TScriptBreakFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// True for the key press of Ctrl+Break (Ctrl+Pause on keyboards that send it so).
bool IsScriptBreakKey(int key, Qt::KeyboardModifiers modifiers);
