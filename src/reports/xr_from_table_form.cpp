// A new report template made from a table form: its columns become the template's columns.

#include "common/app_exception.h"
#include "commondb/field_ids.h"
#include "reports/xr_info.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tf_column_names.h"

#include <exception>

namespace {

// An entry found by FindField wins over one found by FindFieldByName. The result is null when
// neither finds one, so callers test it before reading the type.
const TTblField* DescribedField(const TTblInfo& info, const QString& name)
{
    const TTblField* f = info.FindField(name);
    return f ? f : info.FindFieldByName(name);
}

}  // namespace

// Both descriptions are read before any member is written, so a failed read is shown and returns
// false with the template unchanged. Each form column then adds one header item carrying one
// column, in the form's order.
bool TXRInfo::FromTableForm(const QString& tfAlias)
{
    TTfInfo form;
    TTblInfo table;
    try {
        GetTfMan()->LoadInfo(tfAlias, form);
        GetTblMan()->ReadTblInfo(form.TblAlias, table);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
    Alias = form.TfAlias;
    Caption = form.Title;
    // Named after the table form, not a template of the store.
    Local = 1;
    SourceKind = 0;
    TableAlias = form.TblAlias;
    for (int i = 0; i < form.Columns.Count(); ++i) {
        const TTfColumn& c = *form.Columns.GetItem(i);
        const QString id = NewItemId();
        TXRHeaderItem* item = Header->AddChild();
        item->Id = id;
        item->Description = c.ColName;
        item->CaptionText = c.ColTitle;
        item->CaptionAlign = c.TitleAlign;
        TXRColumn* column = item->Column();
        // A calculated or looked-up column's field is named as the table form names it.
        QString own = c.CalcFieldName;
        // A name that the table already uses for a field is dropped, so the calculated column
        // cannot be taken for that field; the column's index i is passed along as well.
        if (!own.isEmpty() && table.FindFieldByName(own)) own.clear();
        column->Alias = c.Kind == 1 || c.Kind == 2 ? TfColumnFieldName(c.Kind, i, own) : c.FieldAlias;
        // 255 stands until a case below finds the type; the column lookup accepts it as any type.
        column->ValueType = 255;
        switch (c.Kind) {
        case 1:
            column->ValueSource = 1;
            // A column marked CalcHandled gets an empty expression even when it has a formula.
            column->Expression = c.CalcHandled ? QString() : c.Formula;
            column->ValueType = quint8(TblKindToValueType(c.CalcType));
            break;
        case 2: {
            column->ValueSource = 2;
            column->LookupFields = c.KeyFields;
            column->LookupTable = c.LookupTable;
            column->LookupKeyFields = c.LookupKeyFields;
            column->LookupResultField = c.LookupResultField;
            // The reference table supplies only the type and decimals here. If reading it fails,
            // the error is shown, the column keeps 255 and the loop goes on, so the method can
            // still return true.
            try {
                TTblInfo reference;
                GetTblMan()->ReadTblInfo(c.LookupTable, reference);
                if (const TTblField* f = DescribedField(reference, c.LookupResultField)) {
                    column->ValueType = quint8(TblKindToValueType(f->Kind, f->SubType));
                    column->Decimals = f->Decimals;
                }
            } catch (const std::exception& e) {
                ShowAppException(e);
            }
            break;
        }
        case 0:
        case 3:
            column->ValueSource = c.Kind;
            column->FieldName = c.FieldAlias;
            // A field missing from the description is no error: the column keeps its name with
            // type 255.
            if (const TTblField* f = DescribedField(table, c.FieldAlias)) {
                column->ValueType = quint8(TblKindToValueType(f->Kind, f->SubType));
                column->Decimals = f->Decimals;
            }
            break;
        default: break;
        }
        column->Alignment = c.Align;
        column->Format = c.Format;
        column->FormatZero = c.FormatForNull;
        column->FormatNegative = c.FormatForNeg;
    }
    return true;
}
