#include "tables/restrict_info.h"

#include "common/common_messages.h"
#include "common/mvalue.h"
#include "common/sql_literal.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/db_dataset.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"

#include <algorithm>

namespace {

enum class KeyKind { String, Date, Number, Logical, Other };

KeyKind KindOfDescription(int kind)
{
    switch (kind) {
    case TblKind::Character: return KeyKind::String;
    case TblKind::Date: return KeyKind::Date;
    case TblKind::Number: return KeyKind::Number;
    case TblKind::Logical: return KeyKind::Logical;
    default: return KeyKind::Other;
    }
}

KeyKind KindOfField(const TField* field)
{
    // A key whose field was never resolved is compared as the text it is.
    if (!field) return KeyKind::String;
    const TFieldType type = field->DataType();
    if (type == ftString || type == ftMemo) return KeyKind::String;
    if (type == ftDate || type == ftDateTime) return KeyKind::Date;
    if (type == ftBoolean) return KeyKind::Logical;
    if (IsNumericType(type)) return KeyKind::Number;
    return KeyKind::Other;
}

int ServerKindOfField(const TField* field)
{
    auto* dataSet = field ? dynamic_cast<TDBDataSet*>(field->DataSet()) : nullptr;
    if (dataSet && dataSet->Active()) return dataSet->Database().ServerKind();
    return skLocal;
}

// The comparison of a key field with its value as the kind of the field asks.
QString KeyCondition(const QString& f, const QString& stored, KeyKind kind, int serverKind)
{
    const QString w = TrimRight(stored);
    switch (kind) {
    case KeyKind::String: {
        if (!w.isEmpty()) return f + u'=' + SqlTextLiteral(w);
        QString sql = u'(' + f + QStringLiteral(" IS NULL OR ") + f + QStringLiteral("=' '");
        // A value of several blanks also matches itself.
        if (stored.size() >= 2) sql += QStringLiteral(" OR ") + f + u'=' + SqlTextLiteral(stored);
        return sql + u')';
    }
    case KeyKind::Date: {
        if (Trim(w).isEmpty()) return f + QStringLiteral(" IS NULL");
        bool ok = false;
        const TMDate date = TMDate::Parse(w, ok);
        if (!ok || date.IsNull()) throw Exception(CommonMessage(CommonText::BadDateFormat) + QStringLiteral(": ") + w);
        return f + u'=' + SqlKindDateLiteral(date, serverKind, true);
    }
    case KeyKind::Number: return f + u'=' + SqlNumberLiteral(w);
    case KeyKind::Logical: return f + u'=' + FmtSQL(TMValue(TMValue(w).AsBool()), false, serverKind);
    case KeyKind::Other: return f + u'=' + SqlTextLiteral(w);
    }
    return {};
}

using Getter = QVariant (*)(const TRestrictInfo&);
using Setter = void (*)(TRestrictInfo&, const QVariant&);

struct TAccess {
    Getter Get;
    Setter Set;
};

// In the order of PublishedProperties.
const TAccess kAccess[] = {
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[0]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[0] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[1]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[1] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[2]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[2] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyField[3]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyField[3] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.NumKeyFields); }, [](TRestrictInfo& r, const QVariant& v) { r.NumKeyFields = v.toInt(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.HideKeyColumns); }, [](TRestrictInfo& r, const QVariant& v) { r.HideKeyColumns = v.toBool(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[0]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[0] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[1]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[1] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[2]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[2] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.KeyVal[3]); }, [](TRestrictInfo& r, const QVariant& v) { r.KeyVal[3] = v.toString(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.NumKeyVals); }, [](TRestrictInfo& r, const QVariant& v) { r.NumKeyVals = v.toInt(); }},
    {[](const TRestrictInfo& r) { return QVariant(r.CheckPrefix); }, [](TRestrictInfo& r, const QVariant& v) { r.CheckPrefix = v.toBool(); }},
};

int PropertyIndex(const QString& name)
{
    const auto& props = TRestrictInfo::PublishedProperties();
    for (size_t i = 0; i < props.size(); ++i)
        if (name == QString::fromUtf16(props[i].Name)) return static_cast<int>(i);
    return -1;
}

}  // namespace

