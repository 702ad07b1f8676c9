// The engine's field and index records built from a table description, and the comparison
// of a described index with one the table has.

#include "tables/tbl_descriptors.h"

#include "common/message_boxes.h"
#include "platform/db/field.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"

namespace {

// Turns a table description into field and index records, and those into field and index
// definitions, with one set of rules for dBASE and FoxPro and another for the remaining servers.
// MakeFieldDesc and MakeIndexDesc hold the choices by server kind; MakeFieldDef and MakeIndexDef
// call them and translate the result, and the Fill methods replace a whole list with such
// translations. IndexMatchesDef takes its flags from the same ServerIndexFlags as MakeIndexDesc,
// so an index is checked by the rules it was built with. A key naming a field the description
// lacks raises EXTableError while the index record is built.
constexpr int kMaxDbaseName = 10;
constexpr int kBcdPrecision = 32;
constexpr int kGuidLength = 36;
const QString kMSPrimaryKey = QStringLiteral("kfg_MSPrimary");

bool IsXBase(int kind) { return kind == TblServer::Dbase || kind == TblServer::FoxPro; }

// Splits a key on semicolons, trims each name and drops empty parts, so "A; B;;C" gives A, B, C.
// Names after the first kMaxKeyFields are ignored.
QStringList KeyFieldNames(const QString& key)
{
    QStringList names;
    for (const QString& part : key.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) names << name;
        if (names.size() == TIdxDesc::kMaxKeyFields) break;
    }
    return names;
}

// Removes spaces only, not tabs, and also those inside an expression, so that "STR(N, 8, 2)" and
// "STR(N,8,2)" compare as equal.
QString WithoutBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != u' ') out += c;
    return out;
}

}  // namespace

// Decides by the effective server kind, as the record building does, while DriverName looks at
// ServerKind itself.
bool TTblInfo::SupportsPrimaryIndex() const { return !IsXBase(EffectiveServerKind()); }

QString TTblInfo::DriverName() const
{
    if (ServerKind == TblServer::Paradox) return TblTextOf(TblText::TableKindParadox);
    if (IsXBase(ServerKind)) return TblTextOf(TblText::TableKindDbase);
    return {};
}

