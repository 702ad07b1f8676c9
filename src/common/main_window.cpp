/*
 * Keeps the links between the main window and the code below it: the registered window, the
 * logon's close query, the titles and the tool panel of an MDI child. The first three live in
 * function-local statics, made on first use, so a caller does not depend on the order in which
 * source files are initialised. The panel is stored on the child itself as a dynamic property.
 */
#include "common/main_window.h"

#include "common/seam.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <utility>

namespace {

TMainWindowIface& MainWindowSeamRef()
{
    static TMainWindowIface none;
    return none;
}

TSeam<TMainWindowIface>& MainWindowSeam()
{
    static TSeam<TMainWindowIface> seam(MainWindowSeamRef());
    return seam;
}

}  // namespace

TMainWindowIface& MainWindow() { return MainWindowSeam().Get(); }

TMainWindowIface* SetMainWindow(TMainWindowIface* window) { return MainWindowSeam().Set(window); }

namespace {

TMainCloseQuery& CloseQuery()
{
    static TMainCloseQuery query;
    return query;
}

}  // namespace

void SetMainCloseQuery(TMainCloseQuery query) { CloseQuery() = std::move(query); }

// With no query set the short circuit answers true; calling an empty std::function would throw.
bool RunMainCloseQuery() { return !CloseQuery() || CloseQuery()(); }

namespace {

TMainTitles& Titles()
{
    static TMainTitles titles;
    return titles;
}

constexpr const char* kToolPanelProperty = "TraminToolPanel";

}  // namespace

const TMainTitles& MainTitles() { return Titles(); }

void SetMainTitles(const TMainTitles& titles) { Titles() = titles; }

void SetChildToolPanel(QObject* child, QObject* panel)
{
    if (!child) return;
    // A guarded pointer: a panel that is gone reads as none.
    child->setProperty(kToolPanelProperty, panel ? QVariant::fromValue(QPointer<QObject>(panel)) : QVariant());
}

QObject* ChildToolPanel(const QObject* child)
{
    if (!child) return nullptr;
    const QVariant value = child->property(kToolPanelProperty);
    return value.isValid() ? value.value<QPointer<QObject>>().data() : nullptr;
}
