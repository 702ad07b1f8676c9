// The calendar of a document's date place, opened below its control on the control's screen.

#include "common/detail_date.h"
#include "common/mdate.h"
#include "screenforms/doc_field_actions.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"

#include <QScreen>
#include <QWidget>

namespace {

void TDateSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb*)
{
    if (!info || !place) return;
    // Cleared first, so leaving without a chosen date keeps it false.
    info->Apply = false;
    TDetailDate date;
    if (auto* control = dynamic_cast<QWidget*>(place->Control)) {
        const QRect rect(control->mapToGlobal(QPoint(0, 0)), control->size());
        QScreen* screen = control->screen();
        // Without a screen the calendar goes to the control's last pixel row: top 100 and height
        // 20 give y = 119.
        const QPoint at = screen ? CalendarPlacement(rect, screen->availableGeometry()) : rect.bottomLeft();
        date.Left = at.x();
        date.Top = at.y();
    }
    if (!place->Value.IsNullOrEmpty()) {
        const TMDate start(place->Value);
        // A value that yields no date leaves StartDate as TDetailDate set it.
        if (!start.IsNull()) date.StartDate = start.DayNumber();
    }
    if (SelectDate(&date) != 1) return;
    info->Value = TMValue(TMDate(TDateTime(date.ResultDate), false).DateTime());
    info->Apply = true;
}

// Runs during static initialisation and ties the function to its name.
const TExportRegistration regDateSpr("TDateSpraction", &TDateSpraction);

}  // namespace
