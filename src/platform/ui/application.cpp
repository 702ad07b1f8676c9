/*
 * Runs the event delivery that goes through notify inside Guarded, so that an exception from a
 * handler ends in one process-wide function pointer, or in a qWarning line while none is
 * installed.
 */
#include "platform/ui/application.h"

#include <QtGlobal>

namespace {
TApplication::ExceptionHandler g_handler = nullptr;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication::ExceptionHandler TApplication::SetExceptionHandler(ExceptionHandler handler)
{
    const ExceptionHandler previous = g_handler;
    g_handler = handler;
    return previous;
}

void TApplication::HandleException(const std::exception& e)
{
    if (g_handler)
        g_handler(&e);
    else
        qWarning("%s", e.what());
}

void TApplication::HandleUnknownException()
{
    // Null tells the handler that there is no std::exception to read.
    if (g_handler)
        g_handler(nullptr);
    else
        qWarning("unknown exception");
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return Guarded([&] { return QApplication::notify(receiver, event); });
}
