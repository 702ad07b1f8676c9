#include "configdb/forms/configdb_start_up.h"

#include "configdb/alias_man.h"
#include "configdb/config_dialog_params.h"
#include "configdb/forms/alias_forms.h"
#include "configdb/forms/cfg_db_tun.h"
#include "configdb/forms/config_fix.h"
#include "configdb/forms/sel_desc_users.h"
#include "configdb/logon.h"
#include "tables/forms/tbl_list_form.h"

void InstallConfigDb()
{
    RegisterConfigParams();
    // The program maps its configuration stores through the installation's paths table.
    UsePathsTable() = true;
    // The logical database aliases of the button of "Мастер таблиц".
    TblManWindows().ShowAliasList = [](QObject*) {
        TAliasListForm aliases(AliasMan());
        aliases.exec();
    };
    InstallParamEditor();
    InstallConfigFix();
    SetConfigChangeSpreader(&ChooseSpreadTargets);
}
