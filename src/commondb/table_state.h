#pragma once
// TSaveArea: the visible state of an extended table (index, record position, filter, filter
// handler, key restriction) kept while a long operation walks the table, and put back when
// the operation ends, also when an exception leaves its scope.

#include "common/tlist.h"
#include "platform/db/dataset.h"
#include "tables/restrict_info.h"

#include <QString>

#include <functional>
#include <memory>

class TXTable;

// How Restore puts the record position back; 0 returns to the saved record.
enum TSaveAreaFlags : qint32 {
    saCurrentRecord = 1,  // to the record current when the restore starts
    saKeepPosition = 2,   // where the restore leaves it
    saKeepRestrict = 4,   // the key restriction set meanwhile stays (combines with the others)
};

class TSaveArea {
public:
    TSaveArea(TXTable& table, qint32 flags = 0);
    ~TSaveArea();
    TSaveArea(const TSaveArea&) = delete;
    TSaveArea& operator=(const TSaveArea&) = delete;

    // Puts the saved state back once; a failed repositioning never raises.
    void Restore();
    // Cancels the table's key restriction (its range and key values) and filter, leaving the
    // saved state as it is.
    void ClearFilter();
    // The saved state put back, then the table in its natural order (no index name, no index
    // fields): true. An empty table is put back without returning to a position: false.
    static bool ClearIndex(TSaveArea& area, TXTable& table);

    QString IndexName;
    TBookmark Bookmark;  // not valid when the table had no current record
    QString IndexFieldNames;
    TXTable* Table;      // null once restored
    bool WasEof = false;
    bool ChecksOff = false;
    bool Filtered = false;
    bool OwnFilterOn = false;
    QString Filter;
    std::function<void(TDataSet&, bool&)> OnFilterRecord;
    // The copy of the table's key restriction, applied again by Restore.
    std::unique_ptr<TRestrictInfo> Restrict;
    qint32 Flags;
};

// Saved table states; destroying the list puts them back from the last saved to the first, and
// a failure of one is shown while the others are still put back.
class TSaveAreas : public TTList<TSaveArea> {
public:
    TSaveAreas() = default;
    // The list with the first table's state saved.
    TSaveAreas(TXTable& table, qint32 flags);
    // Saves one more table.
    void Push(TXTable& table, qint32 flags);
};
// Saves the table's state now and appends it to the list.
void PushSaveArea(TSaveAreas& list, TXTable& table, qint32 flags);

// The first saved state of the list that belongs to the dataset; EListError when none does.
TSaveArea* FindSavedArea(const TTList<TSaveArea>& list, const TDataSet* dataSet);
// Whether the dataset is open and the bookmark still leads to a readable record.
bool BookmarkIsValid(TDataSet& dataSet, const TBookmark& bookmark);
