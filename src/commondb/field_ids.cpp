/*
 * Builds the identifier sets through which formulas name fields, from live data or from
 * descriptions alone. Live sources give constants that carry the value read at the time of the
 * call, so a set has to be built again after the record changes; descriptions give names with a
 * type and no value. All builders map the source's field kind to a value type, drop blobs and
 * unsuitable fields, and create the set when the first field qualifies. Two further functions turn
 * a table description into a parameter list.
 */
#include "commondb/field_ids.h"

#include "common/db_variant.h"
#include "common/mvalue.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <set>

namespace {

bool IsNumber(TValueType t) { return t == vtNumber || t == vtInteger; }

// The description builders also count fields of no value type as numbers.
bool KeepsDescribed(TValueType t, bool numbersOnly)
{
    // Blobs are dropped first, whatever numbersOnly says, since the second test would let them
    // through when it is false.
    if (t == vtBlob) return false;
    return !numbersOnly || IsNumber(t) || t == vtOther;
}

// A field of no known type is declared as a number, in line with KeepsDescribed, which lets it
// through a numbers-only request.
quint8 DeclaredType(TValueType t) { return t == vtOther ? static_cast<quint8>(vtNumber) : static_cast<quint8>(t); }

void AddTo(std::unique_ptr<TEvIdsBF>& set, std::unique_ptr<TEvId> id)
{
    // Creating the set here, on the first identifier, is what makes the builders return null when
    // no field passed.
    if (!set) set = std::make_unique<TEvIdsBF>(QString(), QString());
    set->AddId(std::move(id));
}

std::unique_ptr<TEvId> Declared(const QString& name, TValueType type, const QString& comment, const TEvGroup& group)
{
    return std::make_unique<TEvIdMem>(name, QString(), DeclaredType(type), nullptr, comment, group);
}

}  // namespace

TValueType TblFieldTypeToValueType(quint8 kind, bool asNumber)
{
    switch (kind) {
    case 0: return vtNumber;
    case 1: return vtString;
    case 2: return vtDate;
    case 3: return vtLogical;
    case 4: return asNumber ? vtNumber : vtInteger;
    case 5: return vtNumber;
    case 6: return vtBlob;
    default: return vtOther;
    }
}

TValueType TblKindToValueType(int kind, int subtype)
{
    switch (kind) {
    case TblKind::Number: return vtNumber;
    case TblKind::Character: return vtString;
    case TblKind::Date: return vtDate;
    case TblKind::Logical: return vtLogical;
    // The subtype defaults to 0, so a caller that passes the kind alone gets vtBlob for a special
    // field.
    case TblKind::Special: return subtype == TblSubtype::Text ? vtString : vtBlob;
    default: return vtOther;
    }
}

std::unique_ptr<TEvIdsBF> MakeFieldIds(TDataSet& dataSet, const TTblInfo* description, bool numbersOnly)
{
    std::unique_ptr<TEvIdsBF> set;
    std::set<QString> keys;
    const QString prefix = description ? description->Alias + u'.' : QString();
    for (int i = 0; i < dataSet.Fields().Count(); ++i) {
        TField& field = dataSet.Fields()[i];
        const TValueType type = FieldTypeToValueType(field.DataType());
        // Stricter than KeepsDescribed: a live field of type vtOther does not count as a number
        // here.
        if (type == vtBlob || (numbersOnly && !IsNumber(type))) continue;
        const QString name = field.FieldName();
        QString key = name;
        // The name is tried as a physical field first and as an alias second; a field the
        // description knows by neither is left out.
        if (description && !description->FindFieldByName(name)) {
            const TTblField* byAlias = description->FindField(name);
            if (!byAlias) continue;
            key = byAlias->FieldName;
        }
        // The key is the physical name, so a column that appears both under its own name and under
        // its alias is added once, and the first occurrence gives the identifier its name.
        if (!keys.insert(TEvSId(key).Text()).second) continue;
        TMValue value;
        value.FromField(&field);
        AddTo(set, std::make_unique<TEvIdConst>(prefix + name, QString(), Number_Value(value), name,
                                                TEvGroup(TEvGroup::Other)));
    }
    return set;
}

