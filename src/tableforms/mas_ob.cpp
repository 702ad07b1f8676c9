/*
 * Keeps an array of places sorted by lower-case full name, with a second index by formula name,
 * and moves their values to and from a data set. Lookups, walks, insertions and removals share one
 * current position, which may wait as a key until an index is needed. Places and groups are
 * counted references: adding hands one over to the array, removing gives it back. Storing runs in
 * a fixed order: plain places, post, key, grids, then a second post when totals changed.
 */
#include "tableforms/mesto.h"

#include "common/prompts.h"
#include "platform/db/field.h"
#include "tableforms/m_bases.h"
#include "tableforms/places_messages.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

// Assign compares the whole mode with this value: exactly this number shares the other array's
// places and groups, while any other number is a mask of value types whose places are copied.
constexpr uint32_t kShareMode = 0x805B;

QString KeyOf(const TMesto& place) { return place.FullName().toLower(); }

bool IsPlaceGridPlace(const TMesto& place) { return place.Control && place.Control->IsPlaceGrid(); }

// The application's messages run while a place takes a new key; the array's changed flag
// is what it was before.
void TakeKey(TMasOb& array, const std::function<void()>& step)
{
    // StoreToTable reads Changed after this step to decide on the second post and on the cancel,
    // so a change marked by a message handler meanwhile must not count as a refusal to store.
    const uint8_t changed = array.Changed;
    step();
    GetPrompts().ProcessMessages();
    array.Changed = changed;
}

// Whether a post of the data set needs the array's check: a record filter, the table's own
// filters, or a key restriction whose last value is a prefix.
bool NeedsPostCheck(TDataSet& dataSet)
{
    if (dataSet.OnFilterRecord) return true;
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    if (!table) return false;
    const TRestrictInfo& r = table->RestrictInfo;
    return table->FXFiltered || table->FTableFilterOn || (r.NumKeyVals > 0 && r.CheckPrefix);
}

// Posts the record with the array's check in the before-post slot; the slot gets its handler
// back also when the post raises.
void PostChecked(TMasOb& array, TDataSet& dataSet)
{
    if (!NeedsPostCheck(dataSet)) {
        dataSet.Post();
        return;
    }
    auto* table = dynamic_cast<TXTable*>(&dataSet);
    // An extended table is hooked at XBeforePost, any other data set at BeforePost. The reference
    // names the same slot for both the swap and the restore.
    TDataSetNotify& slot = table ? table->XBeforePost : dataSet.BeforePost;
    array.SavedBeforePost = slot;
    slot = [&array](TDataSet& ds) { array.CheckBeforePost(ds); };
    struct Restore {
        TMasOb& array;
        TDataSetNotify& slot;
        ~Restore()
        {
            slot = std::move(array.SavedBeforePost);
            array.SavedBeforePost = nullptr;
        }
    } restore{array, slot};
    dataSet.Post();
}

}  // namespace

// With the group position at the end, NextGroup gives null until FirstGroup or FindGroup has set
// it.
TMasOb::TMasOb() : groupPos_(groups_.end()) {}

// The copy shares the place objects instead of cloning them, so a value set through one array is
// seen in the other. Owner of a shared place is not changed.
TMasOb::TMasOb(const TMasOb& other) : TMasOb()
{
    Basis = other.Basis;
    Assign(other, kShareMode);
}

TMasOb::~TMasOb() { DropAll(); }

// Gives the index of the first key not less than the given one, which is also where a new key must
// be inserted to keep the order. Count() means that every key is smaller. The key must already be
// in lower case.
int TMasOb::LowerBound(const QString& key) const
{
    const auto it = std::lower_bound(places_.begin(), places_.end(), key,
                                     [](const Entry& e, const QString& k) { return e.key < k; });
    return int(it - places_.begin());
}

int TMasOb::IndexOfKey(const QString& key) const
{
    const int i = LowerBound(key);
    return i < Count() && places_[size_t(i)].key == key ? i : -1;
}

