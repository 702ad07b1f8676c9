/*
 * Resolves field names in formulas to identifiers and reads their values from the current record.
 * Adding a data set, table or alias makes an entry, files it under its key and makes it the
 * current one. Look-ups and walks then make identifiers that hold a reference to their entry, so
 * they must not outlive the set. An entry added by alias fills in lazily: the first look-up or
 * walk step loads its description, the first calculation opens its table, and later look-ups take
 * the fields from that table.
 */
#include "tables/ev_ids_db.h"

#include "common/db_variant.h"
#include "common/mdate.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

namespace {

// The value type of the field's data type is its formula type: BIGINT and NUMERIC(18,0) keys
// and amounts with decimals read as numbers.
quint8 TypeOfField(TFieldType type) { return static_cast<quint8>(FieldTypeToValueType(type)); }

quint8 TypeOfDescription(const TTblField& desc)
{
    switch (desc.Kind) {
    case TblKind::Number: return evtNumber;
    case TblKind::Character: return evtString;
    case TblKind::Date: return evtDate;
    case TblKind::Logical: return evtLogical;
    case TblKind::Special: return desc.SubType == TblSubtype::Text ? evtString : evtBinary;
    default: return evtNone;
    }
}

// Only the first character decides: "Sum2" counts as Latin, "_sum" and "2nd" do not. An empty name
// counts as Latin.
bool StartsLatin(const QString& name)
{
    if (name.isEmpty()) return true;
    const char16_t c = name[0].unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

// ---- entries

TDSInfo::TDSInfo() = default;

// Closes only a table the entry opened itself; a data set handed in stays open. An exception
// leaving a destructor would end the program, so none passes.
TDSInfo::~TDSInfo()
{
    if (OwnTable) {
        try {
            OwnTable->Close();
        } catch (...) {
            // The table is freed all the same; its connection reports what went wrong.
        }
    }
}

// ---- identifiers

TEvIdDB::TEvIdDB(TField* field, const TTblField* desc, TDSInfo& entry) : field_(field), desc_(desc), entry_(entry) {}

QString TEvIdDB::OwnName() const
{
    if (field_ && !(desc_ && !entry_.DataSet)) return field_->FieldName();
    return desc_ ? desc_->FieldName : QString();
}

// With a data set the prefix is the key it stands under; before one is open it is the alias as
// added. An empty prefix leaves the bare name.
QString TEvIdDB::QualifiedName() const
{
    const QString name = OwnName();
    if (name.isEmpty()) return name;
    QString prefix;
    if (entry_.DataSet && field_) {
        if (auto* set = dynamic_cast<TEvIdsDB*>(Owner())) prefix = set->KeyOfDataSet(field_->DataSet());
    } else {
        prefix = entry_.Alias;
    }
    return prefix.isEmpty() ? name : prefix + u'.' + name;
}

// This and LocalName split on the same test of the bare field name, so at most one of them carries
// the name; the prefix has no say.
TEvSId TEvIdDB::LatinName() const
{
    return StartsLatin(OwnName()) ? TEvSId(QualifiedName()) : TEvSId();
}

TEvSId TEvIdDB::LocalName() const
{
    return StartsLatin(OwnName()) ? TEvSId() : TEvSId(QualifiedName());
}

QString TEvIdDB::Caption() const
{
    if (field_ && entry_.DataSet) {
        if (const auto* table = dynamic_cast<const TXTable*>(field_->DataSet())) {
            if (!desc_) desc_ = table->TblInfo().FindFieldByName(field_->FieldName());
            if (desc_) return desc_->Caption;
        }
        return field_->FieldName();
    }
    return desc_ ? desc_->Caption : QString();
}

TEvGroup TEvIdDB::Group() const
{
    if (field_ && entry_.DataSet) {
        TDataSet* ds = field_->DataSet();
        if (const auto* table = dynamic_cast<const TXTable*>(ds); table && !table->TblInfo().Caption.trimmed().isEmpty())
            return TEvGroup(TEvGroup::Other, table->TblInfo().Caption, 1);
        if (const auto* table = dynamic_cast<const TTable*>(ds)) return TEvGroup(TEvGroup::Other, table->TableName);
        const auto* set = dynamic_cast<TEvIdsDB*>(Owner());
        return TEvGroup(TEvGroup::Other, set ? set->KeyOfDataSet(ds) : QString());
    }
    return TEvGroup(TEvGroup::Other, entry_.Info ? entry_.Info->Caption : QString(), 1);
}

quint8 TEvIdDB::ResultType() const
{
    if (field_) return TypeOfField(field_->DataType());
    return desc_ ? TypeOfDescription(*desc_) : evtNone;
}

Calc_Value TEvIdDB::Calc(TEvCallArgs&, int, TEvaluate*)
{
    if (!field_) {
        // The first identifier to calculate opens the table for the whole entry; others of that
        // entry find it open. The field found is kept, so later records go straight to reading it.
        TEvIdsDB::PrepareForCalc(entry_);
        if (desc_ && entry_.DataSet) field_ = entry_.DataSet->FindField(desc_->FieldName);
        if (!field_) return Calc_Value(Number_Value(), kNoWidthHint);
    }
    const quint8 type = ResultType();
    // The hot path of formula columns: a null number reads as 0 already.
    if (type == evtNumber) return Calc_Value(Number_Value(field_->AsFloat()));
    const bool blank = field_->IsNull();
    Number_Value value;
    switch (type) {
    case evtString: value = blank ? QString() : TrimRight(field_->AsString()); break;
    case evtDate: value = blank ? TMDate(TDateTime(0.0), true) : TMDate(field_->AsDateTime(), false); break;
    case evtLogical: value = blank ? false : field_->AsBoolean(); break;
    default: break;
    }
    // Set last, so that even a type without a case above, whose value stays unset, comes out
    // marked with its type.
    value.Type = type;
    return Calc_Value(value, kNoWidthHint);
}

// ---- the set

TEvIdsDB::TEvIdsDB(const QString& name) : TEvIds(name, QString()), walk_(entries_.end()) {}

TEvIdsDB::TEvIdsDB(TDataSet* query, const TEvSId& alias, const QString& name) : TEvIdsDB(name)
{
    AddDataSet(query, alias);
}

TEvIdsDB::TEvIdsDB(TXTable* table, const QString& name) : TEvIdsDB(name) { AddTable(table); }

TEvIdsDB::~TEvIdsDB() = default;

void TEvIdsDB::OnAddId(std::unique_ptr<TEvId> id)
{
    // The receiver owns the identifier and gives it back through ReleaseId.
    (void)id.release();
}

// The path goes first, so a point in a folder name is not taken for the extension's:
// "data.old\orders.dbf" gives "orders.dbf", then "ORDERS".
QString TEvIdsDB::KeyOf(const QString& alias)
{
    QString name = alias;
    const qsizetype slash = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    if (slash >= 0) name = name.mid(slash + 1);
    const qsizetype point = name.lastIndexOf(u'.');
    if (point >= 0) name.truncate(point);
    return AnsiUpperCase(name);
}

QString TEvIdsDB::KeyOfDataSet(const TDataSet* dataSet) const
{
    for (const auto& [key, entry] : entries_)
        if (entry->DataSet == dataSet) return key;
    return QString();
}

void TEvIdsDB::AddDataSet(TDataSet* dataSet, const TEvSId& alias)
{
    auto entry = std::make_unique<TDSInfo>();
    entry->DataSet = dataSet;
    entry->Table = dynamic_cast<TXTable*>(dataSet);
    entry->Alias = alias.Text();
    TDSInfo* raw = entry.get();
    owned_.push_back(std::move(entry));
    // A key already present keeps its entry for qualified names.
    entries_.emplace(KeyOf(raw->Alias), raw);
    // The newest entry answers bare names even when its key was taken. After "a\orders.dbf" and
    // then "b\orders.dbf", ORDERS.SUM reads the first and SUM the second.
    current_ = raw;
    // Ends a walk under way; First starts a new one.
    walk_ = entries_.end();
}

void TEvIdsDB::AddAlias(const TEvSId& alias) { AddDataSet(nullptr, alias); }

void TEvIdsDB::AddTable(TXTable* table) { AddDataSet(table, TEvSId(table ? table->TblAlias() : QString())); }

TDSInfo* TEvIdsDB::FindDataSet(const QString& key) const
{
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

void TEvIdsDB::SelectDataSet(const TEvSId& alias)
{
    const QString key = KeyOf(alias.Text());
    if (current_ && current_->Alias == key) return;
    // An unknown key leaves no current entry, and bare names then find nothing until another is
    // selected or added.
    current_ = FindDataSet(key);
}

void TEvIdsDB::PrepareForNames(TDSInfo& entry)
{
    if (entry.DataSet || entry.Info) return;
    auto info = std::make_unique<TTblInfo>();
    try {
        GetTblMan()->GetTblInfo(entry.Alias, *info);
    } catch (const std::exception&) {
        throw Exception(TblTextOf(TblText::BadTableName));
    }
    // Stored only after a full load, so a failed one leaves the entry without a description and
    // the next call tries again.
    entry.Info = std::move(info);
}

void TEvIdsDB::PrepareForCalc(TDSInfo& entry)
{
    if (entry.DataSet) return;
    PrepareForNames(entry);
    auto table = std::make_unique<TXTable>();
    table->SetTblInfo(*entry.Info);
    table->Open();
    // Set only once Open has succeeded: if it raises, the local pointer frees the table and the
    // entry stays without a data set.
    entry.Table = table.get();
    entry.DataSet = table.get();
    entry.OwnTable = std::move(table);
}

TEvId* TEvIdsDB::MakeId(TField* field, const TTblField* desc, TDSInfo& entry)
{
    return AddId(std::make_unique<TEvIdDB>(field, desc, entry));
}

TEvId* TEvIdsDB::Lookup(const TEvSId& key)
{
    const QString& name = key.Text();
    // Splits at the first point: "ORDERS.SUM" looks for SUM in the entry ORDERS.
    const qsizetype point = name.indexOf(u'.');
    TDSInfo* entry = nullptr;
    QString fieldName = name;
    if (point >= 0) {
        entry = FindDataSet(name.left(point));
        fieldName = name.mid(point + 1);
    } else {
        entry = current_;
    }
    if (!entry) return nullptr;
    PrepareForNames(*entry);
    if (entry->DataSet) {
        TField* field = entry->DataSet->FindField(fieldName);
        return field ? MakeId(field, nullptr, *entry) : nullptr;
    }
    const TTblField* desc = entry->Info->Fields.FindByName(fieldName);
    return desc ? MakeId(nullptr, desc, *entry) : nullptr;
}

TEvId* TEvIdsDB::First()
{
    walk_ = entries_.begin();
    walkField_ = 0;
    return WalkItem();
}

TEvId* TEvIdsDB::Next()
{
    TEvId* item = WalkItem();
    ++walkField_;
    return item;
}

// Goes through the entries in key order and passes over those without fields: with 2, 0 and 3
// fields, position 2 of the first leads to position 0 of the third. Entries whose key was already
// taken are not visited.
TEvId* TEvIdsDB::WalkItem()
{
    while (walk_ != entries_.end()) {
        TDSInfo& entry = *walk_->second;
        PrepareForNames(entry);
        const int count = entry.DataSet ? entry.DataSet->Fields().Count() : entry.Info->Fields.Count();
        if (walkField_ >= count) {
            walkField_ = 0;
            ++walk_;
            continue;
        }
        if (entry.DataSet) return MakeId(&entry.DataSet->Fields()[walkField_], nullptr, entry);
        return MakeId(nullptr, entry.Info->Fields.GetItem(walkField_), entry);
    }
    return nullptr;
}
