#include "tables/tbl_info.h"

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "platform/base/sysutils.h"
#include "tables/config_node_image.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"

#include <variant>

namespace {

// How a numbered property is written: the store keeps the smallest integer type for the
// integer ones, but a database store records which write was made.
enum class W { Text, Word, Integer, Long, Bool };

// One stored property of an item: its number, how it is written, and the member.
template <class T>
struct Prop {
    int number;
    W write;
    std::variant<QString T::*, quint8 T::*, qint32 T::*, bool T::*> member;
};

template <class T>
void ReadProp(TConfigBase& store, int coll, T& item, const Prop<T>& p, int shift = 0)
{
    const int number = p.number + shift;
    if (auto text = std::get_if<QString T::*>(&p.member)) {
        store.ReadString(coll, number, item.**text);
    } else if (auto byte = std::get_if<quint8 T::*>(&p.member)) {
        quint8 v = 0;
        if (store.ReadByte(coll, number, v)) item.**byte = v;
    } else if (auto lng = std::get_if<qint32 T::*>(&p.member)) {
        store.ReadInteger(coll, number, item.**lng);
    } else if (auto flag = std::get_if<bool T::*>(&p.member)) {
        store.ReadBool(coll, number, item.**flag);
    }
}

template <class T>
void WriteProp(TConfigBase& store, int coll, const T& item, const Prop<T>& p, int shift = 0)
{
    const int number = p.number + shift;
    if (auto text = std::get_if<QString T::*>(&p.member)) {
        store.WriteString(coll, number, item.**text);
        return;
    }
    if (auto flag = std::get_if<bool T::*>(&p.member)) {
        store.WriteBool(coll, number, item.**flag);
        return;
    }
    const qint32 v = std::holds_alternative<quint8 T::*>(p.member) ? item.*std::get<quint8 T::*>(p.member)
                                                                   : item.*std::get<qint32 T::*>(p.member);
    switch (p.write) {
    case W::Word: store.WriteWord(coll, number, static_cast<quint16>(v)); break;
    case W::Long: store.WriteLong(coll, number, static_cast<quint32>(v)); break;
    default: store.WriteInteger(coll, number, v); break;
    }
}

template <class T, size_t N>
void ReadProps(TConfigBase& store, int coll, T& item, const Prop<T> (&props)[N], int shift = 0)
{
    for (const Prop<T>& p : props) ReadProp(store, coll, item, p, shift);
}

template <class T, size_t N>
void WriteProps(TConfigBase& store, int coll, const T& item, const Prop<T> (&props)[N], int shift = 0)
{
    for (const Prop<T>& p : props) WriteProp(store, coll, item, p, shift);
}

template <class T, size_t N>
void CopyProps(T& to, const T& from, const Prop<T> (&props)[N])
{
    for (const Prop<T>& p : props)
        std::visit([&](auto member) { to.*member = from.*member; }, p.member);
}

using F = TTblField;
// In the order a field is written.
const Prop<F> kFieldProps[] = {
    {1, W::Text, &F::Caption},          {9, W::Text, &F::FieldName},
    {7, W::Text, &F::AccountGroup},     {8, W::Text, &F::ElementName},
    {2, W::Word, &F::Kind},             {15, W::Word, &F::SubType},
    {3, W::Long, &F::Length},           {4, W::Long, &F::Decimals},
    {10, W::Bool, &F::NotNull},         {11, W::Bool, &F::HasValueList},
    {12, W::Text, &F::ValueList},       {13, W::Bool, &F::HasDefault},
    {17, W::Bool, &F::DefaultOnChange}, {14, W::Text, &F::DefaultValue},
    {16, W::Bool, &F::Memo},            {20, W::Word, &F::UniqueControl},
    {28, W::Text, &F::UniqueMessage},   {29, W::Bool, &F::Reserved29},
    {21, W::Bool, &F::RangeCheck},      {22, W::Text, &F::RangeFrom},
    {23, W::Text, &F::RangeTo},         {27, W::Text, &F::RangeMessage},
    {24, W::Bool, &F::CheckOn},         {25, W::Text, &F::CheckExpr},
    {26, W::Text, &F::CheckMessage},    {38, W::Word, &F::LookupSource},
    {30, W::Word, &F::LookupType},      {31, W::Text, &F::LookupForm},
    {32, W::Text, &F::LinkField},       {33, W::Long, &F::GroupNumber},
    {34, W::Bool, &F::AutoAdd},         {35, W::Text, &F::RestrictExpr},
    {36, W::Bool, &F::PrefixCheck},     {37, W::Text, &F::FilterExpr},
    {42, W::Text, &F::NotMatchMessage}, {39, W::Text, &F::CaptionExpr},
    {40, W::Bool, &F::ValidateRestrict},{41, W::Bool, &F::ValidateFilter},
    {50, W::Bool, &F::ProtectName},     {51, W::Bool, &F::ProtectType},
    {52, W::Bool, &F::ProtectLength},   {53, W::Bool, &F::Reserved53},
    {60, W::Bool, &F::Reserved60},
};

// Imported look-up i is stored as these numbers plus i.
using L = TImportedLookup;
const Prop<L> kLookupProps[] = {
    {400, W::Long, &L::Number}, {410, W::Word, &L::Code},  {420, W::Text, &L::Text1},
    {430, W::Text, &L::Text2},  {440, W::Bool, &L::Flag},  {450, W::Word, &L::Action},
};

using X = TTblIndex;
// In the order an index is written.
const Prop<X> kIndexProps[] = {
    {1, W::Text, &X::Caption},   {2, W::Text, &X::Key},
    {4, W::Bool, &X::Primary},   {5, W::Bool, &X::Unique},
    {7, W::Text, &X::UniqueMessage}, {6, W::Bool, &X::KeyIsExpression},
    {3, W::Text, &X::IndexFile}, {8, W::Bool, &X::CaseInsensitive},
    {9, W::Bool, &X::NoOpenWithoutIndex},
};

using R = TTblTrigger;
const Prop<R> kTriggerProps[] = {
    {1, W::Text, &R::Name}, {2, W::Bool, &R::Flag1}, {3, W::Bool, &R::Flag2},
};

using I = TTblInfo;
// In the order the PROPERTY collection is written.
const Prop<I> kInfoProps[] = {
    {1, W::Text, &I::Caption},         {2, W::Text, &I::Database},
    {3, W::Text, &I::PhysicalName},    {5, W::Text, &I::TableType},
    {4, W::Integer, &I::ServerKind},   {6, W::Integer, &I::Flags},
    {7, W::Text, &I::CreateScript},    {8, W::Integer, &I::IndexCreateMode},
    {9, W::Bool, &I::AutoCreate},      {105, W::Bool, &I::Prefilled},
    {100, W::Text, &I::VersionFrom},   {101, W::Text, &I::VersionTo},
    {102, W::Text, &I::History},       {103, W::Text, &I::ChangedBy},
    {104, W::Text, &I::ChangedAt},     {106, W::Text, &I::Reserved106},
    {107, W::Integer, &I::Reserved107},{108, W::Text, &I::Reserved108},
    {109, W::Text, &I::Reserved109},
};

const QString kProperty = QStringLiteral("PROPERTY");
const QString kFields = QStringLiteral("FIELDS");
const QString kIndexes = QStringLiteral("INDEXES");
const QString kTriggers = QStringLiteral("TRIGGERS");

// Every collection directly under a part, in stored order, opened for `read`.
template <class Read>
void ForEachCollection(TConfigBase& store, int part, Read read)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        const int coll = store.OpenCollection(part, name, false);
        if (coll < 0) continue;
        try {
            read(name, coll);
        } catch (...) {
            store.CloseCollection(coll);
            throw;
        }
        store.CloseCollection(coll);
    }
}

