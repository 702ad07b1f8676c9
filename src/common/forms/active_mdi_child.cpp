#include "common/forms/active_mdi_child.h"

#include "common/main_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

QWidget* ActiveMdiChild(QMdiArea* area)
{
    QMdiArea* a = area ? area : MainWindow().MdiArea();
    if (!a) return nullptr;
    QMdiSubWindow* sub = a->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}
