// Errors that escape an event handler are shown in the application's error box. The handler
// is installed whenever the window library is linked in, so the program and every forms test
// show them alike.

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "platform/ui/application.h"

namespace {

void ShowEscapedError(const std::exception* e)
{
    if (e)
        ShowAppException(*e);
    else
        ShowError(CommonMessage(CommonText::UnknownError));
}

[[maybe_unused]] const bool g_installed =
    (TApplication::SetExceptionHandler(&ShowEscapedError), true);

}  // namespace
