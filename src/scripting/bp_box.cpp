#include "scripting/bp_box.h"

#include "config/config_base.h"
#include "config/store_environment.h"
#include "queries/query_box.h"
#include "queries/query_info.h"
#include "scripting/bp_info.h"

#include <algorithm>

namespace {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

TBPBox::TBPBox(TConfigBase& store) : store_(store) {}
TBPBox::~TBPBox() = default;

void TBPBox::LoadAll()
{
    procs_.clear();
    groups_.clear();
    for (const QString& name : StoredBPNames(store_)) LoadOne(name);
}

TBPInfo* TBPBox::LoadOne(const QString& displayName)
{
    auto info = std::make_unique<TBPInfo>();
    info->Load(store_, displayName);
    return Add(std::move(info));
}

TBPInfo* TBPBox::Add(std::unique_ptr<TBPInfo> info)
{
    AddGroupName(groups_, info->Group);
    procs_.push_back(std::move(info));
    return procs_.back().get();
}

int TBPBox::IndexOf(const TBPInfo* info) const
{
    for (size_t i = 0; i < procs_.size(); ++i)
        if (procs_[i].get() == info) return int(i);
    return -1;
}

void TBPBox::Remove(const TBPInfo* info)
{
    const int index = IndexOf(info);
    if (index < 0) return;
    RequireAdministratorRight();
    info->Remove(store_);
    procs_.erase(procs_.begin() + index);
}

void TBPBox::RemoveGroup(const QString& group)
{
    RequireAdministratorRight();
    store_.RunAtomic([&] {
        for (int i = Count() - 1; i >= 0; --i)
            if (SameText(procs_[size_t(i)]->Group, group)) procs_[size_t(i)]->Remove(store_);
    });
    procs_.erase(std::remove_if(procs_.begin(), procs_.end(), [&](const auto& p) { return SameText(p->Group, group); }),
                 procs_.end());
    groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [&](const QString& g) { return SameText(g, group); }),
                  groups_.end());
}

TBPInfo* TBPBox::Store(const TBPInfo& info, const TBPInfo* old)
{
    const int index = old ? IndexOf(old) : -1;
    info.SaveReplacing(store_, index < 0 ? QString() : old->DisplayName());
    auto copy = std::make_unique<TBPInfo>(info);
    TBPInfo* stored = copy.get();
    AddGroupName(groups_, copy->Group);
    if (index < 0) procs_.push_back(std::move(copy));
    else procs_[size_t(index)] = std::move(copy);
    return stored;
}

bool TBPBox::Contains(const TBPInfo& info) const
{
    return std::any_of(procs_.begin(), procs_.end(),
                       [&](const auto& p) { return SameText(p->Name, info.Name) && SameText(p->Group, info.Group); });
}

bool TBPBox::HasGroup(const QString& group) const
{
    return std::any_of(groups_.begin(), groups_.end(), [&](const QString& g) { return SameText(g, group); });
}

std::vector<std::pair<QString, TBPInfo*>> TBPBox::FillStrings(const QString& group) const
{
    std::vector<std::pair<QString, TBPInfo*>> rows;
    for (const auto& p : procs_)
        if (group.isEmpty() || SameText(p->Group, group)) rows.emplace_back(p->ListName(), p.get());
    return rows;
}
