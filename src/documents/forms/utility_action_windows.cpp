#include "documents/forms/utility_action_windows.h"

#include "common/forms/help_topic_forms.h"
#include "documents/utility_actions.h"
#include "queries/forms/page_help.h"
#include "tableforms/mesto.h"

#include <QApplication>
#include <QWidget>

namespace {

// The window of the form that shows the place: its control's window, else the active one.
QWidget* FormWindowOf(TMesto& place)
{
    if (auto* control = dynamic_cast<QWidget*>(place.Control)) return control->window();
    return QApplication::activeWindow();
}

}  // namespace

void InstallUtilityActionWindows()
{
    TUtilityWindows& windows = UtilityWindows();
    windows.FormHelpContext = [](TMesto& place) { return WindowHelpContext(FormWindowOf(place)); };
    windows.ShowHelp = [](TMesto& place, const QString& topic) { ShowHelpTopic(FormWindowOf(place), topic); };
}
