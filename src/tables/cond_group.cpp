/*
 * Manages an ordered list of conditions that a record must all meet, and stores it in two forms.
 * Load and Save handle the definitions: names, fields and lookup settings. LoadScheme and
 * SaveScheme handle what was entered: operators, values and the group's own properties. The two
 * are matched by condition ID, so definitions are normally loaded and bound to fields before a
 * scheme is applied. Conditions that are not active are ignored in matching, in the text, in the
 * SQL checks and in saved schemes.
 */
#include "tables/cond_group.h"

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "tables/cond_messages.h"
#include "tables/config_node_image.h"
#include "tables/store_nodes.h"
#include "tables/table_conds.h"
#include "tables/xtable.h"

namespace {

// Reserved collection name inside a scheme. It is not a number, so it cannot collide with a
// condition, whose collection is named by its ID.
const QString kPropGroup = QStringLiteral("__PROP_GROUP");

// A missing entry leaves the target as it was, so defaults survive when a store lacks the number.
// ReadFlag works the same way.
void ReadText(TConfigBase& store, int coll, int number, QString& target)
{
    QString v;
    if (store.ReadString(coll, number, v)) target = v;
}

void ReadFlag(TConfigBase& store, int coll, int number, bool& target)
{
    bool v = false;
    if (store.ReadBool(coll, number, v)) target = v;
}

// A stored value text into a value: null when empty or when it does not convert. A value
// without a type takes the type of the condition's first field.
void ReadValue(TConfigBase& store, int coll, int number, const TCondItem& item, TParam& value)
{
    QString text;
    if (!store.ReadString(coll, number, text) || text.isEmpty()) {
        value.Clear();
        return;
    }
    // Must come before the conversion, which needs a type to interpret the text; it helps only if
    // the condition's fields are already bound.
    if (value.DataType == ftUnknown && item.FieldCount > 0 && item.BoundFields[0])
        value.DataType = item.BoundFields[0]->DataType();
    try {
        SetCondValueText(value, text);
    } catch (const EConvertError&) {
        value.Clear();
    }
}

}  // namespace

TCondGroup::TCondGroup(QString name, quint32 color, bool colorIsText, qint32 position, bool active,
                       bool isDefault)
    : Name(std::move(name)), IsDefault(isDefault), Color(color), ColorIsText(colorIsText),
      Position(position), Active(active)
{
}

TCondGroup::~TCondGroup() = default;

void TCondGroup::Assign(const TCondGroup& other)
{
    // Without this, clearing the list would destroy the very conditions about to be copied.
    if (&other == this) return;
    items_.clear();
    // Copies are made through Add so that each condition belongs to this group and not to the
    // source.
    for (const auto& item : other.items_) Add().Assign(*item);
    CurIndex = other.CurIndex;
    Color = other.Color;
    ColorIsText = other.ColorIsText;
    Position = other.Position;
    Active = other.Active;
    // An existing name is kept; AssignWithName is the variant that replaces it.
    if (Name.isEmpty()) Name = other.Name;
}

void TCondGroup::AssignWithName(const TCondGroup& other)
{
    Assign(other);
    Name = other.Name;
}

TCondItem& TCondGroup::Add()
{
    // Conditions are held by pointer, so the returned reference stays valid when later additions
    // make the vector grow.
    items_.push_back(std::make_unique<TCondItem>(this));
    return *items_.back();
}

