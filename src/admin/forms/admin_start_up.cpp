#include "admin/forms/admin_start_up.h"

#include "admin/adm_startup.h"
#include "admin/forms/cfg_base_db_form.h"
#include "admin/forms/mass_ops_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/forms/text_edit_form.h"
#include "admin/tf_access.h"
#include "admin/vsp_actions.h"
#include "configdb/store_paths.h"
#include "refbooks/partner_card.h"

void InstallAdmin()
{
    InstallStartUpServices();
    InstallStartUpForms();
    // The notebook reads and writes rich text with the printing layer's RTF.
    InstallNotebookRtf();
    // The menu, the preparatory and final actions and the closing of the MDI windows at a
    // change of user.
    InstallMenuStartUpHooks();
    StorePathHooks().EditConfigurations = [] { return EditConfigurations(); };
    PartnerCardSteps().IsOwnRecord = [](TXTable& table) { return IsOwnRecord(table); };
    // "Упаковка таблиц DBASE" and the logon into an older database open the mass operations.
    InstallMassOperations();
}
