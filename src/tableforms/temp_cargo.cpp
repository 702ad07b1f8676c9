/*
 * Keeps a temporary local copy of a server table for a table form and fills it from the server.
 * Attach ties the copy to the form's TTfCom and prepares the table; after the form is created
 * TempReload runs, at once or from a zero timer. TempReload notes the current record and filter,
 * empties the copy, loads it by the LoadQuery text and finds the record again. With Background on,
 * BuildSplit cuts the query around that record, StartReader moves the first rows itself and a
 * KCargoReader thread continues. That thread has to be stopped through StopReader before the copy
 * is emptied or closed.
 */
#include "tableforms/temp_cargo.h"
#include "tableforms/cargo_reader.h"
#include "tableforms/tf_table_setup.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "platform/base/exception.h"
#include "platform/base/date_time.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/filter_expr.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/db/table_catalog.h"
#include "tableforms/form_locks.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/local_temp_copy.h"
#include "tables/restrict_info.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"

#include <QAtomicInt>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QString kNotTemp = QStringLiteral("Ошибочный вызов TTempCargo::TempReload.\nТаблица не была открыта как временная");
const QString kLockedReason = QStringLiteral("эта операция закрыта");
const QString kNoLockParam = QStringLiteral("kfg_CachNoLock");
const QString kCacheTreeParam = QStringLiteral("cfg_CacheTree");
// The split conditions, the remembered place and the ORDER BY are all cut to this many fields, so
// that they keep describing the same order.
constexpr int kMaxIndexFields = 9;

