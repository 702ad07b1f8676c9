/*
 * Hands two dialog functions to the prompt layer, whose callers need not include the forms.
 */
#include "commondb/forms/commondb_dialogs.h"

#include "common/forms/dialog_hooks.h"
#include "commondb/forms/ccalendar_form.h"
#include "commondb/forms/inp_all_form.h"

void InstallCommonDbDialogs()
{
    SetDateDialog(&ShowCalendarDialog);
    SetInputParamDialog(&ShowInputParamDialog);
}
