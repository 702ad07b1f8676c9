#include "fixedassets/oc_field_find.h"

#include "platform/db/dataset.h"
#include "tables/tbl_info.h"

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
    TPlaces& of = places[&info];
    const std::string_view name(alias);
    const auto known = of.Index.find(name);
    if (known != of.Index.end()) {
        const TTblField* there = info.Fields.GetItem(known->second);
        if (there && there->Alias == QLatin1String(alias)) return there;
    }
    const TTblField* d = info.FindField(QString::fromLatin1(alias));
    if (d) {
        int index = 0;
        while (info.Fields.GetItem(index) != d) ++index;
        if (known != of.Index.end())
            known->second = index;
        else if (of.Index.size() < 512)
            of.Index.emplace(of.Names.emplace_back(name), index);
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