int TMasOb::IndexOfName(const QString& name) const
{
    // Names are mostly ASCII: compared lower-cased on the fly, without a lower-case copy.
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) return IndexOfKey(name.toLower());
    // The comparison must order text as the sorted keys are ordered, by code unit with the shorter
    // text first, or the binary search would miss names. For example, key "doc@idx" against name
    // "DOC@ID" agrees on six characters, then the longer key gives 1 and the search goes on to the
    // left.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const auto compare = [&](const QString& key) {
        const qsizetype n = std::min(key.size(), name.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t a = key[i].unicode(), b = lower(name[i].unicode());
            if (a != b) return a < b ? -1 : 1;
        }
        return key.size() == name.size() ? 0 : key.size() < name.size() ? -1 : 1;
    };
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compare(places_[size_t(mid)].key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < Count() && compare(places_[size_t(lo)].key) == 0 ? lo : -1;
}

// A lookup by formula name knows the key but not the index, so the binary search is put off until
// a position is really needed. An empty pending key means PlacePos is already valid; a key no
// longer in the array gives the end position.
void TMasOb::ResolvePos() const
{
    if (pendingKey_.isEmpty()) return;
    const int i = IndexOfKey(pendingKey_);
    PlacePos = i < 0 ? Count() : i;
    pendingKey_.clear();
}

int TMasOb::GetPos() const
{
    ResolvePos();
    return PlacePos;
}

void TMasOb::SetPos(int position)
{
    // A key left pending would overwrite the position given here at the next ResolvePos.
    pendingKey_.clear();
    PlacePos = position;
}

// Files the place under the caller's reference without adding one. The index must come from
// LowerBound for this key, and the key must not be in the array yet.
void TMasOb::Insert(int index, const QString& key, TMesto* place)
{
    ResolvePos();
    places_.insert(places_.begin() + index, Entry{key, place});
    const QString formula = place->Names().FullName();
    const auto it = byFormula_.find(formula);
    // When several places share a formula name, the one with the smallest key answers it, whatever
    // the order of insertion. With "b@x" filed first and "a@x" second, the entry passes to "a@x".
    if (it == byFormula_.end())
        byFormula_.insert(formula, Entry{key, place});
    else if (key < it->key)
        *it = Entry{key, place};
    // The current place stays current when something is inserted before it: position 3 becomes 4
    // after an insertion at 1. An insertion at 3 itself leaves 3, so Next then gives the new
    // place.
    if (PlacePos > index) ++PlacePos;
}

// Takes the place out of both indexes but does not release it; the caller does so afterwards,
// because the names are read here. The formula name must still be the one it was inserted under,
// or its entry would not be found.
void TMasOb::EraseAt(int index)
{
    // Resolved while the key is still in the array: if the removed place is the current one, the
    // position then falls on its successor instead of on the end.
    ResolvePos();
    TMesto* place = places_[size_t(index)].place;
    const QString formula = place->Names().FullName();
    places_.erase(places_.begin() + index);
    if (PlacePos > index) --PlacePos;
    const auto it = byFormula_.find(formula);
    if (it == byFormula_.end() || it->place != place) return;
    // The next place in key order under the same formula name answers it now.
    byFormula_.erase(it);
    for (const Entry& e : places_) {
        if (e.place->Names().FullName() == formula) {
            byFormula_.insert(formula, e);
            break;
        }
    }
}

// A name with a dot is looked up only as a formula name, in exact case, even if it also has "@"; a
// name with "@" is a full name in any case. A hit makes the place current, a miss or a name with
// neither sign moves the position to the end.
TMesto* TMasOb::FindMesto(const QString& name)
{
    pendingKey_.clear();
    if (name.contains(u'.')) {
        const auto it = byFormula_.constFind(name);
        if (it != byFormula_.constEnd()) {
            pendingKey_ = it->key;
            return it->place;
        }
    } else if (name.contains(u'@')) {
        const int i = IndexOfName(name);
        if (i >= 0) {
            PlacePos = i;
            return places_[size_t(i)].place;
        }
    }
    PlacePos = Count();
    return nullptr;
}

