/*
 * Builds a temporary table description, from the form's merged columns or from the table's stored
 * entry, and has the user pick a field from it. The entry variant loads the form first and then
 * takes the same path with columns.
 */
#include "tableforms/forms/tf_field_choice.h"

#include "tableforms/tf_fields.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

QString SelectTfField(const TTfInfo& form, QString* description, bool useColumns, const QString& start,
                      QWidget* owner)
{
    TTblInfo info;
    if (useColumns)
        MergeTfColumns(info, form);
    else
        GetTblMan()->ReadTblInfo(form.TblAlias, info);
    // Name and caption leave as strings, so the caller never depends on the local description.
    const TTblField* chosen = SelectTblField(info, start, owner);
    if (!chosen) return {};
    if (description) *description = chosen->Caption;
    return chosen->FieldName;
}

QString SelectTfFieldByAlias(TTfItem& item, QString* description, TTfMan* man, const QString& start,
                             QWidget* owner)
{
    TTfInfo form;
    (man ? man : GetTfMan())->LoadItemInfo(item, form);
    return SelectTfField(form, description, true, start, owner);
}