// Writes one new collection under a part.
template <class Write>
void WriteCollection(TConfigBase& store, int part, const QString& name, Write write)
{
    const int coll = store.OpenCollection(part, name, true);
    try {
        write(coll);
    } catch (...) {
        store.CloseCollection(coll);
        throw;
    }
    store.CloseCollection(coll);
}

// A sub-part emptied and written again.
template <class Write>
void RewritePart(TConfigBase& store, int parent, const QString& name, Write write)
{
    store.DeletePart(parent, name);
    const int part = store.OpenPart(parent, name, true);
    try {
        write(part);
    } catch (...) {
        store.ClosePart(part);
        throw;
    }
    store.ClosePart(part);
}

template <class Read>
void ReadPart(TConfigBase& store, int parent, const QString& name, Read read)
{
    const int part = store.OpenPart(parent, name, false);
    if (part < 0) return;
    try {
        read(part);
    } catch (...) {
        store.ClosePart(part);
        throw;
    }
    store.ClosePart(part);
}

}  // namespace

// --- imported look-ups ---

TImportedLookup* TImportedLookups::FindEqual(const TImportedLookup& item) const
{
    const QString t1 = item.Text1.trimmed();
    const QString t2 = item.Text2.trimmed();
    for (const auto& l : *this)
        if (l->Number == item.Number && l->Text1.trimmed() == t1 && l->Text2.trimmed() == t2)
            return l.get();
    return nullptr;
}

