#include "fixedassets/oc_field_find.h"

#include "platform/db/dataset.h"
#include "tables/tbl_info.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

const TTblField* OCDescribedField(const TTblInfo& info, const char* alias)
{
    // The place is taken while the field there still bears exactly that name; otherwise the
    // description is searched again.
    struct TPlaces {
        std::deque<std::string> Names;
        std::unordered_map<std::string_view, int> Index;
    };
    static thread_local std::unordered_map<const TTblInfo*, TPlaces> places;
    // Before them, the last place of each description and name by the name's own address:
    // the callers pass their literals, so a run's look-ups neither hash nor measure the name
    // but to compare it with the field found there.
    struct TQuick {
        const TTblInfo* Info = nullptr;
        const char* Alias = nullptr;
        int Index = 0;
    };
    static thread_local std::array<TQuick, 256> quick;
    TQuick& q = quick[((reinterpret_cast<std::uintptr_t>(alias) >> 2) ^ (reinterpret_cast<std::uintptr_t>(&info) >> 4)) &
                      (quick.size() - 1)];
    if (q.Info == &info && q.Alias == alias) {
        const TTblField* there = info.Fields.GetItem(q.Index);
        if (there && there->Alias == QLatin1String(alias)) return there;
    }
    TPlaces& of = places[&info];
    const std::string_view name(alias);
    const auto known = of.Index.find(name);
    if (known != of.Index.end()) {
        const TTblField* there = info.Fields.GetItem(known->second);
        if (there && there->Alias == QLatin1String(alias)) {
            q = {&info, alias, known->second};
            return there;
        }
    }
    const TTblField* d = info.FindField(QString::fromLatin1(alias));
    if (d) {
        int index = 0;
        while (info.Fields.GetItem(index) != d) ++index;
        if (known != of.Index.end())
            known->second = index;
        else if (of.Index.size() < 512)
            of.Index.emplace(of.Names.emplace_back(name), index);
        if (d->Alias == QLatin1String(alias)) q = {&info, alias, index};
    }
    return d;
}

TField* OCFindField(TDataSet& ds, const TTblInfo& info, const char* alias)
{
    const TTblField* d = OCDescribedField(info, alias);
    return d ? ds.FindField(d->FieldName) : nullptr;
}

QString OCFieldName(const TTblInfo& info, const char* alias)
{
    const TTblField* f = OCDescribedField(info, alias);
    return f ? f->FieldName : info.FieldNameByAlias(QString::fromLatin1(alias));
}
