// The typed value of dataset fields and query parameters.

#include "common/db_variant.h"
#include "common/mvalue.h"
#include "common/stored_mvalue.h"
#include "platform/db/field.h"
#include "platform/db/param.h"

namespace {

// The rules of a field's value, shared by fields and parameters.
TMValue FromDbValue(TFieldType type, bool isNull, const QVariant& stored)
{
    TMValue value;
    switch (FieldTypeToValueType(type)) {
    case vtNumber: {
        const Variant v = VariantFromDb(stored);
        value = isNull || IsBlankVariant(v)
                    ? 0.0
                    : v.AsDouble();
        break;
    }
    case vtString: {
        QString text = isNull ? QString() : stored.toString();
        if (IsBlankText(text)) text.clear();
        value = std::move(text);
        break;
    }
    case vtDate:
        if (isNull)
            value.AssignNullDate(TMDate());
        else
            value.AssignNullDate(TMDate(VariantFromDb(stored).AsDateTime(), false));
        break;
    case vtLogical: {
        const Variant v = VariantFromDb(stored);
        value = !isNull && VarAsBool(v);
        break;
    }
    case vtBlob:
        value.AssignBlob(Blob(isNull ? QByteArray() : stored.toByteArray()));
        break;
    default: break;
    }
    return value;
}

}  // namespace

TMValue::TMValue(TField* field) : TMValue() { FromField(field); }

void TMValue::FromField(TField* field)
{
    // A number or a text as fetched is read straight from the stored value: the rules below
    // give the same value through two conversions, paid per field and row where places load.
    switch (FieldTypeToValueType(field->DataType())) {
    case vtNumber: {
        // A null cell reads as 0 here as there.
        double number = 0;
        if (field->StoredNumber(number)) {
            *this = TMValue(number);
            return;
        }
        break;
    }
    case vtString: {
        QString text = field->AsString();
        if (IsBlankText(text)) text.clear();
        *this = TMValue(text);
        return;
    }
    default: break;
    }
    *this = FromDbValue(field->DataType(), field->IsNull(), field->Value());
}

bool MValueOfStoredCell(const TField& probe, const QVariant& cell, TMValue& value)
{
    const int type = cell.typeId();
    switch (FieldTypeToValueType(probe.DataType())) {
    case vtNumber: {
        // A null cell reads as 0 (FromDbValue); a stored number as StoredNumber reads it.
        if (cell.isNull()) {
            if (type != QMetaType::QString && type != QMetaType::Int && type != QMetaType::LongLong &&
                type != QMetaType::Double)
                return false;
            value = TMValue(0.0);
            return true;
        }
        const TFieldType ft = probe.DataType();
        if (type == QMetaType::Double && ft != ftFloat && ft != ftCurrency && ft != ftBCD) return false;
        double number = 0;
        if (!probe.FloatOfStored(cell, number)) return false;
        value = TMValue(number);
        return true;
    }
    case vtString: {
        // As AsString reads a text field's text, the blank one emptied.
        if ((probe.DataType() != ftString && probe.DataType() != ftMemo) || type != QMetaType::QString) return false;
        QString text = cell.toString();
        if (IsBlankText(text)) text.clear();
        value = TMValue(std::move(text));
        return true;
    }
    default: return false;
    }
}

void TMValue::FromParam(TParam* param)
{
    *this = FromDbValue(param->DataType, param->IsNull(), param->Value());
}
