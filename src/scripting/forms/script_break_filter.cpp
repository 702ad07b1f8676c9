/*
 * Turns Ctrl+Break into a call that stops running procedures, through an event filter which the
 * application object owns and which is installed during its construction.
 */
#include "scripting/forms/script_break_filter.h"

#include "scripting/bp_prg.h"

#include <QCoreApplication>
#include <QKeyEvent>

bool IsScriptBreakKey(int key, Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) && (key == Qt::Key_Pause || key == Qt::Key_Cancel);
}

bool TScriptBreakFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsScriptBreakKey(key->key(), key->modifiers())) BreakRunningProcedures();
    }
    // The key is not swallowed: it still reaches the object it was sent to.
    return QObject::eventFilter(watched, event);
}

namespace {

void InstallScriptBreakFilter()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new TScriptBreakFilter(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallScriptBreakFilter)
