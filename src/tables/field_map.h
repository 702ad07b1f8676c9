#pragma once
// The map from the fields of a new structure to the columns of an old one: matched by name
// and then by alias, and edited by hand. One destination may take any source; a source may
// serve several destinations.

#include <QString>
#include <QStringList>

#include <vector>

class TFieldMap {
public:
    // The destination fields with their aliases (empty where none); the map is emptied.
    void SetDest(const QStringList& names, const QStringList& aliases);
    // The source columns in column order, then both matching passes.
    void SetSource(const QStringList& columns);
    // Every destination unmapped and the source list emptied.
    void Reset();

    // The source of destination `dst` becomes `src`; choosing its mapped source again removes
    // the mapping. A negative `src` only releases.
    void Choose(int dst, int src);
    void Release(int dst) { Choose(dst, -1); }

    const QStringList& Dest() const { return dest_; }
    const QStringList& Source() const { return source_; }
    // The source index of a destination, -1 for none.
    int SourceOf(int dst) const { return dst >= 0 && dst < int(map_.size()) ? map_[size_t(dst)] : -1; }
    // How many destinations take the source.
    int UseCount(int src) const { return src >= 0 && src < int(uses_.size()) ? uses_[size_t(src)] : 0; }
    int MappedCount() const { return mapped_; }
    int UsedSources() const;
    // "Полей: %s   Отмечено: %s" of each list; the source's is empty while it has no columns.
    QString DestStatus() const;
    QString SourceStatus() const;

private:
    void Map(int dst, int src);
    void Match();

    QStringList dest_, aliases_, source_;
    std::vector<int> map_, uses_;
    int mapped_ = 0;
};
