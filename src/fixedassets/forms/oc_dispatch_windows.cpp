/*
 * Ties the module's command dispatcher to the program's windows. InstallOCDispatchWindows installs
 * the dispatcher first, then hands it a view object for the period displays and a handler for each
 * window command, and calls the installers of the other forms. The handlers set here open their
 * window and return true. Start-up code reaches the database windows through separate hooks,
 * filled in the same run.
 */
#include "fixedassets/forms/oc_register_windows.h"
#include "fixedassets/forms/oc_dispatch_windows.h"
#include "fixedassets/forms/oc_turnover.h"
#include "fixedassets/forms/oc_rep_par_form.h"
#include "fixedassets/forms/oc_inventory_steps.h"
#include "fixedassets/forms/oc_card_form_open.h"
#include "fixedassets/oc_register_steps.h"

#include "accounting/forms/tek_per.h"
#include "admin/forms/text_edit_form.h"
#include "admin/adm_startup.h"
#include "configdb/config_db_services.h"
#include "configdb/forms/db_admin_form.h"
#include "common/forms/about_form.h"
#include "common/forms/control_utils.h"
#include "common/main_window.h"
#include "fixedassets/forms/oc_colors_form.h"
#include "fixedassets/forms/oc_config_form.h"
#include "fixedassets/forms/oc_per_wnd.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/forms/summary_commands.h"
#include "fixedassets/forms/oc_f11_templates.h"
#include "fixedassets/main_window_texts.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_period.h"
#include "screenforms/forms/crt_mo.h"
#include "screenforms/forms/edit_tt.h"
#include "screenforms/forms/tbl_struct_form.h"

#include <QLabel>
#include <QWidget>

namespace {

class TDispatchWindows final : public TOCDispatchView {
public:
    void SetPeriodLabelTexts(bool current, bool lastClosed) override
    {
        // The main window is looked up at each call and not kept, so a call made while there is
        // none changes nothing.
        QWidget* window = MainWindowWidget();
        if (!window) return;
        const TOCPeriod& period = GetOCPeriod();
        // The kind selects the text PeriodText gives: 1 goes to the current period's label and 2
        // to the last closed one's. A label the window does not have is skipped.
        const auto set = [&](const char* name, int kind) {
            if (QLabel* label = window->findChild<QLabel*>(QLatin1String(name))) {
                label->setText(period.PeriodText(kind));
                // The label grows or shrinks with its text from where it stands.
                label->adjustSize();
            }
        };
        if (current) set("OCTekPerLabel", 1);
        if (lastClosed) set("OCClosePerLabel", 2);
    }
    void InvalidatePeriodControls(bool name) override { TTekPer::InvalidateAll(name); }
};

}  // namespace

void InstallOCDispatchWindows()
{
    InstallOCDispatcher();
    // The dispatcher keeps only the address handed over on the next line, so the object is static
    // and outlives this function.
    static TDispatchWindows windows;
    SetOCDispatchView(&windows);
    SetOCTarget(TOCTarget::Help, [](const TOCTargetArgs& args) {
        ShowHelp(args.Number);
        return true;
    });
    SetOCTarget(TOCTarget::ModuleSettings, [](const TOCTargetArgs& args) {
        // Number 1 passes true to the settings window; any other number passes false.
        ShowOCConfig(args.Number == 1);
        return true;
    });
    // The dispatcher lets only an administrator reach the target.
    SetOCTarget(TOCTarget::DBAdmin, [](const TOCTargetArgs&) {
        // The menu command passes true and no alias, while the start-up hook further down passes
        // false with the alias it was given.
        ShowDBAdmin(true, QString());
        return true;
    });
    SetOCTarget(TOCTarget::BaseElementsEditor, [](const TOCTargetArgs&) {
        ShowEditTT();
        return true;
    });
    // "Редактор эталонного массива": the standard array of common places, an administrator's.
    SetOCTarget(TOCTarget::CommonPlacesEditor, [](const TOCTargetArgs&) {
        ShowCrtMO();
        return true;
    });
    // "Распечатка описаний таблиц": the structure window of a chosen table.
    SetOCTarget(TOCTarget::TableStructure, [](const TOCTargetArgs&) {
        ShowTableStructure();
        return true;
    });
    InstallOCColorWindows();
    InstallOCRevaluationWindow();
    InstallOCRepWnd();
    InstallOCTurnoverSteps();
    InstallOCRepParSteps();
    InstallOCInventorySteps();
    InstallOCRegisterWindows();
    InstallSummaryCommands();
    InstallF11Commands();
    // These hooks have to be filled before the start-up step that may call them runs.
    AdmStartUpHooks().ShowDBAdmin = [](const QString& alias) { ShowDBAdmin(false, alias); };
    // A parameter database that does not load at the start offers the module's set-up.
    AdmStartUpHooks().ConfigDBRepair = [](const QString& error) { return GetConfigDBServices().ShowModuleSetup(error, false); };
    // The notebook, from the menu and from the main window's button.
    SetOCTarget(TOCTarget::Notes, [](const TOCTargetArgs&) {
        OpenNotes();
        return true;
    });
    SetOCTarget(TOCTarget::About, [](const TOCTargetArgs&) {
        // The version text is fetched when the command runs, so a text set after the installation
        // is still the one shown.
        ShowAbout(QString(), QString(), MainWindowTexts().VersionText, MainWindowWidget());
        return true;
    });
}
