/*
 * Loads a TMasOb from a data set that is a TXTable and answers null for any other kind.
 */
#include "screenforms/common_places_service.h"

#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

std::shared_ptr<TMasOb> TCommonPlacesForms::LoadCommonPlaces(TDataSet& dataSet)
{
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return nullptr;
    auto places = std::make_shared<TMasOb>();
    places->LoadSmart(table, 0);
    return places;
}

TTfScreenForms* InstallCommonPlaces()
{
    // Static because the seam receives its address.
    static TCommonPlacesForms forms;
    return SetTfScreenForms(&forms);
}
