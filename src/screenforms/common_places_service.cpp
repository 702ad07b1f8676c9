#include "screenforms/common_places_service.h"

#include "tableforms/mas_ob.h"
#include "tableforms/tf_event_procs.h"
#include "tables/xtable.h"

namespace {

class TCommonPlacesForms final : public TTfScreenForms {
public:
    std::shared_ptr<TMasOb> LoadCommonPlaces(TDataSet& dataSet) override
    {
        auto* table = dynamic_cast<TXTable*>(&dataSet);
        if (!table) return nullptr;
        auto places = std::make_shared<TMasOb>();
        places->LoadSmart(table, 0);
        return places;
    }
};

}  // namespace

TTfScreenForms* InstallCommonPlaces()
{
    static TCommonPlacesForms forms;
    return SetTfScreenForms(&forms);
}
