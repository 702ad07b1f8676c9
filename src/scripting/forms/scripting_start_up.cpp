#include "scripting/forms/scripting_start_up.h"

#include "scripting/bp_services.h"
#include "scripting/forms/bp_edit_form.h"
#include "scripting/forms/bp_list_form.h"
#include "scripting/forms/choose_bp.h"
#include "scripting/forms/debug_form.h"
#include "scripting/forms/inp_period_form.h"
#include "scripting/forms/sel_bp_form.h"

void InstallScripting()
{
    // Business procedures run by alias from menus, table forms, tables and the engine.
    InstallBPManServices();
    // Procedures ask periods (BP_Period).
    InstallPeriodInputForm();
    // Settings that name a procedure choose it in "Бизнес-процедуры".
    InstallSelBPForm();
    // "Мастер бизнес-процедур" lists the procedure store.
    InstallBPList();
    InstallBPEditor();
    // "Редактировать" of a procedure field opens the procedure editor on it.
    InstallChooseBP();
    // Debug in a procedure opens "Отладка процедуры".
    InstallDebugForm();
}
