/*
 * Turns a topic text or a help file name into a page and hands it to the single help window,
 * showing a message when the request cannot be met. EAbort ends either function silently, while
 * other standard exceptions are displayed and go no further.
 */
#include "common/forms/help_topic_forms.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/help_window.h"
#include "common/help_topic_request.h"
#include "common/help_messages.h"
#include "common/help_topics.h"
#include "common/message_boxes.h"

#include "platform/base/exception.h"

void ShowHelpTopic(QWidget*, const QString& text)
{
    try {
        const THelpTopicRequest r = ResolveHelpTopicText(text, ApplicationHelpFile());
        if (!r.open) return;
        const THelpPage page = ResolveHelpTopic(r.file, r.topic);
        // A page with an error is reported here, before Instance, so a failed request does not
        // create the help window.
        if (!page.error.isEmpty()) {
            ShowError(page.error);
            return;
        }
        THelpWindow::Instance()->OpenPage(page);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ShowHelpIndex(const QString& file)
{
    try {
        bool valid = true;
        const QString key = HelpFileKey(file, &valid);
        if (!valid) {
            ShowError(QString::fromUtf16(HelpText::BadHelpFileName).arg(file.trimmed()));
            return;
        }
        THelpWindow::Instance()->OpenPage(HelpFileIndex(key));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
