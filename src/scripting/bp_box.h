#pragma once
// TBPBox: every procedure of one open procedure store in memory, with the groups they name,
// for the windows that manage the store. The caller opens the store before each operation
// that reads or writes it and closes it after.

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TBPInfo;
class TConfigBase;

class TBPBox {
public:
    explicit TBPBox(TConfigBase& store);
    ~TBPBox();
    TBPBox(const TBPBox&) = delete;
    TBPBox& operator=(const TBPBox&) = delete;

    // Frees the records and reads the store again; an error of the store passes on.
    void LoadAll();
    // Reads the record under the display name and adds it (ECfgBase_NoPart passes on).
    TBPInfo* LoadOne(const QString& displayName);
    // Takes the record, adding its group.
    TBPInfo* Add(std::unique_ptr<TBPInfo> info);
    // Deletes this very record from the store and the box.
    void Remove(const TBPInfo* info);
    // Deletes every record of the group (without case) from the store, then the group name.
    void RemoveGroup(const QString& group);
    // Writes the record in the store in place of `old` (null for a new one), the new record
    // first and the old one removed after, in one unit of the store; on a failure neither the
    // store nor the box changes. The box then holds a copy in the old one's place.
    TBPInfo* Store(const TBPInfo& info, const TBPInfo* old);
    // Whether some record has the same Name and Group (both without case).
    bool Contains(const TBPInfo& info) const;
    bool HasGroup(const QString& group) const;
    // The records of a group (without case; every one for an empty group) in load order,
    // each with its list name.
    std::vector<std::pair<QString, TBPInfo*>> FillStrings(const QString& group) const;
    bool Holds(const TBPInfo* info) const { return IndexOf(info) >= 0; }

    // The group names met, sorted, each once without regard to case.
    const QStringList& Groups() const { return groups_; }
    int Count() const { return int(procs_.size()); }
    TBPInfo* Item(int index) const { return procs_[size_t(index)].get(); }

private:
    int IndexOf(const TBPInfo* info) const;

    TConfigBase& store_;
    QStringList groups_;
    std::vector<std::unique_ptr<TBPInfo>> procs_;
};
