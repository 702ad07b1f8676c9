/*
 * Joins a form's own columns to its table's fields and finds the title of a field by name. In
 * both, the table's description comes first and the form's column counts only for a name the table
 * lacks.
 */
#include "tableforms/tf_fields.h"

#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

void MergeTfColumns(TTblInfo& info, const TTfInfo& form, const TTblInfo* table)
{
    if (table) {
        // `info` may be the given table itself; it is then extended in place.
        if (table != &info) info.Assign(*table);
    } else if (info.Alias.compare(form.TblAlias, Qt::CaseInsensitive) != 0) {
        GetTblMan()->ReadTblInfo(form.TblAlias, info);
    }
    for (int i = 0; i < form.Columns.Count(); ++i) {
        const TTfColumn* c = form.Columns.GetItem(i);
        // Added fields are found by this check too, so a second column of the same name, or a
        // second merge, adds nothing.
        if (c->Kind == 0 || c->CalcFieldName.isEmpty() || info.FindFieldByName(c->CalcFieldName)) continue;
        TTblField* f = info.Fields.Add();
        f->FieldName = c->CalcFieldName;
        f->Caption = c->ColTitle;
        if (c->Kind == 1) {
            f->Kind = c->CalcType;
            f->Length = c->CalcLen;
        }
    }
}

bool GetTfFieldTitle(TTfItem& item, const QString& name, QString* title, TTfMan* man, const TTblInfo* table)
{
    QString found;
    bool known = false;
    if (table) {
        if (const TTblField* f = table->FindFieldByName(name)) {
            found = f->Caption;
            known = true;
        }
    } else {
        TTblInfo read;
        GetTblMan()->GetTblInfo(item.TblAlias, read);
        if (const TTblField* f = read.FindFieldByName(name)) {
            found = f->Caption;
            known = true;
        }
    }
    if (!known) {
        // The form is loaded only when the table does not know the name.
        TTfInfo form;
        (man ? man : GetTfMan())->LoadItemInfo(item, form);
        if (const TTfColumn* c = form.FindColumn(name)) {
            found = c->ColTitle;
            known = true;
        }
    }
    if (!known) found = QStringLiteral("???");
    if (title) *title = found;
    return known;
}