void TTblInfo::MakeFieldDesc(const TTblField& field, TFldDesc& desc) const
{
    // The branches below set only the members their type needs, so a reused record must first lose
    // its old units and subtype.
    desc = TFldDesc{};
    desc.Name = field.FieldName;
    const int kind = EffectiveServerKind();
    if (IsXBase(kind)) {
        // The box only warns: the full name is already in the record and building goes on.
        // MakeFieldDef passes through here too, so it can also show the box.
        if (field.FieldName.size() > kMaxDbaseName)
            WarningBox(QString(), FormatTblString(TblMsg::FieldNameTooLong, {field.FieldName}));
        switch (field.Kind) {
        case TblKind::Number:
            desc.FldType = FldType::DbaseNumber;
            desc.Units1 = field.Length;
            desc.Units2 = field.Decimals;
            break;
        case TblKind::Character:
            desc.FldType = FldType::DbaseChar;
            desc.Units1 = field.Length;
            break;
        case TblKind::Date: desc.FldType = FldType::DbaseDate; break;
        case TblKind::Logical: desc.FldType = FldType::DbaseLogical; break;
        case TblKind::Special:
            if (field.SubType == TblSubtype::Guid) {
                desc.FldType = FldType::DbaseChar;
                desc.Units1 = kGuidLength;
            } else {
                desc.FldType = FldType::DbaseMemo;
            }
            break;
        default: break;
        }
        // Leaving here keeps the second switch from overwriting the dBASE types with those of the
        // other servers.
        return;
    }
    switch (field.Kind) {
    case TblKind::Number:
        switch (field.SubType) {
        case TblSubtype::LongInt:
        // Both subtypes become a plain 32-bit integer; only AutoInc below carries the subtype that
        // MakeFieldDef turns into ftAutoInc.
        case TblSubtype::AutoIncId: desc.FldType = FldType::Int32; break;
        case TblSubtype::ShortInt: desc.FldType = FldType::Int16; break;
        case TblSubtype::Word: desc.FldType = FldType::UInt16; break;
        case TblSubtype::Money:
            desc.FldType = FldType::Float;
            desc.SubType = FldSubType::Money;
            break;
        case TblSubtype::AutoInc:
            desc.FldType = FldType::Int32;
            desc.SubType = FldSubType::AutoInc;
            break;
        case TblSubtype::Bcd:
            // The description's length is the number of decimal places.
            desc.FldType = FldType::Bcd;
            // A length of 4 gives 32 digits with 4 decimals, which MakeFieldDef hands on as Size
            // 32 and Precision 4.
            desc.Units1 = kBcdPrecision;
            desc.Units2 = field.Length;
            break;
        // Any other number becomes a float, and its length and decimals are not passed on, unlike
        // in the dBASE branch.
        default: desc.FldType = FldType::Float; break;
        }
        break;
    case TblKind::Character:
        desc.FldType = FldType::String;
        desc.Units1 = field.Length;
        break;
    case TblKind::Date: desc.FldType = FldType::Date; break;
    case TblKind::Logical: desc.FldType = FldType::Boolean; break;
    case TblKind::Special:
        switch (field.SubType) {
        case TblSubtype::Bit:
        case TblSubtype::Binary:
        case TblSubtype::VarBinary:
            desc.FldType = FldType::Blob;
            desc.SubType = FldSubType::Binary;
            break;
        case TblSubtype::TimeStamp: desc.FldType = FldType::TimeStamp; break;
        case TblSubtype::Image:
            desc.FldType = FldType::Blob;
            desc.SubType = FldSubType::Graphic;
            break;
        case TblSubtype::Guid:
            // Kept as its 36-character text on every server, as on dBASE, so that it can be
            // compared, indexed and given its default.
            desc.FldType = FldType::String;
            desc.Units1 = kGuidLength;
            break;
        // A special field of any other subtype is stored as memo text, which MakeFieldDef reports
        // as ftMemo; the binary and graphic blobs become ftBlob.
        default:
            desc.FldType = FldType::Blob;
            desc.SubType = FldSubType::Memo;
            break;
        }
        break;
    default: break;
    }
}

namespace {

// The primary and case-insensitive flags of an index as the server kind takes them: on SQL
// servers no index is case-insensitive, and with kfg_MSPrimary the primary index of servers
// other than Oracle and InterBase is created as a plain one beside the key constraint.
void ServerIndexFlags(const TTblInfo& info, const TTblIndex& index, bool& primary,
                      bool& caseInsensitive)
{
    primary = index.Primary;
    caseInsensitive = index.CaseInsensitive;
    // Relies on the order of the TblServer values: kinds up to FoxPro keep both flags as
    // described, and only later ones are adjusted.
    if (info.EffectiveServerKind() <= TblServer::FoxPro) return;
    // The setting is read only for a primary index on the servers concerned, and a missing value
    // counts as off.
    if (primary && info.ServerKind != TblServer::Oracle && info.ServerKind != TblServer::InterBase &&
        GetTblServices().ConfigBool(kMSPrimaryKey).value_or(false))
        primary = false;
    caseInsensitive = false;
}

}  // namespace

