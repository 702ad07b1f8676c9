#include "tableforms/tf_fill_column.h"

#include "commondb/input_param.h"
#include "commondb/table_state.h"
#include "commondb/transactions.h"
#include "common/app_exception.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr char16_t kNotFilled[] = u"В этой колонке замена не производится";
constexpr char16_t kExplain[] = u"Во всех строках табличной формы значение\nв текущей колонке будет заменено на новое";
constexpr char16_t kNewValue[] = u"Новое значение";
constexpr char16_t kDateOrEmpty[] = u"Дата или пусто";
constexpr char16_t kWait[] = u"Замена значения...";

TMValue CurrentValue(TField& field, int kind)
{
    switch (kind) {
    case 0: return TMValue(FieldIntValue(field));
    case 1: return TMValue(FieldAsDouble(field));
    case 3: return TMValue(FieldDateValue(field));
    case 4: return TMValue(FieldBoolValue(field));
    default: return TMValue(FieldValueText(field));
    }
}

}  // namespace

int FillColumnKind(const TField& field, const TTblField* desc)
{
    if (!desc || desc->ColumnKind != 0 || !desc->Physical) return -1;
    if (!desc->LookupForm.isEmpty() && desc->LookupType >= 1 && desc->LookupType <= 3) return -1;
    switch (field.DataType()) {
    case ftString:
    case ftMemo: return 2;
    case ftSmallint:
    case ftInteger:
    case ftWord: return 0;
    case ftBoolean: return 4;
    case ftFloat:
    case ftCurrency: return 1;
    case ftDate:
    case ftDateTime: return 3;
    default: return -1;
    }
}

void ChangeFieldValue(TXTable& table, TField& field, bool suspendHandlers)
{
    if (table.Bof() && table.Eof()) return;
    TTblField* desc = nullptr;
    try {
        desc = &table.GetTblField(field);
    } catch (const std::exception&) {
        desc = nullptr;
    }
    const int kind = FillColumnKind(field, desc);
    if (kind < 0) {
        const QString caption = desc && !desc->Caption.isEmpty() ? desc->Caption : ApplicationTitle();
        GetPrompts().Message(TMsgKind::Information, caption, T(kNotFilled), mbOK, mrOk);
        return;
    }

    TInputParamArgs args;
    args.Caption = desc->Caption;
    args.Description = T(kExplain);
    args.Kind = kind;
    args.Field = desc;
    args.Value = CurrentValue(field, kind);
    if (kind == 3 && !desc->NotNull)
        args.ValueLabel = T(kDateOrEmpty);
    else if (kind == 2 && (desc->Length > 10 || field.IsBlob()))
        args.ValueLabel.clear();  // the wide edit box
    else
        args.ValueLabel = T(kNewValue);
    if (InputParamValue(args) != mrOk) return;
    const TMValue value = args.Value;

    // Every row written, the current one included, stands or falls together.
    TTransaction transaction(&table.Database());
    if (table.State() != dsEdit && table.State() != dsInsert) table.Edit();
    SetFieldValue(field, value);
    table.Post();
    if (table.State() != dsBrowse) return;

    TWaitBox wait(T(kWait));
    bool failed = false;
    {
        TSaveArea area(table, saKeepRestrict);
        try {
            // A walk in an order that the new value changes would skip or revisit rows.
            if (table.RestrictInfo.NumKeyVals == 0 && !table.RangeActive()) {
                table.SetIndexName(QString());
                table.SetIndexFieldNames(QString());
            }
            for (table.First(); !table.Eof(); table.Next()) {
                table.Edit();
                SetFieldValue(field, value, suspendHandlers);
                table.Post();
            }
            transaction.Commit();
        } catch (const std::exception& e) {
            failed = true;
            if (table.State() == dsEdit || table.State() == dsInsert) table.Cancel();
            transaction.Rollback();
            ShowAppException(e);
        }
    }
    // The rolled-back rows are shown as the database holds them again.
    if (failed) table.Refresh();
}
