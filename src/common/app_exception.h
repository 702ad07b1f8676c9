#pragma once
// The application's exception box as the engine reaches it: through the prompts seam, with
// the caption the window layer's own handler uses, silent on EAbort.

#include <QString>

#include <exception>
#include <functional>

// The application's title (the display name the program sets at start), for the captions of
// plain boxes; the application name when no display name is set.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Shows the exception's message in the "Ошибка" box unless it is the silent EAbort.
void ShowAppException(const std::exception& e);

// An exception that carries its own handling (a failed field check goes to its table's
// dialog) is given to the interceptor first; it answers true when it took the exception.
using TExceptionInterceptor = std::function<bool(const std::exception&)>;
// Returns the interceptor it replaces.
TExceptionInterceptor SetExceptionInterceptor(TExceptionInterceptor interceptor);