TMesto& TMasOb::GetMesto(const QString& name)
{
    TMesto* place = FindMesto(name);
    if (!place) throw EMesto(name);
    return *place;
}

TMValue TMasOb::GetValue(const QString& name, const TMValue& defaultValue)
{
    const TMesto* place = FindMesto(name);
    return place ? place->Value : defaultValue;
}

// Writes the Value field directly, while SetValueShow goes through the place's own SetValue. Both
// move the position, as the lookup does, and give false for an unknown name.
bool TMasOb::SetValue(const QString& name, const TMValue& value)
{
    TMesto* place = FindMesto(name);
    if (!place) return false;
    place->Value = value;
    return true;
}

bool TMasOb::SetValueShow(const QString& name, const TMValue& value)
{
    TMesto* place = FindMesto(name);
    if (!place) return false;
    place->SetValue(value);
    return true;
}

// Scans in key order, so the first of several data places on one field wins. The field name must
// match in case, and the position is left alone.
TMesto* TMasOb::FindByField(const QString& fieldName) const
{
    for (const Entry& e : places_)
        if (e.place->FieldName == fieldName && e.place->IsDataPlace()) return e.place;
    return nullptr;
}

void TMasOb::First(const QString& filter)
{
    pendingKey_.clear();
    if (filter.trimmed().isEmpty())
        PlacePos = 0;
    else
        SeekGroup(filter);
}

TMasOb::Position TMasOb::SeekGroup(const QString& name)
{
    // The places of a group are the keys that begin with "group@": one run in key order.
    const qsizetype at = name.indexOf(u'@');
    // The "@" in the prefix keeps a group apart from longer names: "DOC" and "DOC@ID" both seek
    // "doc@", which "docs@id" does not match. If the first key from there on lacks the prefix, the
    // group has no places.
    const QString prefix = ((at < 0 ? name : name.left(at)) + u'@').toLower();
    const int i = LowerBound(prefix);
    pendingKey_.clear();
    PlacePos = i < Count() && places_[size_t(i)].key.startsWith(prefix) ? i : Count();
    return PlacePos;
}

// Gives the current place and then steps past it, so right after a successful lookup it returns
// the place just found. A place the filter rejects gives null without a step, which ends a walk at
// the end of the group's run. Unlike SeekGroup, the filter is compared in exact case.
TMesto* TMasOb::Next(const QString& filter)
{
    ResolvePos();
    if (PlacePos < 0 || PlacePos >= Count()) return nullptr;
    TMesto* place = places_[size_t(PlacePos)].place;
    bool accepted = true;
    if (!filter.isEmpty()) {
        const qsizetype at = filter.indexOf(u'@');
        if (at < 0)
            accepted = place->Group == filter;
        else if (at == filter.size() - 1)
            accepted = place->Group == filter.left(at);
        else
            accepted = place->FullName() == filter;
    }
    if (!accepted) return nullptr;
    ++PlacePos;
    return place;
}

TMGroup* TMasOb::FirstGroup()
{
    groupPos_ = groups_.begin();
    return groupPos_ == groups_.end() ? nullptr : groupPos_->second;
}

TMGroup* TMasOb::NextGroup()
{
    if (groupPos_ == groups_.end()) return nullptr;
    // Returns the group at the position and then steps, so the call after FirstGroup gives that
    // first group again. FindGroup moves the same position, and AddMesto may call it.
    return (groupPos_++)->second;
}

