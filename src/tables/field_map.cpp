#include "tables/field_map.h"

#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

void TFieldMap::SetDest(const QStringList& names, const QStringList& aliases)
{
    dest_ = names;
    aliases_ = aliases;
    Reset();
}

void TFieldMap::Reset()
{
    map_.assign(size_t(dest_.size()), -1);
    uses_.clear();
    source_.clear();
    mapped_ = 0;
}

void TFieldMap::SetSource(const QStringList& columns)
{
    Reset();
    source_ = columns;
    uses_.assign(size_t(columns.size()), 0);
    Match();
}

void TFieldMap::Map(int dst, int src)
{
    map_[size_t(dst)] = src;
    ++uses_[size_t(src)];
    ++mapped_;
}

void TFieldMap::Match()
{
    const int dests = int(dest_.size()), sources = int(source_.size());
    // By name, the last equal column winning; a column already taken may be taken again.
    for (int d = dests - 1; d >= 0; --d) {
        map_[size_t(d)] = -1;
        for (int s = sources - 1; s >= 0; --s)
            if (SameName(source_[s], dest_[d])) {
                Map(d, s);
                break;
            }
    }
    // By alias, over the columns no destination has, while both sides have some unmapped.
    for (int d = dests - 1; d >= 0 && dests > mapped_ && sources > mapped_; --d) {
        if (map_[size_t(d)] >= 0) continue;
        const QString alias = d < aliases_.size() ? aliases_[d].trimmed() : QString();
        if (alias.isEmpty()) continue;
        for (int s = sources - 1; s >= 0; --s)
            if (uses_[size_t(s)] == 0 && SameName(source_[s], alias)) {
                Map(d, s);
                break;
            }
    }
}

void TFieldMap::Choose(int dst, int src)
{
    if (dst < 0 || dst >= int(map_.size())) return;
    if (src >= int(uses_.size())) return;
    const int old = map_[size_t(dst)];
    if (old >= 0) {
        --uses_[size_t(old)];
        --mapped_;
        if (old == src) src = -1;
    }
    map_[size_t(dst)] = -1;
    if (src >= 0) Map(dst, src);
}

int TFieldMap::UsedSources() const
{
    int used = 0;
    for (int n : uses_) used += n != 0;
    return used;
}

QString TFieldMap::DestStatus() const
{
    return FormatTblString(TblMsg::FieldsMarked, {QString::number(dest_.size()), QString::number(mapped_)});
}

QString TFieldMap::SourceStatus() const
{
    if (source_.isEmpty()) return {};
    return FormatTblString(TblMsg::FieldsMarked, {QString::number(source_.size()), QString::number(UsedSources())});
}
