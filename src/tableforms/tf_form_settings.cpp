// The stored settings of a table form read at the end of its table's set-up: the layout goes
// into the form description, the marked filter scheme and the colour schemes into the table.

#include "tableforms/tf_info.h"
#include "tableforms/tf_table_setup.h"
#include "tables/xtable.h"

namespace {

// The values the layout and the form description share, from one to the other.
template <class From, class To>
void CopyLayout(const From& from, To& to)
{
    to.MdiLeft = from.MdiLeft, to.MdiTop = from.MdiTop, to.MdiWidth = from.MdiWidth, to.MdiHeight = from.MdiHeight;
    to.ModalLeft = from.ModalLeft, to.ModalTop = from.ModalTop;
    to.ModalWidth = from.ModalWidth, to.ModalHeight = from.ModalHeight;
    to.LookupLeft = from.LookupLeft, to.LookupTop = from.LookupTop;
    to.LookupWidth = from.LookupWidth, to.LookupHeight = from.LookupHeight;
    to.TreePanelWidth = from.TreePanelWidth;
    to.TreeNodeKey = from.TreeNodeKey;
}

void LoadFormSettings(TXTable& table, TTfInfo& info)
{
    TFormLayout layout;
    layout.WindowState = info.WindowState;
    layout.CalendarMode = info.Calendar.CalendarMode;
    CopyLayout(info, layout);
    table.LoadFormSettings(layout);
    info.WindowState = quint8(layout.WindowState);
    if (layout.CalendarMode >= 0) info.Calendar.CalendarMode = quint8(layout.CalendarMode);
    CopyLayout(layout, info);
    // A loaded scheme is put into effect as the table opens.
    table.SetTableFilter(false);
}

const bool kInstalled = [] {
    SetFormSettingsLoader(LoadFormSettings);
    return true;
}();

}  // namespace