void TCondGroup::Delete(int index)
{
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

// The target is the position after the move: with A, B, C, moving 0 to 2 first leaves B, C and
// then inserts at the end, giving B, C, A. Indexes out of range change nothing.
void TCondGroup::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to) return;
    auto item = std::move(items_[size_t(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

TCondItem* TCondGroup::FindID(qint32 id) const
{
    for (const auto& item : items_)
        if (item->ID == id) return item.get();
    return nullptr;
}

bool TCondGroup::HasConditions() const
{
    for (const auto& item : items_)
        if (item->Active()) return true;
    return false;
}

// One active condition that only the client can evaluate rules out SQL for the whole group, since
// leaving it out would select too many rows. A group with no active conditions passes.
bool TCondGroup::CanBuildSQL() const
{
    for (const auto& item : items_) {
        if (!item->Active()) continue;
        if (item->Op == coInString || item->Op == coSimilar || item->ClientOnly) return false;
    }
    return true;
}

// Answers whether a search can be handed to the server and still find the rows the table shows.
// Whatever filters records on the client therefore refuses it: a record handler, an enabled code
// filter or a table filter without SQL. A primary index is required as well.
bool TCondGroup::CanSearchBySQL(const TXTable& table) const
{
    const TTableConds& conds = table.Conds;
    // A table that works on a temporary copy can be searched by SQL only once that copy is
    // attached.
    if (table.FUseTempCargo && !conds.TempCopyAttached) return false;
    if (!CanBuildSQL() || !conds.Filter.CanBuildSQL()) return false;
    if (table.FOnFilterRecord) return false;
    // The callback is optional, so it is tested before it is called.
    if (table.CodeFilters.AnyEnabled() || (conds.CodeFiltersActive && conds.CodeFiltersActive())) return false;
    const TTblInfo& info = table.TblInfo();
    if ((info.ServerKind == 1 || info.ServerKind == 2) && !table.FUseTempCargo) return false;
    for (int i = 0; i < info.Indexes.Count(); ++i)
        if (info.Indexes.GetItem(i)->Primary) return true;
    return false;
}

void TCondGroup::BindFields(const TDataSet& dataSet)
{
    for (const auto& item : items_) item->BindFields(dataSet);
}

void TCondGroup::ClassifyActive(bool noClientOnly, bool noMemo)
{
    for (const auto& item : items_)
        if (item->Active()) item->Classify(noClientOnly, noMemo);
}

// Resets only the operators. Definitions, IDs and values stay, which lets LoadScheme find the
// conditions again by ID.
void TCondGroup::ClearConditions()
{
    for (const auto& item : items_) item->Op = coNone;
}

void TCondGroup::Load(TConfigBase& store, int parent, bool keepRaw, const QString& partName)
{
    // Read whole before anything is replaced, so a store error leaves the group as it was.
    std::vector<std::unique_ptr<TCondItem>> read;
    TStoreNode part(store, store.OpenPart(parent, partName, false), true);
    // Collections whose name is not a whole number are skipped; the return leaves only the current
    // one. With no part at all the list stays empty, and so the group ends up empty.
    if (part) ForEachStoredCollection(store, part.Handle(), [&](const QString& name, int coll) {
        bool ok = false;
        const int id = name.toInt(&ok, 10);
        if (!ok) return;
        read.push_back(std::make_unique<TCondItem>(this));
        TCondItem& item = *read.back();
        item.ID = id;
        if (keepRaw) item.RawData = ConfigNodeImage(store, coll);
        ReadText(store, coll, 1, item.Name);
        ReadText(store, coll, 2, item.FieldNames);
        ReadFlag(store, coll, 3, item.HasLookup);
        quint16 source = 0;
        // Stored as a word but kept as a byte: only the low eight bits count, so 0x0102 would give
        // 2. A missing entry gives 0.
        item.LookupSource = store.ReadWord(coll, 4, source) ? quint8(source & 0xFF) : 0;
        ReadText(store, coll, 5, item.LookupForm);
        ReadText(store, coll, 6, item.LookupField);
        ReadText(store, coll, 7, item.LookupRestrict);
        ReadFlag(store, coll, 8, item.LookupPrefix);
        ReadText(store, coll, 9, item.LookupFilter);
        ReadText(store, coll, 10, item.LookupCaption);
        ReadFlag(store, coll, 11, item.CallLookupEvent);
    });
    // The conditions were created with this group as owner, so they can be swapped in as they are;
    // the old ones are freed when read goes out of scope.
    items_.swap(read);
}

void TCondGroup::Save(TConfigBase& store, int parent, const QString& partName) const
{
    // Deleted first, because writing over the old part would leave the collections of conditions
    // removed since then. Operators and values are not written here; SaveScheme does that.
    store.DeletePart(parent, partName);
    TStoreNode part(store, store.OpenPart(parent, partName, true), true);
    for (const auto& item : items_) {
        TStoreNode coll(store, store.OpenCollection(part.Handle(), QString::number(item->ID), true), false);
        const int c = coll.Handle();
        store.WriteString(c, 1, item->Name);
        store.WriteString(c, 2, item->FieldNames);
        store.WriteBool(c, 3, item->HasLookup);
        store.WriteWord(c, 4, item->LookupSource);
        store.WriteString(c, 5, item->LookupForm);
        store.WriteString(c, 6, item->LookupField);
        store.WriteString(c, 7, item->LookupRestrict);
        store.WriteBool(c, 8, item->LookupPrefix);
        store.WriteString(c, 9, item->LookupFilter);
        store.WriteString(c, 10, item->LookupCaption);
        store.WriteBool(c, 11, item->CallLookupEvent);
    }
}

void TCondGroup::LoadScheme(TConfigBase& store, int parent, bool isFilterScheme, const QString& schemeName)
{
    TStoreNode part(store, store.OpenPart(parent, schemeName, false), true);
    // Runs before the check for the part, so a missing scheme leaves the group without active
    // operators but with its old name.
    ClearConditions();
    if (!part) return;
    Name = schemeName;
    ForEachStoredCollection(store, part.Handle(), [&](const QString& name, int coll) {
        // The layout depends on the kind: number 1 is the default flag in a filter scheme and the
        // colour otherwise. The isFilterScheme argument must therefore agree with the kind used in
        // SaveScheme.
        if (name == kPropGroup) {
            if (isFilterScheme) {
                ReadFlag(store, coll, 1, IsDefault);
            } else {
                qint32 v = 0;
                if (store.ReadInteger(coll, 1, v)) Color = quint32(v);
                ReadFlag(store, coll, 2, ColorIsText);
                if (store.ReadInteger(coll, 3, v)) Position = v;
                ReadFlag(store, coll, 4, Active);
            }
            return;
        }
        bool ok = false;
        const int id = name.toInt(&ok, 10);
        if (!ok) return;
        TCondItem* item = FindID(id);
        // An ID the group does not define still gets a condition, holding only the ID, operator
        // and values from the scheme.
        if (!item) {
            item = &Add();
            item->ID = id;
        }
        quint16 op = coNone;
        store.ReadWord(coll, 1, op);
        // Compared before narrowing: a stored 257 would otherwise become 1 and pass as a real
        // operator. Unknown operators turn the condition off.
        item->Op = op < kCondOpCount ? quint8(op) : quint8(coNone);
        ReadValue(store, coll, 2, *item, item->Value1);
        ReadValue(store, coll, 3, *item, item->Value2);
    });
}

void TCondGroup::SaveScheme(TConfigBase& store, int parent, TCondSchemeKind kind) const
{
    // Raised before the store is touched, since the name is also the name of the part to delete
    // and write.
    if (Name.isEmpty()) throw Exception(CondTextOf(CondText::NoSchemeName));
    // The scheme is written whole, so a condition cleared since the last save stays cleared.
    store.DeletePart(parent, Name);
    TStoreNode part(store, store.OpenPart(parent, Name, true), true);
    if (kind != cskPlain) {
        TStoreNode coll(store, store.OpenCollection(part.Handle(), kPropGroup, true), false);
        if (kind == cskFilter) {
            store.WriteBool(coll.Handle(), 1, IsDefault);
        } else {
            // The cast keeps the bit pattern: 0xFFFFFFFF is stored as -1, and LoadScheme casts it
            // back to the same colour.
            store.WriteInteger(coll.Handle(), 1, qint32(Color));
            store.WriteBool(coll.Handle(), 2, ColorIsText);
            store.WriteLong(coll.Handle(), 3, quint32(Position));
            store.WriteBool(coll.Handle(), 4, Active);
        }
    }
    for (const auto& item : items_) {
        if (!item->Active()) continue;
        TStoreNode coll(store, store.OpenCollection(part.Handle(), QString::number(item->ID), true), false);
        store.WriteWord(coll.Handle(), 1, item->Op);
        store.WriteString(coll.Handle(), 2, CondValueText(item->Value1));
        store.WriteString(coll.Handle(), 3, CondValueText(item->Value2));
    }
}

// The first active condition that fails decides; a group without active conditions matches every
// record.
bool TCondGroup::MatchRecord() const
{
    for (const auto& item : items_)
        if (item->Active() && !item->Matches()) return false;
    return true;
}

void TCondGroup::GetText(QString& text) const
{
    text.clear();
    for (const auto& item : items_) {
        if (!item->Active()) continue;
        const QString one = item->GetText(item->Name);
        QString part = QStringLiteral("(");
        for (int i = 0; i < item->FieldCount; ++i) {
            if (i > 0) part += CondTextOf(CondText::OrJoin);
            part += u'(' + one + u')';
        }
        part += u')';
        // Joined only when something precedes, so the text never begins with the joining word;
        // with no active conditions it stays empty.
        if (!text.isEmpty()) text += CondTextOf(CondText::AndJoin);
        text += part;
    }
}
