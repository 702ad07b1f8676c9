#include "modules/personnel/personnel_start_up.h"

#include "modules/personnel/personnel_card_delete.h"
#include "modules/personnel/positions.h"
#include "fixedassets/module_installers.h"
#include "refbooks/spr_handlers.h"
#include "tables/xtable.h"

void InstallPersonnel()
{
    SprSteps().DeleteKadryCard = [](TDataSet& table) {
        if (auto* card = dynamic_cast<TXTable*>(&table)) DeletePersonnelCard(*card);
    };
    InstallPositions();
}

namespace {

// Linked into the program, the module's steps are installed with the program's services.
const bool registered = (RegisterModuleInstaller(&InstallPersonnel), true);

}  // namespace
