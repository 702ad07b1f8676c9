#include "common/app_exception.h"

#include "common/message_boxes.h"
#include "platform/base/exception.h"

#include <QCoreApplication>
#include <QVariant>

namespace {
QString g_title;
TExceptionInterceptor g_interceptor;
}

TExceptionInterceptor SetExceptionInterceptor(TExceptionInterceptor interceptor)
{
    TExceptionInterceptor previous = std::move(g_interceptor);
    g_interceptor = std::move(interceptor);
    return previous;
}

void SetApplicationTitle(const QString& title) { g_title = title; }

QString ApplicationTitle()
{
    if (!g_title.isEmpty()) return g_title;
    // The display name is a property of the GUI application; the engine reads it by name so
    // that it links no GUI library.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        const QString title = app->property("applicationDisplayName").toString();
        if (!title.isEmpty()) return title;
    }
    return QCoreApplication::applicationName();
}

void ShowAppException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (g_interceptor && g_interceptor(e)) return;
    if (const auto* ex = dynamic_cast<const Exception*>(&e))
        ShowError(ex->Message());
    else
        ShowError(QString::fromUtf8(e.what()));
}