// Takes over the caller's reference in every case, so the caller must not rely on the pointer
// afterwards unless it holds another one. A missing group is taken from the store or made with a
// default caption, even when the place then proves to be a duplicate.
void TMasOb::AddMesto(TMesto* place)
{
    if (!place) return;
    if (!place->Group.trimmed().isEmpty() && !FindGroup(place->Group)) {
        TMGroup* group = GetMBases().LoadStoredGroup(place->Group);
        AddGroup(group ? group : new TMGroup(place->Group, PlaceMessage(PlaceText::NoGroupCaption)));
    }
    const QString key = KeyOf(*place);
    const int i = LowerBound(key);
    if (i < Count() && places_[size_t(i)].key == key) {
        // The array keeps the place it has; the reference handed over is given back.
        place->Release();
        return;
    }
    place->Owner = this;
    Insert(i, key, place);
}

void TMasOb::AddGroup(TMGroup* group)
{
    if (!group) return;
    // The first group of a code stays; a later one is released, which settles the reference handed
    // over.
    if (!groups_.emplace(group->Code.toLower(), group).second) group->Release();
}

TMGroup* TMasOb::FindGroup(const QString& code)
{
    groupPos_ = groups_.find(code.toLower());
    return groupPos_ == groups_.end() ? nullptr : groupPos_->second;
}

bool TMasOb::RemoveGroup(const QString& code)
{
    const auto it = groups_.find(code.toLower());
    if (it == groups_.end()) return false;
    TMGroup* group = it->second;
    // Erasing a map element invalidates iterators to it, so a walk standing on this group is moved
    // on first.
    if (groupPos_ == it) ++groupPos_;
    groups_.erase(it);
    group->Release();
    return true;
}

void TMasOb::RemoveMesto(const QString& name)
{
    TMesto* place = FindMesto(name);
    if (!place) return;
    // The lookup has just made the place current, so GetPos gives its index, also when it was
    // found by formula name.
    EraseAt(GetPos());
    place->Release();
}

void TMasOb::DeleteMesto(const QString& name)
{
    const TMesto* place = FindMesto(name);
    if (!place) return;
    // Copied before the removal, which may free the place. The store is asked by full name, while
    // the caller may have given a formula name.
    const QString full = place->FullName();
    RemoveMesto(name);
    GetMBases().DeleteStoredMesto(full);
}

// The store is written first, so a refusal leaves the array unchanged. The array takes a reference
// of its own and the caller keeps its one. If the name is filed already, the array keeps the
// object it has.
bool TMasOb::SaveMesto(TMesto* place)
{
    if (!place || !GetMBases().SaveStoredMesto(*place)) return false;
    if (IndexOfKey(KeyOf(*place)) < 0) {
        place->AddRef();
        AddMesto(place);
    }
    return true;
}

bool TMasOb::SaveGroup(TMGroup* group)
{
    // A code the array has already is neither taken again nor written over in the store.
    if (!group || groups_.count(group->Code.toLower())) return false;
    if (!GetMBases().SaveStoredGroup(*group)) return false;
    group->AddRef();
    AddGroup(group);
    return true;
}

void TMasOb::ShareGroups(TMasOb& into) const
{
    for (const auto& [key, group] : groups_) {
        group->AddRef();
        into.AddGroup(group);
    }
}

void TMasOb::SharePlaces(TMasOb& into) const
{
    for (const Entry& e : places_) {
        const int i = into.LowerBound(e.key);
        if (i < into.Count() && into.places_[size_t(i)].key == e.key) continue;
        e.place->AddRef();
        // Inserted directly, since AddMesto would make the target array the Owner and could load
        // groups from the store.
        into.Insert(i, e.key, e.place);
    }
}

void TMasOb::DropAll()
{
    for (auto& [key, group] : groups_) group->Release();
    groups_.clear();
    groupPos_ = groups_.end();
    // The list is moved out and the indexes are emptied before the places are released, so code
    // reached from a release finds no dying places in the array.
    std::vector<Entry> places;
    places.swap(places_);
    byFormula_.clear();
    pendingKey_.clear();
    PlacePos = 0;
    for (const Entry& e : places) e.place->Release();
}