std::unique_ptr<TEvIdsBF> MakeQueryFieldIds(const TQueryFieldList& query, bool numbersOnly, qint32 group)
{
    std::unique_ptr<TEvIdsBF> set;
    for (const TQueryFieldList::TField& f : query.Fields) {
        // Integer kinds are declared as plain numbers here, because asNumber is true.
        const TValueType type = TblFieldTypeToValueType(f.Kind, true);
        if (type == vtBlob) continue;
        // Kind 255 passes as well; it maps to vtOther and, unlike in Declared, keeps that type in
        // the identifier.
        if (numbersOnly && f.Kind != 0 && f.Kind != 4 && f.Kind != 5 && f.Kind != 255) continue;
        QString comment = f.Caption;
        // Makes a one-line comment of a caption: a CR LF pair becomes one space, because the line
        // feed is replaced and the carriage return removed.
        comment.replace(u'\n', u' ');
        comment.remove(u'\r');
        AddTo(set, std::make_unique<TEvIdMem>(f.Name, QString(), static_cast<quint8>(type), nullptr, comment,
                                              TEvGroup(TEvGroup::Other, query.Caption, group)));
    }
    return set;
}

std::unique_ptr<TEvIdsBF> MakeEvalIds(const TTblInfo& description, bool numbersOnly, qint32 group)
{
    std::unique_ptr<TEvIdsBF> set;
    const TEvGroup evGroup(TEvGroup::Other, description.Caption, group);
    for (const auto& f : description.Fields) {
        const TValueType type = TblKindToValueType(f->Kind);
        if (!KeepsDescribed(type, numbersOnly)) continue;
        AddTo(set, Declared(description.Alias + u'.' + f->Alias, type, f->Caption, evGroup));
    }
    return set;
}

std::unique_ptr<TEvIdsBF> MakeTfColumnIds(const TTfColumnList& form, const TTblInfo& description, bool numbersOnly,
                                          qint32 group)
{
    std::unique_ptr<TEvIdsBF> set;
    const TEvGroup evGroup(TEvGroup::Other, form.Title, group);
    for (const TTfColumnList::TColumn& c : form.Columns) {
        // A calculated column is not looked up, even if its field name matches a described field,
        // so its alias, title and value kind come from the form.
        const TTblField* f =
            c.Kind == TTfColumnList::kCalculated ? nullptr : description.FindFieldByName(c.FieldName);
        // A column of another non-zero kind may still find a field: it then takes the field's
        // alias and caption but keeps the form's value kind.
        const bool fromField = f && c.Kind == 0;
        const TValueType type = TblKindToValueType(fromField ? f->Kind : c.ValueKind);
        const QString name = f ? f->Alias : c.Alias;
        const QString comment = f ? f->Caption : c.Title;
        if (!KeepsDescribed(type, numbersOnly) || name.isEmpty()) continue;
        AddTo(set, Declared(description.Alias + u'.' + name, type, comment, evGroup));
    }
    return set;
}

std::unique_ptr<TEvIdsBF> MakeXTableFieldIds(TXTable& table, bool numbersOnly, qint32 group)
{
    std::unique_ptr<TEvIdsBF> set;
    const TTblInfo& info = table.TblInfo();
    const TEvGroup evGroup(TEvGroup::Other, info.Caption, group);
    for (const auto& f : info.Fields) {
        const TValueType type = TblKindToValueType(f->Kind);
        if (!KeepsDescribed(type, numbersOnly)) continue;
        const QString name = f->Alias.isEmpty() ? f->FieldName : f->Alias;
        if (name.isEmpty()) continue;
        TMValue value;
        // The field already bound to the description is preferred; the search by name is made only
        // on an open table.
        TField* dataField = f->Field ? f->Field : (table.Active() ? table.FindField(f->FieldName) : nullptr);
        // With no data field the identifier is still added, holding the empty TMValue, so a
        // formula can name it.
        if (dataField) value.FromField(dataField);
        AddTo(set, std::make_unique<TEvIdConst>(info.Alias + u'.' + name, QString(), Number_Value(value), f->Caption,
                                                evGroup));
    }
    return set;
}

void FillParamsFromTable(TParams& params, const TTblInfo& description)
{
    for (const auto& f : description.Fields) params.CreateParam(ftUnknown, f->Alias, ptUnknown);
}

void FillParamsFromTable(TParams& params, const QString& tableAlias)
{
    TTblInfo info;
    // The description is read before the parameters are touched, so an error for an unknown alias
    // leaves the list as it was.
    GetTblMan()->ReadTblInfo(tableAlias, info);
    FillParamsFromTable(params, info);
}
