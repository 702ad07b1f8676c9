// The sort orders and the key restriction of an extended table: the index of an order, the
// orders that suit the key fields, and the range of the key values on that index.

#include "tables/xtable.h"

#include "common/common_messages.h"
#include "common/mdate.h"
#include "common/mvalue.h"
#include "common/qualified_name.h"
#include "common/text_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/db/db_error.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_services.h"

#include <algorithm>

namespace {

// Greater than every character a key can hold: the end of a prefix range.
const QString kPrefixEnd = QString(QChar::highSurrogate(QChar::LastValidCodePoint)) +
                           QChar(QChar::lowSurrogate(QChar::LastValidCodePoint));

bool IsStringField(const TField& field)
{
    return field.DataType() == ftString;
}

// The names of an index key, blanks ignored.
QStringList KeyNames(const QString& key)
{
    QStringList names;
    for (QString part : key.split(u';')) {
        part.remove(u' ');
        names.append(part);
    }
    return names;
}

// The key value as the field's type: strings without trailing blanks (at most the field's
// size), dates by the package's date parser, the rest as a query parameter converts a text;
// a blank non-string key is null.
Variant KeyValue(const TField& field, const QString& text)
{
    if (IsStringField(field)) {
        // Trailing blanks do not count, as in the condition texts; the servers here compare
        // them apart (SQLite exactly, Firebird padded), so a blank key is one blank on both.
        QString value = TrimRight(field.Size() > 0 ? text.left(field.Size()) : text);
        return Variant(value.isEmpty() ? QStringLiteral(" ") : value);
    }
    const QString value = Trim(text);
    // A blank key of a date or a number is no value: the range holds no row (a master
    // record without its key has no detail rows).
    if (value.isEmpty() && field.DataType() != ftBoolean) return Variant::Null();
    switch (field.DataType()) {
    case ftDate:
    case ftDateTime: {
        bool ok = false;
        const TMDate date = TMDate::Parse(value, ok);
        if (!ok || date.IsNull()) throw Exception(CommonMessage(CommonText::BadDateFormat) + QStringLiteral(": ") + value);
        return Variant(date.DateTime());
    }
    case ftBoolean: return Variant(TMValue(value).AsBool());
    default: break;
    }
    if (IsNumericType(field.DataType())) {
        double number = 0;
        if (!TryStrToFloat(value, number))
            throw Exception(TextMessage(TextMsg::NotANumberHead) + value + TextMessage(TextMsg::NotANumberTail));
        return Variant(number);
    }
    return Variant(value);
}

}  // namespace

void TXTable::SetIndexByName(const QString& name)
{
    const int kind = FTblInfo->ServerKind;
    const bool ownerServer = kind == TblServer::MSSQL || kind == TblServer::Sybase || kind == TblServer::OtherSQL ||
                             kind == TblServer::Oracle;
    const bool qualify = ownerServer && !FTempMode && !FUseTempCargo && !TableName.contains(QStringLiteral("ZZX"));
    QString use;
    if (!name.isEmpty()) {
        if (qualify) {
            // The alias's answer is empty where it has synonyms or no owner.
            const QString owner = GetTblServices().QualifyingOwner(DatabaseName);
            use = owner.isEmpty() ? name.trimmed() : QualifyName(name.trimmed(), owner);
        } else {
            use = TextAfterDot(name).trimmed();
        }
    }
    if (!use.isEmpty()) {
        const TTblIndex* index = FTblInfo->Indexes.FindByName(name);
        if (!index) throw EXTableError(FTblAlias, QStringList{use, QStringLiteral("Нет описания")}, TblMsg::CannotSetIndex);
        if (index->Primary && !IsPlainDbase()) use.clear();
    }
    try {
        SetIndexName(use);
    } catch (const EDatabaseError& e) {
        throw EXTableError(FTblAlias, QStringList{use, e.Message()}, TblMsg::CannotSetIndex);
    }
}

void TXTable::MarkUsableOrders(bool withKeys)
{
    const int n = withKeys ? std::min(RestrictInfo.NumKeyVals, TRestrictInfo::kMaxKeys) : 0;
    TOrder* before = FOrders.CurrentOrder;
    FOrders.CurrentOrder = nullptr;
    for (const auto& order : FOrders) {
        order->Usable = false;
        TTblIndex* index = FTblInfo->Indexes.FindByName(order->IndexName);
        if (!index) continue;
        order->OrderIndex = index;
        if (!(index->Primary && !IsPlainDbase()) && !index->Present) continue;
        if (n > 0) {
            if (index->KeyIsExpression) continue;
            const QStringList names = KeyNames(index->Key);
            bool match = names.size() >= n;
            for (int i = 0; match && i < n; ++i) match = names[i] == Trim(RestrictInfo.KeyField[i]);
            if (!match) continue;
        }
        order->Usable = true;
        if (!withKeys) continue;
        if (order.get() == before || (!before && order->IsDefault)) FOrders.CurrentOrder = order.get();
    }
    if (!withKeys) FOrders.CurrentOrder = before && before->Usable ? before : nullptr;
    // Neither the current nor the default order fits the keys: the first one that does.
    if (withKeys && n > 0 && !FOrders.CurrentOrder)
        for (const auto& order : FOrders)
            if (order->Usable) {
                FOrders.CurrentOrder = order.get();
                break;
            }
    FOrders.Recount();
}