void TMasOb::Assign(const TMasOb& other, uint32_t mode)
{
    // Assigning an array to itself would otherwise drop the very places to be copied.
    if (&other == this) return;
    Changed = other.Changed;
    SetDataSet(other.DataSet);
    DropAll();
    if (mode == kShareMode) {
        other.ShareGroups(*this);
        other.SharePlaces(*this);
        return;
    }
    for (const Entry& e : other.places_) {
        if (!(ValueTypeMask(e.place->Value.Type()) & mode)) continue;
        // The group is copied from the other array before the place is added; otherwise AddMesto
        // would look for it in the store or make one with the default caption.
        if (!FindGroup(e.place->Group)) {
            const auto g = other.groups_.find(e.place->Group.toLower());
            if (g != other.groups_.end()) AddGroup(new TMGroup(g->second->Code, g->second->Description));
        }
        AddMesto(new TMesto(*e.place));
    }
}

void TMasOb::LoadFromTable(const TTblInfo* info, TDataSet* dataSet)
{
    if (dataSet != DataSet) SetDataSet(dataSet);
    // An open extended table's own description holds the field of each of its columns.
    auto* table = dynamic_cast<TXTable*>(dataSet);
    const bool own = table && info == &table->TblInfo() && table->Active();
    for (const Entry& e : places_) e.place->LoadFromField(info, dataSet, own);
}

void TMasOb::LoadFromDataSet(TDataSet* dataSet)
{
    if (dataSet != DataSet) SetDataSet(dataSet);
    for (const Entry& e : places_) e.place->LoadFromDataSet(dataSet);
}

void TMasOb::StoreToField(TMesto& place) { place.StoreToField(DataSet, this); }

// Changed is cleared first and serves as the go-ahead: if it is not zero after the plain places
// are stored, the post, the grids and the cancel are skipped, and the form is only told the value.
// Grids are set aside until the record is posted and its key is known.
void TMasOb::StoreToTable()
{
    Changed = 0;
    if (!DataSet) return;
    TDataSet& ds = *DataSet;
    if (ds.State() != dsEdit && ds.State() != dsInsert) ds.Edit();
    // A place's action may add or remove places: walk a copy of the list, each held.
    std::vector<TMesto*> grids;
    for (int i = 0; i < Count(); ++i) {
        TMesto* place = places_[size_t(i)].place;
        if (IsPlaceGridPlace(*place)) {
            grids.push_back(place);
            continue;
        }
        const int saved = GetPos();
        place->StoreToField(&ds, this);
        SetPos(saved);
    }
    if (Changed == 0) {
        PostChecked(*this, ds);
        TMesto* keyPlace = nullptr;
        auto* table = dynamic_cast<TXTable*>(&ds);
        // In an "SPR" table the key place is the one on the first field; elsewhere it is DOC@ID,
        // provided its field exists in the data set. Without a key place the grids are still
        // stored.
        if (table && table->TblInfo().TableType == QStringLiteral("SPR")) {
            if (const TTblField* first = table->TblInfo().Fields.GetItem(0)) keyPlace = FindByField(first->FieldName);
        } else {
            const int saved = GetPos();
            keyPlace = FindMesto(QStringLiteral("DOC@ID"));
            SetPos(saved);
            if (keyPlace && (keyPlace->FieldName.trimmed().isEmpty() || !ds.FindField(keyPlace->FieldName)))
                keyPlace = nullptr;
        }
        bool keyCarried = false;
        if (keyPlace) {
            if (TField* field = ds.FindField(keyPlace->FieldName)) {
                // The post may have given the record another key than the place shows. If the
                // place shows nothing and the field now reads 15, the place takes 15, and each
                // grid is told before it is stored.
                if (field->AsString() != keyPlace->ShownText()) {
                    TakeKey(*this, [&] { keyPlace->SetValue(TMValue(field)); });
                    keyCarried = true;
                }
            }
        }
        // Saving a grid recomputes its totals; a total that took a new value was written into
        // the record, which is written once more.
        struct TStoring {
            TMasOb& array;
            explicit TStoring(TMasOb& a) : array(a)
            {
                array.InStore = true;
                array.StoreTotalsChanged = false;
            }
            // Runs also when storing a grid raises, so InStore does not stay set.
            ~TStoring() { array.InStore = false; }
        } storing(*this);
        for (TMesto* grid : grids) {
            const int saved = GetPos();
            if (keyCarried) TakeKey(*this, [&] { grid->Control->KeyPlaceChanged(*keyPlace); });
            grid->StoreToField(&ds, this);
            SetPos(saved);
        }
        if (Changed == 0 && StoreTotalsChanged && (ds.State() == dsEdit || ds.State() == dsInsert))
            PostChecked(*this, ds);
        // A record still in edit here has no new totals to keep, so the edit is dropped. A record
        // in insert state is left as it is.
        if (Changed == 0 && ds.State() == dsEdit) ds.Cancel();
    }
    if (Form) Form->PlaceNotice(Changed, nullptr);
}

