// The stored settings of a table form read at the end of its table's set-up: the layout goes
// into the form description, the marked filter scheme and the colour schemes into the table.

#include "tableforms/tf_info.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"

namespace {

void LoadFormSettings(TXTable& table, TTfInfo& info)
{
    TFormLayout layout;
    layout.WindowState = info.WindowState;
    layout.MdiLeft = info.MdiLeft, layout.MdiTop = info.MdiTop;
    layout.MdiWidth = info.MdiWidth, layout.MdiHeight = info.MdiHeight;
    layout.ModalLeft = info.ModalLeft, layout.ModalTop = info.ModalTop;
    layout.ModalWidth = info.ModalWidth, layout.ModalHeight = info.ModalHeight;
    layout.LookupLeft = info.LookupLeft, layout.LookupTop = info.LookupTop;
    layout.LookupWidth = info.LookupWidth, layout.LookupHeight = info.LookupHeight;
    layout.TreePanelWidth = info.TreePanelWidth;
    layout.Text71 = info.TreeNodeKey;
    layout.CalendarMode = info.Calendar.CalendarMode;
    table.LoadFormSettings(layout);
    info.WindowState = quint8(layout.WindowState);
    info.MdiLeft = layout.MdiLeft, info.MdiTop = layout.MdiTop;
    info.MdiWidth = layout.MdiWidth, info.MdiHeight = layout.MdiHeight;
    info.ModalLeft = layout.ModalLeft, info.ModalTop = layout.ModalTop;
    info.ModalWidth = layout.ModalWidth, info.ModalHeight = layout.ModalHeight;
    info.LookupLeft = layout.LookupLeft, info.LookupTop = layout.LookupTop;
    info.LookupWidth = layout.LookupWidth, info.LookupHeight = layout.LookupHeight;
    info.TreePanelWidth = layout.TreePanelWidth;
    info.TreeNodeKey = layout.Text71;
    if (layout.CalendarMode >= 0) info.Calendar.CalendarMode = quint8(layout.CalendarMode);
    // A loaded scheme is put into effect as the table opens.
    table.SetTableFilter(false);
}

const bool kInstalled = [] {
    SetFormSettingsLoader(LoadFormSettings);
    return true;
}();

}  // namespace
