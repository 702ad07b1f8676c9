/*
 * Asks the user for a date through the installed prompts, falling back to a typed text when they
 * show no calendar, and fills the record only after a valid answer in choice mode.
 */
#include "common/detail_date.h"

#include "common/prompts.h"
#include "common/selection_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"

TDetailDate::TDetailDate() : StartDate(Date()) {}

int SelectDate(TDetailDate* info)
{
    Prompts& prompts = GetPrompts();
    const int shown = prompts.SelectDate(info);
    // mrNone means that no calendar was shown; any other result is final.
    if (shown != mrNone) return shown;
    QString text = FormatDateTime(QStringLiteral("dd.mm.yyyy"),
                                  TDateTime(info && info->StartDate != 0 ? info->StartDate : double(Date())));
    if (!prompts.InputText(SelectionMessage(SelectionText::DateCaption), {}, text)) return mrCancel;
    TDateTime chosen;
    if (!TryStrToDate(text.trimmed(), chosen)) return mrCancel;
    if (info && info->ChoiceMode) {
        info->ResultDate = double(chosen);
        // Without the production calendar the weekday rule alone classifies the day.
        const int weekDay = (DayOfWeek(chosen) + 5) % 7 + 1;
        // DayOfWeek counts from Sunday as 1: Sunday gives (1 + 5) % 7 + 1 = 7 and Monday gives 1.
        info->WeekDay = weekDay;
        info->PreHoliday = false;
        info->DayType = weekDay == 7 ? 1 : weekDay == 6 ? 2 : 3;
        info->DayKind = weekDay == 7 ? 0 : weekDay == 6 ? 2 : 1;
    }
    return mrOk;
}
