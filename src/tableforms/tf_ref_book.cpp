/*
 * Connects the table layer's reference-book services to the form manager, replacing three
 * callbacks in a copy of the current set and then storing that copy back.
 */
#include "tableforms/tf_ref_book.h"

#include "common/command_services.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable_checks.h"

#include <QString>

bool FindRefBookForm(const QString& formAlias, QString& tableAlias, QString& firstKeyField)
{
    if (formAlias.trimmed().isEmpty()) return false;
    TTfMan& manager = *GetTfMan();
    TTfItem* item = manager.FindItem(formAlias.trimmed());
    if (!item) return false;
    TTfInfo info;
    manager.LoadItemInfo(*item, info, false, false);
    tableAlias = info.TblAlias.isEmpty() ? item->TblAlias : info.TblAlias;
    // Failing here has already overwritten tableAlias with an empty text, while firstKeyField is
    // still untouched; the earlier failures change neither.
    if (tableAlias.isEmpty()) return false;
    firstKeyField = info.Restrict.KeyField[0];
    return true;
}

void InstallTfRefBookServices()
{
    TRefBookServices services = RefBookServices();
    services.FindForm = FindRefBookForm;
    services.MenuAccess = [](const QString& formAlias) { return TfMenuAccess(formAlias); };
    services.Lookup = [](TXTable&, TXTable& refTable, const TRestrictParam* params, const QString& formAlias,
                         const QString& startField, const Variant* startValue) {
        const TLookupStart start{startField, startValue};
        // With a null startValue no start is passed at all, so startField is then ignored.
        return GetTfMan()->Lookup(nullptr, refTable, nullptr, params, formAlias, startValue ? &start : nullptr);
    };
    SetRefBookServices(std::move(services));
}