// Names are trimmed and blank parts dropped, so "A; B;;" gives A and B. Index keys are compared in
// this form, which makes spacing and stray semicolons irrelevant.
QStringList SplitNames(const QString& list)
{
    QStringList names;
    for (const QString& part : list.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

// The filter put back after a reload as it was, the application's own filtered state with
// it: giving the handler back recomputes that state from the filter text, and a table whose
// text was set but not yet switched on would take it as on while not filtering, so that
// switching it on later did nothing. A field the copy no longer has is no error here.
void RestoreFilter(TXTable& table, bool filtered, bool xFiltered, const QString& text,
                   const TXTable::TFilterHandler& handler)
{
    // The setters run in this order and the first failure skips the rest. An error whose message
    // contains " of table" is dropped silently, any other Exception is shown; neither reaches
    // TempReload, which still has its controls to enable.
    try {
        table.SetFilter(text);
        table.SetOnFilterRecord(handler);
        table.SetXFiltered(xFiltered);
        table.SetFiltered(filtered);
    } catch (const Exception& e) {
        if (!e.Message().contains(QLatin1String(" of table"))) ShowAppException(e);
    }
}

}  // namespace

QString TempCargoConnectionName()
{
    // Two connections made within one tick of the clock must not share a name.
    static QAtomicInt counter;
    // The counter is raised atomically and written in hexadecimal: the first call gives
    // TMP_CARGO_1, the tenth TMP_CARGO_A. Relaxed ordering is enough, as only the distinct number
    // matters and no other data is published with it.
    return QStringLiteral("TMP_CARGO_") + QString::number(counter.fetchAndAddRelaxed(1) + 1, 16).toUpper();
}

// NoLock keeps its default unless the configuration supplies a value. A failed read is shown and
// not passed on, so the copy is still constructed.
TTempCargo::TTempCargo()
{
    try {
        if (TConfigDB* db = GetConfigDB()) {
            bool value = NoLock;
            if (db->GetBool(kNoLockParam, value, 0)) NoLock = value;
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The link from Com is cut only when it still points here, since Attach leaves an earlier copy in
// place. The loader is stopped before the members go, and a BeforeClose hook still set is replaced
// by the earlier handler because it captures this object.
TTempCargo::~TTempCargo()
{
    if (Com && Com->TempCargo == this) Com->TempCargo = nullptr;
    StopReader(true);
    if (HookedClose && Table) {
        Table->BeforeClose = SavedBeforeClose;
        HookedClose = false;
    }
}

void FreeTempCargo(TTempCargo* copy) { delete copy; }

// The pointer is cleared before the delete, so the sender never holds a dying copy and the
// destructor finds no link to cut. Without a copy the delete of a null pointer does nothing.
void FreeTempCargo(TTfCom& sender)
{
    TTempCargo* copy = sender.TempCargo;
    sender.TempCargo = nullptr;
    delete copy;
}

// Both com and the table keep callbacks that capture this object, so it has to outlive their use.
// A copy already registered in com.TempCargo is not replaced.
void TTempCargo::Attach(TTfCom& com)
{
    Com = &com;
    if (!com.TempCargo) com.TempCargo = this;
    if (com.Table) AttachTable(*com.Table);
    com.OnFormCreate = [this](TTfCom& sender) { FormCreated(sender); };
    // A form opened for look-up may start grouped, but only if StartGroup still has one of the two
    // values tested here. The sign is kept: with a configured group of 2, 0 becomes 2 and -1
    // becomes -3. A configured value below 1 changes nothing.
    if (CachesTree && com.InLookup && com.Info && (com.Info->StartGroup == 0 || com.Info->StartGroup == -1)) {
        int group = 0;
        if (TConfigDB* db = GetConfigDB(); db && db->GetInt(kCacheTreeParam, group, 0) && group >= 1)
            com.Info->StartGroup = com.Info->StartGroup < 0 ? -1 - group : group;
    }
}

void TTempCargo::AttachTable(TXTable& table)
{
    Table = &table;
    table.SetUseTempCargo(true);
    // A window opened again takes the file of the last one, emptied.
    table.SetKeepLocalCopy(true);
    TTblInfo& info = table.TblInfo();
    // The auto-increment first field is described as an ordinary LongInt from here on, and
    // AutoIncKey remembers the change. TempReload puts AutoInc back before it loads.
    if (TTblField* first = info.Fields.GetItem(0); first && first->Kind == TblKind::Number &&
                                                     first->SubType == TblSubtype::AutoInc) {
        AutoIncKey = true;
        first->SubType = TblSubtype::LongInt;
    }
    // The server's own string sizes, from a read of no rows.
    TQuery probe;
    probe.DatabaseName = info.Database;
    probe.SQL << QLatin1String("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, info.ServerKind, true)
              << QStringLiteral("WHERE 1=2");
    probe.Open();
    for (const auto& f : info.Fields) {
        if (f->Kind != TblKind::Character) continue;
        const TField* column = probe.FindField(f->FieldName);
        // The description yields to the server: a field described with length 20 over a column of
        // size 30 gets 30. Columns that are not found, are not strings or report no size leave the
        // description as it is.
        if (column && column->DataType() == ftString && column->Size() > 0 && column->Size() != f->Length)
            f->Length = column->Size();
    }
    probe.Close();
    table.FOnRecordChecked = [this](TDataSet&) { WriteBack(); };
    table.FOnRecordDeleted = [this](TDataSet&) { DeleteOnServer(); };
    SavedBeforeClose = table.BeforeClose;
}

void TTempCargo::FormCreated(TTfCom& com)
{
    if (!Table) return;
    // Totals and conditions may now be computed by SQL on the server.
    Table->Conds.TempCopyAttached = true;
    if (com.Form) com.Form->AttachTempCargo(*this);
    if (!LoadOnCreate) return;
    if (!DeferCreationLoad) {
        TempReload(nullptr);
        return;
    }
    // The window's own reload follows within this turn of the event loop; loading the copy
    // here too would start a loader only to stop it and read its rows back.
    loadPending_ = true;
    if (!deferral_) deferral_ = std::make_unique<QObject>();
    // deferral_ is the timer's context object, so when it is destroyed with this copy the pending
    // call is dropped and cannot reach a freed object. TempReload clears loadPending_, which turns
    // this call into nothing if another reload came first. The table is tested again because it
    // may have been closed meanwhile, and TempReload would then show a warning.
    QTimer::singleShot(0, deferral_.get(), [this] {
        if (!loadPending_) return;
        loadPending_ = false;
        if (Table && Table->Active() && Table->FCursor) TempReload(nullptr);
    });
}

void TTempCargo::ReloadNow()
{
    if (OnBeforeReload) OnBeforeReload();
    if (Table) TempReload(nullptr);
}

// Returns only after the thread has ended, so the caller may change the copy straight away.
// Calling it without a loader does nothing. When an unfinished loader had already written rows,
// CursorBehind tells TempReload to refresh the table before it looks at it.
void TTempCargo::StopReader(bool clearStatus)
{
    if (!Reader) return;
    if (clearStatus) Reader->SetStatusBar(nullptr);
    // The loader hands its calls over without waiting for this thread: waiting for it here
    // cannot deadlock, and what it had not handed over yet goes with it.
    Reader->Quiet = true;
    Reader->Stop();
    Reader->wait();
    Reader->Quiet = false;
    // Only rows a batch committed are news to the table's cursor.
    if (!Reader->Finished() && Reader->RowsLoaded() > 0) CursorBehind = true;
    // Comes after wait, since Qt does not allow a QThread object to be destroyed while its thread
    // runs.
    Reader.reset();
}

void TTempCargo::RefreshClick(QObject* sender)
{
    QObject* form = FormOfDataSet(Table);
    // A locked form refuses a refresh asked for by another object, but not one it asks for itself.
    if (form && sender != form && CheckFormLocked(form, kLockedReason)) return;
    TempReload(nullptr);
}

void TTempCargo::TableBeforeClose(TDataSet& dataSet)
{
    // The loader goes first: nothing writes into the copy while the window's own handler runs.
    StopReader(false);
    if (Table) Table->BeforeClose = SavedBeforeClose;
    // Cleared so that the next StartReader hooks the table again if it is reopened and reloaded.
    HookedClose = false;
    if (SavedBeforeClose) SavedBeforeClose(dataSet);
}

// Explicit IndexFieldNames win; otherwise the key of the index named by IndexName is taken, or of
// the primary index when no name is set. An empty result means no known order: TempReload then
// remembers no place and StartReader adds no ORDER BY.
QString TTempCargo::CurrentIndexFields(TXTable& table)
{
    if (!table.IndexFieldNames().trimmed().isEmpty()) return table.IndexFieldNames();
    const TTblInfo& info = table.TblInfo();
    for (const auto& index : info.Indexes) {
        const bool wanted = table.IndexName().isEmpty() ? index->Primary : index->Name == table.IndexName();
        if (wanted) return index->Key;
    }
    return {};
}

// Which of the fields hold no NULL: those the description marks so, those the server declares
// so, and those of the primary index where the server's primary key admits no NULL. SQLite
// keeps a primary index as a unique index, whose columns take NULL unless declared NOT NULL.
std::vector<bool> TTempCargo::NotNullFields(const TTblInfo& info, const QStringList& fields, const QStringList& declared)
{
    const bool keyConstraint = info.ServerKind == TblServer::InterBase || info.ServerKind == TblServer::Oracle ||
                               info.ServerKind == TblServer::MSSQL;
    QStringList primary;
    if (keyConstraint)
        for (const auto& index : info.Indexes)
            if (index->Primary) primary = SplitNames(index->Key);
    std::vector<bool> notNull;
    for (const QString& name : fields) {
        const TTblField* field = info.FindFieldByName(name);
        // One source is enough to count as free of NULL, and a name known to none of them counts
        // as nullable. The result runs parallel to `fields`, which BuildSplit relies on.
        notNull.push_back((field && field->NotNull) || declared.contains(name, Qt::CaseInsensitive) ||
                          primary.contains(name, Qt::CaseInsensitive));
    }
    return notNull;
}

// Without a connected database the list is empty. The fields then pass for nullable, which costs
// an extra query for NULL rows but loses none.
QStringList TTempCargo::DeclaredNotNull(const TTblInfo& info)
{
    TDatabase* db = Session().FindDatabase(info.Database);
    if (!db || !db->Connected()) return {};
    const TTableCatalog catalog = ReadTableCatalog(*db, info.PhysicalName);
    return catalog.required + catalog.autoInc;
}

// Writes the index order around the current record as SQL conditions. For fields A, B with values
// 5, 7 the rows before are A<5 or (A=5 and B<7), the rows after the same with >, and the record's
// own rows A=5 and B=7. The values stand as parameters :S0 and :S1, numbered by their place in
// SplitValues, where LoadParam finds them.
void TTempCargo::BuildSplit(const QStringList& fields, const QVariantList& values, int serverKind,
                             const std::vector<bool>& notNull)
{
    WhereBefore.clear();
    WhereBeforeNulls.clear();
    WhereAfter.clear();
    WhereEqual.clear();
    SplitValues.clear();
    const int count = std::min<int>({int(fields.size()), int(values.size()), kMaxIndexFields});
    QStringList names, equal, before, beforeNulls, after;
    for (int i = 0; i < count; ++i) {
        names << SqlIdentifier(fields[i], serverKind);
        // A NULL is stored as well, although no parameter refers to it; otherwise the numbers of
        // the following fields would slip.
        SplitValues.push_back(values[i]);
    }
    auto same = [&](int i) {
        return values[i].isNull() ? names[i] + QLatin1String(" IS NULL")
                                  : names[i] + QLatin1String("=:S") + QString::number(i);
    };
    for (int pivot = 0; pivot < count; ++pivot) {
        QStringList lead;
        for (int i = 0; i < pivot; ++i) lead << same(i);
        const QString& name = names[pivot];
        const QString mark = QLatin1String(":S") + QString::number(pivot);
        if (!values[pivot].isNull()) {
            // A NULL sorts before every value; such rows are a condition of their own, so
            // that the rows below the value are still read by the index.
            const bool nulls = size_t(pivot) >= notNull.size() || !notNull[size_t(pivot)];
            // A field without an entry in notNull is treated as nullable, so that its NULL rows
            // are asked for and not left out.
            before << QLatin1Char('(') +
                          (lead + QStringList{QLatin1Char('(') + name + QLatin1Char('<') + mark + QLatin1Char(')')})
                              .join(QLatin1String(" AND ")) +
                          QLatin1Char(')');
            if (nulls)
                beforeNulls << QLatin1Char('(') + (lead + QStringList{name + QLatin1String(" IS NULL")}).join(QLatin1String(" AND ")) +
                                   QLatin1Char(')');
            after << QLatin1Char('(') +
                         (lead + QStringList{QLatin1Char('(') + name + QLatin1Char('>') + mark + QLatin1Char(')')})
                             .join(QLatin1String(" AND ")) +
                         QLatin1Char(')');
        } else {
            // Nothing sorts before a NULL, so this field adds only to the rows after. With A=5 and
            // B NULL these are A>5 or (A=5 and B IS NOT NULL), while the rows before are just A<5.
            // If every value is NULL, WhereBefore stays empty and StartReader does not split.
            after << QLatin1Char('(') + (lead + QStringList{name + QLatin1String(" IS NOT NULL")}).join(QLatin1String(" AND ")) +
                         QLatin1Char(')');
        }
        equal << same(pivot);
    }
    WhereBefore = before.join(QLatin1String(" OR "));
    WhereBeforeNulls = beforeNulls.join(QLatin1String(" OR "));
    WhereAfter = after.join(QLatin1String(" OR "));
    WhereEqual = equal.join(QLatin1String(" AND "));
}

// Joins the restriction, the form's filter and ExtraWhere, skipping empty ones. `where` reports
// whether a WHERE was written, so StartReader knows whether its own condition has to begin with
// AND or WHERE.
QStringList TTempCargo::LoadQuery(const TRestrictInfo* restriction, const QString& filter, bool* where) const
{
    if (where) *where = false;
    const TTblInfo& info = Table->TblInfo();
    QStringList lines{QLatin1String("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, info.ServerKind, true)};
    // A SQL Server table hint, which has to follow the table name directly and precede WHERE.
    // Reading this way does not wait for other sessions' locks but can return uncommitted rows.
    if (NoLock && info.ServerKind == TblServer::MSSQL) lines << QStringLiteral("(NOLOCK)");
    QStringList parts;
    if (restriction && restriction->NumKeyVals > 0) {
        const QString own = restriction->BuildSQL(QString(), nullptr).trimmed();
        if (!own.isEmpty()) parts << own;
    }
    if (!filter.trimmed().isEmpty()) parts << filter.trimmed();
    if (!ExtraWhere.trimmed().isEmpty()) parts << ExtraWhere.trimmed();
    if (!parts.isEmpty()) {
        lines << QLatin1String("WHERE (") + parts.join(QLatin1String(" AND ")) + QLatin1Char(')');
        if (where) *where = true;
    }
    return lines;
}

// Appends its parameters to FilterValues without clearing it, so the caller empties the list
// first. It also has to run while the table still has its filter.
QString TTempCargo::FormFilterSql()
{
    TBoundSQL sql = Table->GetFilterSQLBound(1);
    for (auto& param : sql.Params) FilterValues.push_back(std::move(param));
    return sql.Text;
}

// S with a number in range means a value of the split: S1 is the second index field. Other names,
// such as SUM or an S number past the end, are looked up in the filter's values and then in
// ExtraValues, ignoring letter case. An unknown name gives an empty QVariant.
QVariant TTempCargo::LoadParam(const QString& name) const
{
    bool ok = false;
    const int k = name.startsWith(u'S', Qt::CaseInsensitive) ? name.mid(1).toInt(&ok) : -1;
    if (ok && k >= 0 && size_t(k) < SplitValues.size()) return SplitValues[size_t(k)];
    for (const auto& [own, value] : FilterValues)
        if (own.compare(name, Qt::CaseInsensitive) == 0) return value;
    for (const auto& [own, value] : ExtraValues)
        if (own.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Rebuilds the copy and returns to the record the user was on, or to the nearest place in the
// index order. A null restriction means the table's own. True is returned only when the load ran
// through; a table not opened as temporary, one not in browse state, an abort or an error gives
// false. The filter and the controls are restored on the failing paths too.
bool TTempCargo::TempReload(const TRestrictInfo* restriction)
{
    if (!Table) return false;
    TXTable& table = *Table;
    // This load is the one a deferred creation load was waiting for.
    loadPending_ = false;
    if (!table.FUseTempCargo || !table.Active() || !table.FCursor) {
        WarningBox(table.TblInfo().Caption, kNotTemp);
        return false;
    }
    const bool filtered = table.Filtered();
    const bool xFiltered = table.FXFiltered;
    const QString filterText = table.Filter();
    const TXTable::TFilterHandler filterHandler = table.FOnFilterRecord;
    bool filterBack = false;
    bool lastAfter = false;
    bool ok = false;
    bool controlsOff = false;
    try {
        // Mode 3 works once: it becomes mode 2 for this and later loads, and the cursor goes to
        // the last record when this load succeeds.
        if (SortMode == QLatin1String("3")) {
            SortMode = QStringLiteral("2");
            lastAfter = true;
        }
        TTblInfo& info = table.TblInfo();
        TTblField* first = info.Fields.GetItem(0);
        if (AutoIncKey && first) first->SubType = TblSubtype::AutoInc;
        table.CheckBrowseMode();
        if (table.State() == dsBrowse) {
            WhereBefore.clear();
            WhereAfter.clear();
            WhereEqual.clear();
            SplitValues.clear();
            TWaitCursor cursor;
            table.DisableControls();
            controlsOff = true;
            const TRestrictInfo* used = restriction ? restriction : &table.RestrictInfo;
            const QString indexFields = CurrentIndexFields(table);
            // The record to come back to: its restriction keys and its first field.
            bool dropped = true;
            QStringList locateFields;
            std::vector<Variant> locateValues;
            TField* firstField = first ? table.FindField(first->FieldName) : nullptr;
            if (!table.IsEmpty() && firstField && !firstField->IsNull()) {
                dropped = false;
                const int keys = std::min(used->NumKeyVals, used->NumKeyFields);
                for (int k = 0; k < keys && !dropped; ++k) {
                    TField* f = table.FindField(used->KeyField[k]);
                    const QString value = f ? f->AsString() : QString();
                    const QString key = used->KeyVal[k];
                    // Only the last key may match by prefix: with key "AB" and CheckPrefix a value
                    // "ABC" still belongs, while without it the value has to be equal. A record
                    // outside the new restriction is dropped, as it will not be among the loaded
                    // rows.
                    dropped = (k == keys - 1 && used->CheckPrefix) ? value.left(key.size()) != key : value != key;
                    if (!dropped) {
                        locateFields << used->KeyField[k];
                        locateValues.push_back(f->AsVariant());
                    }
                }
                // Names and values are paired by position for Locate, so the first field is added
                // only if it is not already one of the restriction keys.
                if (!dropped && !locateFields.contains(first->FieldName, Qt::CaseInsensitive)) {
                    locateFields << first->FieldName;
                    locateValues.push_back(firstField->AsVariant());
                }
            }
            // The place in the current order.
            QStringList indexNames;
            std::vector<Variant> indexValues;
            if (!indexFields.trimmed().isEmpty() && !table.IsEmpty()) {
                indexNames = SplitNames(indexFields).mid(0, kMaxIndexFields);
                QVariantList plain;
                for (const QString& name : indexNames) {
                    const TField* f = table.FindField(name);
                    indexValues.push_back(f ? f->AsVariant() : Variant());
                    plain << (f && !f->IsNull() ? f->Value() : QVariant());
                }
                // The split is built only when the record will still be there. Otherwise
                // WhereBefore stays empty from the clearing above, and StartReader runs one plain
                // query.
                if (Background && !dropped) {
                    // The server's catalogue is asked only about fields the description leaves open.
                    std::vector<bool> notNull = NotNullFields(info, indexNames);
                    if (std::find(notNull.begin(), notNull.end(), false) != notNull.end())
                        notNull = NotNullFields(info, indexNames, DeclaredNotNull(info));
                    BuildSplit(indexNames, plain, info.ServerKind, notNull);
                }
            }
            FilterValues.clear();
            // Taken before the filter is cleared below, because the SQL is made from the filter
            // the table has now.
            const QString filterSql = UseFormFilter ? FormFilterSql() : QString();
            // Comes before the copy is emptied, or the old loader could add rows of the previous
            // load among the new ones. It may set CursorBehind, so that flag is tested only
            // afterwards.
            StopReader(false);
            // Rows a stopped loader wrote are news to the table's cursor.
            if (CursorBehind) table.Refresh();
            CursorBehind = false;
            // Filtering is off before IsEmpty is asked, since a filter that hides every row would
            // make a filled copy look empty and leave its rows in place.
            table.SetFiltered(false);
            table.SetFilter(QString());
            table.SetOnFilterRecord(nullptr);
            table.First();
            if (!table.IsEmpty()) table.EmptyTable();
            if (restriction) {
                // A control's own restriction goes through the control, which follows it.
                auto* control = dynamic_cast<TTfTableControl*>(TableOwner(&table));
                if (control && control->ControlRestriction() == restriction) {
                    if (restriction->NumKeyVals > 0) control->ApplyControlRestriction();
                    else control->ControlRestriction()->ClearKeyValues();
                } else {
                    table.ApplyRestriction(restriction);
                }
            }
            bool where = false;
            const QStringList lines = LoadQuery(used, filterSql, &where);
            bool rows = false;
            if (Background) {
                rows = StartReader(lines, where);
            } else {
                // No loader follows on this path, so the caller waits for the whole move. The
                // query carries no ORDER BY here, whatever SortMode says.
                TQuery load;
                load.DatabaseName = info.Database;
                load.SQL = lines;
                for (const auto& [name, value] : FilterValues) load.ParamByName(name).SetValue(value);
                for (const auto& [name, value] : ExtraValues) load.ParamByName(name).SetValue(value);
                load.Open();
                rows = !load.IsEmpty();
                if (rows) table.BatchMoveFrom(load, batAppend, 0);
                load.Close();
            }
            // The filter returns before the search, so the record found is one the filter lets
            // through. With neither a record nor an index place to look for, this is skipped and
            // the filter is restored at the end.
            if (rows && !(indexNames.isEmpty() && dropped)) {
                RestoreFilter(table, filtered, xFiltered, filterText, filterHandler);
                filterBack = true;
                bool found = false;
                if (!table.IsEmpty()) {
                    if (!dropped) found = table.Locate(locateFields.join(u';'), locateValues);
                    // The remembered values are positional, so they fit only the index they were
                    // read from. Applying the restriction may have changed the index, hence the
                    // second look at its fields; if they differ, the cursor stays where it is.
                    if (!found && !indexNames.isEmpty() &&
                        SplitNames(CurrentIndexFields(table)).mid(0, kMaxIndexFields).join(u';').compare(
                            indexNames.join(u';'), Qt::CaseInsensitive) == 0)
                        table.FindNearest(indexValues);
                }
            }
            ok = true;
        }
    } catch (const EAbort&) {
        // An abort is a deliberate cancel, so unlike the errors below it shows no message.
        ok = false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        ok = false;
    }
    // filterBack keeps the filter from being set twice; after an exception the filter may already
    // have been cleared, and it is put back here. Controls are enabled only if this call disabled
    // them, to keep the two calls paired.
    if (!filterBack) RestoreFilter(table, filtered, xFiltered, filterText, filterHandler);
    if (controlsOff) table.EnableControls();
    if (ok && lastAfter) table.Last();
    return ok;
}

// Moves up to kFirstRows rows of each query at once, so the window has something to show, and
// starts a thread for the queries that may hold more. The result tells whether any row was moved.
// Without a SortMode or a known index a single unordered query is run, and any split is ignored.
bool TTempCargo::StartReader(const QStringList& lines, bool where)
{
    TXTable& table = *Table;
    const TTblInfo& info = table.TblInfo();
    std::vector<QStringList> queries{lines};
    const QStringList fields = SplitNames(CurrentIndexFields(table)).mid(0, kMaxIndexFields);
    if (!SortMode.isEmpty() && !fields.isEmpty()) {
        QStringList plain, descending, ascending;
        const QString direction = SortMode == QLatin1String("1")   ? QStringLiteral(" ASC")
                                  : SortMode == QLatin1String("2") ? QStringLiteral(" DESC")
                                                                   : QString();
        for (const QString& f : fields) {
            const QString name = SqlIdentifier(f, info.ServerKind);
            plain << name + direction;
            descending << name + QLatin1String(" DESC");
            ascending << name + QLatin1String(" ASC");
        }
        if (WhereBefore.isEmpty()) {
            queries[0] << QLatin1String("ORDER BY ") + plain.join(u',');
        } else {
            // The rows before the current record, nearest first, and the record with those after it.
            const QString join = where ? QStringLiteral("AND (") : QStringLiteral("WHERE (");
            queries[0] << join + WhereBefore + QLatin1Char(')') << QLatin1String("ORDER BY ") + descending.join(u',');
            if (!WhereBeforeNulls.isEmpty()) {
                // Starts again from `lines`, because queries[0] already carries its own condition
                // and ORDER BY.
                queries.push_back(lines);
                queries.back() << join + WhereBeforeNulls + QLatin1Char(')') << QLatin1String("ORDER BY ") + descending.join(u',');
            }
            queries.push_back(lines);
            // The outer parentheses hold the OR together: without them, after AND, the record's
            // own condition would escape the restriction and the filter. Including the equal rows
            // here puts the current record among the first ones loaded.
            queries.back() << join + QLatin1Char('(') + WhereAfter + QLatin1String(") OR (") + WhereEqual + QLatin1String("))")
                           << QLatin1String("ORDER BY ") + ascending.join(u',');
        }
    }
    bool rows = false;
    std::vector<TCargoSource> listed;
    for (const QStringList& sql : queries) {
        TQuery load;
        load.DatabaseName = info.Database;
        load.SQL = sql;
        // The loader gets the parsed text with a plain list of values, so Params has to keep the
        // order of parsed.Names. The same values are bound to `load` by name before it is opened.
        const TParsedSql parsed = ParseSqlParams(sql.join(u'\n'));
        TCargoSource source;
        source.Sql = parsed.Sql;
        for (const QString& name : parsed.Names) {
            TParam& param = load.ParamByName(name);
            param.SetValue(LoadParam(name));
            // The loader binds on its own connection what this query binds: on SQLite a
            // moment of the split or of the filter is compared as the stored text.
            source.Params.push_back(ToStoredValue(param.Value(), param.DataType, load.Database().ServerKind()));
        }
        load.Open();
        const int moved = load.IsEmpty() ? 0 : table.BatchMoveFrom(load, batAppend, kFirstRows);
        load.Close();
        rows = rows || moved > 0;
        // A query that gave fewer rows has none left for the loader.
        if (moved >= kFirstRows) listed.push_back(std::move(source));
    }
    if (!listed.empty()) {
        Reader.reset();
        Reader = std::make_unique<KCargoReader>(std::move(listed), kFirstRows, table);
        Reader->SetStatusBar(StatusBar);
        Reader->BeforeBatch = BeforeBatch;
        // Hooking twice would save the hook as its own predecessor, and TableBeforeClose would
        // then call itself without end. The handler is read again here, so one set after
        // AttachTable is kept.
        if (!HookedClose) {
            SavedBeforeClose = table.BeforeClose;
            table.BeforeClose = [this](TDataSet& dataSet) { TableBeforeClose(dataSet); };
            HookedClose = true;
        }
        // Started last, after the status bar, BeforeBatch and the close hook are in place, because
        // the thread may begin working at once.
        Reader->start(QThread::LowestPriority);
    }
    return rows;
}