// --- fields ---

void TTblField::Assign(const TTblField& source)
{
    if (&source == this) return;
    CopyProps(*this, source, kFieldProps);
    Alias = source.Alias;
    ImportedLookups.Assign(source.ImportedLookups);
    Physical = source.Physical;
    ColumnKind = source.ColumnKind;
    for (int i = 0; i < 3; ++i) HandlerMarks[i] = source.HandlerMarks[i];
    Formula = source.Formula;
    LookupTable = source.LookupTable;
    KeyFields = source.KeyFields;
    LookupKeyFields = source.LookupKeyFields;
    LookupResult = source.LookupResult;
    DictField = source.DictField;
    DictText = source.DictText;
}

void TTblField::LoadProperties(TConfigBase& store, int coll, bool withImage)
{
    if (withImage) Image = ConfigNodeImage(store, coll);
    ReadProps(store, coll, *this, kFieldProps);
    if (FieldName.isEmpty()) FieldName = Alias;
    // Every stored position is read: a gap left by an older save must not cut off the
    // entries behind it.
    ImportedLookups.Clear();
    for (int i = 0; i < TImportedLookup::kMaxCount; ++i) {
        if (store.GetPropertySize(coll, kLookupProps[0].number + i) < 0) continue;
        ReadProps(store, coll, *ImportedLookups.Add(), kLookupProps, i);
    }
}

void TTblField::SaveProperties(TConfigBase& store, int coll) const
{
    WriteProps(store, coll, *this, kFieldProps);
    // Stored without gaps, so that every entry kept is read back.
    int position = 0;
    for (const auto& l : ImportedLookups) {
        if (l->IsEmpty()) continue;
        // SaveToConfig refuses more; past ten the numbers of two entries would meet.
        if (position == TImportedLookup::kMaxCount) break;
        WriteProps(store, coll, *l, kLookupProps, position++);
    }
}

bool IsMemoField(const TTblField& field)
{
    return field.Memo || (field.Kind == TblKind::Special &&
                          (field.SubType == TblSubtype::Text || field.SubType == TblSubtype::LongString));
}

bool HasCalendarOrCalculator(const TTblField& field)
{
    if (field.Kind == TblKind::Date) return true;
    if (field.Kind != TblKind::Number) return false;
    const int sub = field.SubType;
    return sub == TblSubtype::LongFloat || sub == TblSubtype::Float || sub == TblSubtype::Money ||
           (sub == 0 && field.Decimals != 0);
}

void TTblField::SetMemo(bool on)
{
    if (on == Memo) return;
    Memo = on;
    Memo = IsMemoField(*this);
}

void TTblField::SetValueList(const QString& text)
{
    // The grid column's pick list follows when table forms set columns up from fields.
    ValueList = text;
    HasValueList = !text.isEmpty();
}

std::vector<TAllowedValue> AllowedValueLines(const QString& list)
{
    std::vector<TAllowedValue> lines;
    for (QString line : list.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        TAllowedValue item;
        const qsizetype tab = line.indexOf(u'\t');
        item.HasTab = tab >= 0;
        item.Value = (item.HasTab ? line.left(tab) : line).trimmed();
        if (item.HasTab) item.Comment = line.mid(tab + 1);
        item.Line = line;
        lines.push_back(std::move(item));
    }
    return lines;
}

TTblField* TTblFields::FindByName(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? nullptr : GetItem(i);
}

int TTblFields::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->FieldName == name) return i;
    return -1;
}

