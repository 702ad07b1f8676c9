#pragma once
// The services that the query result views (the panel, the result window, the look-up window)
// offer over the rows of a described query in a TXDBGrid: columns and formats from the
// description, the filter and find conditions with their stored schemes, find, find next and
// find-as-you-type, the client-side filter, the re-ordering by a column title, the totals, the
// checks of edited fields and the choice from a column's reference query. They are written
// once, as functions over a view's state; each view fills the state and its hooks.

#include "tables/cond_group.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TDataSet;
class TDBDataSet;
class TDataSource;
class TField;
class TfrmNotFound;
class TQuery;
class TQueryInfo;
class TTfColumn;
class TXColumn;
class TXDBGrid;
class TXTable;

// What a view holds for the services.
struct TQueryViewState {
    TQueryViewState();
    ~TQueryViewState();
    TQueryViewState(const TQueryViewState&) = delete;
    TQueryViewState& operator=(const TQueryViewState&) = delete;

    TQueryInfo* Info = nullptr;  // the view's own copy of the description
    TDBDataSet* DataSet = nullptr;  // a query but in the look-up window, which takes the caller's
    TXDBGrid* Grid = nullptr;

    std::unique_ptr<TCondGroup> FilterGroup;
    std::unique_ptr<TCondGroup> FindGroup;
    bool FilterActive = false;
    bool Incremental = false;
    bool FindDone = false;
    QString TypedText;
    // The reference queries of the columns by their full reference text (prepared, opened when
    // first needed).
    std::vector<std::pair<QString, std::unique_ptr<TQuery>>> LookupQueries;
    // The data set's text, database and parameters, for counting the rows with a key value.
    std::unique_ptr<TQuery> UniqueCheckQuery;
    QStringList OpeningSql;
    bool TitlePressed = false;
    std::unique_ptr<TfrmNotFound> NotFound;

    // The view's side of the services.
    std::function<void(int panel, const QString& text)> SetStatusText;
    std::function<void(bool enabled)> EnableEditCommands;
    std::function<void(bool enabled)> EnableFindNext;
    // Switches client-side filtering after the filter changed (the view's rule).
    std::function<void()> ApplyFilterSwitch;
    // Saves pending changes before the rows are read again in another order.
    std::function<void()> SaveChanges;
    // The view's own row checks, before the filter group's.
    std::function<bool(TDataSet& dataSet)> OwnFilter;
    std::function<void(TDataSet& dataSet, bool& accept)> OnFilterRecord;
    std::function<void(TField& field)> OnFieldChange;
    std::function<void(TField& field)> OnCallLookup;
    // The panel keeps the row by a bookmark when the description has no key field, and wants
    // an open, non-empty data set to re-order; the windows remember nothing without a key.
    bool BookmarkWithoutKey = false;

    // The table the condition editor is given: the query views have none, so an empty one.
    TXTable& NoTable();
    // The COLUMNS item a grid column shows, and the one of the selected column.
    TTfColumn* ItemOf(const TXColumn* column) const;
    TTfColumn* SelectedItem() const;
    TQuery* LookupQueryOf(const QString& reference) const;

private:
    std::unique_ptr<TXTable> noTable_;
};

enum class TConditionKind { Filter, Find };

// Builds the grid's columns from the description's COLUMNS over the data set's fields.
void SetupGrid(TQueryViewState& view, bool shortList);
// The column formats again after the data set was reopened.
void ApplyColumnFormats(TQueryViewState& view);
// New filter and find groups with a condition for each searchable FIELDS item.
void BuildConditionGroups(TQueryViewState& view);
// Adds the conditions to the view's own groups once (they are left alone when they hold some).
void AddSearchConditions(TQueryViewState& view);
// Where the view's condition schemes are kept in "CONFIG.DAT".
QString ConditionSchemePath(const TQueryInfo& info, TConditionKind kind);
// Whether any FIELDS item is marked for totals.
bool HasTotals(const TQueryInfo& info);

bool FindFirstMatch(TQueryViewState& view);
bool FindNextMatch(TQueryViewState& view);
void ToggleIncrementalFind(TQueryViewState& view, bool on);
void IncrementalKeyPress(TQueryViewState& view, QChar& key);
bool EditFilter(TQueryViewState& view);
void FilterRecord(TQueryViewState& view, TDataSet& dataSet, bool& accept);
// The mouse on the grid's title row: a press starts, a release re-orders the rows by the
// column (the indicator's title restores the opening text), keeping the current row.
void SortByTitleDown(TQueryViewState& view, Qt::MouseButton button, int x, int y);
void SortByTitleUp(TQueryViewState& view, Qt::MouseButton button, int x, int y);

// Writes and commits the data set's pending cached updates. A refusal is shown and the updates
// stay pending, the rows as edited; `refused` then stays set until the next change clears it.
// `applying` is set meanwhile.
bool ApplyPendingUpdates(TDBDataSet& dataSet, bool& applying, bool& refused);

// The totals window over the result; `usePrecision` for the result window.
void ShowTotals(TQueryViewState& view, bool usePrecision);
// The change event of every field of an editable result.
void CheckFieldChange(TQueryViewState& view, TField& field, const std::function<void()>& chooseFromReference);
// The selected field's value from its column's reference query; `callLookup` lets the view's
// OnCallLookup take the choice instead.
void ChooseFromReference(TQueryViewState& view, bool callLookup);
// Whether the column's item offers a choice from its reference query.
bool LookupAvailable(const TQueryViewState& view, const TXColumn* column);