// Copies blank values too, so a filled place can become empty. Places found in only one of the
// arrays are left alone.
void TMasOb::CopyValuesFrom(TMasOb& other)
{
    for (const Entry& e : places_) {
        const int i = other.IndexOfKey(e.key);
        if (i >= 0) e.place->Value = other.places_[size_t(i)].place->Value;
    }
}

void TMasOb::FillEmptyFrom(TMasOb& other)
{
    // Places on these fields are not filled even when blank; the names are compared in exact case.
    static const QStringList kept = {QStringLiteral("ID"), QStringLiteral("TYP_D"), QStringLiteral("SKL_OTN"),
                                     QStringLiteral("IS_CALC"), QStringLiteral("IS_DONE")};
    for (const Entry& e : places_) {
        TMesto& place = *e.place;
        if (!place.Value.IsBlank() || kept.contains(place.FieldName) || place.HasFlag(mfNotTaken)) continue;
        const int i = other.IndexOfKey(e.key);
        if (i >= 0 && !other.places_[size_t(i)].place->Value.IsBlank()) place.Value = other.places_[size_t(i)].place->Value;
    }
}

void TMasOb::MergeFrom(TMasOb& other)
{
    // Groups come first so that AddMesto finds them and need not turn to the store. Values this
    // array already has win: only blank ones are filled, and missing places are added as separate
    // copies.
    for (const auto& [key, group] : other.groups_)
        if (!groups_.count(key)) AddGroup(new TMGroup(group->Code, group->Description));
    for (const Entry& e : other.places_) {
        if (e.place->Value.IsBlank()) continue;
        const int i = IndexOfKey(e.key);
        if (i < 0)
            AddMesto(new TMesto(*e.place));
        else if (places_[size_t(i)].place->Value.IsBlank())
            places_[size_t(i)].place->Value = e.place->Value;
    }
}

void TMasOb::RefreshControls(const TMesto* except)
{
    for (const Entry& e : places_) {
        TMesto* place = e.place;
        if (place == except || !place->Control) continue;
        // A control that reports 0 sends no notice to its form.
        if (place->Control->ShowPlaceValue() == 0) continue;
        if (TPlaceNoticeTarget* form = place->Control->OwnerForm()) {
            const QString name = place->FullName();
            form->PlaceNotice(1, &name);
        }
    }
}

void TMasOb::RefreshGrids(const QString& tableAlias, const TDataSet* exceptGrid)
{
    for (const Entry& e : places_) {
        TMestoControl* control = e.place->Control;
        if (!control || !control->IsPlaceGrid() || !control->GridActive()) continue;
        TDataSet* grid = control->GridDataSet();
        // Only an open grid on the named table is refreshed, the alias matching in any case; the
        // excepted data set is passed over.
        if (!grid || grid == exceptGrid || !grid->Active()) continue;
        auto* table = dynamic_cast<TXTable*>(grid);
        if (!table || table->TblAlias().compare(tableAlias, Qt::CaseInsensitive) != 0) continue;
        grid->Refresh();
    }
}
