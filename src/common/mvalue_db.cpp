// The typed value of dataset fields and query parameters.

#include "common/db_variant.h"
#include "common/mvalue.h"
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
    *this = FromDbValue(field->DataType(), field->IsNull(), field->Value());
}

void TMValue::FromParam(TParam* param)
{
    *this = FromDbValue(param->DataType, param->IsNull(), param->Value());
}
