#include "platform/ui/application.h"

#include "common/prompts.h"
#include "platform/base/exception.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::SetTitle(const QString& title)
{
    title_ = title;
    setApplicationDisplayName(title);
}

void TApplication::HandleException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e)) return;
    QString text;
    if (const auto* ex = dynamic_cast<const Exception*>(&e))
        text = ex->Message();
    else
        text = QString::fromUtf8(e.what());
    GetPrompts().Message(TMsgKind::Error, QStringLiteral("Ошибка"), text, mbOK, mrOk);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
    }
    return false;
}
