/*
 * Builds the grid for a described query and runs find, filter, re-ordering, totals and edit checks
 * over its rows. SetupGrid clears the grid, makes the columns and stores in each description item
 * the grid column that shows it; formats, lookups and edit checks later go back through that link.
 * The condition groups must be made before find, filter editing or a title click, which use them
 * without a test. Re-ordering closes and reopens the data set, so formats and condition bindings
 * are applied again after it. The view's hooks are each tested before a call, so a view may leave
 * them unset.
 */
#include "queries/forms/query_grid_services.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "config/dat_path.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/forms/query_result_dialogs.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/query_result_counts.h"
#include "tables/cond_editors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_columns.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <vector>

namespace {

QString T(const char16_t* text) { return QueryMsg::Text(text); }

// Pairs DisableControls with EnableControls for a scope, so an early return or an exception cannot
// leave the controls switched off. Copying is barred because a second destructor would enable them
// once too often.
class TControlsOff {
public:
    explicit TControlsOff(TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~TControlsOff() { ds_.EnableControls(); }
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TDataSet& ds_;
};

// These codes differ from the cell alignment codes in ApplyFormats: here 0 is left and 1 is right,
// there 1 is left, 2 is right and 0 changes nothing.
Qt::Alignment TitleAlignment(quint8 code)
{
    switch (code) {
    case 0: return Qt::AlignLeft;
    case 1: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

// Part of the format goes to the grid column and part to the data set's field, which is why it is
// needed again after a reopening and not only when the columns are made.
void ApplyFormats(TXColumn& column, const TTfColumn& item, TField& field)
{
    switch (item.Align) {
    case 1: column.SetAlignment(Qt::AlignLeft); break;
    case 2: column.SetAlignment(Qt::AlignRight); break;
    case 3: column.SetAlignment(Qt::AlignHCenter); break;
    default: break;
    }
    if (item.Width > 0) field.DisplayWidth = item.Width;
    // The three formats are joined by position, and the semicolons stay when a part is empty:
    // "0.00", "-0.00" and an empty third part give "0.00;-0.00;".
    if (IsNumericType(field.DataType())) {
        const QString format = item.Format + u';' + item.FormatForNeg + u';' + item.FormatForNull;
        field.DisplayFormat = format;
        field.EditFormat = format;
    } else if (field.DataType() == ftDate || field.DataType() == ftDateTime) {
        field.DisplayFormat = item.Format;
    }
    field.EditMask = item.EditFormat;
}

// The last step of both building and re-formatting. Both callers take dgEditing out of the options
// they pass, so the rule below alone decides whether cells can be edited.
void FinishGrid(TQueryViewState& view, TDBGridOptions kept)
{
    TQueryInfo& info = *view.Info;
    view.Grid->SetFixedColumns(info.FixedCols);
    // With cached updates an edited row waits in the data set until ApplyPendingUpdates writes it.
    view.DataSet->SetCachedUpdates(true);
    // The Editable mark is not enough: at least one of the three statements must hold more than
    // blanks, or there would be nothing to write a change with.
    const bool editable = info.Editable && !(info.UpdateSQL.trimmed().isEmpty() && info.InsertSQL.trimmed().isEmpty() &&
                                             info.DeleteSQL.trimmed().isEmpty());
    view.Grid->SetDBOptions(editable ? (kept | dgEditing) : kept);
    // The grid reads its other rows through a cursor of its own: it takes the new formats.
    view.DataSet->DataEvent(deLayoutChange);
}

// The result tells SetupGrid whether any column was made, so that it can fall back from an empty
// short list to the full one.
bool BuildColumns(TQueryViewState& view, bool shortList)
{
    bool added = false;
    for (const auto& item : view.Info->Columns) {
        // Cleared before the tests below: the grid's old columns are gone, and a skipped item
        // would otherwise keep a pointer to one of them.
        item->GridColumn = nullptr;
        TField* field = view.DataSet->FindField(item->FieldAlias);
        if (!field || !field->Visible) continue;
        // The two lists follow separate marks: the short one looks only at LookupVisible, so an
        // item that is Hidden in the full list can still appear in it.
        if (!shortList && item->Hidden) continue;
        if (shortList && !item->LookupVisible) continue;
        TXColumn& column = view.Grid->Columns().Add();
        item->GridColumn = &column;
        column.FieldName = field->FieldName();
        // A line break in the title becomes one semicolon: "Sum" CR LF "paid" is shown as
        // "Sum;paid". A line feed alone is dropped with nothing in its place.
        column.Title().SetCaption(QString(item->ColTitle).replace(u'\r', u';').remove(u'\n'));
        column.Title().Alignment = TitleAlignment(item->TitleAlign);
        column.ReadOnly = item->ReadOnly || field->ReadOnly;
        // Columns with the same reference text share one query, and building the grid a second
        // time reuses those already made.
        if (!item->LinkTf.trimmed().isEmpty() && !view.LookupQueryOf(item->LinkTf)) {
            // A reference whose alias has no description offers no choice.
            if (TQueryInfo* ref = QueryMan().FindQuery(TQueryMan::RefAlias(item->LinkTf))) {
                auto query = std::make_unique<TQuery>();
                TQueryMan::PrepareQuery(query.get(), *ref);
                view.LookupQueries.emplace_back(item->LinkTf, std::move(query));
            }
        }
        ApplyFormats(column, *item, *field);
        added = true;
    }
    return added;
}

// The dictionary's descriptions of the tables the query's text names, in its order.
std::vector<std::shared_ptr<const TTblInfo>> TablesOfSql(const QString& sql)
{
    std::vector<std::shared_ptr<const TTblInfo>> tables;
    TTblMan* man = GetTblMan();
    // Titles are no reason to ask about a dictionary that is not there.
    if (!man || (!man->Loaded() && !QFileInfo::exists(ResolveDatPath(man->StoreName())))) return tables;
    // Names are compared in upper case, and each is noted before it is looked up, so a repeated
    // name, even one whose description failed to load, is tried once.
    QSet<QString> seen;
    // Every word of the text is a candidate, keywords and aliases too; the dictionary sorts them
    // out. "select * from Orders o" tries SELECT, FROM, ORDERS and O, and keeps those it has an
    // item for.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_$]*"));
    for (auto it = word.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured().toUpper();
        if (seen.contains(name)) continue;
        seen.insert(name);
        // The guard stands inside the loop so that one unreadable description does not cost the
        // titles of the tables after it.
        try {
            if (!man->FindItem(name)) continue;
            if (auto info = man->SharedTblInfo(name)) tables.push_back(std::move(info));
        } catch (const std::exception&) {
            // A description that cannot be read gives no titles; the field's name stays.
        }
    }
    return tables;
}

// A field's title: the query's description of it, or the dictionary's where the query's only
// repeats the name, or the name.
QString FieldTitle(const TQueryInfo& info, const std::vector<std::shared_ptr<const TTblInfo>>& tables, const QString& name)
{
    // The search stops at the first item of that name, whether or not its description serves as a
    // title; the dictionary is asked next.
    for (const auto& f : info.Fields) {
        if (f->Name.compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString own = f->Description.trimmed();
        if (!own.isEmpty() && own.compare(name, Qt::CaseInsensitive) != 0) return own;
        break;
    }
    // When two tables have a field of this name, the table named earlier in the text gives the
    // title, unless its caption is empty or only repeats the name.
    for (const auto& table : tables) {
        const TTblField* field = table->FindFieldByName(name);
        if (!field) field = table->FindField(name);
        const QString caption = field ? field->Caption.trimmed() : QString();
        if (!caption.isEmpty() && caption.compare(name, Qt::CaseInsensitive) != 0) return caption;
    }
    return name;
}

// A description without columns shows every field of the result, titled and with its amounts
// formatted as the grids show them.
bool BuildFieldColumns(TQueryViewState& view)
{
    // The tables named by the text and by its macro values ("FROM %s").
    QString text = view.Info->SQL;
    // The space keeps a value from running into the word before it, which would hide the table
    // name from the word scan.
    for (const auto& macro : view.Info->MacroParams) text += u' ' + macro->Value;
    const auto tables = TablesOfSql(text);
    bool added = false;
    for (int i = 0; i < view.DataSet->Fields().Count(); ++i) {
        TField& field = view.DataSet->Fields()[i];
        if (!field.Visible) continue;
        TXColumn& column = view.Grid->Columns().Add();
        column.FieldName = field.FieldName();
        column.Title().SetCaption(FieldTitle(*view.Info, tables, field.FieldName()));
        column.ReadOnly = field.ReadOnly;
        const TFieldType type = field.DataType();
        // A field that brings its own display format keeps it, and its column's alignment is then
        // left alone as well. Integer fields are not touched.
        if ((type == ftFloat || type == ftCurrency || type == ftBCD) && field.DisplayFormat.isEmpty()) {
            field.DisplayFormat = QStringLiteral("#,##0.00");
            column.SetAlignment(Qt::AlignRight);
        }
        added = true;
    }
    return added;
}

// The row test shared by both kinds of search. While typing, the selected column must begin with
// the typed text, regardless of case and of blanks around the field's value: "ab" matches "  Abc".
// Otherwise the conditions of the find group decide.
bool RowMatches(TQueryViewState& view)
{
    if (view.Incremental) {
        TField* field = view.Grid->SelectedField();
        if (!field) return false;
        const QString typed = view.TypedText.toUpper();
        return field->AsString().toUpper().trimmed().left(typed.size()) == typed;
    }
    return view.FindGroup->MatchRecord();
}

// An edit in progress has to be settled before a search or a filter moves through the rows.
// Callers give up when the data set is not browsing afterwards.
bool Browsing(TQueryViewState& view)
{
    view.DataSet->CheckBrowseMode();
    return view.DataSet->State() == dsBrowse;
}

// Leaves the data set on the first matching row, or returns it to where it was. Of notFound only
// null or not null counts: it picks the message shown, and its text is not used.
bool SearchOn(TQueryViewState& view, bool fromFirst, const char16_t* notFound)
{
    TDataSet& ds = *view.DataSet;
    TControlsOff off(ds);
    TWaitCursor wait;
    // Taken before the first move, since the loops run to the end of the data when nothing
    // matches.
    const TBookmark mark = ds.GetBookmark();
    bool found = false;
    if (fromFirst) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if ((found = RowMatches(view))) break;
    } else {
        // Starts one row further on, or the current match would be found again and again. The
        // search ends at the last row and does not wrap round to the first.
        for (ds.Next(); !ds.Eof(); ds.Next())
            if ((found = RowMatches(view))) break;
    }
    if (!found) {
        if (mark.IsValid() && ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
        InfoBox(QString(), TblString(notFound == nullptr ? 11019 : 11020));
    }
    return found;
}

void Status(TQueryViewState& view, int panel, const QString& text)
{
    if (view.SetStatusText) view.SetStatusText(panel, text);
}

// A description not marked Editable is left as it is, so leaving find-as-you-type cannot switch
// editing on there.
void SetGridEditing(TQueryViewState& view, bool on)
{
    if (!view.Info->Editable) return;
    view.Grid->SetReadOnly(!on);
    const TDBGridOptions o = view.Grid->DBOptions();
    view.Grid->SetDBOptions(on ? (o | dgEditing) : (o & ~TDBGridOptions(dgEditing)));
}

// The alias part of a column's reference key field names the reference query's field.
TField* ReferenceField(TQuery& reference, const TTfColumn& item)
{
    return reference.FindField(TQueryMan::RefAlias(item.LinkField));
}

// A reference that is already open is not run again, so one opening serves many choices and
// checks.
void OpenWhenClosed(TQuery& query)
{
    if (!query.Active()) query.Open();
}

}  // namespace

// Defined here, as the destructor is, because the header only declares the classes that the
// state's unique_ptr members own, and destroying those needs the complete types.
TQueryViewState::TQueryViewState() = default;

TQueryViewState::~TQueryViewState() = default;

// Made at the first call and kept, so the reference returned stays good as long as the state
// lives.
TXTable& TQueryViewState::NoTable()
{
    if (!noTable_) noTable_ = std::make_unique<TXTable>();
    return *noTable_;
}

// Gives null for a grid built straight from the fields, where the description has no items;
// callers must expect that.
TTfColumn* TQueryViewState::ItemOf(const TXColumn* column) const
{
    if (!column || !Info) return nullptr;
    for (const auto& item : Info->Columns)
        if (item->GridColumn == column) return item.get();
    return nullptr;
}

TTfColumn* TQueryViewState::SelectedItem() const { return Grid ? ItemOf(Grid->SelectedColumn()) : nullptr; }

// The reference text must match exactly, case included. The state keeps ownership; the pointer
// survives later additions, because the list holds the queries by pointer.
TQuery* TQueryViewState::LookupQueryOf(const QString& reference) const
{
    for (const auto& [text, query] : LookupQueries)
        if (text == reference) return query.get();
    return nullptr;
}

void SetupGrid(TQueryViewState& view, bool shortList)
{
    // Read before the rebuild so that the view's own grid options outlive it; only the editing
    // option is decided afresh.
    const TDBGridOptions kept = view.Grid->DBOptions();
    view.Grid->Columns().Clear();
    // Three cases: no items shows all visible fields; items give the asked list; a short list that
    // comes out empty is replaced by the full one, so that the user has something to choose by.
    if (view.Info->Columns.Count() == 0) BuildFieldColumns(view);
    else if (!BuildColumns(view, shortList) && shortList) BuildColumns(view, false);
    view.Grid->Columns().SetState(csCustomized);
    FinishGrid(view, kept & ~TDBGridOptions(dgEditing));
}

// Must run after every reopening done here. The columns themselves stay, so items that have no
// grid column are passed over.
void ApplyColumnFormats(TQueryViewState& view)
{
    for (const auto& item : view.Info->Columns) {
        TField* field = view.DataSet->FindField(item->FieldAlias);
        if (!field || !field->Visible || item->Hidden || !item->GridColumn) continue;
        // The cast relies on BuildColumns, which stores only TXColumn objects in this link.
        ApplyFormats(*static_cast<TXColumn*>(item->GridColumn), *item, *field);
    }
    view.Grid->Columns().SetState(csCustomized);
    FinishGrid(view, view.Grid->DBOptions() & ~TDBGridOptions(dgEditing));
}

bool HasTotals(const TQueryInfo& info)
{
    for (const auto& f : info.Fields)
        if (f->Totals) return true;
    return false;
}

void AddSearchConditions(TQueryViewState& view)
{
    if (!view.FilterGroup) view.FilterGroup = std::make_unique<TCondGroup>(T(QueryMsg::FilterGroup));
    if (!view.FindGroup) view.FindGroup = std::make_unique<TCondGroup>(T(QueryMsg::FindGroup));
    // Binding comes before the early return below, so conditions the user has already filled in
    // are tied to the data set's present fields on a repeated call.
    view.FilterGroup->BindFields(*view.DataSet);
    view.FindGroup->BindFields(*view.DataSet);
    // The conditions belong to the loaded description: a second activation finds them made.
    if (view.FilterGroup->Count() > 0 || view.FindGroup->Count() > 0) return;
    const TQueryInfo& info = *view.Info;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TFieldDesc& f = *info.Fields.GetItem(i);
        TField* field = view.DataSet->FindField(f.Name);
        if (!field || !f.Search) continue;
        // Both groups get the same conditions but as separate objects, so what is entered for a
        // search does not alter the filter.
        for (TCondGroup* group : {view.FilterGroup.get(), view.FindGroup.get()}) {
            TCondItem& c = group->Add();
            // The ID is the position in the description's field list and not in the group: with
            // fields 0 and 2 searchable the IDs are 0 and 2.
            c.ID = i;
            c.Name = f.Description;
            c.FieldNames = f.Name;
            c.BoundFields[0] = field;
            c.FieldCount = 1;
            c.Kind = (f.TypeCode == qvtNumber || f.TypeCode == qvtInteger || f.TypeCode == qvtCurrency) ? cvkNumber
                     : f.TypeCode == qvtDate ? cvkDate
                                             : cvkText;
        }
    }
}

// Dropping the groups discards the conditions entered in them; AddSearchConditions would otherwise
// find them filled and keep them.
void BuildConditionGroups(TQueryViewState& view)
{
    view.FilterGroup.reset();
    view.FindGroup.reset();
    AddSearchConditions(view);
}

// Group "Sales" and name "Daily" give "Sales.Daily" between the root and the ending; without a
// group the name stands alone. The two endings keep filter schemes apart from find schemes.
QString ConditionSchemePath(const TQueryInfo& info, TConditionKind kind)
{
    const QString fullName = info.Group.isEmpty() ? info.Name : info.Group + u'.' + info.Name;
    return T(QueryMsg::SchemeRoot) + fullName +
           T(kind == TConditionKind::Filter ? QueryMsg::FilterSchemes : QueryMsg::FindSchemes);
}

bool FindFirstMatch(TQueryViewState& view)
{
    if (!Browsing(view)) return false;
    // Find-as-you-type has no dialog. When the dialog is left without acceptance no search is
    // made, and the result says whether conditions exist, so true does not promise that a row was
    // found.
    if (!view.Incremental &&
        !EditCondGroup(*view.FindGroup, kCondEditSearch, T(QueryMsg::ConditionStore),
                       ConditionSchemePath(*view.Info, TConditionKind::Find), view.NoTable()))
        return view.FindGroup->HasConditions();
    if (!view.FindGroup->HasConditions() && !view.Incremental) return false;
    // Waiting events run before the search, further key presses among them, so the view's state
    // may have changed when the next line starts.
    QApplication::processEvents();
    return SearchOn(view, true, nullptr);
}

// Goes on from the current row with whatever search is in force, typed text or conditions; with
// neither there is nothing to repeat and the user is told so.
bool FindNextMatch(TQueryViewState& view)
{
    if (!Browsing(view)) return false;
    if (view.Incremental || view.FindGroup->HasConditions()) return SearchOn(view, false, u"next");
    ErrorBox(T(QueryMsg::FindGroup), TblString(11018), true);
    return false;
}

// While the mode is on, edit commands and cell editing are off, so that typed keys reach the
// search and not a cell. Switching off clears the typed text; EnableEditCommands is called while
// Incremental is still set, which matters to a hook that reads it.
void ToggleIncrementalFind(TQueryViewState& view, bool on)
{
    if (on) {
        view.Incremental = true;
        Status(view, 0, T(QueryMsg::FindPanel));
        if (view.EnableEditCommands) view.EnableEditCommands(false);
        SetGridEditing(view, false);
        return;
    }
    view.TypedText.clear();
    Status(view, 0, QString());
    Status(view, 1, QString());
    if (view.EnableEditCommands) view.EnableEditCommands(true);
    view.Incremental = false;
    SetGridEditing(view, true);
    if (view.EnableFindNext) view.EnableFindNext(false);
}

// Handles a key only while the mode is on, and then sets the caller's key to null so that the grid
// does not act on it too.
void IncrementalKeyPress(TQueryViewState& view, QChar& key)
{
    if (!view.Incremental) return;
    // Enter and Escape both end the mode and leave the cursor on the row reached.
    if (key == QChar(13) || key == QChar(27)) {
        ToggleIncrementalFind(view, false);
        key = QChar();
        return;
    }
    if (view.EnableFindNext) view.EnableFindNext(true);
    Status(view, 0, T(QueryMsg::FindPanel));
    if (key == QChar(8))
        view.TypedText.chop(1);
    else
        view.TypedText += key;
    key = QChar();
    Status(view, 1, view.TypedText);
    // After the last character is erased there is no search, since an empty text would match the
    // first row and move the cursor there.
    if (view.TypedText.isEmpty()) return;
    // Each key searches again from the first row. That is needed after a backspace: going from
    // "abc" to "ab" may match a row above the current one.
    FindFirstMatch(view);
    Status(view, 1, view.TypedText);
}

bool EditFilter(TQueryViewState& view)
{
    if (!Browsing(view)) return false;
    if (!EditCondGroup(*view.FilterGroup, kCondEditSearch, T(QueryMsg::ConditionStore),
                       ConditionSchemePath(*view.Info, TConditionKind::Filter), view.NoTable()))
        return false;
    QApplication::processEvents();
    TWaitCursor wait;
    // Set before the hook, because rows filtered again through it are judged by FilterRecord,
    // which reads this flag. Accepting the dialog with no conditions turns the filter off.
    view.FilterActive = view.FilterGroup->HasConditions();
    if (view.ApplyFilterSwitch) view.ApplyFilterSwitch();
    return true;
}

// Three tests in order: the view's own, the user's conditions, then the application's handler. A
// later one runs only for rows still accepted, so the handler can reject a row but not bring one
// back.
void FilterRecord(TQueryViewState& view, TDataSet& dataSet, bool& accept)
{
    accept = true;
    if (view.OwnFilter && !view.OwnFilter(dataSet)) accept = false;
    if (accept && view.FilterActive && view.FilterGroup) accept = view.FilterGroup->MatchRecord();
    if (accept && view.OnFilterRecord) view.OnFilterRecord(dataSet, accept);
}

// Only remembers that the press fell on the title row; the work waits for the release.
void SortByTitleDown(TQueryViewState& view, Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) return;
    const TGridCoord hit = view.Grid->MouseCoord(x, y);
    if (hit.Y != 0 || hit.X < 0) return;
    view.TitlePressed = true;
}

// Re-orders by changing the query's text and running it again. The order of steps matters: changes
// saved and the key and parameters read while the data set is open, then close, new text, open,
// formats, row, conditions.
void SortByTitleUp(TQueryViewState& view, Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton || !view.TitlePressed) return;
    // A data set that is not a query, as the look-up window may be given, has no text to re-order.
    auto* query = dynamic_cast<TQuery*>(view.DataSet);
    if (!query || !query->Active() || query->IsEmpty()) {
        view.TitlePressed = false;
        return;
    }
    TQuery& ds = *query;
    const TGridCoord hit = view.Grid->MouseCoord(x, y);
    TControlsOff off(ds);
    // Has to come before Close, which would drop the edits still waiting in the cache.
    if (view.SaveChanges) view.SaveChanges();
    const QString keyField = TQueryMan::KeyField(*view.Info);
    // The row is remembered by its key value as text, since its position means nothing in another
    // order.
    QString keyText;
    TBookmark mark;
    if (!keyField.isEmpty()) {
        if (TField* key = ds.FindField(keyField)) keyText = key->AsString();
    } else if (view.BookmarkWithoutKey) {
        mark = ds.GetBookmark();
    }
    // A copy, because the text changes below and the values must be put back before either
    // opening.
    const TParams params = ds.Params();
    ds.Close();
    const QStringList previous = ds.SQL;
    // Grid column 0 is the indicator, so data columns are shifted by one: a click at 3 orders by
    // Columns()[2].
    if (hit.X == 0 && !view.OpeningSql.isEmpty()) {
        ds.SQL = view.OpeningSql;
    } else if (hit.X > 0 && hit.X - 1 < view.Grid->Columns().Count()) {
        const QString name = view.Grid->Columns()[hit.X - 1].FieldName;
        const int kind = ds.Database().ServerKind();
        TField* field = ds.FindField(name);
        // A name that cannot stand as an SQL identifier is replaced by the field's position in the
        // result, counted from 1: a field with index 4 is ordered as 5. A field that is not found
        // gives 1.
        QString order = IsSqlIdentifier(name) ? SqlIdentifier(name, kind) : QString::number(field ? field->Index() + 1 : 1);
        SetOrderBy(ds.SQL, order);
        view.Info->SQL = ds.SQL.join(u'\n');
    }
    try {
        ds.Params().AssignValues(params);
        ds.Open();
    } catch (const std::exception&) {
        // The new order may be refused, for example for a column type that cannot be sorted. The
        // former text is then run with the same values; a failure of this second opening goes to
        // the caller.
        ds.SQL = previous;
        ds.Params().AssignValues(params);
        ds.Open();
    }
    ApplyColumnFormats(view);
    try {
        if (!keyField.isEmpty() && ds.FindField(keyField))
            ds.Locate(keyField, Variant(keyText));
        else if (mark.IsValid() && ds.BookmarkValid(mark))
            ds.GotoBookmark(mark);
    } catch (const std::exception&) {
        // The row is not found again: the data set stays on its first row.
    }
    // The conditions hold pointers to fields, so they are bound again after the reopening, before
    // the next search or filter reads them.
    view.FilterGroup->BindFields(ds);
    view.FindGroup->BindFields(ds);
    view.TitlePressed = false;
}

bool ApplyPendingUpdates(TDBDataSet& dataSet, bool& applying, bool& refused)
{
    // The initializer sets the caller's flag and keeps a reference to it; the destructor clears it
    // on every way out, the rethrown EAbort included. It is still set while the error is shown.
    struct TApplying {
        bool& flag;
        ~TApplying() { flag = false; }
    } scope{applying = true};
    try {
        dataSet.ApplyUpdates();
        // Reached only when ApplyUpdates did not throw, so the pending changes are not cleared
        // before they are written.
        dataSet.CommitUpdates();
        refused = false;
        return true;
    } catch (const EAbort&) {
        // An abort is passed on without a message, and refused keeps its former value.
        throw;
    } catch (const std::exception& e) {
        // Nothing of the batch was written: the updates stay pending and the rows as edited.
        refused = true;
        ShowAppException(e);
        return false;
    }
}

void ShowTotals(TQueryViewState& view, bool usePrecision)
{
    TfrmItog dialog(view.Grid ? view.Grid->window() : nullptr);
    // Counting sits in a function of its own so that the wait cursor is gone before the dialog
    // opens.
    const TQueryTotals totals = [&] {
        TWaitCursor wait;
        return CountQueryTotals(*view.Info, *view.DataSet, usePrecision);
    }();
    dialog.List->addItems(totals.Lines);
    dialog.pnSum->setText(T(QueryMsg::TotalsAllRows) + QString::number(totals.RowCount));
    dialog.exec();
}

bool LookupAvailable(const TQueryViewState& view, const TXColumn* column)
{
    const TTfColumn* item = view.ItemOf(column);
    // The last test also fails for a reference text with no description, as BuildColumns makes no
    // query for it.
    return item && !item->LinkTf.trimmed().isEmpty() && item->LinkType != 4 && view.LookupQueryOf(item->LinkTf);
}

void ChooseFromReference(TQueryViewState& view, bool callLookup)
{
    TField* selected = view.Grid->SelectedField();
    // A hook set by the view takes over entirely: the built-in choice does not follow even when no
    // field is selected.
    if (callLookup && view.OnCallLookup) {
        if (selected) view.OnCallLookup(*selected);
        return;
    }
    const TTfColumn* item = view.SelectedItem();
    TQuery* reference = item ? view.LookupQueryOf(item->LinkTf) : nullptr;
    if (!reference || !selected) return;
    OpenWhenClosed(*reference);
    if (!QueryMan().LookupQuery(TQueryMan::RefAlias(item->LinkTf), *reference, QString())) return;
    // The chosen row is the reference's current one, so the value is read before anything moves
    // it.
    TField* source = ReferenceField(*reference, *item);
    const QString value = source ? source->AsString() : QString();
    // In a result that is not editable the reference can still be looked through, but nothing is
    // written.
    if (!view.Info->Editable) return;
    view.DataSet->Edit();
    if (!value.isEmpty()) selected->SetAsString(value);
}

// Checks uniqueness, then presence in the reference, then calls the view's handler. A refused
// value cancels the edit of the whole row, not just of this field, and returns before the handler.
void CheckFieldChange(TQueryViewState& view, TField& field, const std::function<void()>& chooseFromReference)
{
    TDBDataSet& ds = *view.DataSet;
    for (const auto& f : view.Info->Fields) {
        if (!f->Unique || f->Name.compare(field.FieldName(), Qt::CaseInsensitive) != 0) continue;
        // The row's own stored key entered again is no clash with itself.
        if (ds.State() == dsEdit && field.Value() == field.OldValue()) break;
        // Without a counting query the value passes unchecked.
        if (!view.UniqueCheckQuery || CountRowsWithValue(*view.UniqueCheckQuery, field.FieldName(), field.Value()) == 0)
            break;
        ShowError(T(QueryMsg::MustBeUnique));
        ds.Cancel();
        return;
    }
    const TTfColumn* item = view.SelectedItem();
    // Only the selected column's own field is checked, so the values filled into other columns
    // further down are not taken to the reference in their turn.
    if (item && item->FieldAlias.compare(field.FieldName(), Qt::CaseInsensitive) == 0 &&
        (item->LinkType == 2 || item->LinkType == 3)) {
        if (TQuery* reference = view.LookupQueryOf(item->LinkTf)) {
            OpenWhenClosed(*reference);
            const QString keyName = TQueryMan::RefAlias(item->LinkField);
            const QString text = field.AsString();
            bool exists = false;
            if (TField* key = reference->FindField(keyName)) {
                TControlsOff off(*reference);
                // Stops on the matching row and leaves the reference there, because the group
                // filling below reads its values from it. The texts must be equal, case included.
                for (reference->First(); !reference->Eof(); reference->Next())
                    if ((exists = key->AsString() == text)) break;
            }
            if (!exists) {
                if (!view.NotFound) view.NotFound = std::make_unique<TfrmNotFound>();
                TfrmNotFound& dialog = *view.NotFound;
                dialog.MsgText->setText(T(QueryMsg::NotInReferenceBegin) + text + T(QueryMsg::NotInReferenceEnd));
                // Link type 2 lets the user keep an unknown value; type 3 demands one from the
                // reference.
                dialog.IgnoreBtn->setEnabled(item->LinkType == 2);
                switch (dialog.exec()) {
                case mrOk:
                    if (chooseFromReference) chooseFromReference();
                    // The same text still in the field means no other value was chosen, and it is
                    // entered once more. The state is tested first because the data set may have
                    // been closed during the choice.
                    if (ds.State() != dsInactive && field.AsString() == text) {
                        ds.Edit();
                        field.SetAsString(text);
                    }
                    return;
                // The unknown value stays, no other columns are filled, and the view's handler is
                // still called.
                case mrIgnore: break;
                default: ds.Cancel(); return;
                }
            } else if (item->LookupGroupNo != 0) {
                // Columns with the same group number and reference are filled from one row: with
                // code and name both in group 1, entering code 17 also writes the name found in
                // row 17.
                for (const auto& other : view.Info->Columns) {
                    if (other->LookupGroupNo != item->LookupGroupNo || other->LinkTf != item->LinkTf) continue;
                    TField* target = ds.FindField(other->FieldAlias);
                    if (!target) continue;
                    TField* source = ReferenceField(*reference, *other);
                    const QString value = source ? source->AsString() : QString();
                    // An empty reference value does not wipe what the row holds, and an equal one
                    // is not written, which also passes over the column just edited.
                    if (!value.isEmpty() && value != target->AsString()) target->SetAsString(value);
                }
            }
        }
    }
    if (view.OnFieldChange) view.OnFieldChange(field);
}