// The record is built in a local and moved out at the end, so an exception leaves the caller's
// record untouched. `fieldBase` is added to the zero-based position in Fields: the third field is
// stored as 2 with base 0 and as 3 with base 1.
void TTblInfo::MakeIndexDesc(const TTblIndex& index, TIdxDesc& desc, int fieldBase) const
{
    TIdxDesc built;
    bool primary = false;
    bool caseInsensitive = false;
    ServerIndexFlags(*this, index, primary, caseInsensitive);
    const int kind = EffectiveServerKind();
    const bool supported = SupportsPrimaryIndex();
    if (IsXBase(kind)) {
        built.Name = index.GetIndexFileName(PhysicalName, kind);
        built.TagName = index.Name;
        built.Maintained = true;
    } else {
        // A Paradox primary index has no name.
        if (!(primary && supported)) built.Name = index.Name;
        built.Maintained = true;
        built.CaseInsensitive = caseInsensitive;
    }
    // On dBASE and FoxPro the flag is dropped even when the description marks the index as
    // primary.
    built.Primary = supported && primary;
    built.Unique = index.Unique;

    if (index.KeyIsExpression) {
        built.Expression = true;
        // The expression is taken as written, without looking up the fields it mentions, and is
        // cut at kMaxExpression characters.
        built.KeyExpression = index.Key.left(TIdxDesc::kMaxExpression);
    } else {
        const QStringList names = KeyFieldNames(index.Key);
        // A single dBASE field can be given by position; several have to be joined into one
        // expression. An empty key passes here and yields no key fields.
        if (!IsXBase(kind) || names.size() <= 1) {
            for (const QString& name : names) {
                const int position = Fields.IndexOfName(name);
                if (position < 0) throw EXTableError(TblMsg::BadTableInfo, Alias);
                built.KeyFields.push_back(fieldBase + position);
            }
        } else {
            // Each part is turned into text of fixed form so that the joined key sorts field by
            // field. A number N of length 8 with 2 decimals, a date D and a character field C give
            // "STR(N,8,2)+DTOS(D)+C"; DTOS puts the year first, so dates sort in time order.
            QStringList parts;
            for (const QString& name : names) {
                const TTblField* f = Fields.FindByName(name);
                if (!f) throw EXTableError(TblMsg::BadTableInfo, Alias);
                switch (f->Kind) {
                case TblKind::Number:
                    parts << (f->Decimals > 0 ? QStringLiteral("STR(%1,%2,%3)")
                                                    .arg(name)
                                                    .arg(f->Length)
                                                    .arg(f->Decimals)
                                              : QStringLiteral("STR(%1,%2)").arg(name).arg(f->Length));
                    break;
                case TblKind::Character: parts << name; break;
                case TblKind::Date: parts << QStringLiteral("DTOS(%1)").arg(name); break;
                // Logical and special fields have no text form here, so they cannot be part of a
                // dBASE key of several fields.
                default: throw EXTableError(TblMsg::BadTableInfo, Alias);
                }
            }
            built.Expression = true;
            built.KeyExpression = parts.join(u'+').left(TIdxDesc::kMaxExpression);
        }
    }
    desc = std::move(built);
}

// The cheap tests of flags and name come first; the key is compared last, since that may require
// building a whole index record, which can raise EXTableError.
bool TTblInfo::IndexMatchesDef(const TTblIndex& index, const TIndexDef& def) const
{
    bool primary = false;
    bool caseInsensitive = false;
    ServerIndexFlags(*this, index, primary, caseInsensitive);
    const bool supported = SupportsPrimaryIndex();
    const bool defPrimary = def.Options & ixPrimary;
    // The flag compared is the adjusted one, so a primary index that kfg_MSPrimary turns into a
    // plain one must be plain in the table as well. On Oracle this test is skipped.
    if (supported && ServerKind != TblServer::Oracle && defPrimary != primary) return false;
    // For a primary index, where supported, neither the name nor the uniqueness has to agree.
    if (!primary || !supported) {
        if (def.Name.compare(index.Name, Qt::CaseInsensitive) != 0) return false;
        if (bool(def.Options & ixUnique) != index.Unique) return false;
    }
    // On SQL servers the expected flag has been cleared, so a case-insensitive index in the table
    // does not match.
    if (supported && bool(def.Options & ixCaseInsensitive) != caseInsensitive) return false;
    if (def.Options & ixExpression) {
        TIdxDesc desc;
        // The field base has no effect here, as only the expression is read from the record.
        MakeIndexDesc(index, desc, 1);
        return desc.Expression &&
               WithoutBlanks(desc.KeyExpression).compare(WithoutBlanks(def.Fields), Qt::CaseInsensitive) == 0;
    }
    if (index.KeyIsExpression) return false;
    // Case and spaces are ignored but the field order counts: "A; B" matches "a;b" and not "B;A".
    return WithoutBlanks(def.Fields).compare(WithoutBlanks(index.Key), Qt::CaseInsensitive) == 0;
}

