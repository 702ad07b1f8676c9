#include "fixedassets/forms/fixedassets_start_up.h"

#include "common/command_services.h"
#include "common/detail_date.h"
#include "fixedassets/forms/move_form_open.h"
#include "fixedassets/forms/oc_dispatch_windows.h"
#include "fixedassets/forms/oc_field_action_windows.h"
#include "fixedassets/main_form_services.h"
#include "fixedassets/oc_amort_marks.h"
#include "fixedassets/oc_amort_summary.h"
#include "fixedassets/oc_prov_ree.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_report_param_defaults.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_svod_build.h"
#include "fixedassets/oc_svod_by_queries.h"
#include "fixedassets/oc_tax_check.h"
#include "refbooks/spr_handlers.h"
#include "scripting/bp_services.h"
#include "tableforms/tf_man.h"

void InstallFixedAssets()
{
    RegisterOCSettings();
    // The register's components serve every form over a fixed-asset table from now on. The
    // manager serves a form by the component registered last for its alias: the reference
    // books' own component for KOR_GRP, registered before these, is put after them again, so
    // that it serves the groups of typical operations.
    RegisterOCComponents();
    if (TTfCom* korGrp = KorGrpTfCom()) {
        GetTfMan()->UnregisterTfCom(korGrp);
        GetTfMan()->RegisterTfCom(korGrp);
    }
    InstallMoveScreenForm();
    // The menu's "Tune" items run the module's commands.
    InstallOCDispatchWindows();
    InstallOCFieldActionWindows();
    RegisterOCReportParamDefaults();
    // The engine's stored calculations (a card's tax value) run as business procedures.
    SetBPPrgRun(RunStoredCalculation);
    // Clearing a period removes its amortisation operations from the journal.
    InstallAmortJournal();
    // The asset operations and amortisation rows are posted into the journal.
    InstallOCProvEntries();
    // The amortisation summary's window hides the splits not chosen and posts its rows.
    InstallAmortSummarySteps();
    // The consolidated statement is built by the installation's queries and printed.
    InstallSvodByQueriesSteps();
    // The amortisation totals are built card by card and printed.
    InstallSvodBuildSteps();
    // The menu's calendar opens on today's date; its calculator is the main window's one.
    SetCommandWindow(TCommandWindow::Calendar, [](const QString&) {
        TDetailDate today;
        SelectDate(&today);
        return true;
    });
    SetCommandWindow(TCommandWindow::Calculator, [](const QString&) {
        MainFormServices().RunCalculator();
        return true;
    });
}