void TTblFields::Load(TConfigBase& store, int part, bool withImage)
{
    ForEachCollection(store, part, [&](const QString& name, int coll) {
        TTblField* f = Add();
        f->Alias = name;
        f->LoadProperties(store, coll, withImage);
    });
}

void TTblFields::Save(TConfigBase& store, int part) const
{
    // The fields a table form added to the description (calculated, looked-up, dictionary
    // columns) have no column in the table: stored, they would read back as table fields
    // and the table would no longer open.
    for (const auto& f : *this)
        if (f->Physical && f->ColumnKind == 0)
            WriteCollection(store, part, f->Alias, [&](int coll) { f->SaveProperties(store, coll); });
}

// --- indexes ---

void TTblIndex::Assign(const TTblIndex& source)
{
    if (&source == this) return;
    CopyProps(*this, source, kIndexProps);
    Name = source.Name;
    // The key's fields are those of this index's own description, never the source's.
    KeyFields = source.KeyFields;
    for (auto& [name, field] : KeyFields) field = Info ? Info->FindFieldByName(name) : nullptr;
}

void TTblIndex::LoadProperties(TConfigBase& store, int coll, bool withImage)
{
    if (withImage) Image = ConfigNodeImage(store, coll);
    ReadProps(store, coll, *this, kIndexProps);
}

void TTblIndex::SaveProperties(TConfigBase& store, int coll) const
{
    WriteProps(store, coll, *this, kIndexProps);
}

void TTblIndex::BuildKeyFields(const TTblInfo& info)
{
    KeyFields.clear();
    if (KeyIsExpression) return;
    for (const QString& part : Key.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) KeyFields.emplace_back(name, info.FindFieldByName(name));
    }
}

QString TTblIndex::GetIndexFileName(const QString& defaultName, int kind) const
{
    QString name = IndexFile.isEmpty() ? defaultName : IndexFile;
    if (!name.contains(u'.')) {
        if (kind == TblServer::Dbase) name += QStringLiteral(".MDX");
        else if (kind == TblServer::FoxPro) name += QStringLiteral(".CDX");
    }
    return name;
}

TTblIndex* TTblIndexes::FindByName(const QString& name) const
{
    for (const auto& x : *this)
        if (x->Name == name) return x.get();
    return nullptr;
}

void TTblIndexes::Load(TConfigBase& store, int part, bool withImage, const QString& owner)
{
    ForEachCollection(store, part, [&](const QString& name, int coll) {
        TTblIndex* x = Add();
        x->Name = !owner.isEmpty() && !name.contains(u'.') ? owner + u'.' + name : name;
        x->LoadProperties(store, coll, withImage);
    });
}

void TTblIndexes::Save(TConfigBase& store, int part, const QString& owner) const
{
    for (const auto& x : *this) {
        QString name = x->Name;
        const qsizetype dot = name.indexOf(u'.');
        if (!owner.isEmpty() && dot >= 0) name = name.mid(dot + 1);
        WriteCollection(store, part, name, [&](int coll) { x->SaveProperties(store, coll); });
    }
}

// --- triggers ---

void TTblTrigger::Assign(const TTblTrigger& source)
{
    if (&source != this) CopyProps(*this, source, kTriggerProps);
}

void TTblTrigger::LoadProperties(TConfigBase& store, int coll, bool withImage)
{
    if (withImage) Image = ConfigNodeImage(store, coll);
    ReadProps(store, coll, *this, kTriggerProps);
}

void TTblTrigger::SaveProperties(TConfigBase& store, int coll) const
{
    WriteProps(store, coll, *this, kTriggerProps);
}

TTblTrigger* TTblTriggers::FindByName(const QString& name) const
{
    for (const auto& t : *this)
        if (t->Name == name) return t.get();
    return nullptr;
}

void TTblTriggers::Load(TConfigBase& store, int part, bool withImage)
{
    ForEachCollection(store, part, [&](const QString& name, int coll) {
        TTblTrigger* t = Add();
        t->Name = name;
        t->LoadProperties(store, coll, withImage);
    });
}

void TTblTriggers::Save(TConfigBase& store, int part) const
{
    for (const auto& t : *this)
        WriteCollection(store, part, t->Name, [&](int coll) { t->SaveProperties(store, coll); });
}

// --- the description ---