// Works from the engine record and not from the field's kind, so the type choices stay in
// MakeFieldDesc alone. A dBASE number of length 8 with 2 decimals becomes ftFloat with Size 8 and
// Precision 2.
TFieldDef TTblInfo::MakeFieldDef(const TTblField& field) const
{
    TFldDesc desc;
    MakeFieldDesc(field, desc);
    TFieldDef def;
    def.Name = desc.Name;
    def.Required = field.NotNull;
    switch (desc.FldType) {
    case FldType::String:
    case FldType::DbaseChar:
        def.DataType = ftString;
        def.Size = desc.Units1;
        break;
    case FldType::Date:
    case FldType::DbaseDate: def.DataType = ftDate; break;
    case FldType::Boolean:
    case FldType::DbaseLogical: def.DataType = ftBoolean; break;
    case FldType::Int16: def.DataType = ftSmallint; break;
    case FldType::UInt16: def.DataType = ftWord; break;
    case FldType::Int32: def.DataType = desc.SubType == FldSubType::AutoInc ? ftAutoInc : ftInteger; break;
    case FldType::Float: def.DataType = desc.SubType == FldSubType::Money ? ftCurrency : ftFloat; break;
    case FldType::DbaseNumber:
        def.DataType = ftFloat;
        def.Size = desc.Units1;
        def.Precision = desc.Units2;
        break;
    case FldType::Bcd:
        // Digits in all, and the places after the point.
        def.DataType = ftBCD;
        def.Size = desc.Units1;
        def.Precision = desc.Units2;
        break;
    case FldType::TimeStamp: def.DataType = ftDateTime; break;
    case FldType::DbaseMemo: def.DataType = ftMemo; break;
    case FldType::Blob: def.DataType = desc.SubType == FldSubType::Memo ? ftMemo : ftBlob; break;
    default: def.DataType = ftUnknown; break;
    }
    return def;
}

void TTblInfo::FillFieldDefs(TFieldDefs& defs) const
{
    defs.Clear();
    for (const auto& f : Fields) {
        // Fields not marked as physical get no definition.
        if (!f->Physical) continue;
        const TFieldDef def = MakeFieldDef(*f);
        // Precision is not among the arguments of Add, so it is set on the definition that Add
        // returns.
        defs.Add(def.Name, def.DataType, def.Size, def.Required).Precision = def.Precision;
    }
}

TIndexDef TTblInfo::MakeIndexDef(const TTblIndex& index) const
{
    TIdxDesc desc;
    MakeIndexDesc(index, desc, 0);
    TIndexDef def;
    // On dBASE and FoxPro the record's Name is the index file name, so the tag is used. Elsewhere
    // the description's name serves, even for a primary index whose record has none.
    def.Name = desc.TagName.isEmpty() ? index.Name : desc.TagName;
    if (desc.Expression) {
        def.Fields = desc.KeyExpression;
        def.Options |= ixExpression;
    } else {
        // Written from the cleaned name list, so "A; B;" becomes "A;B".
        def.Fields = KeyFieldNames(index.Key).join(u';');
    }
    // Taken from the record, not the description, so a primary mark that the server kind or
    // kfg_MSPrimary removed does not reappear.
    if (desc.Primary) def.Options |= ixPrimary;
    if (desc.Unique) def.Options |= ixUnique;
    if (desc.CaseInsensitive) def.Options |= ixCaseInsensitive;
    return def;
}

void TTblInfo::FillIndexDefs(TIndexDefs& defs) const
{
    // The old definitions go first; if a later index raises an error, the list keeps only those
    // added before it.
    defs.Clear();
    for (const auto& x : Indexes) {
        const TIndexDef def = MakeIndexDef(*x);
        defs.Add(def.Name, def.Fields, def.Options);
    }
}
