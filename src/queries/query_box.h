#pragma once
// TQueryBox: every description of one open query store in memory, sorted into groups, for
// the windows that pick, manage or import queries. It reads the store, deletes descriptions
// from it and stores edited ones through StoreQueryDescription (the one writer of a store's
// descriptions). The caller opens the store before each operation and closes it after.

#include "platform/base/exception.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TConfigBase;
class TQueryInfo;

// A description would join a group that already holds one of its name.
class EQueryInGroup : public Exception {
public:
    EQueryInGroup(const QString& group, const QString& name);
};

class TQueryBox {
public:
    explicit TQueryBox(TConfigBase& store) : store_(store) {}
    TQueryBox(const TQueryBox&) = delete;
    TQueryBox& operator=(const TQueryBox&) = delete;

    // Name + " (" + Description + ")".
    static QString EntryText(const TQueryInfo& info);

    // Frees the descriptions and reads the store again; an error of the store passes on,
    // the box keeping what it had read until then.
    void Fill();
    // Reads the description under the key and appends it (ECfgBase_NoPart passes on).
    TQueryInfo* LoadQuery(const QString& key);
    // The entries of a group (compared without case; every entry for an empty group) in
    // reading order, each with its Name (mode 0), Description (mode 1) or entry text.
    std::vector<std::pair<QString, TQueryInfo*>> ListGroup(const QString& group, int mode) const;
    // Takes the description, adding its group.
    TQueryInfo* Add(std::unique_ptr<TQueryInfo> info);
    // Deletes this very description (not another of the same text) from the store and the box.
    void Remove(const TQueryInfo* info);
    // Deletes every description of the group (without case) from the store, then the group name.
    void RemoveGroup(const QString& group);
    bool FindGroup(const QString& group) const;
    // Whether some entry has the same Name and Group (both without case).
    bool Contains(const TQueryInfo& info) const;
    // Writes the edited description in the store in place of `old` (null for a new one): the
    // new part written first and the old one removed in one unit of the store; a name taken
    // by another description is refused before anything is written. The box then holds a
    // copy in the old one's place, which is returned.
    TQueryInfo* Store(const TQueryInfo& info, const TQueryInfo* old);
    // A copy of the description in the group replaces it, in the store as in the box
    // (EQueryInGroup when the group holds one of that name; nothing then changes).
    TQueryInfo* MoveToGroup(const TQueryInfo* info, const QString& group);

    // The group names met, sorted, each once without regard to case.
    const QStringList& Get() const { return groups_; }
    int Count() const { return int(entries_.size()); }
    TQueryInfo* Item(int index) const { return entries_[size_t(index)].get(); }
    bool Holds(const TQueryInfo* info) const { return IndexOf(info) >= 0; }

private:
    void AddGroup(const QString& group);
    int IndexOf(const TQueryInfo* info) const;

    TConfigBase& store_;
    QStringList groups_;
    std::vector<std::unique_ptr<TQueryInfo>> entries_;
};

// Adds the group name to the sorted names unless one equal to it without regard to case is
// there already.
void AddGroupName(QStringList& groups, const QString& group);

// Whether two query texts are the same once trimmed, their line breaks and tabs taken as
// blanks and runs of blanks as one blank; letter case counts.
bool SameQueryText(const QString& a, const QString& b);
