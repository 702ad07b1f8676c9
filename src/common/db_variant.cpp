#include "common/db_variant.h"

#include "platform/base/date_time.h"

#include <QDateTime>

Variant VariantFromDb(const QVariant& value)
{
    if (!value.isValid()) return Variant();
    if (value.isNull()) return Variant::Null();
    switch (value.typeId()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int: return Variant(value.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return Variant(value.toDouble());
    case QMetaType::QDate: return Variant(FromQDate(value.toDate()));
    case QMetaType::QDateTime: return Variant(FromQDateTime(value.toDateTime()));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return Variant(TDateTime(t.msecsSinceStartOfDay() / double(MSecsPerDay)));
    }
    case QMetaType::QByteArray: return Variant(QString::fromLatin1(value.toByteArray()));
    default: return Variant(value.toString());
    }
}

QVariant VariantToDb(const Variant& value)
{
    switch (value.VType()) {
    case varEmpty:
    case varNull: return QVariant();
    case varSmallint:
    case varInteger:
    case varByte: return value.AsInteger();
    case varBoolean: return value.AsBool();
    case varDate: return ToQDateTime(value.AsDateTime());
    case varString:
    case varOleStr: {
        // An empty text is a text: the drivers bind a null string as NULL.
        QString text = value.AsString();
        if (text.isNull()) text = QStringLiteral("");
        return text;
    }
    default: return value.AsDouble();
    }
}

TValueType FieldTypeToValueType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftMemo: return vtString;
    // NUMERIC columns with decimals and BIGINT columns arrive here as BCD and large-integer
    // fields, which the old engine delivered as floats: they carry amounts and keys, so they
    // read as numbers.
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftAutoInc:
    case ftBCD:
    case ftLargeint: return vtNumber;
    case ftBoolean: return vtLogical;
    case ftDate:
    case ftDateTime: return vtDate;
    case ftBlob: return vtBlob;
    default: return vtOther;
    }
}
