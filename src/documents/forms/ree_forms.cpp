#include "documents/forms/ree_forms.h"

#include "documents/ree_key_places.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/table_owner.h"
#include "tables/xtable.h"

void InstallReeForms()
{
    ReeKeyPlaceSteps().OwnerGridArray = [](TXTable& table) -> TMasOb* {
        auto* grid = dynamic_cast<TMasGrid*>(TableOwner(&table));
        return grid ? grid->Array() : nullptr;
    };
}
