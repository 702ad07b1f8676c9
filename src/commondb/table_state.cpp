/*
 * Takes a snapshot of a table's index, position, filter and key restriction, silences its checks
 * and bound controls, and later puts everything back through Restore, which the destructor also
 * calls. The snapshot holds a plain pointer to the table, so the table must outlive it; that
 * pointer doubles as the "not yet restored" mark. Restore works in a fixed order: index, filter,
 * restriction, then position, because each earlier step can move the current record. Failures
 * while putting things back are shown or swallowed rather than passed on, so the later steps still
 * run.
 */
#include "commondb/table_state.h"

#include "commondb/db_scope_messages.h"
#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "tables/xtable.h"

namespace {

// The saved restriction in force again: its range when it had key values, else none, also
// when the operation restricted the table by a range of its own.
void RestoreRestriction(TXTable& table, const TRestrictInfo& saved)
{
    // Read before Assign overwrites NumKeyVals; afterwards a restriction set by the operation
    // could no longer be recognised.
    const bool restrictedNow = table.RestrictInfo.NumKeyVals > 0 || table.RangeActive();
    table.RestrictInfo.Assign(saved);
    if (!table.Active()) return;
    try {
        if (saved.NumKeyVals > 0) {
            table.ApplyRestriction(nullptr);
        } else if (restrictedNow) {
            table.CancelRestriction();
            // Cancelling clears the key values in the table's own RestrictInfo, so the saved copy
            // is assigned a second time.
            table.RestrictInfo.Assign(saved);
        }
    } catch (const Exception& e) {
        ShowAppException(e);
    }
}

}  // namespace

TSaveArea::TSaveArea(TXTable& table, qint32 flags)
    : IndexName(table.IndexName()),
      Bookmark(table.Active() && !table.IsEmpty() ? table.GetBookmark() : TBookmark{}),
      IndexFieldNames(table.IndexFieldNames()),
      Table(&table),
      WasEof(table.Eof()),
      ChecksOff(table.FChecksOff),
      Filtered(table.Filtered()),
      OwnFilterOn(table.FXFiltered),
      Filter(table.Filter()),
      OnFilterRecord(table.OnFilterRecord),
      Restrict(std::make_unique<TRestrictInfo>()),
      Flags(flags)
{
    Restrict->Assign(table.RestrictInfo);
    // The old value is already in ChecksOff through the initialiser list; setting the flag earlier
    // would save true and leave the checks off for good.
    table.FChecksOff = true;
    table.DisableControls();
}

TSaveArea::~TSaveArea()
{
    if (!Table) return;
    try {
        Restore();
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TSaveArea::Restore()
{
    TXTable* table = Table;
    if (!table) return;
    TBookmark current;
    // Taken before the index and filter change below, since those can move the record that
    // saCurrentRecord has to return to.
    if ((Flags & saCurrentRecord) && table->Active() && !table->IsEmpty()) current = table->GetBookmark();
    if (!IndexName.trimmed().isEmpty())
        table->SetIndexName(IndexName);
    else if (!IndexFieldNames.trimmed().isEmpty())
        table->SetIndexFieldNames(IndexFieldNames);
    // An index name wins over index field names, and when both saved texts are blank the table
    // keeps the index it has now.
    table->FChecksOff = ChecksOff;
    // The filter is off while its text and handler are exchanged, so no mixture of old and new
    // conditions is applied.
    table->SetFiltered(false);
    table->SetFilter(Filter);
    table->OnFilterRecord = OnFilterRecord;
    table->FXFiltered = OwnFilterOn;
    try {
        table->SetFiltered(Filtered);
    } catch (const Exception& e) {
        // A table closed meanwhile says so "of table"; that is no news to the user.
        if (!e.Message().contains(QLatin1String("of table"))) ShowAppException(e);
    }
    if (!(Flags & saKeepRestrict) && Restrict) RestoreRestriction(*table, *Restrict);
    if (table->Active()) {
        if (Flags & (saCurrentRecord | saKeepPosition)) {
            if ((Flags & saCurrentRecord) && current.IsValid()) {
                try {
                    table->GotoBookmark(current);
                } catch (const Exception&) {
                }
            }
        } else if (WasEof) {
            // A table saved at its end goes to the last record and the saved bookmark is not used.
            if (!table->Eof()) table->Last();
        } else if (Bookmark.IsValid() && BookmarkIsValid(*table, Bookmark)) {
            try {
                table->GotoBookmark(Bookmark);
            } catch (const Exception& e) {
                ShowAppException(e);
            }
        }
    }
    table->EnableControls();
    // From here a second Restore, ClearFilter and the destructor do nothing, so the controls are
    // enabled once for the one DisableControls of the constructor.
    Table = nullptr;
}

bool TSaveArea::ClearIndex(TSaveArea& area, TXTable& table)
{
    const bool empty = !table.Active() || table.IsEmpty();
    // A closed table counts as empty here. The flag has to be set before Restore, which reads it
    // when choosing the position.
    if (empty) area.Flags |= saKeepPosition;
    area.Restore();
    if (empty) return false;
    table.SetIndexName(QString());
    table.SetIndexFieldNames(QString());
    return true;
}

void TSaveArea::ClearFilter()
{
    if (!Table) return;
    if (Table->Active())
        Table->CancelRestriction();
    else
        Table->RestrictInfo.ClearKeyValues();
    Table->SetFiltered(false);
    Table->SetFilter(QString());
    Table->OnFilterRecord = nullptr;
}

TSaveArea* FindSavedArea(const TTList<TSaveArea>& list, const TDataSet* dataSet)
{
    for (int i = 0; i < list.Count(); ++i) {
        TSaveArea* area = list[i];
        // Restored areas stay in the list with a null Table, so they no longer match a real
        // dataset.
        if (area && static_cast<const TDataSet*>(area->Table) == dataSet) return area;
    }
    throw EListError(DbScopeMessage(DbScopeText::ListIndexOutOfBounds));
}

bool BookmarkIsValid(TDataSet& dataSet, const TBookmark& bookmark)
{
    if (!dataSet.Active()) return false;
    try {
        return dataSet.BookmarkValid(bookmark);
    } catch (const Exception&) {
        return false;
    }
}

TSaveAreas::TSaveAreas(TXTable& table, qint32 flags) { Push(table, flags); }

// The list owns the new area, and deleting it is what restores the table.
void TSaveAreas::Push(TXTable& table, qint32 flags) { Add(new TSaveArea(table, flags)); }

void PushSaveArea(TSaveAreas& list, TXTable& table, qint32 flags) { list.Push(table, flags); }
