#include "common/app_exception.h"

#include "common/common_messages.h"
#include "common/prompts.h"
#include "platform/base/exception.h"

#include <QCoreApplication>
#include <QVariant>

QString ApplicationTitle()
{
    // The display name is a property of the GUI application; the engine reads it by name so
    // that it links no GUI library.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        const QString title = app->property("applicationDisplayName").toString();
        if (!title.isEmpty()) return title;
    }
    return QCoreApplication::applicationName();
}

void ShowErrorText(const QString& text)
{
    GetPrompts().Message(TMsgKind::Error, CommonMessage(CommonText::ErrorCaption), text, mbOK,
                         mrOk);
}

void ShowAppException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (const auto* ex = dynamic_cast<const Exception*>(&e))
        ShowErrorText(ex->Message());
    else
        ShowErrorText(QString::fromUtf8(e.what()));
}
