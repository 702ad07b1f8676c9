/*
 * Keeps the stored query descriptions in memory together with a sorted list of their group names.
 * Fill loads every key of the store; afterwards the changing methods write to the store first and
 * to the lists second, so an exception from the store leaves the lists as they were. The box owns
 * its entries, and a pointer it hands out lasts until that entry is removed, replaced or dropped
 * by the next Fill. Group and query names are compared without regard to case.
 */
#include "queries/query_box.h"

#include "config/config_base.h"
#include "config/store_environment.h"
#include "queries/query_info.h"
#include "queries/query_list_messages.h"

#include <algorithm>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

EQueryInGroup::EQueryInGroup(const QString& group, const QString& name)
    : Exception(T(QueryListMsg::InGroupBegin) + group + T(QueryListMsg::InGroupMiddle) + name +
                T(QueryListMsg::InGroupEnd))
{
}

QString TQueryBox::EntryText(const TQueryInfo& info) { return info.Name + QStringLiteral(" (") + info.Description + u')'; }

void TQueryBox::Fill()
{
    entries_.clear();
    groups_.clear();
    ForEachQueryKey(store_, [&](const QString& key) { LoadQuery(key); });
}

TQueryInfo* TQueryBox::LoadQuery(const QString& key)
{
    auto info = std::make_unique<TQueryInfo>();
    // Loaded before it is added, so a load that throws leaves no entry behind.
    info->Load(store_, key);
    return Add(std::move(info));
}

std::vector<std::pair<QString, TQueryInfo*>> TQueryBox::ListGroup(const QString& group, int mode) const
{
    std::vector<std::pair<QString, TQueryInfo*>> rows;
    for (const auto& info : entries_) {
        // An empty group lists the entries of all groups.
        if (!group.isEmpty() && !SameText(info->Group, group)) continue;
        rows.emplace_back(mode == 0 ? info->Name : mode == 1 ? info->Description : EntryText(*info), info.get());
    }
    return rows;
}

void AddGroupName(QStringList& groups, const QString& group)
{
    // The first spelling stays: after "Sales", adding "sales" changes nothing.
    if (std::any_of(groups.begin(), groups.end(), [&](const QString& g) { return SameText(g, group); })) return;
    // The search relies on the list being sorted by this same case-insensitive comparison, so
    // names must enter only through here.
    const auto at = std::lower_bound(groups.begin(), groups.end(), group,
                                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    groups.insert(at, group);
}

void TQueryBox::AddGroup(const QString& group) { AddGroupName(groups_, group); }

TQueryInfo* TQueryBox::Add(std::unique_ptr<TQueryInfo> info)
{
    AddGroup(info->Group);
    entries_.push_back(std::move(info));
    // The entry lives on the heap, so this pointer survives later growth of the vector.
    return entries_.back().get();
}

int TQueryBox::IndexOf(const TQueryInfo* info) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get() == info) return int(i);
    return -1;
}

void TQueryBox::Remove(const TQueryInfo* info)
{
    // The entry goes by identity: twins of one text in two groups are two entries.
    const int index = IndexOf(info);
    // An entry the box does not hold is ignored, before any right is required.
    if (index < 0) return;
    RequireAdministratorRight();
    info->Remove(store_);
    // This destroys the object `info` points to. Its group name stays listed even when no entry is
    // left in it.
    entries_.erase(entries_.begin() + index);
}

void TQueryBox::RemoveGroup(const QString& group)
{
    RequireAdministratorRight();
    // The entries leave memory only after the whole store operation has returned; an exception
    // partway keeps them all listed.
    store_.RunAtomic([&] {
        for (int i = Count() - 1; i >= 0; --i)
            if (SameText(entries_[size_t(i)]->Group, group)) entries_[size_t(i)]->Remove(store_);
    });
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const auto& info) { return SameText(info->Group, group); }),
                   entries_.end());
    groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [&](const QString& g) { return SameText(g, group); }),
                  groups_.end());
}

bool TQueryBox::FindGroup(const QString& group) const
{
    return std::any_of(groups_.begin(), groups_.end(), [&](const QString& g) { return SameText(g, group); });
}

bool TQueryBox::Contains(const TQueryInfo& info) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return SameText(e->Name, info.Name) && SameText(e->Group, info.Group);
    });
}

TQueryInfo* TQueryBox::Store(const TQueryInfo& info, const TQueryInfo* old)
{
    // Without `old`, or with one the box does not hold, the description is added as new; otherwise
    // it takes the old entry's position.
    const int index = old ? IndexOf(old) : -1;
    StoreQueryDescription(store_, info, index < 0 ? QString() : old->FullName());
    auto copy = std::make_unique<TQueryInfo>(info);
    // The kept copy must not share the form of the description passed in.
    copy->Form = nullptr;
    TQueryInfo* stored = copy.get();
    AddGroup(copy->Group);
    if (index < 0) entries_.push_back(std::move(copy));
    else entries_[size_t(index)] = std::move(copy);
    return stored;
}

TQueryInfo* TQueryBox::MoveToGroup(const TQueryInfo* info, const QString& group)
{
    // The group is changed on a copy, so a refused move leaves the entry untouched.
    TQueryInfo moved(*info);
    moved.Group = group;
    if (Contains(moved)) throw EQueryInGroup(group, moved.Name);
    return Store(moved, info);
}

bool SameQueryText(const QString& a, const QString& b)
{
    // Line ends (CR LF or LF), tabs and runs of blanks are layout only.
    return a.simplified() == b.simplified();
}