void TXTable::ApplyRestriction(const TRestrictInfo* restriction)
{
    RestrictInfo.Merge(restriction);
    RestrictInfo.CountKeys();
    MarkUsableOrders(true);
    const int n = std::min(RestrictInfo.NumKeyVals, TRestrictInfo::kMaxKeys);
    // Everything that can refuse the keys runs before the index changes: a new index ends the
    // range, and a refused restriction leaves the rows the table showed.
    std::vector<Variant> start;
    std::vector<Variant> end;
    if (n > 0) {
        if (!FOrders.CurrentOrder) throw EXTableError(FTblAlias, TblMsg::NoCompatibleOrders);
        for (int i = 0; i < n; ++i) {
            RestrictInfo.KeyFieldObj[i] = FindField(Trim(RestrictInfo.KeyField[i]));
            if (!RestrictInfo.KeyFieldObj[i])
                throw EXTableError(FTblAlias, RestrictInfo.KeyField[i], TblMsg::NoKeyField);
        }
        RestrictionRange(start, end);
    }
    if (FOrders.CurrentOrder) SetIndexByName(FOrders.CurrentOrder->IndexName);
    if (n > 0) SetRestrictionRange(start, end);
    SetRestrictedFieldStates(true);
    try {
        First();
    } catch (const Exception&) {
    }
}

// The range from the key values to the key values, both ends inclusive, a prefix of a string
// field as its last, partial field.
void TXTable::RestrictionRange(std::vector<Variant>& start, std::vector<Variant>& end) const
{
    const int n = std::min(RestrictInfo.NumKeyVals, TRestrictInfo::kMaxKeys);
    try {
        for (int i = 0; i < n; ++i) {
            const TField& field = *RestrictInfo.KeyFieldObj[i];
            const bool partial = i == n - 1 && RestrictInfo.CheckPrefix && IsStringField(field);
            if (partial) {
                const QString prefix = TrimRight(RestrictInfo.KeyVal[i]);
                // An empty prefix limits nothing.
                if (prefix.isEmpty()) break;
                start.emplace_back(prefix);
                end.emplace_back(prefix + kPrefixEnd);
                break;
            }
            const Variant value = KeyValue(field, RestrictInfo.KeyVal[i]);
            start.push_back(value);
            end.push_back(value);
        }
    } catch (const EXTableError&) {
        throw;
    } catch (const Exception& e) {
        throw EXTableError(FTblAlias, e.Message(), TblMsg::KeyRestrictionError);
    }
    // Expression keys of a plain dBASE table: the key fields are described, one by one.
    if (IsPlainDbase()) {
        for (int i = 0; i < n; ++i)
            if (!FTblInfo->FindFieldByName(Trim(RestrictInfo.KeyField[i])))
                throw EXTableError(FTblAlias, RestrictInfo.KeyField[i], TblMsg::NoDescribedField);
    }
}

void TXTable::SetRestrictionRange(const std::vector<Variant>& start, const std::vector<Variant>& end)
{
    try {
        // The table keeps the current record where it still belongs to the rows.
        const TBookmark mark = GetBookmark();
        if (start.empty())
            CancelRange();
        else
            SetRange(start, end);
        if (mark.IsValid() && BookmarkValid(mark)) GotoBookmark(mark);
    } catch (const EDBEngineError& e) {
        throw EXTableError(FTblAlias, e.Message(), e.ErrorCode(), TblMsg::KeyRestrictionError);
    } catch (const EDatabaseError& e) {
        throw EXTableError(FTblAlias, e.Message(), TblMsg::KeyRestrictionError);
    }
}

void TXTable::SetRestrictedFieldStates(bool withKeys)
{
    const std::vector<const TTblField*> before = std::move(FRestrictFixed);
    const bool hiddenBefore = FRestrictHidden;
    FRestrictHidden = RestrictInfo.HideKeyColumns;
    FRestrictFixed.clear();
    const int n = std::min(RestrictInfo.NumKeyVals, TRestrictInfo::kMaxKeys);
    const TField* prefixField = nullptr;
    if (withKeys && n > 0 && RestrictInfo.CheckPrefix && RestrictInfo.KeyFieldObj[n - 1] &&
        IsStringField(*RestrictInfo.KeyFieldObj[n - 1]))
        prefixField = RestrictInfo.KeyFieldObj[n - 1];
    for (int i = 0; i < Fields().Count(); ++i) {
        TField& field = Fields()[i];
        if (field.FieldKind() != fkData) continue;
        const bool fixed = withKeys && &field != prefixField && RestrictInfo.IsKeyField(field.FieldName());
        field.ReadOnly = fixed;
        field.Visible = !(fixed && RestrictInfo.HideKeyColumns);
        if (!fixed) continue;
        for (const auto& desc : FTblInfo->Fields)
            if (desc->Field == &field) FRestrictFixed.push_back(desc.get());
    }
    const bool changed = FRestrictFixed != before || (!before.empty() && hiddenBefore != FRestrictHidden);
    if (changed && OnFixedFieldsChanged) OnFixedFieldsChanged();
}

bool TXTable::IsFixedByRestriction(const TTblField& desc) const
{
    return std::find(FRestrictFixed.begin(), FRestrictFixed.end(), &desc) != FRestrictFixed.end();
}

void TXTable::CancelRestriction()
{
    try {
        const TBookmark mark = GetBookmark();
        CancelRange();
        if (mark.IsValid() && BookmarkValid(mark)) GotoBookmark(mark);
    } catch (const EDBEngineError& e) {
        throw EXTableError(FTblAlias, e.Message(), e.ErrorCode(), TblMsg::KeyRestrictionError);
    } catch (const EDatabaseError& e) {
        throw EXTableError(FTblAlias, e.Message(), TblMsg::KeyRestrictionError);
    }
    RestrictInfo.ClearKeyValues();
    SetRestrictedFieldStates(false);
    MarkUsableOrders(false);
}