void TTblInfo::Assign(const TTblInfo& source, bool propertiesOnly)
{
    if (&source == this) return;
    Unsaved = source.Unsaved;
    OwnerItem = source.OwnerItem;
    CopyProps(*this, source, kInfoProps);
    Alias = source.Alias;
    if (propertiesOnly) return;
    Fields.Assign(source.Fields);
    Indexes.Assign(source.Indexes);
    Triggers.Assign(source.Triggers);
}

void TTblInfo::Clear()
{
    for (QString* text : {&Caption, &Alias, &TableType, &Database, &PhysicalName, &CreateScript,
                          &VersionFrom, &VersionTo, &History, &ChangedBy, &ChangedAt, &Reserved106,
                          &Reserved108, &Reserved109})
        text->clear();
    ServerKind = 0;
    Flags = kHasScript;
    IndexCreateMode = 1;
    AutoCreate = true;
    Prefilled = false;
    Reserved107 = 0;
    Fields.Clear();
    Indexes.Clear();
    Triggers.Clear();
}

// A damaged part is this description's error, naming it; the other descriptions still read.
bool TTblInfo::LoadFromConfig(TConfigBase& store, int parentNode, bool withImage, int options,
                              const QString& alias)
try {
    TDatDamageRaises damage;
    Alias = alias;
    const int part = store.OpenPart(parentNode, alias, false);
    if (part < 0) return false;
    try {
        const int props = store.OpenCollection(part, kProperty, false);
        if (props < 0) {
            store.ClosePart(part);
            return false;
        }
        try {
            if (withImage) Image = ConfigNodeImage(store, props);
            ReadProps(store, props, *this, kInfoProps);
        } catch (...) {
            store.CloseCollection(props);
            throw;
        }
        store.CloseCollection(props);

        if (!(options & kHeaderOnly)) {
            Fields.Clear();
            Indexes.Clear();
            Triggers.Clear();
            ReadPart(store, part, kFields, [&](int p) { Fields.Load(store, p, withImage); });
            const QString owner =
                options & kNoOwnerQualify ? QString() : GetTblServices().QualifyingOwner(Database);
            ReadPart(store, part, kIndexes, [&](int p) { Indexes.Load(store, p, withImage, owner); });
            ReadPart(store, part, kTriggers, [&](int p) { Triggers.Load(store, p, withImage); });
        }
    } catch (...) {
        store.ClosePart(part);
        throw;
    }
    store.ClosePart(part);

    Unsaved = 0;
    // Descriptions from before creation scripts kept another text in that property.
    if (!(Flags & kHasScript)) {
        CreateScript.clear();
        Flags |= kHasScript;
    }
    return true;
} catch (const EDatDamaged&) {
    throw EXTableError(alias, TblString(TblMsg::BadStructure));
}

void TTblInfo::SaveToConfig(TConfigBase& store, int parentNode, bool qualifyIndexNames)
{
    // Refused before anything is written: entries past the last stored position would be
    // lost without a word.
    for (const auto& f : Fields) {
        int count = 0;
        for (const auto& l : f->ImportedLookups) count += l->IsEmpty() ? 0 : 1;
        if (count > TImportedLookup::kMaxCount)
            throw EXTableError(Alias, Format(TblTextOf(TblText::TooManyImportedLookups),
                                             {f->FieldName, QString::number(TImportedLookup::kMaxCount)}));
    }
    const int part = store.OpenPart(parentNode, Alias, true);
    try {
        WriteCollection(store, part, kProperty, [&](int props) { WriteProps(store, props, *this, kInfoProps); });
        const QString owner = qualifyIndexNames ? GetTblServices().QualifyingOwner(Database) : QString();
        RewritePart(store, part, kFields, [&](int p) { Fields.Save(store, p); });
        RewritePart(store, part, kIndexes, [&](int p) { Indexes.Save(store, p, owner); });
        RewritePart(store, part, kTriggers, [&](int p) { Triggers.Save(store, p); });
    } catch (...) {
        store.ClosePart(part);
        throw;
    }
    store.ClosePart(part);
    Unsaved = 0;
}

void TTblInfo::FreeImages()
{
    Image.clear();
    for (const auto& f : Fields) f->Image.clear();
    for (const auto& x : Indexes) x->Image.clear();
    for (const auto& t : Triggers) t->Image.clear();
}