const std::vector<TRestrictInfo::TProperty>& TRestrictInfo::PublishedProperties()
{
    static const std::vector<TProperty> props = {
        {u"KeyField0", QMetaType::QString, QString()}, {u"KeyField1", QMetaType::QString, QString()},
        {u"KeyField2", QMetaType::QString, QString()}, {u"KeyField3", QMetaType::QString, QString()},
        {u"NumKeyFields", QMetaType::Int, 0},          {u"HideKeyColumns", QMetaType::Bool, true},
        {u"KeyVal0", QMetaType::QString, QString()},   {u"KeyVal1", QMetaType::QString, QString()},
        {u"KeyVal2", QMetaType::QString, QString()},   {u"KeyVal3", QMetaType::QString, QString()},
        {u"NumKeyVals", QMetaType::Int, 0},            {u"CheckPrefix", QMetaType::Bool, false},
    };
    return props;
}

QVariant TRestrictInfo::GetProperty(const QString& name) const
{
    const int i = PropertyIndex(name);
    return i < 0 ? QVariant() : kAccess[i].Get(*this);
}

void TRestrictInfo::SetProperty(const QString& name, const QVariant& value)
{
    const int i = PropertyIndex(name);
    if (i >= 0) kAccess[i].Set(*this, value);
}

void TRestrictInfo::Assign(const TRestrictInfo& source) { *this = source; }

void TRestrictInfo::AssignKeys(const TRestrictInfo* source)
{
    if (!source) return;
    const int fields = std::clamp(source->NumKeyFields, 0, kMaxKeys);
    if (source->NumKeyFields > 0) {
        NumKeyFields = source->NumKeyFields;
        HideKeyColumns = source->HideKeyColumns;
        for (int i = 0; i < kMaxKeys; ++i) KeyField[i] = i < fields ? source->KeyField[i] : QString();
    }
    if (source->NumKeyVals > 0 || source->NumKeyFields > 0) {
        NumKeyVals = std::max(source->NumKeyVals, 0);
        CheckPrefix = source->CheckPrefix;
        const int vals = std::min(NumKeyVals, kMaxKeys);
        for (int i = 0; i < kMaxKeys; ++i) {
            if (i < vals) {
                KeyVal[i] = source->KeyVal[i];
                KeyMark[i] = source->KeyMark[i];
            } else {
                KeyVal[i].clear();
            }
        }
    }
    if (!source->KeyExpr.isEmpty()) KeyExpr = source->KeyExpr;
}

void TRestrictInfo::CountKeys()
{
    NumKeyFields = 0;
    while (NumKeyFields < kMaxKeys && !KeyField[NumKeyFields].isEmpty()) ++NumKeyFields;
    if (NumKeyVals == 0)
        while (NumKeyVals < NumKeyFields && !KeyVal[NumKeyVals].isEmpty()) ++NumKeyVals;
}

bool TRestrictInfo::HasKeys()
{
    CountKeys();
    return NumKeyVals > 0;
}

void TRestrictInfo::ClearKeyVals()
{
    for (QString& v : KeyVal) v.clear();
    NumKeyVals = 0;
}

bool TRestrictInfo::IsKeyField(const QString& fieldName) const
{
    for (int i = 0; i < std::min(NumKeyVals, kMaxKeys); ++i)
        if (KeyField[i] == fieldName) return true;
    return false;
}

QString TRestrictInfo::BuildSQL(const QString& prefix, const TTblInfo* description) const
{
    QString p = prefix;
    if (!p.isEmpty() && !p.endsWith(u'.')) p += u'.';
    const int count = std::min(NumKeyVals, kMaxKeys);
    QString sql;
    for (int i = 0; i < count; ++i) {
        const QString name = Trim(KeyField[i]);
        CheckSqlIdentifier(name);
        KeyKind kind;
        int serverKind;
        if (description) {
            const TTblField* field = description->FindFieldByName(name);
            if (!field) throw EXTableError(description->Alias, name, TblMsg::NoDescribedField);
            kind = KindOfDescription(field->Kind);
            serverKind = description->EffectiveServerKind();
        } else {
            kind = KindOfField(KeyFieldObj[i]);
            serverKind = ServerKindOfField(KeyFieldObj[i]);
        }
        const QString f = p + name;
        if (!sql.isEmpty()) sql += QStringLiteral(" AND ");
        if (CheckPrefix && i == count - 1)
            sql += SqlLikePrefix(f, TrimRight(KeyVal[i]));
        else
            sql += KeyCondition(f, KeyVal[i], kind, serverKind);
    }
    return Trim(sql).isEmpty() ? sql : u'(' + sql + u')';
}
