#include "platform/ui/application.h"

#include "common/app_exception.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::SetTitle(const QString& title)
{
    title_ = title;
    setApplicationDisplayName(title);
    SetApplicationTitle(title);
}

void TApplication::HandleException(const std::exception& e) { ShowAppException(e); }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
    }
    return false;
}
