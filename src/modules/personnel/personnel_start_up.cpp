#include "modules/personnel/personnel_start_up.h"

#include "modules/personnel/narad_register.h"
#include "modules/personnel/insurance_print_data.h"
#include "modules/personnel/kadry_card_index.h"
#include "modules/personnel/personnel_card_delete.h"
#include "modules/personnel/positions.h"
#include "modules/personnel/staff_links.h"
#include "fixedassets/module_installers.h"
#include "refbooks/spr_handlers.h"
#include "tables/xtable.h"

void InstallPersonnel()
{
    InstallNaradRegisters();
    SprSteps().DeleteKadryCard = [](TDataSet& table) {
        if (auto* card = dynamic_cast<TXTable*>(&table)) DeletePersonnelCard(*card);
    };
    InstallPositions();
    InstallWorkOrderStaffColumn();
}

namespace {

// Linked into the program, the module's steps are installed with the program's services.
const bool registered = (RegisterModuleInstaller(&InstallPersonnel), true);
// The table forms of the REG type get the reference books' buttons.
const bool regType = (RegisterModuleInstaller(&RegisterRegTypeForms), true);
// The card index's forms, after the reference books' component whose handlers they extend.
const bool kadry = (RegisterModuleInstaller(&RegisterKadryForms), true);

}  // namespace
