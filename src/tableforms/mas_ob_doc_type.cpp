/*
 * Settles the document type of an array by asking one source after another and stopping at the
 * first non-zero answer, so 0 means "ask on". The place and the bound table come first; only when
 * both fail is a form alias worked out, on which the last two sources depend.
 */
#include "tableforms/mas_ob_doc_type.h"

#include "common/app_exception.h"
#include "commondb/free_values.h"
#include "platform/base/exception.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"

namespace {

// The integer of the restriction's first key value, 0 without one.
qint32 FirstKeyValue(const TRestrictInfo& restriction)
{
    if (restriction.NumKeyVals < 1) return 0;
    // Text that is no whole number counts as no type: " 15 " gives 15, "A1" gives 0.
    return restriction.KeyVal[0].trimmed().toInt();
}

// The form alias of the array, else the first table form over the array's table.
QString FormAliasOf(const TMasOb& array)
{
    if (!array.FormAlias.trimmed().isEmpty()) return array.FormAlias;
    const QString tableAlias = array.TableInfo.Alias;
    if (tableAlias.isEmpty()) return QString();
    TTfCollect& list = GetTfMan()->GetList();
    for (int i = 0; i < list.Count(); ++i) {
        const TTfItem* item = list.GetItem(i);
        if (item && item->TblAlias.compare(tableAlias, Qt::CaseInsensitive) == 0) return item->TfAlias;
    }
    return QString();
}

}  // namespace

qint32 MasObDocType(TMasOb& array)
{
    // The look-up moves the array's iterator; a caller that is iterating must save its position.
    if (TMesto* place = array.FindMesto(QStringLiteral("DOC@TYP_D"))) {
        if (const qint32 type = place->AsInteger()) return type;
    }
    if (auto* table = dynamic_cast<TXTable*>(array.GetDataSet())) {
        if (const qint32 type = FirstKeyValue(table->RestrictInfo)) return type;
    }
    const QString alias = FormAliasOf(array);
    if (alias.isEmpty()) return 0;
    try {
        TTfInfo info;
        GetTfMan()->LoadInfo(alias, info, false, false);
        if (const qint32 type = FirstKeyValue(info.Restrict)) return type;
    } catch (const Exception& e) {
        // A form that fails to load is shown to the user, and the last source is still asked.
        ShowAppException(e);
    }
    return SprDokTypeOfForm(alias);
}
